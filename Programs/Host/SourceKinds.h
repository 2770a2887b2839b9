// The kinds of Live Link source the host can add: the plug-in's five entries of Live Link's "Source" menu.
#pragma once

#include "CoreMinimal.h"

class ILiveLinkSource;

/** One entry of Live Link's add-source menu, as the host names and builds it. */
struct FHostSourceKind
{
	/** The entry's display name in Live Link, such as "Arri CAP LiveLink". */
	const TCHAR* DisplayName;
	/** The short name accepted on the command line, such as "arri". */
	const TCHAR* Alias;
	/** How the entry's factory reads a connection string, such as "A.B.C.D:PORT,PASSWORD"; shown in errors. */
	const TCHAR* ConnectionForm;
	/** Makes a source from a connection string as the entry's factory does; null for kinds not in this build. */
	TSharedPtr<ILiveLinkSource> (*CreateSource)(const FString& ConnectionString);

	bool IsAvailable() const { return CreateSource != nullptr; }
};

namespace HostSourceKinds
{
	/** Every kind, in the order of the plug-in's entries. */
	TArrayView<const FHostSourceKind> GetAll();

	/** The kind whose display name or alias equals InName, ignoring case; null when there is none. */
	const FHostSourceKind* Find(const FString& InName);
}
