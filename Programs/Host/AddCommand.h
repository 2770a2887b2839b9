// "vantrel-livelink add": adds a source as an operator does in Live Link's panel: the entry's creation panel is
// built with BuildCreationPanel, shown as text and filled (on the terminal, or from --set), "Ok" is pressed, and
// the source Live Link's callback receives is watched as "watch" watches.
#pragma once

#include "CoreMinimal.h"

class FHostEngine;
struct FHostSourceKind;

struct FAddOptions
{
	const FHostSourceKind* Kind = nullptr;
	/** LABEL=TEXT pairs, in the order given: the box labelled LABEL gets TEXT. */
	TArray<TPair<FString, FString>> Values;
	bool bJson = false;
	/** How long to watch the source; 0 watches until SIGINT or SIGTERM. */
	double Seconds = 0.0;
};

namespace HostAddCommand
{
	inline const TCHAR* const ArgumentsForm = TEXT("KIND [--set LABEL=TEXT ...] [--json] [--seconds N]");

	/** Reads ArgumentsForm; false with a one-line OutError. */
	bool ParseArguments(const TArray<FString>& Args, FAddOptions& OutOptions, FString& OutError);

	/**
	 * Builds the panel through Live Link's add-source menu, fills it (with --set or --json: the given values only;
	 * otherwise each box is prompted on standard input, Enter keeping its text), presses "Ok" and watches the
	 * source Live Link added. A press that fires nothing, or a callback without a source, is one line on standard
	 * error and exit code BadArguments. Returns the exit code.
	 */
	int32 Run(FHostEngine& Engine, const FAddOptions& Options);
}
