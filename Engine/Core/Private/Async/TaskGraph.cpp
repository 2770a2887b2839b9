// The game-thread task queue, the worker pool behind AsyncTask, and the game-thread identity.
#include "Async/Async.h"
#include "Async/TaskGraphInterfaces.h"
#include "CoreGlobals.h"
#include "HAL/PlatformTLS.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
	// Worker threads for tasks not bound to the game thread. A few are enough: the tasks posted to
	// them are short, and a long-running job belongs on its own FRunnableThread.
	constexpr uint32 MinWorkerThreads = 2;
	constexpr uint32 MaxWorkerThreads = 4;

	// The game thread: the thread that loaded Core until a thread pumps the queue.
	std::atomic<uint32> GameThreadId{FPlatformTLS::GetCurrentThreadId()};

	bool IsGameThreadTarget(ENamedThreads::Type Thread)
	{
		const ENamedThreads::Type Index = ENamedThreads::GetThreadIndex(Thread);
		return Index == ENamedThreads::GameThread || Index == ENamedThreads::ActualRenderingThread
			|| Index == ENamedThreads::RHIThread;
	}

	/** Runs tasks on a few detached threads that live as long as the process. */
	class FWorkerPool
	{
	public:
		void Post(TUniqueFunction<void()>&& Task)
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				Tasks.push_back(std::move(Task));
				if (IdleWorkers == 0 && WorkerCount < MaxWorkers())
				{
					++WorkerCount;
					std::thread(&FWorkerPool::WorkerLoop, this).detach();
				}
			}
			TaskAdded.notify_one();
		}

	private:
		static uint32 MaxWorkers()
		{
			return std::clamp(std::thread::hardware_concurrency(), MinWorkerThreads, MaxWorkerThreads);
		}

		void WorkerLoop()
		{
			std::unique_lock<std::mutex> Lock(Mutex);
			for (;;)
			{
				++IdleWorkers;
				TaskAdded.wait(Lock, [this] { return !Tasks.empty(); });
				--IdleWorkers;
				TUniqueFunction<void()> Task = std::move(Tasks.front());
				Tasks.pop_front();
				Lock.unlock();
				Task();
				// Destroy what the task captured before taking the lock again.
				Task = TUniqueFunction<void()>();
				Lock.lock();
			}
		}

		std::mutex Mutex;
		std::condition_variable TaskAdded;
		std::deque<TUniqueFunction<void()>> Tasks;
		uint32 WorkerCount = 0;
		uint32 IdleWorkers = 0;
	};

	class FStandInTaskGraph final : public FTaskGraphInterface
	{
	public:
		void PostToGameThread(TUniqueFunction<void()>&& Task)
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				GameThreadTasks.push_back(std::move(Task));
			}
			TaskAdded.notify_all();
		}

		void PostToWorker(TUniqueFunction<void()>&& Task)
		{
			Workers.Post(std::move(Task));
		}

		virtual uint64 ProcessThreadUntilIdle(ENamedThreads::Type CurrentThread) override
		{
			if (!IsGameThreadTarget(CurrentThread))
			{
				return 0;
			}
			AttachToThread(CurrentThread);
			uint64 NumRun = 0;
			for (;;)
			{
				TUniqueFunction<void()> Task;
				{
					std::lock_guard<std::mutex> Lock(Mutex);
					if (GameThreadTasks.empty())
					{
						return NumRun;
					}
					Task = std::move(GameThreadTasks.front());
					GameThreadTasks.pop_front();
				}
				// Run without the lock: a task may post more tasks, or pump the queue itself.
				Task();
				++NumRun;
			}
		}

		virtual void AttachToThread(ENamedThreads::Type CurrentThread) override
		{
			if (IsGameThreadTarget(CurrentThread))
			{
				GameThreadId.store(FPlatformTLS::GetCurrentThreadId());
			}
		}

		virtual bool WaitForGameThreadTasks(double MaxSeconds) override
		{
			std::unique_lock<std::mutex> Lock(Mutex);
			const auto HasTask = [this] { return !GameThreadTasks.empty(); };
			if (MaxSeconds <= 0.0)
			{
				return HasTask();
			}
			return TaskAdded.wait_for(Lock, std::chrono::duration<double>(MaxSeconds), HasTask);
		}

		virtual int32 DiscardGameThreadTasks() override
		{
			std::deque<TUniqueFunction<void()>> Discarded;
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				Discarded.swap(GameThreadTasks);
			}
			// The tasks' captures are destroyed here, outside the lock, in case one of them posts.
			return int32(Discarded.size());
		}

	private:
		std::mutex Mutex;
		std::condition_variable TaskAdded;
		std::deque<TUniqueFunction<void()>> GameThreadTasks;
		FWorkerPool Workers;
	};

	FStandInTaskGraph& GetTaskGraph()
	{
		// Never destroyed: worker threads and late posters may still use it while the process exits.
		static FStandInTaskGraph* TaskGraph = new FStandInTaskGraph();
		return *TaskGraph;
	}
}

FTaskGraphInterface& FTaskGraphInterface::Get()
{
	return GetTaskGraph();
}

void AsyncTask(ENamedThreads::Type Thread, TUniqueFunction<void()> Function)
{
	if (!Function)
	{
		return;
	}
	if (IsGameThreadTarget(Thread))
	{
		GetTaskGraph().PostToGameThread(std::move(Function));
	}
	else
	{
		GetTaskGraph().PostToWorker(std::move(Function));
	}
}

int32 FAsyncThreadIndex::GetNext()
{
	static std::atomic<int32> NextIndex{0};
	return NextIndex.fetch_add(1);
}

bool IsInGameThread()
{
	return FPlatformTLS::GetCurrentThreadId() == GameThreadId.load();
}
