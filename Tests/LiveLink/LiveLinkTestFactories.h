// Source factories of the tests' own, so that a test can see how Live Link's add-source menu finds and uses
// factories: one opens a panel (whose callback the test fires), one is a plain menu entry.
#pragma once

#include "CoreMinimal.h"
#include "LiveLinkSourceFactory.h"

#include "LiveLinkTestFactories.generated.h"

/** A SubPanel entry that builds no widget; the callback Live Link bound is kept for the test to fire. */
UCLASS()
class ULiveLinkTestPanelFactory : public ULiveLinkSourceFactory
{
	GENERATED_BODY()

public:
	virtual FText GetSourceDisplayName() const override { return FText::FromString(TEXT("Test Panel Source")); }
	virtual FText GetSourceTooltip() const override { return FText::FromString(TEXT("Opens a panel")); }
	virtual EMenuType GetMenuType() const override { return EMenuType::SubPanel; }
	virtual TSharedPtr<SWidget> BuildCreationPanel(FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const override
	{
		LastCallback = InOnLiveLinkSourceCreated;
		return TSharedPtr<SWidget>();
	}
	virtual TSharedPtr<ILiveLinkSource> CreateSource(const FString& ConnectionString) const override { return TSharedPtr<ILiveLinkSource>(); }

	static inline FOnLiveLinkSourceCreated LastCallback;
};

/** A MenuEntry entry: CreateSource makes what the test put in NextSource. */
UCLASS()
class ULiveLinkTestEntryFactory : public ULiveLinkSourceFactory
{
	GENERATED_BODY()

public:
	virtual FText GetSourceDisplayName() const override { return FText::FromString(TEXT("A Test Entry Source")); }
	virtual FText GetSourceTooltip() const override { return FText::FromString(TEXT("Makes a source at once")); }
	virtual EMenuType GetMenuType() const override { return EMenuType::MenuEntry; }
	virtual TSharedPtr<ILiveLinkSource> CreateSource(const FString& ConnectionString) const override
	{
		CreateSourceStrings.Add(ConnectionString);
		return NextSource;
	}

	static inline TSharedPtr<ILiveLinkSource> NextSource;
	static inline TArray<FString> CreateSourceStrings;
};
