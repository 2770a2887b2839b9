// Copyright Vantrel. All Rights Reserved.

// Processor time of one connected, logged-in ARRI source whose camera sends nothing. Its receive
// loop waits up to 100 ms per pass for data and sends a keep-alive once a second, so it should cost
// next to nothing; a loop that spins shows up here as hundreds of milliseconds per second. A bare
// thread that polls the same way runs beside it, as the floor this machine puts under the figure.

#include "ArriCapLiveLinkSource.h"
#include "BenchmarkSupport.h"
#include "SimulatedCameras/SimulatedArriCamera.h"

#include <dirent.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace
{
	using namespace VantrelBench;

	constexpr double IdleSeconds = 5.0;

	// Quiet time that marks the end of the login.
	constexpr double SettleSeconds = 0.05;

	// Linux keeps 15 bytes of a thread's name: the receive thread shows as the prefix cut there.
	constexpr size_t LinuxThreadNameBytes = 15;
	const std::string ReceiveThreadName = std::string("ArriCap TCP Receiver ").substr(0, LinuxThreadNameBytes);

	// Kernel ids of this process's threads with the given name; at most a few dozen threads.
	std::vector<pid_t> FindThreadsNamed(const std::string& Name)
	{
		std::vector<pid_t> Found;
		DIR* Tasks = ::opendir("/proc/self/task");
		if (Tasks == nullptr)
		{
			return Found;
		}
		while (const dirent* Entry = ::readdir(Tasks))
		{
			const pid_t Tid = static_cast<pid_t>(std::atoi(Entry->d_name));
			if (Tid <= 0)
			{
				continue;
			}
			std::ifstream Comm("/proc/self/task/" + std::to_string(Tid) + "/comm");
			std::string ThreadName;
			if (std::getline(Comm, ThreadName) && ThreadName == Name)
			{
				Found.push_back(Tid);
			}
		}
		::closedir(Tasks);
		return Found;
	}

	// The CPU-time clock of another thread of this process, made as glibc's pthread_getcpuclockid
	// makes it: the kernel reads the thread id and the per-thread, scheduler-clock bits.
	clockid_t ThreadCpuClock(pid_t Tid)
	{
		constexpr clockid_t PerThreadClock = 4;
		constexpr clockid_t SchedulerClock = 2;
		return static_cast<clockid_t>((~static_cast<clockid_t>(Tid)) * 8) | PerThreadClock | SchedulerClock;
	}

	// Seconds of processor time on Clock; negative when the clock cannot be read.
	double CpuSeconds(clockid_t Clock)
	{
		timespec Time {};
		if (::clock_gettime(Clock, &Time) != 0)
		{
			return -1.0;
		}
		return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_nsec) * 1e-9;
	}

	// The floor under the receive thread's figure on this machine: a thread that only waits up to
	// 100 ms at a time on a socket that stays silent.
	class FIdlePollThread
	{
	public:
		FIdlePollThread()
		{
			if (::socketpair(AF_UNIX, SOCK_STREAM, 0, Fds) == 0)
			{
				Thread = std::thread([this] { Run(); });
			}
		}

		~FIdlePollThread()
		{
			bStopping = true;
			if (Thread.joinable())
			{
				Thread.join();
			}
			for (int Fd : Fds)
			{
				if (Fd >= 0)
				{
					::close(Fd);
				}
			}
		}

		// False when the thread could not be started or its clock cannot be read.
		bool GetCpuClock(clockid_t& OutClock)
		{
			return Thread.joinable() && ::pthread_getcpuclockid(Thread.native_handle(), &OutClock) == 0;
		}

	private:
		void Run()
		{
			constexpr int PollTimeoutMilliseconds = 100;
			while (!bStopping)
			{
				pollfd Poll { Fds[0], POLLIN, 0 };
				::poll(&Poll, 1, PollTimeoutMilliseconds);
			}
		}

		int Fds[2] = { -1, -1 };
		std::atomic<bool> bStopping { false };
		std::thread Thread;
	};

	// How often the thread has gone to sleep and been woken: one per wait that ended.
	int64 VoluntarySwitches(pid_t Tid)
	{
		std::ifstream Status("/proc/self/task/" + std::to_string(Tid) + "/status");
		const std::string Key = "voluntary_ctxt_switches:";
		std::string Line;
		while (std::getline(Status, Line))
		{
			if (Line.compare(0, Key.size(), Key) == 0)
			{
				return std::atoll(Line.c_str() + Key.size());
			}
		}
		return -1;
	}
}

static void ArriCapSource_IdleCpu(benchmark::State& State)
{
	FSimulatedArriCameraConfig Config;
	Config.Password = "bench";
	FSimulatedArriCamera Camera(Config);
	if (!Camera.Start())
	{
		State.SkipWithError("the simulated camera did not start");
		return;
	}
	TSourceInClient<FArriCapLiveLinkSource> Setup(LoopbackEndpoint(Camera.GetPort()), FString(TEXT("bench")));
	if (!PumpGameThreadUntil([&Camera] { return Camera.IsSubscribed(); }, SetupTimeoutSeconds))
	{
		State.SkipWithError("the source did not log in and subscribe");
		return;
	}
	DrainGameThread(SettleSeconds);

	const std::vector<pid_t> ReceiveThreads = FindThreadsNamed(ReceiveThreadName);
	if (ReceiveThreads.size() != 1)
	{
		State.SkipWithError("expected exactly one ARRI receive thread");
		return;
	}
	const pid_t ReceiveTid = ReceiveThreads[0];
	const clockid_t ReceiveClock = ThreadCpuClock(ReceiveTid);
	if (CpuSeconds(ReceiveClock) < 0.0)
	{
		State.SkipWithError("the receive thread's CPU clock cannot be read");
		return;
	}

	FIdlePollThread Baseline;
	clockid_t BaselineClock {};
	if (!Baseline.GetCpuClock(BaselineClock))
	{
		State.SkipWithError("the baseline thread did not start");
		return;
	}

	FTaskGraphInterface& TaskGraph = FTaskGraphInterface::Get();
	for (auto _ : State)
	{
		const int KeepAlivesBefore = Camera.GetKeepAliveCount();
		const int64 SwitchesBefore = VoluntarySwitches(ReceiveTid);
		const double ReceiveBefore = CpuSeconds(ReceiveClock);
		const double BaselineBefore = CpuSeconds(BaselineClock);
		const double ProcessBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
		const double MainBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
		const FClock::time_point Start = FClock::now();

		// The game thread only pumps, as the editor's would between frames.
		for (double Remaining = IdleSeconds; Remaining > 0.0; Remaining = IdleSeconds - SecondsSince(Start, FClock::now()))
		{
			if (TaskGraph.WaitForGameThreadTasks(std::min(Remaining, PumpSliceSeconds)))
			{
				TaskGraph.ProcessThreadUntilIdle(ENamedThreads::GameThread);
			}
		}

		const double Wall = SecondsSince(Start, FClock::now());
		const double Receive = CpuSeconds(ReceiveClock) - ReceiveBefore;
		const double BaselinePoll = CpuSeconds(BaselineClock) - BaselineBefore;
		const double Main = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - MainBefore;
		const double Process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - ProcessBefore;

		constexpr double MillisecondsPerSecond = 1e3;
		State.counters["recv_thread_cpu_ms_per_s"] = Receive * MillisecondsPerSecond / Wall;
		State.counters["baseline_poll_thread_cpu_ms_per_s"] = BaselinePoll * MillisecondsPerSecond / Wall;
		State.counters["process_minus_main_cpu_ms_per_s"] = (Process - Main) * MillisecondsPerSecond / Wall;
		State.counters["main_thread_cpu_ms_per_s"] = Main * MillisecondsPerSecond / Wall;
		State.counters["recv_thread_wakeups_per_s"] = static_cast<double>(VoluntarySwitches(ReceiveTid) - SwitchesBefore) / Wall;
		State.counters["keepalives_per_s"] = static_cast<double>(Camera.GetKeepAliveCount() - KeepAlivesBefore) / Wall;
	}
}
BENCHMARK(ArriCapSource_IdleCpu)->Name("Idle/ArriCapSource_Cpu5s")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
