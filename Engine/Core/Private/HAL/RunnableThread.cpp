// FRunnableThread over pthreads.
#include "HAL/RunnableThread.h"

#include "HAL/PlatformTLS.h"
#include "HAL/Runnable.h"
#include "Logging/LogMacros.h"
#include "Misc/CoreRuntimeStrings.h"

#include <cstring>

#include <condition_variable>
#include <mutex>

#include <limits.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogHAL, Log, All);

namespace
{
	using namespace UE::CoreRuntime::Private;

	// Linux keeps 16 bytes of a thread's name, the terminating zero included.
	constexpr size_t MaxThreadNameBytes = 15;

	thread_local FRunnableThread* CurrentRunnableThread = nullptr;

	/**
	 * The nice value for a priority. Linux threads are scheduled by nice value; raising a thread
	 * above the process's own needs a privilege, and without it the thread keeps the process's value.
	 */
	int32 TranslatePriority(EThreadPriority Priority)
	{
		switch (Priority)
		{
		case TPri_TimeCritical: return -15;
		case TPri_Highest: return -10;
		case TPri_AboveNormal: return -5;
		case TPri_SlightlyBelowNormal: return 1;
		case TPri_BelowNormal: return 5;
		case TPri_Lowest: return 10;
		case TPri_Normal:
		default: return 0;
		}
	}

	size_t RoundStackSize(uint32 RequestedBytes)
	{
		const size_t PageSize = size_t(sysconf(_SC_PAGESIZE));
		size_t Bytes = RequestedBytes < size_t(PTHREAD_STACK_MIN) ? size_t(PTHREAD_STACK_MIN) : size_t(RequestedBytes);
		return (Bytes + PageSize - 1) / PageSize * PageSize;
	}

	class FRunnableThreadPThread final : public FRunnableThread
	{
	public:
		virtual ~FRunnableThreadPThread() override
		{
			bool bWaited;
			{
				std::lock_guard<std::mutex> JoinLock(JoinMutex);
				bWaited = bJoined;
			}
			if (!bWaited)
			{
				Kill(true);
			}
		}

		bool Start(FRunnable* InRunnable, const TCHAR* InThreadName, uint32 InStackSize, EThreadPriority InPriority)
		{
			Runnable = InRunnable;
			ThreadName = FString(InThreadName ? InThreadName : TEXT(""));
			ThreadPriority = InPriority;

			pthread_attr_t Attributes;
			pthread_attr_init(&Attributes);
			if (InStackSize != 0)
			{
				pthread_attr_setstacksize(&Attributes, RoundStackSize(InStackSize));
			}
			const int Error = pthread_create(&Thread, &Attributes, &FRunnableThreadPThread::ThreadEntry, this);
			pthread_attr_destroy(&Attributes);
			if (Error != 0)
			{
				UE_LOG(LogHAL, Error, TEXT("Could not create thread %s: %s"), *ThreadName, *FromUtf8(std::strerror(Error)));
				bJoined = true;
				return false;
			}

			// As in the engine, Create returns only after the runnable's Init has run on the new thread.
			std::unique_lock<std::mutex> Lock(StateMutex);
			StateChanged.wait(Lock, [this] { return bInitDone; });
			return true;
		}

		virtual void SetThreadPriority(EThreadPriority NewPriority) override
		{
			ThreadPriority = NewPriority;
			if (ThreadID != 0)
			{
				// Best effort: an unprivileged process may not raise a thread, and that is not an error worth a log line.
				setpriority(PRIO_PROCESS, id_t(ThreadID), TranslatePriority(NewPriority));
			}
		}

		virtual bool Kill(bool bShouldWait) override
		{
			if (Runnable)
			{
				Runnable->Stop();
			}
			if (bShouldWait)
			{
				WaitForCompletion();
			}
			return true;
		}

		virtual void WaitForCompletion() override
		{
			std::lock_guard<std::mutex> JoinLock(JoinMutex);
			if (bJoined)
			{
				return;
			}
			if (pthread_equal(Thread, pthread_self()))
			{
				// A thread cannot wait for itself (it is deleting its own FRunnableThread): let it end on its own.
				pthread_detach(Thread);
			}
			else
			{
				pthread_join(Thread, nullptr);
			}
			bJoined = true;
		}

	private:
		static void* ThreadEntry(void* Argument)
		{
			static_cast<FRunnableThreadPThread*>(Argument)->RunThread();
			return nullptr;
		}

		void RunThread()
		{
			CurrentRunnableThread = this;
			ThreadID = FPlatformTLS::GetCurrentThreadId();
			const std::string Name = TruncateUtf8(ToUtf8(*ThreadName), MaxThreadNameBytes);
			pthread_setname_np(pthread_self(), Name.c_str());
			SetThreadPriority(ThreadPriority);

			const bool bInitialized = Runnable->Init();
			{
				std::lock_guard<std::mutex> Lock(StateMutex);
				bInitDone = true;
			}
			StateChanged.notify_all();

			if (bInitialized)
			{
				Runnable->Run();
				Runnable->Exit();
			}
			CurrentRunnableThread = nullptr;
		}

		pthread_t Thread{};
		std::mutex StateMutex;
		std::condition_variable StateChanged;
		bool bInitDone = false;
		// Guards the join, so the destructor and another thread's WaitForCompletion join once.
		std::mutex JoinMutex;
		bool bJoined = false;
	};
}

FRunnableThread* FRunnableThread::Create(FRunnable* InRunnable, const TCHAR* ThreadName, uint32 InStackSize,
	EThreadPriority InThreadPri, uint64 InThreadAffinityMask, EThreadCreateFlags InCreateFlags)
{
	if (!InRunnable)
	{
		return nullptr;
	}
	FRunnableThreadPThread* NewThread = new FRunnableThreadPThread();
	if (!NewThread->Start(InRunnable, ThreadName, InStackSize, InThreadPri))
	{
		delete NewThread;
		return nullptr;
	}
	return NewThread;
}

FRunnableThread* FRunnableThread::GetRunnableThread()
{
	return CurrentRunnableThread;
}
