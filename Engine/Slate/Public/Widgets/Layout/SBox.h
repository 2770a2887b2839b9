// SBox: a panel of one child that can force the size it asks for (WidthOverride, HeightOverride); unset overrides
// leave the size to the child.
#pragma once

#include "CoreMinimal.h"
#include "Layout/BasicLayoutWidgetSlot.h"
#include "Types/SlateStructs.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

class SLATE_API SBox : public SPanel
{
public:
	SLATE_BEGIN_ARGS(SBox)
		: _HAlign(HAlign_Fill)
		, _VAlign(VAlign_Fill)
		, _Padding(FMargin(0.0f))
	{
	}
		SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
		SLATE_ARGUMENT(EVerticalAlignment, VAlign)
		SLATE_ATTRIBUTE(FMargin, Padding)
		SLATE_ATTRIBUTE(FOptionalSize, WidthOverride)
		SLATE_ATTRIBUTE(FOptionalSize, HeightOverride)
		SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_END_ARGS()

	SBox();

	void Construct(const FArguments& InArgs);

	virtual FChildren* GetChildren() override;

	void SetContent(const TSharedRef<SWidget>& InContent);
	void SetWidthOverride(TAttribute<FOptionalSize> InWidthOverride);
	void SetHeightOverride(TAttribute<FOptionalSize> InHeightOverride);

	// Stand-in additions, for walking a widget tree: the engine keeps these to itself.

	FOptionalSize GetWidthOverride() const { return WidthOverride.Get(); }
	FOptionalSize GetHeightOverride() const { return HeightOverride.Get(); }
	EHorizontalAlignment GetHorizontalAlignment() const { return ChildSlot.GetHorizontalAlignment(); }
	EVerticalAlignment GetVerticalAlignment() const { return ChildSlot.GetVerticalAlignment(); }
	FMargin GetPadding() const { return ChildSlot.GetPadding(); }

private:
	/** The one slot, which is also the box's children. */
	class FBoxOneChildSlot final : public FChildren, public TBasicLayoutWidgetSlot<FBoxOneChildSlot>
	{
	public:
		explicit FBoxOneChildSlot(SWidget* InOwner) : FChildren(InOwner) {}

		virtual int32 Num() const override { return 1; }
		virtual TSharedRef<SWidget> GetChildAt(int32 Index) override { return GetWidget(); }
		virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const override { return GetWidget(); }
		virtual const FSlotBase& GetSlotAt(int32 ChildIndex) const override { return *this; }
	};

	FBoxOneChildSlot ChildSlot;
	TAttribute<FOptionalSize> WidthOverride;
	TAttribute<FOptionalSize> HeightOverride;
};
