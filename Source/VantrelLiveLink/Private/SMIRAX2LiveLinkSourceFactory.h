// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Input/Reply.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SEditableTextBox;

DECLARE_DELEGATE_OneParam(FOnMIRAX2ConnectionSettingsAccepted, FIPv4Endpoint);

// The MIRAX 2 entry's creation panel: the address and port the datagrams come to, as one endpoint text (a
// multicast group or a unicast address); a committed text that is no endpoint becomes 0.0.0.0:60608, and "Ok"
// accepts the endpoint when it parses.
class SMIRAX2LiveLinkSourceFactory : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SMIRAX2LiveLinkSourceFactory) {}
		SLATE_EVENT(FOnMIRAX2ConnectionSettingsAccepted, OnConnectionSettingsAccepted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

private:
	void OnAddressCommitted(const FText& InText, ETextCommit::Type InCommitType);
	FReply OnOkClicked();

	// Owned by the widget tree; the panel only reads it.
	TWeakPtr<SEditableTextBox> AddressTextBox;

	FOnMIRAX2ConnectionSettingsAccepted OnConnectionSettingsAccepted;
};
