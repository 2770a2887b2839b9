// The kinds of Live Link source the host can add: the plug-in's entries of Live Link's "Source" menu, found through
// reflection as Live Link finds them, with the short names and connection forms the host's command line uses.
#pragma once

#include "CoreMinimal.h"

class ULiveLinkSourceFactory;

/** One entry of Live Link's add-source menu, as the host names it. */
struct FHostSourceKind
{
	/** The entry's display name in Live Link, such as "Arri CAP LiveLink". */
	const TCHAR* DisplayName;
	/** The short name accepted on the command line, such as "arri". */
	const TCHAR* Alias;
	/** How the entry's factory reads a connection string, such as "A.B.C.D:PORT,PASSWORD"; shown in errors. */
	const TCHAR* ConnectionForm;

	/**
	 * The entry's factory as Live Link rebuilds stored sources with it: the default object of the loaded factory
	 * class whose display name this is. Null when the plug-in in this build has no such factory.
	 */
	const ULiveLinkSourceFactory* FindFactory() const;

	bool IsAvailable() const { return FindFactory() != nullptr; }
};

namespace HostSourceKinds
{
	/** Every kind, in the order of the plug-in's entries. */
	TArrayView<const FHostSourceKind> GetAll();

	/** The kind whose display name or alias equals InName, ignoring case; null when there is none. */
	const FHostSourceKind* Find(const FString& InName);

	/** The kind of a factory's display name; null for an entry the host has no name for. */
	const FHostSourceKind* FindByDisplayName(const FString& InDisplayName);

	/** The names Find accepts, for messages: "arri, rcp1, ...". */
	FString AliasList();
}
