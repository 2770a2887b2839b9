// Copyright Vantrel. All Rights Reserved.

#include "SMIRAX2LiveLinkSourceFactory.h"

#include "SourceCreationPanelRows.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

#define LOCTEXT_NAMESPACE "MIRAX2LiveLinkSourceEditor"

namespace MIRAX2LiveLinkSourceEditorPrivate
{
	// MIRAX 2's port, and the group its encoders send to by default.
	constexpr uint16 DefaultPort = 60608;
	const FIPv4Address DefaultGroup(236, 12, 12, 12);
}

// Builds a column fixed at 250 wide with one endpoint row, prefilled from the defaults above, and
// the Ok button on the right. There is no separate port box: the port travels inside the same
// text.
void SMIRAX2LiveLinkSourceFactory::Construct(const FArguments& InArgs)
{
	using namespace MIRAX2LiveLinkSourceEditorPrivate;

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
				SourceCreationPanelRows::MakeSettingRow(LOCTEXT("MiraxAddress", "IP Address"),
					SAssignNew(AddressTextBox, SEditableTextBox)
					.Text(FText::FromString(FIPv4Endpoint(DefaultGroup, DefaultPort).ToString()))
					.OnTextCommitted(this, &SMIRAX2LiveLinkSourceFactory::OnAddressCommitted))
			]
			+ SVerticalBox::Slot()
			.AutoHeight()
			.HAlign(HAlign_Right)
			[
				SNew(SButton)
				.OnClicked(this, &SMIRAX2LiveLinkSourceFactory::OnOkClicked)
				[
					SNew(STextBlock)
					.Text(LOCTEXT("Ok", "Ok"))
				]
			]
		]
	];
}

void SMIRAX2LiveLinkSourceFactory::OnAddressCommitted(const FText& InText, ETextCommit::Type InCommitType)
{
	TSharedPtr<SEditableTextBox> Box = AddressTextBox.Pin();
	FIPv4Endpoint Endpoint;
	if (Box.IsValid() && !FIPv4Endpoint::Parse(InText.ToString(), Endpoint))
	{
		// The box always holds an endpoint once committed: any address, the MIRAX 2 port.
		Box->SetText(FText::FromString(FIPv4Endpoint(FIPv4Address::Any, MIRAX2LiveLinkSourceEditorPrivate::DefaultPort).ToString()));
	}
}

FReply SMIRAX2LiveLinkSourceFactory::OnOkClicked()
{
	TSharedPtr<SEditableTextBox> Box = AddressTextBox.Pin();
	FIPv4Endpoint Endpoint;
	// Parses again at click time rather than trusting the commit: the box may have been edited
	// since. A failed parse sends nothing.
	if (Box.IsValid() && FIPv4Endpoint::Parse(Box->GetText().ToString(), Endpoint))
	{
		// The delegate gets the parsed endpoint, not the text, so the address and port reach it
		// already split apart.
		OnConnectionSettingsAccepted.ExecuteIfBound(Endpoint);
	}
	// Handled whether or not the endpoint went out.
	return FReply::Handled();
}

#undef LOCTEXT_NAMESPACE
