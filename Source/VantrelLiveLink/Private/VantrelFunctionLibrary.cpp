// Copyright Vantrel. All Rights Reserved.

#include "VantrelFunctionLibrary.h"

#include "Features/IModularFeatures.h"
#include "ILiveLinkClient.h"
#include "ILiveLinkSource.h"
#include "LiveLinkTypes.h"
#include "RedRcpSourceFactory.h"
#include "UObject/UObjectGlobals.h"

namespace VantrelFunctionLibraryPrivate
{
	// The sources this library created, keyed by the guid the Live Link client gave each: one registry for the
	// whole process, used on the game thread only. Entries come and go only through the library's functions,
	// so an entry outlives a source that Live Link dropped some other way.
	TMap<FGuid, FBlueprintLiveLinkSource> RegisteredSources;

	// The RED RCP2 source that a transient factory makes of a connection string, as Live Link would: none for an
	// empty string.
	TSharedPtr<ILiveLinkSource> MakeRedRcpSource(const FString& ConnectionString)
	{
		const URedRcpSourceFactory* Factory = NewObject<URedRcpSourceFactory>(GetTransientPackage(), URedRcpSourceFactory::StaticClass());
		return Factory != nullptr ? Factory->CreateSource(ConnectionString) : nullptr;
	}

	// The Blueprint view of one of the client's subjects.
	FBlueprintLiveLinkSubject MakeSubject(const ILiveLinkClient& Client, const FLiveLinkSubjectKey& Key)
	{
		FBlueprintLiveLinkSubject Subject;
		Subject.SubjectName = Key.SubjectName;
		Subject.bEnabled = Client.IsSubjectEnabled(Key, true);
		Subject.SourceGuid = Key.Source;
		return Subject;
	}
}

ILiveLinkClient* UVantrelFunctionLibrary::GetLiveLinkClient()
{
	IModularFeatures& ModularFeatures = IModularFeatures::Get();
	if (ModularFeatures.GetModularFeatureImplementationCount(ILiveLinkClient::ModularFeatureName) < 1)
	{
		return nullptr;
	}
	return static_cast<ILiveLinkClient*>(ModularFeatures.GetModularFeatureImplementation(ILiveLinkClient::ModularFeatureName, 0));
}

// Makes a source of SourceType from ConnectionString, hands it to Live Link and registers it under the guid
// Live Link gave it (OutSourceGuid). False, with nothing changed, without a Live Link client, for a kind other
// than RED RCP2, or when no source can be made from the string (an empty string).
bool UVantrelFunctionLibrary::CreateAndRegisterLiveLinkSource(ELiveLinkSourceType SourceType, const FString& ConnectionString, FGuid& OutSourceGuid)
{
	using namespace VantrelFunctionLibraryPrivate;

	ILiveLinkClient* Client = GetLiveLinkClient();
	if (Client == nullptr || SourceType != ELiveLinkSourceType::RedRcp)
	{
		return false;
	}
	TSharedPtr<ILiveLinkSource> Source = MakeRedRcpSource(ConnectionString);
	if (!Source.IsValid())
	{
		return false;
	}

	const FGuid Guid = Client->AddSource(Source);
	OutSourceGuid = Guid;

	FBlueprintLiveLinkSource Entry;
	Entry.SourceGuid = Guid;
	Entry.SourceType = ELiveLinkSourceType::RedRcp;
	Entry.ConnectionString = ConnectionString;
	// Before the entry exists, so this listing leaves the registry alone; a source just added has normally
	// pushed nothing yet.
	GetSourceSubjects(Guid, Entry.ActiveSubjects);
	RegisteredSources.Add(Guid, MoveTemp(Entry));
	return true;
}

// Every registered source as last listed, whether or not Live Link still has it. Needs no Live Link client;
// always true.
bool UVantrelFunctionLibrary::GetActiveSources(TArray<FBlueprintLiveLinkSource>& OutSources)
{
	OutSources.Empty();
	for (const TPair<FGuid, FBlueprintLiveLinkSource>& Registered : VantrelFunctionLibraryPrivate::RegisteredSources)
	{
		OutSources.Add(Registered.Value);
	}
	return true;
}

// Live Link's subjects, as the client lists them with these two flags. False, with OutSubjects untouched,
// without a Live Link client.
bool UVantrelFunctionLibrary::GetAllSubjects(bool bIncludeDisabled, bool bIncludeVirtual, TArray<FBlueprintLiveLinkSubject>& OutSubjects)
{
	const ILiveLinkClient* Client = GetLiveLinkClient();
	if (Client == nullptr)
	{
		return false;
	}
	OutSubjects.Empty();
	for (const FLiveLinkSubjectKey& Key : Client->GetSubjects(bIncludeDisabled, bIncludeVirtual))
	{
		OutSubjects.Add(VantrelFunctionLibraryPrivate::MakeSubject(*Client, Key));
	}
	return true;
}

// The subjects of one source, disabled ones included and virtual ones left out; a registered source's entry
// keeps the list. True also when the source has no subject or is unknown; false, with OutSubjects untouched,
// without a Live Link client.
bool UVantrelFunctionLibrary::GetSourceSubjects(const FGuid& SourceGuid, TArray<FBlueprintLiveLinkSubject>& OutSubjects)
{
	using namespace VantrelFunctionLibraryPrivate;

	const ILiveLinkClient* Client = GetLiveLinkClient();
	if (Client == nullptr)
	{
		return false;
	}
	OutSubjects.Empty();
	for (const FLiveLinkSubjectKey& Key : Client->GetSubjects(true, false))
	{
		if (Key.Source == SourceGuid)
		{
			OutSubjects.Add(MakeSubject(*Client, Key));
		}
	}
	if (FBlueprintLiveLinkSource* Entry = RegisteredSources.Find(SourceGuid))
	{
		Entry->ActiveSubjects = OutSubjects;
	}
	return true;
}

// Whether Live Link has the source and the source says it is still valid; false without a Live Link client.
bool UVantrelFunctionLibrary::IsSourceValid(const FGuid& SourceGuid)
{
	const ILiveLinkClient* Client = GetLiveLinkClient();
	return Client != nullptr && Client->IsSourceStillValid(SourceGuid);
}

// Asks Live Link to remove the source and forgets its entry; true whether or not either knew the guid. False,
// with the registry untouched, without a Live Link client.
bool UVantrelFunctionLibrary::RemoveLiveLinkSource(const FGuid& SourceGuid)
{
	ILiveLinkClient* Client = GetLiveLinkClient();
	if (Client == nullptr)
	{
		return false;
	}
	Client->RemoveSource(SourceGuid);
	VantrelFunctionLibraryPrivate::RegisteredSources.Remove(SourceGuid);
	return true;
}
