// Named threads and the game-thread task queue.
//
// The stand-in has no task graph: tasks for the game thread wait in one process-wide FIFO queue
// until a thread pumps it with ProcessThreadUntilIdle (the host's main loop, or a test); that thread
// is the game thread from then on (IsInGameThread). Tasks for any other thread run on a small pool of
// worker threads.
#pragma once

#include "CoreTypes.h"

namespace ENamedThreads
{
	enum Type : int32
	{
		UnusedAnchor = -1,
		RHIThread,
		GameThread,
		/** There is no rendering thread: its tasks go to the game thread, as in an engine run without one. */
		ActualRenderingThread = GameThread + 1,
		AnyThread = 0xff,

		MainQueue = 0x000,
		LocalQueue = 0x100,
		NumQueues = 2,
		ThreadIndexMask = 0xff,
		QueueIndexMask = 0x100,
		QueueIndexShift = 8,

		NormalTaskPriority = 0x000,
		HighTaskPriority = 0x200,
		TaskPriorityMask = 0x200,

		NormalThreadPriority = 0x000,
		HighThreadPriority = 0x400,
		BackgroundThreadPriority = 0x800,
		ThreadPriorityMask = 0xC00,

		GameThread_Local = GameThread | LocalQueue,
		AnyHiPriThreadNormalTask = AnyThread | HighThreadPriority | NormalTaskPriority,
		AnyHiPriThreadHiPriTask = AnyThread | HighThreadPriority | HighTaskPriority,
		AnyNormalThreadNormalTask = AnyThread | NormalThreadPriority | NormalTaskPriority,
		AnyNormalThreadHiPriTask = AnyThread | NormalThreadPriority | HighTaskPriority,
		AnyBackgroundThreadNormalTask = AnyThread | BackgroundThreadPriority | NormalTaskPriority,
		AnyBackgroundHiPriTask = AnyThread | BackgroundThreadPriority | HighTaskPriority,
	};

	/** The thread index without queue and priority bits. */
	inline constexpr Type GetThreadIndex(Type ThreadAndIndex) { return Type(ThreadAndIndex & ThreadIndexMask); }
}

class FTaskGraphInterface
{
public:
	static CORE_API FTaskGraphInterface& Get();
	static bool IsRunning() { return true; }

	/**
	 * Runs every task queued for CurrentThread on the calling thread, including tasks posted while
	 * it runs, and returns how many ran. Only the game thread has a queue; the calling thread becomes
	 * the game thread. Other values run nothing.
	 */
	virtual uint64 ProcessThreadUntilIdle(ENamedThreads::Type CurrentThread) = 0;

	/** Makes the calling thread the game thread without running anything. */
	virtual void AttachToThread(ENamedThreads::Type CurrentThread) = 0;

	/**
	 * Stand-in addition: blocks until a game-thread task is queued or MaxSeconds have passed, and
	 * returns whether one is queued. A post wakes it at once, so a main loop can sleep here between pumps.
	 */
	virtual bool WaitForGameThreadTasks(double MaxSeconds) = 0;

	/** Stand-in addition, for tests: destroys the queued game-thread tasks unrun and returns how many. */
	virtual int32 DiscardGameThreadTasks() = 0;

protected:
	virtual ~FTaskGraphInterface() = default;
};
