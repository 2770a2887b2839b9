// The declarative syntax widgets are made with:
//
//   class SMyWidget : public SCompoundWidget
//   {
//   public:
//       SLATE_BEGIN_ARGS(SMyWidget) {}
//           SLATE_EVENT(FOnSomething, OnSomething)
//       SLATE_END_ARGS()
//
//       void Construct(const FArguments& InArgs);
//   };
//
//   TSharedRef<SMyWidget> Widget = SNew(SMyWidget).OnSomething(this, &SOwner::HandleSomething);
//   SAssignNew(MyWeakOrSharedPointer, SMyWidget);
//
// SNew makes the widget shared first and then calls its Construct with the arguments, so Construct may bind
// delegates to the widget's own shared pointer. SAssignNew also stores the widget into a TSharedPtr, TSharedRef or
// TWeakPtr. Setters chain on FArguments before the widget is made: "<<=" binds looser than "." and "[]".
#pragma once

#include "CoreMinimal.h"
#include "Misc/Attribute.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

#include <type_traits>
#include <utility>

/** The base of every widget's FArguments. */
template <typename WidgetType>
struct TSlateBaseNamedArgs
{
};

/** A named slot's widget: the null widget until one is given. */
struct TAlwaysValidWidget
{
	TAlwaysValidWidget() : Widget(SNullWidget::NullWidget) {}

	TSharedRef<SWidget> Widget;
};

/** What Args.SlotName() returns: Args.SlotName()[ Widget ] fills the slot. */
template <typename DeclarationType>
struct NamedSlotProperty
{
	NamedSlotProperty(DeclarationType& InOwnerDeclaration, TAlwaysValidWidget& InSlotContent)
		: OwnerDeclaration(InOwnerDeclaration)
		, SlotContent(InSlotContent)
	{
	}

	DeclarationType& operator[](const TSharedRef<SWidget>& InChild)
	{
		SlotContent.Widget = InChild;
		return OwnerDeclaration;
	}

	DeclarationType& OwnerDeclaration;
	TAlwaysValidWidget& SlotContent;
};

#define SLATE_BEGIN_ARGS(InWidgetType) \
	public: \
	struct FArguments : public TSlateBaseNamedArgs<InWidgetType> \
	{ \
		typedef FArguments WidgetArgsType; \
		typedef InWidgetType WidgetType; \
		FArguments()

#define SLATE_END_ARGS() \
	};

/** An argument read once by Construct. */
#define SLATE_ARGUMENT(ArgType, ArgName) \
	ArgType _##ArgName; \
	WidgetArgsType& ArgName(ArgType InArg) \
	{ \
		_##ArgName = InArg; \
		return *this; \
	}

/** An argument that may be a value or a getter (TAttribute). */
#define SLATE_ATTRIBUTE(AttrType, AttrName) \
	TAttribute<AttrType> _##AttrName; \
	WidgetArgsType& AttrName(const TAttribute<AttrType>& InAttribute) \
	{ \
		_##AttrName = InAttribute; \
		return *this; \
	}

/**
 * A single-cast delegate argument, bound from a delegate, a static function, a lambda, a raw object, a UObject or
 * (the plain form with an object) a shared object held weakly: Name(this, &SOwner::Handle) in a widget.
 */
#define SLATE_EVENT(DelegateName, EventName) \
	DelegateName _##EventName; \
	WidgetArgsType& EventName(const DelegateName& InDelegate) \
	{ \
		_##EventName = InDelegate; \
		return *this; \
	} \
	WidgetArgsType& EventName(DelegateName&& InDelegate) \
	{ \
		_##EventName = MoveTemp(InDelegate); \
		return *this; \
	} \
	template <typename StaticFuncPtr, typename... VarTypes> \
	WidgetArgsType& EventName##_Static(StaticFuncPtr InFunc, VarTypes&&... Vars) \
	{ \
		_##EventName = DelegateName::CreateStatic(InFunc, std::forward<VarTypes>(Vars)...); \
		return *this; \
	} \
	template <typename FunctorType, typename... VarTypes> \
	WidgetArgsType& EventName##_Lambda(FunctorType&& InFunctor, VarTypes&&... Vars) \
	{ \
		_##EventName = DelegateName::CreateLambda(std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...); \
		return *this; \
	} \
	template <typename UserClass, typename MethodType, typename... VarTypes> \
	WidgetArgsType& EventName##_Raw(UserClass* InUserObject, MethodType InFunc, VarTypes&&... Vars) \
	{ \
		_##EventName = DelegateName::CreateRaw(InUserObject, InFunc, std::forward<VarTypes>(Vars)...); \
		return *this; \
	} \
	template <typename UserClass, typename MethodType, typename... VarTypes> \
	WidgetArgsType& EventName##_UObject(UserClass* InUserObject, MethodType InFunc, VarTypes&&... Vars) \
	{ \
		_##EventName = DelegateName::CreateUObject(InUserObject, InFunc, std::forward<VarTypes>(Vars)...); \
		return *this; \
	} \
	template <typename UserClass, ESPMode Mode, typename MethodType, typename... VarTypes> \
	WidgetArgsType& EventName(const TSharedRef<UserClass, Mode>& InUserObjectRef, MethodType InFunc, VarTypes&&... Vars) \
	{ \
		_##EventName = DelegateName::CreateSP(InUserObjectRef, InFunc, std::forward<VarTypes>(Vars)...); \
		return *this; \
	} \
	template <typename UserClass, typename MethodType, typename... VarTypes> \
	WidgetArgsType& EventName(UserClass* InUserObject, MethodType InFunc, VarTypes&&... Vars) \
	{ \
		_##EventName = DelegateName::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...); \
		return *this; \
	}

/** A slot for one widget: Args.SlotName()[ Widget ] or Args.SlotName(Widget). */
#define SLATE_NAMED_SLOT(DeclarationType, SlotName) \
	NamedSlotProperty<DeclarationType> SlotName() \
	{ \
		return NamedSlotProperty<DeclarationType>(*this, _##SlotName); \
	} \
	DeclarationType& SlotName(const TSharedRef<SWidget>& InChild) \
	{ \
		_##SlotName.Widget = InChild; \
		return *this; \
	} \
	TAlwaysValidWidget _##SlotName;

/** The named slot that Args[ Widget ] fills. */
#define SLATE_DEFAULT_SLOT(DeclarationType, SlotName) \
	SLATE_NAMED_SLOT(DeclarationType, SlotName) \
	DeclarationType& operator[](const TSharedRef<SWidget>& InChild) \
	{ \
		_##SlotName.Widget = InChild; \
		return *this; \
	}

/** The slots of a panel: Args + SPanelType::Slot()[ Widget ] + ... */
#define SLATE_SLOT_ARGUMENT(SlotType, SlotName) \
	TArray<typename SlotType::FSlotArguments> _##SlotName; \
	WidgetArgsType& operator+(typename SlotType::FSlotArguments& SlotToAdd) \
	{ \
		_##SlotName.Add(MoveTemp(SlotToAdd)); \
		return *this; \
	} \
	WidgetArgsType& operator+(typename SlotType::FSlotArguments&& SlotToAdd) \
	{ \
		_##SlotName.Add(MoveTemp(SlotToAdd)); \
		return *this; \
	}

/** What SNew and SAssignNew make: the widget, allocated shared, waiting for its arguments. */
template <typename WidgetType>
struct TSlateDecl
{
	TSlateDecl(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine)
		: Widget(MakeShared<WidgetType>())
	{
		Widget->SetDebugInfo(InType, InFile, OnLine, sizeof(WidgetType));
	}

	TSlateDecl&& Expose(TSharedPtr<WidgetType>& OutVarToInit) &&
	{
		OutVarToInit = Widget;
		return MoveTemp(*this);
	}

	TSlateDecl&& Expose(TSharedRef<WidgetType>& OutVarToInit) &&
	{
		OutVarToInit = Widget;
		return MoveTemp(*this);
	}

	TSlateDecl&& Expose(TWeakPtr<WidgetType>& OutVarToInit) &&
	{
		OutVarToInit = Widget;
		return MoveTemp(*this);
	}

	/** Constructs the widget with the arguments and hands it out. */
	TSharedRef<WidgetType> operator<<=(const typename WidgetType::FArguments& InArgs) &&
	{
		Widget->Construct(InArgs);
		return Widget;
	}

	TSharedRef<WidgetType> Widget;
};

template <typename WidgetType>
TSlateDecl<WidgetType> MakeTDecl(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine)
{
	return TSlateDecl<WidgetType>(InType, InFile, OnLine);
}

#define SNew(WidgetType) \
	MakeTDecl<WidgetType>(#WidgetType, __FILE__, __LINE__) <<= typename WidgetType::FArguments()

#define SAssignNew(ExposeAs, WidgetType) \
	MakeTDecl<WidgetType>(#WidgetType, __FILE__, __LINE__).Expose(ExposeAs) <<= typename WidgetType::FArguments()
