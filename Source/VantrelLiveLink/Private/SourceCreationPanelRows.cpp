// Copyright Vantrel. All Rights Reserved.

#include "SourceCreationPanelRows.h"

#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

// Gives the label and the box half the row's width each. The label hugs the left of its half and
// the box stretches to fill the other half, so rows from every panel line up in one column.
TSharedRef<SWidget> SourceCreationPanelRows::MakeSettingRow(const FText& InLabel, const TSharedRef<SEditableTextBox>& InTextBox)
{
	return SNew(SHorizontalBox)
		+ SHorizontalBox::Slot()
		.FillWidth(0.5f)
		.HAlign(HAlign_Left)
		[
			SNew(STextBlock)
			.Text(InLabel)
		]
		+ SHorizontalBox::Slot()
		.FillWidth(0.5f)
		.HAlign(HAlign_Fill)
		[
			InTextBox
		];
}
