/*
 * Builds a menu's factory list and turns a factory's result into a client source. The constructor
 * makes the found ULiveLinkSourceFactory subclasses in the transient package and sorts them by
 * display name, and the destructor marks them as garbage. Menu-entry factories create a source
 * directly in ExecuteCreateSource, while sub-panel factories do so through the panel from
 * RetrieveFactorySourcePanel. Both paths end in OnSourceCreated, which adds the source, records
 * its connection string and factory in its settings, and broadcasts the result.
 */
#include "LiveLinkSourceMenu.h"

#include "ILiveLinkClient.h"
#include "ILiveLinkSource.h"
#include "LiveLinkSourceSettings.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectHash.h"

FLiveLinkSourceMenu::FLiveLinkSourceMenu(ILiveLinkClient& InClient)
	: Client(InClient)
{
	TArray<UClass*> FactoryClasses;
	GetDerivedClasses(ULiveLinkSourceFactory::StaticClass(), FactoryClasses, true);
	for (UClass* FactoryClass : FactoryClasses)
	{
		if (FactoryClass->HasAllClassFlags(CLASS_Abstract | CLASS_Deprecated | CLASS_NewerVersionExists))
		{
			continue;
		}
		if (ULiveLinkSourceFactory* Factory = NewObject<ULiveLinkSourceFactory>(GetTransientPackage(), FactoryClass))
		{
			Factories.Add(Factory);
		}
	}
	Factories.Sort([](const ULiveLinkSourceFactory& A, const ULiveLinkSourceFactory& B)
	{
		return A.GetSourceDisplayName().CompareTo(B.GetSourceDisplayName()) < 0;
	});
}

FLiveLinkSourceMenu::~FLiveLinkSourceMenu()
{
	for (ULiveLinkSourceFactory* Factory : Factories)
	{
		Factory->MarkAsGarbage();
	}
}

// Case-insensitive match on the display name; the first match in sorted order wins, else null.
ULiveLinkSourceFactory* FLiveLinkSourceMenu::FindFactory(const FString& InDisplayName) const
{
	for (ULiveLinkSourceFactory* Factory : Factories)
	{
		if (Factory->GetSourceDisplayName().ToString().Equals(InDisplayName, ESearchCase::IgnoreCase))
		{
			return Factory;
		}
	}
	return nullptr;
}

TSharedPtr<SWidget> FLiveLinkSourceMenu::RetrieveFactorySourcePanel(ULiveLinkSourceFactory& InFactory)
{
	if (InFactory.GetMenuType() != ULiveLinkSourceFactory::EMenuType::SubPanel)
	{
		return TSharedPtr<SWidget>();
	}
	return InFactory.BuildCreationPanel(ULiveLinkSourceFactory::FOnLiveLinkSourceCreated::CreateSP(
		this, &FLiveLinkSourceMenu::OnSourceCreated, TSubclassOf<ULiveLinkSourceFactory>(InFactory.GetClass())));
}

void FLiveLinkSourceMenu::ExecuteCreateSource(ULiveLinkSourceFactory& InFactory)
{
	if (InFactory.GetMenuType() != ULiveLinkSourceFactory::EMenuType::MenuEntry)
	{
		return;
	}
	OnSourceCreated(InFactory.CreateSource(FString()), FString(), InFactory.GetClass());
}

void FLiveLinkSourceMenu::OnSourceCreated(TSharedPtr<ILiveLinkSource> InSource, FString InConnectionString, TSubclassOf<ULiveLinkSourceFactory> InFactoryClass)
{
	FLiveLinkSourceMenuResult Result;
	Result.FactoryClass = InFactoryClass;
	Result.ConnectionString = InConnectionString;
	Result.bHadSource = InSource.IsValid();
	if (InSource.IsValid())
	{
		Result.SourceGuid = Client.AddSource(InSource);
		// A source the client already holds returns its existing guid, so its settings get this
		// connection string and factory written over.
		if (Result.SourceGuid.IsValid())
		{
			if (ULiveLinkSourceSettings* Settings = Client.GetSourceSettings(Result.SourceGuid))
			{
				Settings->ConnectionString = InConnectionString;
				Settings->Factory = InFactoryClass;
			}
		}
	}
	// The editor dismisses every open menu here, whether a source came or not.
	++NumMenuDismissals;
	SourceCreatedByMenu.Broadcast(Result);
}
