/*
 * Exercises the engine's thread layer on a pthreads platform: FRunnableThread's lifecycle, OS name
 * and stack size, stopping through Kill and destruction, FEvent, atomics, and the counter and flag
 * types. FRecordingRunnable logs each callback under a mutex and captures what Run sees of its own
 * thread, which the test reads after WaitForCompletion. FLoopingRunnable blocks on an event until
 * Stop sets its flag and triggers the event.
 */
#include "CoreMinimal.h"
#include "HAL/Event.h"
#include "HAL/PlatformAtomics.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTLS.h"
#include "HAL/Runnable.h"
#include "HAL/RunnableThread.h"
#include "HAL/ThreadSafeBool.h"
#include "HAL/ThreadSafeCounter.h"

#include "CoreRuntimeTestHelpers.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>

using namespace CoreRuntimeTests;

namespace
{
	/** Records what the thread calls, and what Run sees of its own thread. */
	class FRecordingRunnable : public FRunnable
	{
	public:
		// bInInitResult is what Init returns; false lets a test check that the thread then skips
		// Run and Exit.
		explicit FRecordingRunnable(bool bInInitResult = true) : bInitResult(bInInitResult) {}

		virtual bool Init() override
		{
			Record("Init");
			return bInitResult;
		}

		virtual uint32 Run() override
		{
			Record("Run");
			// The OS name is read back from inside the new thread; 32 bytes covers the Linux limit
			// of 16 bytes including the terminator.
			char Name[32] = {};
			pthread_getname_np(pthread_self(), Name, sizeof(Name));
			pthread_attr_t Attributes;
			size_t StackSize = 0;
			// pthread_getattr_np reports the running thread's actual stack; if it fails, StackSize
			// stays 0 and the stack checks in the tests fail.
			if (pthread_getattr_np(pthread_self(), &Attributes) == 0)
			{
				pthread_attr_getstacksize(&Attributes, &StackSize);
				pthread_attr_destroy(&Attributes);
			}
			// These fields are written on the new thread and read on the test thread, so both
			// sides take Mutex.
			std::lock_guard<std::mutex> Lock(Mutex);
			OsThreadName = Name;
			RunStackSize = StackSize;
			RunThreadId = FPlatformTLS::GetCurrentThreadId();
			// Called from inside Run, so it should yield the thread running this runnable; the
			// first test compares it with the pointer Create returned.
			RunnableThreadSeen = FRunnableThread::GetRunnableThread();
			return 0;
		}

		virtual void Exit() override { Record("Exit"); }

		std::vector<std::string> GetCalls() const
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			return Calls;
		}

		// Public so a test can lock it while it reads the fields captured by Run.
		mutable std::mutex Mutex;
		std::string OsThreadName;
		size_t RunStackSize = 0;
		uint32 RunThreadId = 0;
		FRunnableThread* RunnableThreadSeen = nullptr;

	private:
		// Init, Run and Exit call this on the new thread while GetCalls reads on the test thread,
		// hence the lock.
		void Record(const char* Call)
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			Calls.push_back(Call);
		}

		bool bInitResult;
		std::vector<std::string> Calls;
	};

	/** Runs until Stop is called, as a receive loop does. */
	class FLoopingRunnable : public FRunnable
	{
	public:
		virtual uint32 Run() override
		{
			bRunning = true;
			// Wait(1000) only bounds each sleep; Stop's Trigger ends the wait at once, and the
			// loop re-checks bStopping either way.
			while (!bStopping)
			{
				StopEvent->Wait(1000);
			}
			return 0;
		}

		virtual void Stop() override
		{
			// The flag is set before the trigger so the woken Run sees it. An auto-reset event
			// keeps a trigger until a wait consumes it, so a Stop that comes before Run starts
			// waiting is not lost.
			bStopping = true;
			StopEvent->Trigger();
		}

		virtual void Exit() override { bExited = true; }

		FThreadSafeBool bRunning;
		FThreadSafeBool bStopping;
		FThreadSafeBool bExited;

	private:
		// CreateSynchEvent(false) makes an auto-reset event; the unique_ptr deletes it with the
		// runnable.
		std::unique_ptr<FEvent> StopEvent{FPlatformProcess::CreateSynchEvent(false)};
	};
}

TEST(CoreRuntimeThread, RunsInitRunExitInOrderWithNameStackAndId)
{
	constexpr uint32 StackSize = 128 * 1024;
	FRecordingRunnable Runnable;
	FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("Camera Receiver 7"), StackSize, TPri_AboveNormal);
	ASSERT_NE(Thread, nullptr);
	Thread->WaitForCompletion();

	EXPECT_EQ(Runnable.GetCalls(), (std::vector<std::string>{"Init", "Run", "Exit"}));
	EXPECT_EQ(ToStd(Thread->GetThreadName()), "Camera Receiver 7");
	std::lock_guard<std::mutex> Lock(Runnable.Mutex);
	// The OS name is the full name cut to 15 bytes: "Camera Receiver 7" has 17, so it becomes
	// "Camera Receiver".
	EXPECT_EQ(Runnable.OsThreadName, "Camera Receiver");
	// The stack must be at least the 131072 bytes requested.
	EXPECT_GE(Runnable.RunStackSize, size_t(StackSize));
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
	// Sanitizers enlarge every thread's stack for their own use; without them the size is the one asked for.
	EXPECT_LT(Runnable.RunStackSize, size_t(StackSize) * 2);
#endif
	EXPECT_EQ(Runnable.RunThreadId, Thread->GetThreadID());
	// The ID was taken on the new thread, so it must differ from the test thread's. On the test
	// thread, which is no FRunnableThread, GetRunnableThread gives null.
	EXPECT_NE(Thread->GetThreadID(), FPlatformTLS::GetCurrentThreadId());
	EXPECT_EQ(Runnable.RunnableThreadSeen, Thread);
	EXPECT_EQ(FRunnableThread::GetRunnableThread(), nullptr);
	// Create handed back a raw pointer here, so the test deletes it itself; the other tests wrap
	// it in unique_ptr.
	delete Thread;
}

TEST(CoreRuntimeThread, OsNameIsCutToFifteenBytesOnACharacterBoundary)
{
	struct FCase
	{
		const TCHAR* Name;
		const char* OsName;
	};
	const FCase Cases[] = {
		{TEXT("Short"), "Short"},
		{TEXT("Exactly15Bytes!"), "Exactly15Bytes!"},
		{TEXT("ArriCap TCP Receiver 12"), "ArriCap TCP Rec"},
		// Each "Ä" takes two bytes: the cut falls inside the eighth, which is dropped whole.
		{TEXT("ÄÄÄÄÄÄÄÄÄ"), "ÄÄÄÄÄÄÄ"},
	};
	for (const FCase& Case : Cases)
	{
		// Labels any failure with the expected OS name, since one test runs every case.
		SCOPED_TRACE(Case.OsName);
		FRecordingRunnable Runnable;
		// Each case gets its own runnable and thread; the thread is destroyed at the end of the
		// loop body, after it has completed.
		std::unique_ptr<FRunnableThread> Thread(FRunnableThread::Create(&Runnable, Case.Name));
		ASSERT_TRUE(Thread);
		Thread->WaitForCompletion();
		std::lock_guard<std::mutex> Lock(Runnable.Mutex);
		EXPECT_EQ(Runnable.OsThreadName, Case.OsName);
	}
}

TEST(CoreRuntimeThread, StackSizeIsRoundedUpToTheSystemMinimum)
{
	FRecordingRunnable Runnable;
	// pthread rejects stacks below PTHREAD_STACK_MIN, so the 1-byte request has to be raised; the
	// size Run measures shows that it was.
	std::unique_ptr<FRunnableThread> Thread(FRunnableThread::Create(&Runnable, TEXT("Tiny Stack"), 1));
	ASSERT_TRUE(Thread);
	Thread->WaitForCompletion();
	std::lock_guard<std::mutex> Lock(Runnable.Mutex);
	EXPECT_GE(Runnable.RunStackSize, size_t(PTHREAD_STACK_MIN));
}

TEST(CoreRuntimeThread, FailedInitSkipsRunAndExit)
{
	FRecordingRunnable Runnable(false);
	std::unique_ptr<FRunnableThread> Thread(FRunnableThread::Create(&Runnable, TEXT("Failing Init")));
	ASSERT_TRUE(Thread);
	Thread->WaitForCompletion();
	// With Init returning false, only Init is recorded.
	EXPECT_EQ(Runnable.GetCalls(), std::vector<std::string>{"Init"});
}

TEST(CoreRuntimeThread, KillStopsTheRunnableAndWaits)
{
	FLoopingRunnable Runnable;
	std::unique_ptr<FRunnableThread> Thread(FRunnableThread::Create(&Runnable, TEXT("Looping")));
	ASSERT_TRUE(Thread);
	// Kill is issued only after Run has set bRunning, so it stops a loop that is really running.
	ASSERT_TRUE(WaitUntil([&Runnable] { return bool(Runnable.bRunning); }));

	// Kill(true) calls Stop and waits for the thread, so Exit has already run when it returns.
	EXPECT_TRUE(Thread->Kill(true));
	EXPECT_TRUE(Runnable.bStopping);
	EXPECT_TRUE(Runnable.bExited);
	// Waiting again, and destroying, after the thread ended are harmless.
	Thread->WaitForCompletion();
}

TEST(CoreRuntimeThread, KillWithoutWaitThenWaitForCompletion)
{
	FLoopingRunnable Runnable;
	std::unique_ptr<FRunnableThread> Thread(FRunnableThread::Create(&Runnable, TEXT("Looping")));
	ASSERT_TRUE(Thread);
	// There is no wait for bRunning here, so Stop may land before Run starts. Run then sees
	// bStopping at once and returns, and WaitForCompletion must still return once Exit has run.
	Thread->Kill(false);
	Thread->WaitForCompletion();
	EXPECT_TRUE(Runnable.bExited);
}

TEST(CoreRuntimeThread, DestroyingARunningThreadStopsAndJoinsIt)
{
	FLoopingRunnable Runnable;
	std::unique_ptr<FRunnableThread> Thread(FRunnableThread::Create(&Runnable, TEXT("Looping")));
	ASSERT_TRUE(Thread);
	ASSERT_TRUE(WaitUntil([&Runnable] { return bool(Runnable.bRunning); }));
	// Destroying the FRunnableThread while Run loops must call Stop and join, as the two flags
	// then show.
	Thread.reset();
	EXPECT_TRUE(Runnable.bStopping);
	EXPECT_TRUE(Runnable.bExited);
}

TEST(CoreRuntimeThread, AutoResetEventReleasesOneWaitPerTrigger)
{
	std::unique_ptr<FEvent> Event(FPlatformProcess::CreateSynchEvent(false));
	// Auto-reset: an untriggered Wait(1) times out, one Trigger lets exactly one wait through, and
	// the next wait times out again.
	EXPECT_FALSE(Event->Wait(1));
	Event->Trigger();
	EXPECT_TRUE(Event->Wait(0));
	EXPECT_FALSE(Event->Wait(1));

	std::unique_ptr<FEvent> Manual(FPlatformProcess::CreateSynchEvent(true));
	// A manual-reset event stays signalled across waits until Reset; Wait also accepts an
	// FTimespan.
	Manual->Trigger();
	EXPECT_TRUE(Manual->Wait(0));
	EXPECT_TRUE(Manual->Wait(FTimespan::FromMilliseconds(1)));
	Manual->Reset();
	EXPECT_FALSE(Manual->Wait(1));

	// Wait() with no timeout blocks until the other thread triggers; the join keeps the lambda
	// from outliving Event.
	std::thread Triggerer([&Event] { Event->Trigger(); });
	EXPECT_TRUE(Event->Wait());
	Triggerer.join();
}

TEST(CoreRuntimeThread, AtomicsAndCountersReturnTheEngineValues)
{
	// Increment and Decrement return the new value; Add, Exchange and CompareExchange return the
	// old one. Traced: 5 becomes 6 then 5; Add(10) returns 5 and leaves 15; Exchange returns 15
	// and leaves 1.
	volatile int32 Value = 5;
	EXPECT_EQ(FPlatformAtomics::InterlockedIncrement(&Value), 6);
	EXPECT_EQ(FPlatformAtomics::InterlockedDecrement(&Value), 5);
	EXPECT_EQ(FPlatformAtomics::InterlockedAdd(&Value, 10), 5);
	EXPECT_EQ(FPlatformAtomics::InterlockedExchange(&Value, 1), 15);
	// The comparand 0 does not match the value 1, so nothing is swapped and 1 is returned; with
	// comparand 1, 7 is stored.
	EXPECT_EQ(FPlatformAtomics::InterlockedCompareExchange(&Value, 7, 0), 1);
	EXPECT_EQ(FPlatformAtomics::AtomicRead(&Value), 1);
	EXPECT_EQ(FPlatformAtomics::InterlockedCompareExchange(&Value, 7, 1), 1);
	EXPECT_EQ(FPlatformAtomics::AtomicRead(&Value), 7);

	// Traced: Increment gives 4; Add(2) returns the old 4 and leaves 6; Decrement gives 5; Set(9)
	// returns 5; Reset returns 9 and leaves 0.
	FThreadSafeCounter Counter(3);
	EXPECT_EQ(Counter.Increment(), 4);
	EXPECT_EQ(Counter.Add(2), 4);
	EXPECT_EQ(Counter.Decrement(), 5);
	EXPECT_EQ(Counter.Set(9), 5);
	EXPECT_EQ(Counter.Reset(), 9);
	EXPECT_EQ(Counter.GetValue(), 0);

	FThreadSafeBool Flag;
	// AtomicSet returns the previous value, which is false for a default-constructed flag.
	EXPECT_FALSE(Flag.AtomicSet(true));
	EXPECT_TRUE(Flag);

	// Many threads incrementing one value lose no increment.
	constexpr int32 NumThreads = 8;
	constexpr int32 IncrementsPerThread = 10000;
	volatile int64 Shared = 0;
	std::vector<std::thread> Threads;
	for (int32 Index = 0; Index < NumThreads; ++Index)
	{
		Threads.emplace_back([&Shared]
		{
			for (int32 Count = 0; Count < IncrementsPerThread; ++Count)
			{
				FPlatformAtomics::InterlockedIncrement(&Shared);
			}
		});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	// 8 threads × 10000 increments = 80000; a lost update would show as a smaller total.
	EXPECT_EQ(FPlatformAtomics::AtomicRead(&Shared), int64(NumThreads) * IncrementsPerThread);
}
