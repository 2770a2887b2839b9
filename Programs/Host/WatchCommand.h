// "vantrel-livelink watch": adds sources to the Live Link client as the editor's Source menu would and shows
// what they report, as a live table or as JSON lines.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Templates/SubclassOf.h"

#include <memory>

class FHostEngine;
class FLiveLinkClient;
class ULiveLinkRole;
struct FHostEvent;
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

/** A source the command added, as Live Link describes it. */
struct FWatchedSource
{
	FGuid Guid;
	const FHostSourceKind* Kind = nullptr;
	FString Type;
	FString MachineName;
	FString Status;
};

/** How the watch shows what happens: JSON lines or the table. Called on the game thread only. */
class IWatchView
{
public:
	virtual ~IWatchView() = default;

	/** A source was added, or its status text changed. */
	virtual void OnSourceChanged(const FWatchedSource& Source) = 0;
	/** One thing the engine reported, in the order they happened. */
	virtual void OnEvent(const FHostEvent& Event) = 0;
	/** After every pass of the loop, and once more (bFinal) when the sources are gone. */
	virtual void OnPass(double ElapsedSeconds, const TArray<FWatchedSource>& Sources, bool bFinal) = 0;
};

namespace HostWatchCommand
{
	/**
	 * Reads "[--json] [--seconds N] --source KIND CONNECTION [--source KIND CONNECTION ...]". KIND is an entry's
	 * display name or alias, ignoring case. False, with a one-line OutError, for anything it cannot use: an
	 * unknown kind, a kind not in this build, a missing value, no source at all.
	 */
	bool ParseArguments(const TArray<FString>& Args, FWatchOptions& OutOptions, FString& OutError);

	/** Called on every pass of the loop, on the game thread, with the seconds since the sources were added. */
	using FOnPass = TFunction<void(double ElapsedSeconds)>;

	/**
	 * Makes every source as its entry's factory does (all or none), adds them through the client's AddSource,
	 * pumps the game thread and shows what happens until the time is up or a stop signal arrives, then removes
	 * them through RemoveSource and pumps until they are gone. Returns the exit code.
	 */
	int32 Run(FHostEngine& Engine, const FWatchOptions& Options, const FOnPass& OnPass = FOnPass());

	/** The role's display name ("Camera", "Lens", "Basic" ...), empty for none. */
	FString RoleName(TSubclassOf<ULiveLinkRole> Role);

	/** One JSON line (without its line break) for an engine event or a source. */
	std::string EventToJson(const FHostEvent& Event);
	std::string SourceToJson(const FWatchedSource& Source);
}

/** The live table; in WatchTable.cpp. */
std::unique_ptr<IWatchView> MakeWatchTableView(FLiveLinkClient& Client);
