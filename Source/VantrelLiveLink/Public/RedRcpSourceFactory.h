// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "LiveLinkSourceFactory.h"

#include "RedRcpSourceFactory.generated.h"

// The "RED RCP2 LiveLink" entry of Live Link's Source menu. Connection string: the camera's address text, such as 127.0.0.2 (the source dials port 9998),
// passed to the source as it is.
UCLASS()
class URedRcpSourceFactory : public ULiveLinkSourceFactory
{
	GENERATED_BODY()

public:
	// ULiveLinkSourceFactory interface
	virtual FText GetSourceDisplayName() const override;
	virtual FText GetSourceTooltip() const override;
	virtual EMenuType GetMenuType() const override;
	virtual TSharedPtr<SWidget> BuildCreationPanel(FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const override;
	virtual TSharedPtr<ILiveLinkSource> CreateSource(const FString& ConnectionString) const override;

	// The panel's "Ok": the text is the connection string and makes the source directly, even an empty one.
	void OnSourceSelected(FString IP, FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const;
};
