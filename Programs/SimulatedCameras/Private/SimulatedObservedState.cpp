/*
 * Signals state changes to waiting threads. Writers bump a generation counter under StateMutex and
 * wake all waiters. WaitFor re-checks a caller's predicate after each bump until it holds or the
 * deadline passes. Log hands lines to the optional sink set by SetLogSink.
 */
#include "SimulatedCameras/SimulatedObservedState.h"

bool FSimObservedState::WaitFor(const std::function<bool()>& Predicate, std::chrono::milliseconds Timeout) const
{
	const FSimClock::time_point Deadline = FSimClock::now() + Timeout;
	std::unique_lock Lock(StateMutex);
	for (;;)
	{
		const std::uint64_t Seen = Generation;
		// The predicate reads state through the locking accessors, so it runs unlocked.
		Lock.unlock();
		if (Predicate())
		{
			return true;
		}
		Lock.lock();
		// Waking only on a generation change ignores spurious wake-ups. At the deadline the
		// predicate gets one last unlocked check.
		if (!StateChanged.wait_until(Lock, Deadline, [&] { return Generation != Seen; }))
		{
			Lock.unlock();
			return Predicate();
		}
	}
}

void FSimObservedState::SetLogSink(std::function<void(const std::string&)> InSink)
{
	std::lock_guard Lock(StateMutex);
	LogSink = std::move(InSink);
}

void FSimObservedState::NotifyStateChanged()
{
	{
		std::lock_guard Lock(StateMutex);
		++Generation;
	}
	StateChanged.notify_all();
}

void FSimObservedState::Log(const std::string& Line)
{
	std::function<void(const std::string&)> Sink;
	{
		std::lock_guard Lock(StateMutex);
		// The sink is copied under the lock and called after it is released, so the sink runs
		// without StateMutex held.
		Sink = LogSink;
	}
	if (Sink)
	{
		Sink(Line);
	}
}
