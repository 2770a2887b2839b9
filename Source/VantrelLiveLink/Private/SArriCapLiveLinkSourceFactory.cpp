// Copyright Vantrel. All Rights Reserved.

#include "SArriCapLiveLinkSourceFactory.h"

#include "SourceCreationPanelRows.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

#define LOCTEXT_NAMESPACE "ArriCapLiveLinkSourceEditor"

namespace ArriCapLiveLinkSourceEditorPrivate
{
	// What the boxes hold until the operator types: a camera on this machine, and the CAP default password.
	const TCHAR* const DefaultAddress = TEXT("127.0.0.1");
	const TCHAR* const DefaultPassword = TEXT("vole");

	// CAP's TCP port: the panel asks for the address only.
	constexpr uint16 CameraPort = 5055;
}

// Stores the delegate and builds a column fixed at 250 wide: the address row and the password row,
// each prefilled from the defaults above, then the Ok button on the right and a line of camera
// notes. SAssignNew keeps only weak handles to the two boxes, so the widget tree alone keeps them
// alive.
void SArriCapLiveLinkSourceFactory::Construct(const FArguments& InArgs)
{
	using namespace ArriCapLiveLinkSourceEditorPrivate;

	// Kept so OnOkClicked can fire it later; when nothing is bound, Ok still handles the click but
	// nothing goes out.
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
				SourceCreationPanelRows::MakeSettingRow(LOCTEXT("ArriCapAddress", "IP Address"),
					SAssignNew(AddressTextBox, SEditableTextBox)
					.Text(FText::FromString(DefaultAddress))
					.OnTextCommitted(this, &SArriCapLiveLinkSourceFactory::OnAddressCommitted))
			]
			+ SVerticalBox::Slot()
			.AutoHeight()
			[
				SourceCreationPanelRows::MakeSettingRow(LOCTEXT("ArriCapPassword", "Password"),
					SAssignNew(PasswordTextBox, SEditableTextBox)
					.Text(FText::FromString(DefaultPassword))
					.OnTextCommitted(this, &SArriCapLiveLinkSourceFactory::OnPasswordCommitted))
			]
			+ SVerticalBox::Slot()
			.AutoHeight()
			.HAlign(HAlign_Right)
			[
				SNew(SButton)
				.OnClicked(this, &SArriCapLiveLinkSourceFactory::OnOkClicked)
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
				.Text(FText::FromString(TEXT("Supports SXT and up\nMax 1 client SXT/LF\nOthers max 4 clients")))
			]
		]
	];
}

// Writes the committed text back into its own box, unchecked: whether it is an address is only
// asked when Ok is clicked.
void SArriCapLiveLinkSourceFactory::OnAddressCommitted(const FText& InText, ETextCommit::Type InCommitType)
{
	// The pin fails once the widget tree has let the box go, and the commit is then dropped.
	if (TSharedPtr<SEditableTextBox> Box = AddressTextBox.Pin())
	{
		Box->SetText(InText);
	}
}

// Same as the address box: the typed password is kept, unchecked and untrimmed.
void SArriCapLiveLinkSourceFactory::OnPasswordCommitted(const FText& InText, ETextCommit::Type InCommitType)
{
	if (TSharedPtr<SEditableTextBox> Box = PasswordTextBox.Pin())
	{
		Box->SetText(InText);
	}
}

FReply SArriCapLiveLinkSourceFactory::OnOkClicked()
{
	TSharedPtr<SEditableTextBox> AddressBox = AddressTextBox.Pin();
	TSharedPtr<SEditableTextBox> PasswordBox = PasswordTextBox.Pin();
	FIPv4Address Address;
	// Both boxes must still exist. When the address does not parse, the click sends nothing and
	// shows no message, so the panel stays open as it was.
	if (AddressBox.IsValid() && PasswordBox.IsValid() && FIPv4Address::Parse(AddressBox->GetText().ToString(), Address))
	{
		// The password goes as typed: not trimmed, and possibly empty.
		OnConnectionSettingsAccepted.ExecuteIfBound(FIPv4Endpoint(Address, ArriCapLiveLinkSourceEditorPrivate::CameraPort), PasswordBox->GetText().ToString());
	}
	// The click counts as handled whether or not the settings went out, so it does not pass on to
	// the widgets below.
	return FReply::Handled();
}

#undef LOCTEXT_NAMESPACE
