#include "SimulatedCameras/SimulatedFlood.h"

namespace
{
	/** How often a flood waiting for a client's handshake looks again. */
	constexpr std::chrono::milliseconds ReadyPollInterval{10};
	/** Marks closer together than this add nothing to an age measured in milliseconds or more. */
	constexpr std::chrono::milliseconds MarkInterval{1};
}

FSimFlood::FSimFlood(ISimFloodCamera& InCamera)
	: Camera(InCamera)
{
}

FSimFlood::~FSimFlood()
{
	Stop();
}

void FSimFlood::Start()
{
	if (Thread.joinable())
	{
		return;
	}
	bStopping = false;
	Thread = std::thread([this] { ThreadMain(); });
}

void FSimFlood::Stop()
{
	bStopping = true;
	if (Thread.joinable())
	{
		Thread.join();
	}
}

std::uint64_t FSimFlood::GetOffered() const
{
	return Offered.load();
}

std::vector<FSimFloodMark> FSimFlood::GetMarks() const
{
	std::lock_guard Lock(MarksMutex);
	return Marks;
}

void FSimFlood::ThreadMain()
{
	const std::size_t BatchSize = Camera.GetFloodBatchSize();
	FSimFloodMark LastBatch;
	FSimClock::time_point LastMarkAt;
	while (!bStopping)
	{
		if (!Camera.IsReadyForFlood())
		{
			std::this_thread::sleep_for(ReadyPollInterval);
			continue;
		}
		const std::uint64_t First = Offered.load() + 1;
		if (!Camera.SendFloodMessages(First, BatchSize))
		{
			// The client went (or never read): wait for the next one to finish its handshake.
			std::this_thread::sleep_for(ReadyPollInterval);
			continue;
		}
		Offered += BatchSize;
		LastBatch = FSimFloodMark{First + BatchSize - 1, FSimClock::now()};
		if (LastBatch.At - LastMarkAt >= MarkInterval)
		{
			LastMarkAt = LastBatch.At;
			std::lock_guard Lock(MarksMutex);
			Marks.push_back(LastBatch);
		}
	}
	// The last batch gets its mark even when it came within a millisecond of the one before.
	std::lock_guard Lock(MarksMutex);
	if (LastBatch.Value > 0 && (Marks.empty() || Marks.back().Value != LastBatch.Value))
	{
		Marks.push_back(LastBatch);
	}
}
