// What the watch command shows, and the interface of its two views: JSON lines (WatchJson) and the live
// table (WatchTable).
#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"

struct FHostEvent;
struct FHostSourceKind;
class ULiveLinkRole;

/** A source the watch added, as Live Link describes it. */
struct FWatchedSource
{
	FGuid Guid;
	const FHostSourceKind* Kind = nullptr;
	FString Type;
	FString MachineName;
	FString Status;
};

/** How a watch went, for its closing line. */
struct FWatchSummary
{
	/** From the sources' addition to the end of their removal. */
	double Seconds = 0.0;
	/** Sources added, and of those the ones gone when the watch ended. */
	int32 Sources = 0;
	int32 SourcesRemoved = 0;
	/** Sources that ended the watch in an error status, or no longer valid. */
	int32 SourcesInError = 0;
	/** Events shown, by kind: source (added or status changed), static, frame, log and screen. */
	int32 SourceEvents = 0;
	int32 StaticEvents = 0;
	int32 FrameEvents = 0;
	int32 LogEvents = 0;
	int32 ScreenEvents = 0;
};

/** How the watch shows what happens. Called on the game thread only. */
class IWatchView
{
public:
	virtual ~IWatchView() = default;

	/** A source was added, or its status text changed. */
	virtual void OnSourceChanged(const FWatchedSource& Source) = 0;
	/** One thing the engine reported, in the order they happened. */
	virtual void OnEvent(const FHostEvent& Event) = 0;
	/** After every frame of the watch. */
	virtual void OnFrame(double ElapsedSeconds, const TArray<FWatchedSource>& Sources) = 0;
	/** Once, when the sources are gone (or the wait for them is over). */
	virtual void OnEnd(const FWatchSummary& Summary, const TArray<FWatchedSource>& Sources) = 0;
};

namespace HostWatchView
{
	/** The role's display name ("Camera", "Lens", "Basic" ...), empty for none. */
	FString RoleName(TSubclassOf<ULiveLinkRole> Role);
}
