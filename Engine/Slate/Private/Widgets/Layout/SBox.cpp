/*
 * Fills the box's single slot and keeps the width and height overrides as attributes, so bound
 * getters for them stay live.
 */
#include "Widgets/Layout/SBox.h"

// The slot is given the box as its owner because the slot also serves as the box's children list.
SBox::SBox()
	: ChildSlot(this)
{
}

void SBox::Construct(const FArguments& InArgs)
{
	WidthOverride = InArgs._WidthOverride;
	HeightOverride = InArgs._HeightOverride;
	ChildSlot.SetHorizontalAlignment(InArgs._HAlign);
	ChildSlot.SetVerticalAlignment(InArgs._VAlign);
	// Unlike the overrides, padding is read once and stored as a value.
	ChildSlot.SetPadding(InArgs._Padding.Get());
	ChildSlot.AttachWidget(InArgs._Content.Widget);
}

FChildren* SBox::GetChildren()
{
	return &ChildSlot;
}

void SBox::SetContent(const TSharedRef<SWidget>& InContent)
{
	ChildSlot.AttachWidget(InContent);
}

void SBox::SetWidthOverride(TAttribute<FOptionalSize> InWidthOverride)
{
	WidthOverride = MoveTemp(InWidthOverride);
}

void SBox::SetHeightOverride(TAttribute<FOptionalSize> InHeightOverride)
{
	HeightOverride = MoveTemp(InHeightOverride);
}
