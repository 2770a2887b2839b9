/*
 * Puts one child into the compound widget's slot with alignment and padding, and swaps or returns
 * it later.
 */
#include "Widgets/Layout/SBorder.h"

void SBorder::Construct(const FArguments& InArgs)
{
	ChildSlot.SetHorizontalAlignment(InArgs._HAlign);
	ChildSlot.SetVerticalAlignment(InArgs._VAlign);
	// Padding is read once here, so a bound getter is not followed afterwards.
	ChildSlot.SetPadding(InArgs._Padding.Get());
	ChildSlot.AttachWidget(InArgs._Content.Widget);
}

void SBorder::SetContent(const TSharedRef<SWidget>& InContent)
{
	ChildSlot.AttachWidget(InContent);
}

const TSharedRef<SWidget>& SBorder::GetContent() const
{
	return ChildSlot.GetWidget();
}
