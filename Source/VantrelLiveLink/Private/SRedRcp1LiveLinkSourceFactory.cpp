// Copyright Vantrel. All Rights Reserved.

#include "SRedRcp1LiveLinkSourceFactory.h"

#include "SourceCreationPanelRows.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

#define LOCTEXT_NAMESPACE "RedRcp1LiveLinkSourceEditor"

namespace RedRcp1LiveLinkSourceEditorPrivate
{
	// Prefills the box, so Ok with no typing targets a camera on this machine.
	const TCHAR* const DefaultAddress = TEXT("127.0.0.1");

	// RCP1's TCP port: the panel asks for the address only.
	constexpr uint16 CameraPort = 1111;
}

// Builds a column fixed at 250 wide: one address row, the Ok button on the right and a line of
// camera notes. There is no port box: the port is fixed at CameraPort when Ok sends the settings.
void SRedRcp1LiveLinkSourceFactory::Construct(const FArguments& InArgs)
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
				SourceCreationPanelRows::MakeSettingRow(LOCTEXT("RedRcp1Address", "IP Address"),
					SAssignNew(AddressTextBox, SEditableTextBox)
					.Text(FText::FromString(RedRcp1LiveLinkSourceEditorPrivate::DefaultAddress))
					.OnTextCommitted(this, &SRedRcp1LiveLinkSourceFactory::OnAddressCommitted))
			]
			+ SVerticalBox::Slot()
			.AutoHeight()
			.HAlign(HAlign_Right)
			[
				SNew(SButton)
				.OnClicked(this, &SRedRcp1LiveLinkSourceFactory::OnOkClicked)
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
				.Text(FText::FromString(TEXT("Supports DSMC1/2 cameras")))
			]
		]
	];
}

// Keeps the committed text, unchecked; the parse waits for Ok. A box already let go drops the
// commit.
void SRedRcp1LiveLinkSourceFactory::OnAddressCommitted(const FText& InText, ETextCommit::Type InCommitType)
{
	if (TSharedPtr<SEditableTextBox> Box = AddressTextBox.Pin())
	{
		Box->SetText(InText);
	}
}

FReply SRedRcp1LiveLinkSourceFactory::OnOkClicked()
{
	TSharedPtr<SEditableTextBox> AddressBox = AddressTextBox.Pin();
	FIPv4Address Address;
	if (AddressBox.IsValid() && FIPv4Address::Parse(AddressBox->GetText().ToString(), Address))
	{
		// The panel asks for no second setting, so an empty string fills the delegate's second
		// parameter every time.
		OnConnectionSettingsAccepted.ExecuteIfBound(FIPv4Endpoint(Address, RedRcp1LiveLinkSourceEditorPrivate::CameraPort), FString());
	}
	// Handled whether or not the settings went out; a failed parse shows no message.
	return FReply::Handled();
}

#undef LOCTEXT_NAMESPACE
