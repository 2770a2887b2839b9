// "vantrel-livelink types": what the editor sees of the plug-in through reflection.
#pragma once

#include "CoreMinimal.h"

#include <string>

namespace HostTypesCommand
{
	/** The plug-in's script package. */
	inline const TCHAR* const PluginPackageName = TEXT("/Script/VantrelLiveLink");

	/**
	 * Lists the classes, structs and enums registered in the package, found by walking the reflection
	 * registry: each kind in the order the types were registered (per header, as declared), with their
	 * specifiers, flags, metadata, properties and functions. An indented text, or one JSON object.
	 * False when the package does not exist.
	 */
	bool Describe(const TCHAR* InPackageName, bool bInJson, std::string& OutUtf8);

	/** Prints the description of the plug-in's package to standard output; returns the exit code. */
	int32 Run(bool bInJson);
}
