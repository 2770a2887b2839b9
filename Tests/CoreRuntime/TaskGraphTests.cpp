/*
 * Checks the task graph's game-thread queue. A task posted with AsyncTask to GameThread runs only
 * when some thread pumps the queue with ProcessThreadUntilIdle. The thread that pumps becomes the
 * game thread. Before and after each test, the fixture drops any queued game-thread tasks and
 * attaches the current thread as the game thread, so each test starts with an empty queue owned by
 * the main thread. PumpUntil joins WaitForGameThreadTasks and ProcessThreadUntilIdle under a
 * deadline. Further tests cover waking on a post, timeouts, tasks for other threads that run
 * without pumping, and FAsyncThreadIndex handing out unique consecutive indices.
 */
#include "CoreMinimal.h"
#include "Async/Async.h"
#include "Async/TaskGraphInterfaces.h"
#include "CoreGlobals.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTLS.h"
#include "HAL/PlatformTime.h"

#include "CoreRuntimeTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <thread>

using namespace CoreRuntimeTests;

namespace
{
	class CoreRuntimeTaskGraph : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// Tasks here capture test locals by reference. A task left over from an earlier test
			// must be dropped before it could run against a stack frame that no longer exists.
			FTaskGraphInterface::Get().DiscardGameThreadTasks();
			FTaskGraphInterface::Get().AttachToThread(ENamedThreads::GameThread);
		}

		void TearDown() override
		{
			FTaskGraphInterface::Get().DiscardGameThreadTasks();
			FTaskGraphInterface::Get().AttachToThread(ENamedThreads::GameThread);
		}

		/** Pumps the game-thread queue on this thread until Condition holds or the wait times out. */
		static bool PumpUntil(const std::function<bool()>& Condition)
		{
			// Each loop waits for a post for at most the time left, then runs everything queued.
			// It returns false if Condition still fails once the deadline passes.
			const double Deadline = FPlatformTime::Seconds() + WaitTimeoutSeconds;
			while (!Condition())
			{
				const double Remaining = Deadline - FPlatformTime::Seconds();
				if (Remaining <= 0.0)
				{
					return false;
				}
				FTaskGraphInterface::Get().WaitForGameThreadTasks(Remaining);
				FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
			}
			return true;
		}
	};
}

TEST_F(CoreRuntimeTaskGraph, GameThreadTasksFromManyPostersRunOnceInPostingOrderOnThePump)
{
	constexpr int32 NumPosters = 8;
	constexpr int32 TasksPerPoster = 500;
	constexpr int32 TotalTasks = NumPosters * TasksPerPoster;

	// Written by the tasks only, so only ever from the pumping thread.
	std::vector<std::vector<int32>> RunOrder(NumPosters);
	int32 TasksRun = 0;
	int32 TasksOffGameThread = 0;
	const uint32 PumpThreadId = FPlatformTLS::GetCurrentThreadId();
	int32 TasksOffPumpThread = 0;

	std::vector<std::thread> Posters;
	for (int32 Poster = 0; Poster < NumPosters; ++Poster)
	{
		Posters.emplace_back([&, Poster]
		{
			for (int32 Sequence = 0; Sequence < TasksPerPoster; ++Sequence)
			{
				AsyncTask(ENamedThreads::GameThread, [&, Poster, Sequence]
				{
					RunOrder[Poster].push_back(Sequence);
					++TasksRun;
					TasksOffGameThread += IsInGameThread() ? 0 : 1;
					// Comparing thread ids shows each task ran on the pumping thread itself, not
					// just on a thread flagged as the game thread.
					TasksOffPumpThread += FPlatformTLS::GetCurrentThreadId() == PumpThreadId ? 0 : 1;
				});
			}
		});
	}

	// The pump runs while the posters are still posting, so tasks arrive during processing.
	const bool bAllRan = PumpUntil([&TasksRun] { return TasksRun >= TotalTasks; });
	for (std::thread& Poster : Posters)
	{
		Poster.join();
	}
	ASSERT_TRUE(bAllRan);
	// With every task run, the queue is empty, so a further pump runs 0 tasks.
	EXPECT_EQ(FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread), 0u);

	EXPECT_EQ(TasksRun, TotalTasks);
	EXPECT_EQ(TasksOffGameThread, 0);
	EXPECT_EQ(TasksOffPumpThread, 0);
	std::vector<int32> Expected(TasksPerPoster);
	for (int32 Sequence = 0; Sequence < TasksPerPoster; ++Sequence)
	{
		Expected[Sequence] = Sequence;
	}
	for (int32 Poster = 0; Poster < NumPosters; ++Poster)
	{
		// Each poster's tasks must run in the order it posted them, 0 to 499. Tasks from different
		// posters may interleave.
		EXPECT_EQ(RunOrder[Poster], Expected) << "poster " << Poster;
	}
}

TEST_F(CoreRuntimeTaskGraph, TasksPostedWhileProcessingRunInTheSamePump)
{
	std::vector<int32> Order;
	AsyncTask(ENamedThreads::GameThread, [&Order]
	{
		Order.push_back(1);
		// Posted from inside a running task, this task still runs in the same
		// ProcessThreadUntilIdle call, after task 2 which was already queued. The return value of
		// 3 counts it.
		AsyncTask(ENamedThreads::GameThread_Local, [&Order] { Order.push_back(3); });
	});
	AsyncTask(ENamedThreads::GameThread, [&Order] { Order.push_back(2); });

	EXPECT_EQ(FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread), 3u);
	EXPECT_EQ(Order, (std::vector<int32>{1, 2, 3}));
}

TEST_F(CoreRuntimeTaskGraph, WaitWakesAsSoonAsATaskIsPosted)
{
	// The wait's limit is far longer than the test may take: returning well before it shows the
	// post woke the waiter instead of the time running out.
	constexpr double LongWaitSeconds = 4 * WaitTimeoutSeconds;
	std::atomic<bool> bRan{false};
	std::thread Poster([&bRan]
	{
		// Give the main thread a moment to start waiting; either order must pass.
		FPlatformProcess::Sleep(0.05f);
		AsyncTask(ENamedThreads::GameThread, [&bRan] { bRan = true; });
	});

	const double Start = FPlatformTime::Seconds();
	// Returns true once a task is queued but does not run it: bRan stays false until the pump
	// below.
	const bool bTaskQueued = FTaskGraphInterface::Get().WaitForGameThreadTasks(LongWaitSeconds);
	const double Waited = FPlatformTime::Seconds() - Start;
	Poster.join();

	EXPECT_TRUE(bTaskQueued);
	// Waiting less than a quarter of the limit shows the wait ended because of the post, not the
	// timeout.
	EXPECT_LT(Waited, WaitTimeoutSeconds);
	EXPECT_FALSE(bRan);
	EXPECT_EQ(FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread), 1u);
	EXPECT_TRUE(bRan);
}

TEST_F(CoreRuntimeTaskGraph, WaitReportsNoTaskWhenTheTimeRunsOut)
{
	EXPECT_FALSE(FTaskGraphInterface::Get().WaitForGameThreadTasks(0.01));
	// A zero timeout does not block; it only reports whether a task is already queued, which is
	// false here and true after the post.
	EXPECT_FALSE(FTaskGraphInterface::Get().WaitForGameThreadTasks(0.0));
	AsyncTask(ENamedThreads::GameThread, [] {});
	EXPECT_TRUE(FTaskGraphInterface::Get().WaitForGameThreadTasks(0.0));
}

TEST_F(CoreRuntimeTaskGraph, OtherThreadsRunTasksOffTheGameThread)
{
	constexpr int32 NumTasks = 64;
	std::atomic<int32> TasksRun{0};
	std::atomic<int32> TasksOnGameThread{0};
	const ENamedThreads::Type Targets[] = {
		ENamedThreads::AnyThread, ENamedThreads::AnyBackgroundThreadNormalTask, ENamedThreads::AnyHiPriThreadNormalTask};
	for (int32 Index = 0; Index < NumTasks; ++Index)
	{
		// Index % 3 cycles the tasks over AnyThread, background and high-priority targets.
		AsyncTask(Targets[Index % UE_ARRAY_COUNT(Targets)], [&TasksRun, &TasksOnGameThread]
		{
			TasksOnGameThread += IsInGameThread() ? 1 : 0;
			TasksRun.fetch_add(1);
		});
	}
	// Nothing pumps the game thread here: these tasks must run on their own.
	ASSERT_TRUE(WaitUntil([&TasksRun] { return TasksRun.load() == NumTasks; }));
	EXPECT_EQ(TasksOnGameThread.load(), 0);
}

TEST_F(CoreRuntimeTaskGraph, TheGameThreadIsTheThreadThatPumps)
{
	EXPECT_TRUE(IsInGameThread());

	bool bWorkerWasGameThread = false;
	bool bMainWasGameThreadMeanwhile = true;
	std::thread Worker([&]
	{
		// Pumping the game queue from the worker makes the worker the game thread. After it exits,
		// the main thread is not the game thread until it pumps again.
		FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
		bWorkerWasGameThread = IsInGameThread();
	});
	Worker.join();
	bMainWasGameThreadMeanwhile = IsInGameThread();
	EXPECT_TRUE(bWorkerWasGameThread);
	EXPECT_FALSE(bMainWasGameThreadMeanwhile);

	// Other named threads neither run the game queue nor take the game thread over.
	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::AnyThread);
	EXPECT_FALSE(IsInGameThread());

	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
	EXPECT_TRUE(IsInGameThread());
}

TEST_F(CoreRuntimeTaskGraph, DiscardDestroysQueuedTasksUnrun)
{
	auto Captured = std::make_shared<int32>(0);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		AsyncTask(ENamedThreads::GameThread, [Captured] { ++*Captured; });
	}
	// The use count of 4 is Captured plus one copy in each of the three queued lambdas.
	EXPECT_EQ(Captured.use_count(), 4);
	EXPECT_EQ(FTaskGraphInterface::Get().DiscardGameThreadTasks(), 3);
	// Back to 1 after the discard, which shows the discarded lambdas were destroyed, not just
	// skipped. The discard returned 3 and *Captured stays 0.
	EXPECT_EQ(Captured.use_count(), 1);
	EXPECT_EQ(FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread), 0u);
	EXPECT_EQ(*Captured, 0);
}

TEST(CoreRuntimeAsyncThreadIndex, IndicesAreDistinctAndConsecutiveAcrossThreads)
{
	constexpr int32 NumThreads = 8;
	constexpr int32 IndicesPerThread = 100;
	std::vector<std::vector<int32>> Taken(NumThreads);
	std::vector<std::thread> Threads;
	for (int32 Thread = 0; Thread < NumThreads; ++Thread)
	{
		Threads.emplace_back([&Taken, Thread]
		{
			for (int32 Count = 0; Count < IndicesPerThread; ++Count)
			{
				Taken[Thread].push_back(FAsyncThreadIndex::GetNext());
			}
		});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	std::set<int32> All;
	for (const std::vector<int32>& Indices : Taken)
	{
		All.insert(Indices.begin(), Indices.end());
	}
	// 8 × 100 = 800 distinct values means no index was handed out twice.
	ASSERT_EQ(All.size(), size_t(NumThreads * IndicesPerThread));
	EXPECT_GE(*All.begin(), 0);
	// Max − min + 1 = 800 together with 800 distinct values means the indices form a run with no
	// gaps.
	EXPECT_EQ(*All.rbegin() - *All.begin() + 1, NumThreads * IndicesPerThread);
}
