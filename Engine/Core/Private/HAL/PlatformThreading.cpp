// Thread identity, sleeping and events.
#include "HAL/Event.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTLS.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

uint32 FPlatformTLS::GetCurrentThreadId()
{
	// gettid is a system call; the id never changes for the thread, so ask once.
	static thread_local const uint32 ThreadId = uint32(::syscall(SYS_gettid));
	return ThreadId;
}

void FPlatformProcess::Sleep(float Seconds)
{
	SleepNoStats(Seconds);
}

void FPlatformProcess::SleepNoStats(float Seconds)
{
	if (Seconds > 0.0f)
	{
		std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
	}
	else
	{
		// Sleep(0) gives up the rest of the time slice, as the engine's does.
		std::this_thread::yield();
	}
}

void FPlatformProcess::SleepInfinite()
{
	for (;;)
	{
		::pause();
	}
}

namespace
{
	/** An event over a mutex and a condition variable. */
	class FEventConditionVariable final : public FEvent
	{
	public:
		virtual bool Create(bool bInIsManualReset) override
		{
			bIsManualReset = bInIsManualReset;
			return true;
		}

		virtual bool IsManualReset() override { return bIsManualReset; }

		virtual void Trigger() override
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				bTriggered = true;
			}
			if (bIsManualReset)
			{
				Condition.notify_all();
			}
			else
			{
				Condition.notify_one();
			}
		}

		virtual void Reset() override
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			bTriggered = false;
		}

		virtual bool Wait(uint32 WaitTime, const bool bIgnoreThreadIdleStats) override
		{
			std::unique_lock<std::mutex> Lock(Mutex);
			const auto IsTriggered = [this] { return bTriggered; };
			bool bWasTriggered;
			if (WaitTime == WaitForever)
			{
				Condition.wait(Lock, IsTriggered);
				bWasTriggered = true;
			}
			else
			{
				bWasTriggered = Condition.wait_for(Lock, std::chrono::milliseconds(WaitTime), IsTriggered);
			}
			if (bWasTriggered && !bIsManualReset)
			{
				bTriggered = false;
			}
			return bWasTriggered;
		}

	private:
		std::mutex Mutex;
		std::condition_variable Condition;
		bool bTriggered = false;
		bool bIsManualReset = false;
	};
}

FEvent* FPlatformProcess::CreateSynchEvent(bool bIsManualReset)
{
	FEvent* Event = new FEventConditionVariable();
	Event->Create(bIsManualReset);
	return Event;
}

FEvent* FPlatformProcess::GetSynchEventFromPool(bool bIsManualReset)
{
	// Events are cheap here, so the "pool" hands out new ones.
	return CreateSynchEvent(bIsManualReset);
}

void FPlatformProcess::ReturnSynchEventToPool(FEvent* Event)
{
	delete Event;
}
