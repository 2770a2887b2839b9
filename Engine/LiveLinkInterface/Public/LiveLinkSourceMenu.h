// Stand-in addition: the add-source menu of Live Link's panel (the editor's SLiveLinkClientPanelToolbar, in the
// LiveLinkEditor module), without drawing. It finds the source factories and does with them what the menu does;
// the host program and the tests drive it in place of an operator's clicks.
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "LiveLinkSourceFactory.h"
#include "Templates/SubclassOf.h"

class ILiveLinkClient;
class ILiveLinkSource;
class SWidget;

/** What Live Link's source-created callback did with one call. */
struct FLiveLinkSourceMenuResult
{
	/** The factory's class the entry belongs to. */
	TSubclassOf<ULiveLinkSourceFactory> FactoryClass;
	/** The connection string the callback received. */
	FString ConnectionString;
	/** A source came with the call. */
	bool bHadSource = false;
	/** The guid AddSource gave the source; invalid when no source came. */
	FGuid SourceGuid;
};

/**
 * Made shared (the factories' panels call it back through a weak binding). On construction it gathers the
 * factories as the menu does:
 *   - every loaded class derived from ULiveLinkSourceFactory, except one that has all three flags Abstract,
 *     Deprecated and NewerVersionExists (the engine tests all three together, so an abstract factory class alone
 *     is not skipped; NewObject then refuses it and the menu leaves it out);
 *   - one instance each, made with NewObject in the transient package;
 *   - sorted by display name.
 * The menu keeps the instances while it lives and marks them as garbage when it goes.
 */
class LIVELINKINTERFACE_API FLiveLinkSourceMenu : public TSharedFromThis<FLiveLinkSourceMenu>
{
public:
	explicit FLiveLinkSourceMenu(ILiveLinkClient& InClient);
	~FLiveLinkSourceMenu();

	UE_NONCOPYABLE(FLiveLinkSourceMenu);

	/** One instance per factory class, in menu order. */
	const TArray<ULiveLinkSourceFactory*>& GetFactories() const { return Factories; }

	/** The factory whose display name is InDisplayName, ignoring case; null when there is none. */
	ULiveLinkSourceFactory* FindFactory(const FString& InDisplayName) const;

	/**
	 * A SubPanel entry opened: the factory's BuildCreationPanel with a callback bound to this menu. Null when the
	 * factory builds no panel (the submenu stays empty) or its entry is not a SubPanel.
	 */
	TSharedPtr<SWidget> RetrieveFactorySourcePanel(ULiveLinkSourceFactory& InFactory);

	/** A MenuEntry entry clicked: CreateSource with an empty string, handed to the callback with that string. */
	void ExecuteCreateSource(ULiveLinkSourceFactory& InFactory);

	/** Fired after each call of the callback with what it did (and after the menus it would close are closed). */
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnSourceCreatedByMenu, const FLiveLinkSourceMenuResult&);
	FOnSourceCreatedByMenu& OnSourceCreatedByMenu() { return SourceCreatedByMenu; }

	/** How many times the callback closed the menus. */
	int32 GetNumMenuDismissals() const { return NumMenuDismissals; }

private:
	/**
	 * Live Link's callback: a source is added to the client, and its settings get the connection string and the
	 * factory class; no source adds nothing and says nothing. Either way the menus close.
	 */
	void OnSourceCreated(TSharedPtr<ILiveLinkSource> InSource, FString InConnectionString, TSubclassOf<ULiveLinkSourceFactory> InFactoryClass);

	ILiveLinkClient& Client;
	TArray<ULiveLinkSourceFactory*> Factories;
	FOnSourceCreatedByMenu SourceCreatedByMenu;
	int32 NumMenuDismissals = 0;
};
