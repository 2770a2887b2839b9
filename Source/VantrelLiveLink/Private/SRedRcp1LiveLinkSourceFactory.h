// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Input/Reply.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SEditableTextBox;

DECLARE_DELEGATE_TwoParams(FOnRedRcp1ConnectionSettingsAccepted, FIPv4Endpoint, FString);

// The RED RCP1 entry's creation panel: the camera's address (port 1111); "Ok" accepts it, with an empty second
// text, when it parses.
class SRedRcp1LiveLinkSourceFactory : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SRedRcp1LiveLinkSourceFactory) {}
		SLATE_EVENT(FOnRedRcp1ConnectionSettingsAccepted, OnConnectionSettingsAccepted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

private:
	void OnAddressCommitted(const FText& InText, ETextCommit::Type InCommitType);
	FReply OnOkClicked();

	// Owned by the widget tree; the panel only reads it.
	TWeakPtr<SEditableTextBox> AddressTextBox;

	FOnRedRcp1ConnectionSettingsAccepted OnConnectionSettingsAccepted;
};
