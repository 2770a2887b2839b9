// AsyncTask: runs a function on a named thread.
#pragma once

#include "CoreTypes.h"
#include "Async/TaskGraphInterfaces.h"
#include "Templates/Function.h"

/**
 * Queues Function for Thread. Game-thread tasks (GameThread, GameThread_Local, and the absent
 * rendering threads) run in posting order when the game thread pumps; any other value runs the task
 * soon on a worker thread. Safe to call from any thread.
 */
CORE_API void AsyncTask(ENamedThreads::Type Thread, TUniqueFunction<void()> Function);

/** Numbers the threads an application starts, so their names stay distinct. */
struct FAsyncThreadIndex
{
	/** 0 on the first call, then 1, 2, ... across the process; safe from any thread. */
	static CORE_API int32 GetNext();
};
