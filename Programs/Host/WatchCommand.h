// "vantrel-livelink watch": adds sources to the Live Link client as the editor's Source menu would and shows
// what they report, as a live table (WatchTable) or as JSON lines (WatchJson).
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class FHostEngine;
struct FHostSourceKind;

struct FWatchSourceRequest
{
	const FHostSourceKind* Kind = nullptr;
	FString ConnectionString;
};

struct FWatchOptions
{
	/** One JSON object per line instead of the table. */
	bool bJson = false;
	/** How long to watch; 0 watches until SIGINT or SIGTERM. */
	double Seconds = 0.0;
	TArray<FWatchSourceRequest> Sources;
};

namespace HostWatchCommand
{
	/** The arguments as the usage shows them. */
	inline const TCHAR* const ArgumentsForm = TEXT("[--json] [--seconds N] --source KIND CONNECTION [--source KIND CONNECTION ...]");

	/**
	 * Reads ArgumentsForm. KIND is an entry's display name or alias, ignoring case. False, with a one-line
	 * OutError that says what was expected, for anything it cannot use: an unknown option or kind, a kind not
	 * in this build, a missing or unreadable value, no source at all.
	 */
	bool ParseArguments(const TArray<FString>& Args, FWatchOptions& OutOptions, FString& OutError);

	/** Called after every frame of the watch, on the game thread, with the seconds since the sources were added. */
	using FOnFrame = TFunction<void(double ElapsedSeconds)>;

	/**
	 * Makes every source as its entry's factory does (all or none: a connection string that yields no source
	 * ends the watch with an error naming the form the entry expects), adds them through the client's
	 * AddSource, runs engine frames and shows what happens until the time is up or a stop signal arrives, then
	 * removes them through RemoveSource, runs frames until they are gone and shows how the watch went.
	 * Returns the exit code.
	 */
	int32 Run(FHostEngine& Engine, const FWatchOptions& Options, const FOnFrame& OnFrame = FOnFrame());
}
