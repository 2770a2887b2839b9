// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "LiveLinkSourceFactory.h"

#include "RedRcp1LiveLinkSourceFactory.generated.h"

// The "RED RCP1 LiveLink" entry of Live Link's Source menu. Connection string: the endpoint text and a comma, such
// as 127.0.0.1:1111, (whatever follows the first comma is not read).
UCLASS()
class URedRcp1LiveLinkSourceFactory : public ULiveLinkSourceFactory
{
	GENERATED_BODY()

public:
	// ULiveLinkSourceFactory interface
	virtual FText GetSourceDisplayName() const override;
	virtual FText GetSourceTooltip() const override;
	virtual EMenuType GetMenuType() const override;
	virtual TSharedPtr<SWidget> BuildCreationPanel(FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const override;
	virtual TSharedPtr<ILiveLinkSource> CreateSource(const FString& ConnectionString) const override;

	// The panel's "Ok": writes the connection string and makes the source from it, exactly as from a stored string;
	// Live Link hears of it also when no source comes of it.
	void OnSourceSelected(FIPv4Endpoint Endpoint, FString Text, FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const;
};
