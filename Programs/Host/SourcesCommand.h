// "vantrel-livelink sources": the entries of Live Link's add-source menu that the plug-in brings, found as Live
// Link finds them (every loaded source factory class, by display name), with their tooltips and menu types.
#pragma once

#include "CoreMinimal.h"

class FHostEngine;

namespace HostSourcesCommand
{
	/** Prints one line per factory to standard output; returns the exit code. */
	int32 Run(FHostEngine& Engine);
}
