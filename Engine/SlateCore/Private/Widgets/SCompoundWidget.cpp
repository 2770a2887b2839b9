/*
 * Gives a compound widget exactly one child slot, and checks that callers ask only for index 0.
 */
#include "Widgets/SCompoundWidget.h"

TSharedRef<SWidget> FCompoundWidgetOneChildSlot::GetChildAt(int32 Index)
{
	// The message counts from one, so asking for index 2 reports "not 3".
	checkf(Index == 0, TEXT("A compound widget has one child, not %d"), Index + 1);
	return GetWidget();
}

TSharedRef<const SWidget> FCompoundWidgetOneChildSlot::GetChildAt(int32 Index) const
{
	checkf(Index == 0, TEXT("A compound widget has one child, not %d"), Index + 1);
	return GetWidget();
}

const FSlotBase& FCompoundWidgetOneChildSlot::GetSlotAt(int32 ChildIndex) const
{
	checkf(ChildIndex == 0, TEXT("A compound widget has one slot, not %d"), ChildIndex + 1);
	return *this;
}

SCompoundWidget::SCompoundWidget()
	: ChildSlot(this)
{
}
