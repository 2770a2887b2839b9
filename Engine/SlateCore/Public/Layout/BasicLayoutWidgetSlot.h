// TBasicLayoutWidgetSlot: a slot with the alignment and padding every layout slot has (Fill, Fill and no padding
// unless set). SlotType is the most derived slot, so that the setters chain.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "SlotBase.h"
#include "Types/SlateEnums.h"

template <typename SlotType>
class TBasicLayoutWidgetSlot : public FSlotBase
{
public:
	EHorizontalAlignment GetHorizontalAlignment() const { return HAlignment; }
	EVerticalAlignment GetVerticalAlignment() const { return VAlignment; }
	const FMargin& GetPadding() const { return SlotPadding; }

	void SetHorizontalAlignment(EHorizontalAlignment InHAlignment) { HAlignment = InHAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVAlignment) { VAlignment = InVAlignment; }
	void SetPadding(const FMargin& InPadding) { SlotPadding = InPadding; }

	// Declarative forms: Slot.HAlign(HAlign_Right)[ Widget ]
	SlotType& HAlign(EHorizontalAlignment InHAlignment)
	{
		HAlignment = InHAlignment;
		return static_cast<SlotType&>(*this);
	}
	SlotType& VAlign(EVerticalAlignment InVAlignment)
	{
		VAlignment = InVAlignment;
		return static_cast<SlotType&>(*this);
	}
	SlotType& Padding(const FMargin& InPadding)
	{
		SlotPadding = InPadding;
		return static_cast<SlotType&>(*this);
	}
	SlotType& operator[](const TSharedRef<SWidget>& InWidget)
	{
		AttachWidget(InWidget);
		return static_cast<SlotType&>(*this);
	}

private:
	EHorizontalAlignment HAlignment = HAlign_Fill;
	EVerticalAlignment VAlignment = VAlign_Fill;
	FMargin SlotPadding;
};
