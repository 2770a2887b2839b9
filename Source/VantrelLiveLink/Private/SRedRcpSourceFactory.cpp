// Copyright Vantrel. All Rights Reserved.

#include "SRedRcpSourceFactory.h"

#include "SourceCreationPanelRows.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

#define LOCTEXT_NAMESPACE "RedRcpLinkSourceEditor"

void SRedRcpSourceFactory::Construct(const FArguments& InArgs)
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
				SourceCreationPanelRows::MakeSettingRow(LOCTEXT("cameraaddress", "IP Address"),
					SAssignNew(AddressTextBox, SEditableTextBox)
					.Text(FText::FromString(TEXT("127.0.0.1")))
					.OnTextCommitted(this, &SRedRcpSourceFactory::OnAddressCommitted))
			]
			+ SVerticalBox::Slot()
			.AutoHeight()
			.HAlign(HAlign_Right)
			[
				SNew(SButton)
				.OnClicked(this, &SRedRcpSourceFactory::OnOkClicked)
				[
					SNew(STextBlock)
					.Text(LOCTEXT("Ok", "Ok"))
				]
			]
			+ SVerticalBox::Slot()
			.AutoHeight()
			.HAlign(HAlign_Center)
			[
				SNew(STextBlock)
				.Text(FText::FromString(TEXT("Supports Raptor and Komodo")))
			]
		]
	];
}

// Keeps the committed text as typed; nothing is checked here.
void SRedRcpSourceFactory::OnAddressCommitted(const FText& InText, ETextCommit::Type InCommitType)
{
	if (TSharedPtr<SEditableTextBox> Box = AddressTextBox.Pin())
	{
		Box->SetText(InText);
	}
}

FReply SRedRcpSourceFactory::OnOkClicked()
{
	// The text goes as typed, empty or not an address alike: the factory and the source decide.
	if (TSharedPtr<SEditableTextBox> Box = AddressTextBox.Pin())
	{
		// An empty box still reaches the delegate. The factory's OnSourceSelected then makes no
		// source only when "RED@" plus the text reaches NAME_SIZE characters.
		OnConnectionSettingsAccepted.ExecuteIfBound(Box->GetText().ToString());
	}
	// Handled either way, so the click goes no further.
	return FReply::Handled();
}

#undef LOCTEXT_NAMESPACE
