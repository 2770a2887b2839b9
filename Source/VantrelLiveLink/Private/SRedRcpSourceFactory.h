// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Input/Reply.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SEditableTextBox;

DECLARE_DELEGATE_OneParam(FOnRedRcpConnectionSettingsAccepted, FString);

// The RED RCP2 entry's creation panel: the camera's address as typed; "Ok" passes the text on unchecked.
class SRedRcpSourceFactory : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SRedRcpSourceFactory) {}
		SLATE_EVENT(FOnRedRcpConnectionSettingsAccepted, OnConnectionSettingsAccepted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

private:
	void OnAddressCommitted(const FText& InText, ETextCommit::Type InCommitType);
	FReply OnOkClicked();

	// Owned by the widget tree; the panel only reads it.
	TWeakPtr<SEditableTextBox> AddressTextBox;

	FOnRedRcpConnectionSettingsAccepted OnConnectionSettingsAccepted;
};
