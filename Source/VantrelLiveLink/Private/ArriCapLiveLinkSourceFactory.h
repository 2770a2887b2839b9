// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "LiveLinkSourceFactory.h"

#include "ArriCapLiveLinkSourceFactory.generated.h"

// The "Arri CAP LiveLink" entry of Live Link's Source menu. Connection string: the endpoint text, a comma and the
// CAP password, such as 127.0.0.1:5055,vole.
UCLASS()
class UArriCapLiveLinkSourceFactory : public ULiveLinkSourceFactory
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
	void OnSourceSelected(FIPv4Endpoint Endpoint, FString Password, FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const;
};
