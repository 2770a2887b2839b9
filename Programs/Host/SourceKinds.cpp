/*
 * Holds the table of the plug-in's Live Link source entries: display name, command-line alias and
 * connection form. Lookups by name or alias return pointers into this static table. FindFactory
 * links an entry to the plug-in by scanning every concrete factory class's default object for the
 * same display name.
 */
#include "SourceKinds.h"

#include "LiveLinkSourceFactory.h"
#include "UObject/Class.h"
#include "UObject/UObjectHash.h"

namespace
{
	/**
	 * One line per entry of the plug-in, in its order. The factory behind a line is found by its display name: a
	 * line whose factory is not in the plug-in yet stays unavailable.
	 */
	const FHostSourceKind Kinds[] = {
		{ TEXT("Arri CAP LiveLink"), TEXT("arri"), TEXT("A.B.C.D:PORT,PASSWORD") },
		{ TEXT("RED RCP1 LiveLink"), TEXT("rcp1"), TEXT("A.B.C.D:PORT,") },
		{ TEXT("RED RCP2 LiveLink"), TEXT("rcp2"), TEXT("A.B.C.D") },
		{ TEXT("Blackmagic LiveLink"), TEXT("blackmagic"), TEXT("A.B.C.D[:PORT]") },
		{ TEXT("MIRAX 2 LiveLink"), TEXT("mirax2"), TEXT("A.B.C.D:PORT") },
	};
}

const ULiveLinkSourceFactory* FHostSourceKind::FindFactory() const
{
	TArray<UClass*> FactoryClasses;
	// The search is recursive, so subclasses at any depth are included. Abstract classes are
	// skipped, and the first factory whose display name matches exactly, case included, wins.
	GetDerivedClasses(ULiveLinkSourceFactory::StaticClass(), FactoryClasses, true);
	for (const UClass* FactoryClass : FactoryClasses)
	{
		if (FactoryClass->HasAnyClassFlags(CLASS_Abstract))
		{
			continue;
		}
		const ULiveLinkSourceFactory* Factory = FactoryClass->GetDefaultObject<ULiveLinkSourceFactory>();
		if (Factory->GetSourceDisplayName().ToString().Equals(DisplayName, ESearchCase::CaseSensitive))
		{
			return Factory;
		}
	}
	return nullptr;
}

TArrayView<const FHostSourceKind> HostSourceKinds::GetAll()
{
	return TArrayView<const FHostSourceKind>(Kinds);
}

const FHostSourceKind* HostSourceKinds::Find(const FString& InName)
{
	for (const FHostSourceKind& Kind : Kinds)
	{
		// Matches either the display name or the alias, ignoring case. The first entry in table
		// order wins.
		if (InName.Equals(Kind.DisplayName, ESearchCase::IgnoreCase) || InName.Equals(Kind.Alias, ESearchCase::IgnoreCase))
		{
			return &Kind;
		}
	}
	return nullptr;
}

const FHostSourceKind* HostSourceKinds::FindByDisplayName(const FString& InDisplayName)
{
	for (const FHostSourceKind& Kind : Kinds)
	{
		// Unlike Find, this lookup is case-sensitive and does not match aliases.
		if (InDisplayName.Equals(Kind.DisplayName, ESearchCase::CaseSensitive))
		{
			return &Kind;
		}
	}
	return nullptr;
}

FString HostSourceKinds::AliasList()
{
	FString Names;
	for (const FHostSourceKind& Kind : Kinds)
	{
		// Joins the aliases with ", " in table order, e.g. "arri, rcp1, rcp2, blackmagic, mirax2".
		Names += (Names.IsEmpty() ? TEXT("") : TEXT(", ")) + FString(Kind.Alias);
	}
	return Names;
}
