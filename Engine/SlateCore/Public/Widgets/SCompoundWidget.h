// SCompoundWidget: a widget built from other widgets, held in its one child slot (ChildSlot), which Construct fills:
//   ChildSlot
//   [
//       SNew(SBox) ...
//   ];
#pragma once

#include "CoreMinimal.h"
#include "Layout/BasicLayoutWidgetSlot.h"
#include "Widgets/SWidget.h"

/** The child slot of a compound widget: its only child, with alignment and padding. */
class SLATECORE_API FCompoundWidgetOneChildSlot final : public FChildren, public TBasicLayoutWidgetSlot<FCompoundWidgetOneChildSlot>
{
public:
	explicit FCompoundWidgetOneChildSlot(SWidget* InOwner) : FChildren(InOwner) {}

	virtual int32 Num() const override { return 1; }
	virtual TSharedRef<SWidget> GetChildAt(int32 Index) override;
	virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const override;
	virtual const FSlotBase& GetSlotAt(int32 ChildIndex) const override;
};

class SLATECORE_API SCompoundWidget : public SWidget
{
public:
	virtual FChildren* GetChildren() override { return &ChildSlot; }

protected:
	SCompoundWidget();

	FCompoundWidgetOneChildSlot ChildSlot;
};
