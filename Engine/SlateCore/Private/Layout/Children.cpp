/*
 * Asking a widget that has no children for a child or a slot fails a check.
 */
#include "Layout/Children.h"

#include "Widgets/SWidget.h"

TSharedRef<SWidget> FNoChildren::GetChildAt(int32 Index)
{
	checkf(false, TEXT("A widget without children has no child %d"), Index);
	// The owner is returned only so that the call has something to return after the failed check.
	return GetOwner().AsShared();
}

TSharedRef<const SWidget> FNoChildren::GetChildAt(int32 Index) const
{
	checkf(false, TEXT("A widget without children has no child %d"), Index);
	return GetOwner().AsShared();
}

const FSlotBase& FNoChildren::GetSlotAt(int32 ChildIndex) const
{
	checkf(false, TEXT("A widget without children has no slot %d"), ChildIndex);
	static const FSlotBase NoSlot;
	return NoSlot;
}
