// Stand-in addition, for the host program and the tests: the engine loop the editor runs around the
// plug-in. Not an engine API; plug-in code never includes it.
//
// One frame, on the game thread, in the engine's order: the game-thread tasks posted so far run,
// FCoreDelegates::OnSamplingInput fires (the Live Link client applies the pushes queued since the last
// frame), the core FTSTicker ticks (the WebSockets module raises its events), and OnEndFrame fires.
// Work posted from other threads waits for the next frame, as in the editor.
#pragma once

#include "CoreTypes.h"

struct FEngineLoopStandIn
{
	/** Runs one frame on the calling thread, which becomes the game thread. */
	static CORE_API void Tick();

	/** Sleeps until there is work for a frame (a game-thread task was posted, or Wake was called) or
	 *  MaxSeconds have passed; true when there is work. A frame-paced loop calls it between frames. */
	static CORE_API bool WaitForWork(double MaxSeconds);

	/** Any thread: ends a WaitForWork now, so that the next frame runs at once. Modules whose work
	 *  arrives on their own threads (the WebSockets module) call it after queuing an event. */
	static CORE_API void Wake();

	/** Frames run so far. */
	static CORE_API uint64 GetFrameCounter();
};
