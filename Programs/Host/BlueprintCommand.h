// "vantrel-livelink blueprint": runs a Blueprint-like script (BlueprintScript.h) against the engine and the
// plug-in, as a Blueprint graph in the editor would call the plug-in's Blueprint functions.
#pragma once

#include "CoreMinimal.h"

class FHostEngine;

struct FBlueprintOptions
{
	/** Run with no Live Link client registered, as when the engine's Live Link module is not loaded. */
	bool bWithoutLiveLink = false;
	/** The script file: one JSON object a line. */
	FString ScriptPath;
};

namespace HostBlueprintCommand
{
	/** The arguments as the usage shows them. */
	inline const TCHAR* const ArgumentsForm = TEXT("[--without-live-link] SCRIPT");

	/** Reads ArgumentsForm. False, with a one-line OutError, for an unknown option or anything but one SCRIPT. */
	bool ParseArguments(const TArray<FString>& Args, FBlueprintOptions& OutOptions, FString& OutError);

	/**
	 * Runs the script's lines in order on the game thread, writing each call's answer as one line on standard
	 * output. A line it cannot run (or a script it cannot read) stops the script with one error line on standard
	 * error, "script line N: ...", and the exit code HostExitCode::BadArguments; otherwise the exit code is
	 * HostExitCode::Success. Sources the script leaves behind go when the engine shuts down.
	 */
	int32 Run(FHostEngine& Engine, const FBlueprintOptions& Options);
}
