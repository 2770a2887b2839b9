// Makes camera sources from connection strings, exactly as the plug-in's source factories read them.
//
// The plug-in's factory classes are not built yet, so the host carries their CreateSource here. This is the
// only file of the host that knows the plug-in's source classes; once the factories exist, SourceKinds asks
// them instead and this file goes away.
#pragma once

#include "CoreMinimal.h"

class ILiveLinkSource;

namespace HostSourceFactory
{
	/**
	 * "A.B.C.D:Port,Password": the text is split at every comma with empty pieces dropped; anything but
	 * exactly two pieces logs "Cant parse IP and Password", an endpoint that does not parse logs "Cant parse
	 * IP" (both ModuleLog, Warning), and no source is made.
	 */
	TSharedPtr<ILiveLinkSource> CreateArriCapSource(const FString& ConnectionString);

	/**
	 * "A.B.C.D:Port," (pieces after the endpoint are not read): no piece, or an endpoint that does not parse,
	 * logs "Cant parse IP" (ModuleLog, Warning) and no source is made.
	 */
	TSharedPtr<ILiveLinkSource> CreateRedRcp1Source(const FString& ConnectionString);

	/** The camera's address as it is: any text but an empty one (no source, nothing logged). */
	TSharedPtr<ILiveLinkSource> CreateRedRcpSource(const FString& ConnectionString);

	/**
	 * The camera's address, with ":Port" if it carries one, as it is: any text but an empty one (no source,
	 * nothing logged).
	 */
	TSharedPtr<ILiveLinkSource> CreateBlackmagicSource(const FString& ConnectionString);
}
