// Copyright Vantrel. All Rights Reserved.

#include "SBlackmagicSourceFactory.h"

#include "SourceCreationPanelRows.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

#define LOCTEXT_NAMESPACE "BlackmagicLinkSourceEditor"

void SBlackmagicSourceFactory::Construct(const FArguments& InArgs)
{
	OnConnectionSettingsAccepted = InArgs._OnConnectionSettingsAccepted;

	ChildSlot
	[
		SNew(SBox)
		.WidthOverride(250)
		[
			SNew(SVerticalBox)
			+ SVerticalBox::Slot()
			.AutoHeight()
			[
				SourceCreationPanelRows::MakeSettingRow(LOCTEXT("blackmagiccameraaddress", "IP Address"),
					SAssignNew(AddressTextBox, SEditableTextBox)
					.Text(FText::FromString(TEXT("127.0.0.1")))
					.OnTextCommitted(this, &SBlackmagicSourceFactory::OnAddressCommitted))
			]
			+ SVerticalBox::Slot()
			.AutoHeight()
			.HAlign(HAlign_Right)
			[
				SNew(SButton)
				.OnClicked(this, &SBlackmagicSourceFactory::OnOkClicked)
				[
					SNew(STextBlock)
					.Text(LOCTEXT("Ok", "Ok"))
				]
			]
			+ SVerticalBox::Slot()
			.AutoHeight()
			.HAlign(HAlign_Left)
			[
				SNew(STextBlock)
				.Text(FText::FromString(TEXT("Supports Cine 12KLF, Pyxis,\nCine 6K, Broadcast G2, Studio Cameras")))
			]
			+ SVerticalBox::Slot()
			.AutoHeight()
			.HAlign(HAlign_Left)
			[
				SNew(STextBlock)
				.Text(FText::FromString(TEXT("Enable Media Manager in Camera Setup")))
			]
		]
	];
}

// Keeps the committed text as typed. No address check is made here or at Ok; a dropped box drops
// the commit.
void SBlackmagicSourceFactory::OnAddressCommitted(const FText& InText, ETextCommit::Type InCommitType)
{
	if (TSharedPtr<SEditableTextBox> Box = AddressTextBox.Pin())
	{
		Box->SetText(InText);
	}
}

FReply SBlackmagicSourceFactory::OnOkClicked()
{
	// The text goes as typed, empty or not an address alike: the factory and the source decide.
	if (TSharedPtr<SEditableTextBox> Box = AddressTextBox.Pin())
	{
		// Sends whatever the box holds at click time, surrounding spaces included; nothing is sent
		// once the box has been let go.
		OnConnectionSettingsAccepted.ExecuteIfBound(Box->GetText().ToString());
	}
	// Handled either way, so the click stops at this button.
	return FReply::Handled();
}

#undef LOCTEXT_NAMESPACE
