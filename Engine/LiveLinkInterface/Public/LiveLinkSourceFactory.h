// ULiveLinkSourceFactory: one entry of Live Link's add-source menu; makes sources from a panel or a string.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Delegates/Delegate.h"

#include "LiveLinkSourceFactory.generated.h"

class ILiveLinkSource;
class SWidget;

/**
 * Live Link lists one menu entry per non-abstract factory class. A factory names its entry, builds the
 * entry's creation panel and makes sources, either from the panel (through OnLiveLinkSourceCreated) or
 * from a connection string it wrote earlier (CreateSource).
 */
UCLASS(Abstract, MinimalAPI)
class ULiveLinkSourceFactory : public UObject
{
	GENERATED_BODY()

public:
	/** How the factory's entry appears in the add-source menu. */
	enum EMenuType
	{
		SubPanel,
		MenuEntry,
		Disabled,
	};

	/** Fired by the creation panel with the new source (possibly empty) and its connection string. */
	DECLARE_DELEGATE_TwoParams(FOnLiveLinkSourceCreated, TSharedPtr<ILiveLinkSource>, FString);

	virtual FText GetSourceDisplayName() const { return FText(); }
	virtual FText GetSourceTooltip() const { return FText(); }

	UE_DEPRECATED(4.23, "Use BuildCreationPanel instead.")
	virtual TSharedPtr<SWidget> CreateSourceCreationPanel() { return TSharedPtr<SWidget>(); }

	UE_DEPRECATED(4.23, "Use BuildCreationPanel instead.")
	virtual TSharedPtr<ILiveLinkSource> OnSourceCreationPanelClosed(bool bMakeSource) { return TSharedPtr<ILiveLinkSource>(); }

	virtual EMenuType GetMenuType() const { return EMenuType::Disabled; }

	/** Builds the panel that asks for the source's settings and fires OnLiveLinkSourceCreated on accept. */
	virtual TSharedPtr<SWidget> BuildCreationPanel(FOnLiveLinkSourceCreated OnLiveLinkSourceCreated) const { return TSharedPtr<SWidget>(); }

	/** Makes a source from a connection string; empty when the string cannot be read. */
	virtual TSharedPtr<ILiveLinkSource> CreateSource(const FString& ConnectionString) const { return TSharedPtr<ILiveLinkSource>(); }

	virtual bool IsEnabled() const { return true; }
};
