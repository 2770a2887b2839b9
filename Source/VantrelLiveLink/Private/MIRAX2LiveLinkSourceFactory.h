// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "LiveLinkSourceFactory.h"

#include "MIRAX2LiveLinkSourceFactory.generated.h"

// The "MIRAX 2 LiveLink" entry of Live Link's Source menu. Connection string: the endpoint text, a local address or
// a multicast group and the port, such as 236.12.12.12:60608.
UCLASS()
class UMIRAX2LiveLinkSourceFactory : public ULiveLinkSourceFactory
{
	GENERATED_BODY()

public:
	// ULiveLinkSourceFactory interface
	virtual FText GetSourceDisplayName() const override;
	virtual FText GetSourceTooltip() const override;
	virtual EMenuType GetMenuType() const override;
	virtual TSharedPtr<SWidget> BuildCreationPanel(FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const override;
	virtual TSharedPtr<ILiveLinkSource> CreateSource(const FString& ConnectionString) const override;

	// The panel's "Ok": makes the source from the endpoint the panel accepted and hands it to Live Link with the
	// endpoint text as its connection string.
	void OnSourceSelected(FIPv4Endpoint Endpoint, FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const;
};
