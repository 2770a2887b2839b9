/*
 * Drives one frame of the game thread per Tick call. Tick first runs queued game-thread tasks,
 * then broadcasts input sampling, ticks the core ticker with the measured delta, broadcasts end of
 * frame and finally counts the frame. WaitForWork blocks until game-thread tasks arrive or time
 * runs out, and Wake queues an empty task to end that wait.
 */
#include "Misc/EngineLoopStandIn.h"

#include "Async/Async.h"
#include "Async/TaskGraphInterfaces.h"
#include "Containers/Ticker.h"
#include "HAL/PlatformTime.h"
#include "Misc/CoreDelegates.h"

#include <atomic>

namespace EngineLoopStandInPrivate
{
	// Atomic, so GetFrameCounter can read it while Tick increments it.
	std::atomic<uint64> FrameCounter{0};
	double LastFrameSeconds = 0.0;
}

void FEngineLoopStandIn::Tick()
{
	using namespace EngineLoopStandInPrivate;

	const double Now = FPlatformTime::Seconds();
	// LastFrameSeconds starts at 0, so the first frame reports a delta of 0.
	const float DeltaTime = LastFrameSeconds > 0.0 ? float(Now - LastFrameSeconds) : 0.0f;
	LastFrameSeconds = Now;

	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
	FCoreDelegates::OnSamplingInput.Broadcast();
	FTSTicker::GetCoreTicker().Tick(DeltaTime);
	FCoreDelegates::OnEndFrame.Broadcast();
	FrameCounter.fetch_add(1);
}

bool FEngineLoopStandIn::WaitForWork(double MaxSeconds)
{
	return FTaskGraphInterface::Get().WaitForGameThreadTasks(MaxSeconds);
}

void FEngineLoopStandIn::Wake()
{
	// An empty game-thread task is the wake-up: the loop's wait ends and the next frame runs.
	AsyncTask(ENamedThreads::GameThread, [] {});
}

uint64 FEngineLoopStandIn::GetFrameCounter()
{
	return EngineLoopStandInPrivate::FrameCounter.load();
}
