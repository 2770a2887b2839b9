/*
 * Keeps one child per slot, with the shared null widget standing in for an empty slot.
 */
#include "SlotBase.h"

#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

FSlotBase::FSlotBase()
	: Widget(SNullWidget::NullWidget)
{
}

FSlotBase::FSlotBase(const TSharedRef<SWidget>& InWidget)
	: Widget(InWidget)
{
}

FSlotBase::~FSlotBase() = default;

void FSlotBase::AttachWidget(const TSharedRef<SWidget>& InWidget)
{
	Widget = InWidget;
}

const TSharedPtr<SWidget> FSlotBase::DetachWidget()
{
	// Detaching an empty slot gives a null pointer, not the null widget.
	if (Widget == SNullWidget::NullWidget)
	{
		return TSharedPtr<SWidget>();
	}
	TSharedPtr<SWidget> Detached = Widget;
	Widget = SNullWidget::NullWidget;
	return Detached;
}
