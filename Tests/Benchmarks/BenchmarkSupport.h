// Copyright Vantrel. All Rights Reserved.

// What the benchmarks share: the game-thread pump, loopback endpoints, a source added to a Live Link
// client, and the statistics of latency samples.
#pragma once

#include "CoreMinimal.h"
#include "Async/TaskGraphInterfaces.h"
#include "Misc/EngineLoopStandIn.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "LiveLinkClient.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace VantrelBench
{
	using FClock = std::chrono::steady_clock;

	// Longest the game thread sleeps between two looks at a condition; a post wakes it earlier.
	constexpr double PumpSliceSeconds = 0.1;

	// A loopback peer that has not answered within this time is broken, not slow.
	constexpr double SetupTimeoutSeconds = 5.0;

	inline double SecondsSince(FClock::time_point Start, FClock::time_point End)
	{
		return std::chrono::duration<double>(End - Start).count();
	}

	inline FIPv4Endpoint LoopbackEndpoint(uint16 Port)
	{
		return FIPv4Endpoint(FIPv4Address(127, 0, 0, 1), Port);
	}

	// Runs engine frames on the calling thread (posted tasks, then the Live Link client's tick) until
	// Condition holds or the time is up; sleeps in WaitForWork between frames, so a post wakes it at once.
	inline bool PumpGameThreadUntil(const std::function<bool()>& Condition, double TimeoutSeconds)
	{
		const FClock::time_point Deadline = FClock::now() + std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(TimeoutSeconds));
		for (;;)
		{
			FEngineLoopStandIn::Tick();
			if (Condition())
			{
				return true;
			}
			const double Remaining = SecondsSince(FClock::now(), Deadline);
			if (Remaining <= 0.0)
			{
				return false;
			}
			FEngineLoopStandIn::WaitForWork(std::min(Remaining, PumpSliceSeconds));
		}
	}

	// Polls a condition that another thread makes true, for setup steps that post nothing to wait on.
	inline bool WaitUntil(const std::function<bool()>& Condition, double TimeoutSeconds)
	{
		constexpr std::chrono::milliseconds PollInterval(1);
		const FClock::time_point Deadline = FClock::now() + std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(TimeoutSeconds));
		while (!Condition())
		{
			if (FClock::now() >= Deadline)
			{
				return false;
			}
			std::this_thread::sleep_for(PollInterval);
		}
		return true;
	}

	// The host's frame: sleeps until work arrives or a frame's time has passed, then runs the frame.
	constexpr double HostFrameSeconds = 1.0 / 60.0;

	// Runs frames as the host program does (WaitForWork, then Tick) until Condition holds after a
	// frame or the time is up. FrameSeconds 0 runs them back to back, never sleeping.
	inline bool RunHostFramesUntil(const std::function<bool()>& Condition, double FrameSeconds, double TimeoutSeconds)
	{
		const FClock::time_point Deadline = FClock::now() + std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(TimeoutSeconds));
		for (;;)
		{
			FEngineLoopStandIn::WaitForWork(FrameSeconds);
			FEngineLoopStandIn::Tick();
			if (Condition())
			{
				return true;
			}
			if (FClock::now() >= Deadline)
			{
				return false;
			}
		}
	}

	// Runs engine frames until no work has arrived for QuietSeconds: what a setup step left queued.
	inline void DrainGameThread(double QuietSeconds)
	{
		do
		{
			FEngineLoopStandIn::Tick();
		} while (FEngineLoopStandIn::WaitForWork(QuietSeconds));
		FEngineLoopStandIn::Tick();
	}

	// A source added to its own Live Link client, as the editor holds it. The client, destroyed last,
	// drops the last reference, which stops the source and joins its thread.
	template <typename SourceType>
	struct TSourceInClient
	{
		FLiveLinkClient Client;
		TSharedPtr<SourceType> Source;

		template <typename... ArgTypes>
		explicit TSourceInClient(ArgTypes&&... Args)
			: Source(MakeShared<SourceType>(std::forward<ArgTypes>(Args)...))
		{
			Client.AddSource(Source);
		}
	};

	// The process's resident memory now, in bytes (Linux: the second field of /proc/self/statm).
	inline double CurrentRssBytes()
	{
		std::ifstream Statm("/proc/self/statm");
		long long SizePages = 0;
		long long ResidentPages = 0;
		Statm >> SizePages >> ResidentPages;
		return static_cast<double>(ResidentPages) * static_cast<double>(::sysconf(_SC_PAGESIZE));
	}

	// The most resident memory the process has held since it started, in bytes.
	inline double PeakRssBytes()
	{
		rusage Usage {};
		::getrusage(RUSAGE_SELF, &Usage);
		constexpr double BytesPerKilobyte = 1024.0;
		return static_cast<double>(Usage.ru_maxrss) * BytesPerKilobyte;
	}

	// Order statistics of latency samples, in seconds.
	struct FLatencySummary
	{
		double Median = 0.0;
		double P99 = 0.0;
		double Max = 0.0;
	};

	inline double NearestRank(const std::vector<double>& Sorted, double Fraction)
	{
		const size_t Rank = static_cast<size_t>(Fraction * static_cast<double>(Sorted.size()) + 0.999999);
		return Sorted[std::clamp<size_t>(Rank, 1, Sorted.size()) - 1];
	}

	inline FLatencySummary Summarize(std::vector<double> Samples)
	{
		FLatencySummary Summary;
		if (Samples.empty())
		{
			return Summary;
		}
		std::sort(Samples.begin(), Samples.end());
		Summary.Median = NearestRank(Samples, 0.5);
		Summary.P99 = NearestRank(Samples, 0.99);
		Summary.Max = Samples.back();
		return Summary;
	}

	// Publishes a latency distribution as counters in microseconds, with a prefix per figure.
	inline void ReportLatency(benchmark::State& State, const std::string& Prefix, const std::vector<double>& Samples)
	{
		constexpr double MicrosecondsPerSecond = 1e6;
		const FLatencySummary Summary = Summarize(Samples);
		State.counters[Prefix + "median_us"] = Summary.Median * MicrosecondsPerSecond;
		State.counters[Prefix + "p99_us"] = Summary.P99 * MicrosecondsPerSecond;
		State.counters[Prefix + "max_us"] = Summary.Max * MicrosecondsPerSecond;
	}
}
