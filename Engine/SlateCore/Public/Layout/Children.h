// FChildren: how a widget hands out its children for walking, one slot each. A leaf has none (FNoChildren), a
// compound widget one (its child slot), a panel one per slot (TPanelChildren).
#pragma once

#include "CoreMinimal.h"
#include "Templates/UniquePtr.h"
#include "SlotBase.h"

class SWidget;

class SLATECORE_API FChildren
{
public:
	explicit FChildren(SWidget* InOwner) : Owner(InOwner) {}
	virtual ~FChildren() = default;

	UE_NONCOPYABLE(FChildren);

	virtual int32 Num() const = 0;
	virtual TSharedRef<SWidget> GetChildAt(int32 Index) = 0;
	virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const = 0;
	/** The slot that holds child ChildIndex, with its layout settings. */
	virtual const FSlotBase& GetSlotAt(int32 ChildIndex) const = 0;

	/** The widget these are the children of. */
	SWidget& GetOwner() const { return *Owner; }

private:
	SWidget* Owner;
};

/** The children of a widget that has none. */
class SLATECORE_API FNoChildren final : public FChildren
{
public:
	explicit FNoChildren(SWidget* InOwner) : FChildren(InOwner) {}

	virtual int32 Num() const override { return 0; }
	virtual TSharedRef<SWidget> GetChildAt(int32 Index) override;
	virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const override;
	virtual const FSlotBase& GetSlotAt(int32 ChildIndex) const override;
};

/** The slots of a panel, in order. */
template <typename SlotType>
class TPanelChildren final : public FChildren
{
public:
	explicit TPanelChildren(SWidget* InOwner) : FChildren(InOwner) {}

	virtual int32 Num() const override { return Slots.Num(); }
	virtual TSharedRef<SWidget> GetChildAt(int32 Index) override { return Slots[Index]->GetWidget(); }
	virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const override { return Slots[Index]->GetWidget(); }
	virtual const FSlotBase& GetSlotAt(int32 ChildIndex) const override { return *Slots[ChildIndex]; }

	SlotType& operator[](int32 Index) { return *Slots[Index]; }
	const SlotType& operator[](int32 Index) const { return *Slots[Index]; }

	SlotType& AddSlot(TUniquePtr<SlotType>&& InSlot) { return *Slots[Slots.Add(MoveTemp(InSlot))]; }
	void RemoveAt(int32 Index) { Slots.RemoveAt(Index); }
	void Empty() { Slots.Empty(); }

private:
	TArray<TUniquePtr<SlotType>> Slots;
};
