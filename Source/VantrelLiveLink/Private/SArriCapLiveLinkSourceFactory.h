// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Input/Reply.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SEditableTextBox;

DECLARE_DELEGATE_TwoParams(FOnArriCapConnectionSettingsAccepted, FIPv4Endpoint, FString);

// The ARRI CAP entry's creation panel: the camera's address (port 5055) and the CAP password; "Ok" accepts them
// when the address parses.
class SArriCapLiveLinkSourceFactory : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SArriCapLiveLinkSourceFactory) {}
		SLATE_EVENT(FOnArriCapConnectionSettingsAccepted, OnConnectionSettingsAccepted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

private:
	void OnAddressCommitted(const FText& InText, ETextCommit::Type InCommitType);
	void OnPasswordCommitted(const FText& InText, ETextCommit::Type InCommitType);
	FReply OnOkClicked();

	// Owned by the widget tree; the panel only reads them.
	TWeakPtr<SEditableTextBox> AddressTextBox;
	TWeakPtr<SEditableTextBox> PasswordTextBox;

	FOnArriCapConnectionSettingsAccepted OnConnectionSettingsAccepted;
};
