// What every simulated camera server shares with the tests that drive it: one lock over the state a test may
// observe, a wait that wakes whenever that state changes (so tests never sleep-and-hope), and a log sink.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

using FSimClock = std::chrono::steady_clock;

class FSimObservedState
{
public:
	FSimObservedState(const FSimObservedState&) = delete;
	FSimObservedState& operator=(const FSimObservedState&) = delete;

	/** Re-checks Predicate each time the server's observable state changes; true once it holds. */
	bool WaitFor(const std::function<bool()>& Predicate, std::chrono::milliseconds Timeout) const;

	/** Receives one short line per protocol event, on the server thread. */
	void SetLogSink(std::function<void(const std::string&)> InSink);

protected:
	FSimObservedState() = default;
	~FSimObservedState() = default;

	/** Wakes WaitFor callers; call after changing observed state, without holding StateMutex. */
	void NotifyStateChanged();
	void Log(const std::string& Line);

	/** Guards the observed state of the server and of the camera built on it. */
	mutable std::mutex StateMutex;

private:
	/** Signals state changes to WaitFor. */
	mutable std::condition_variable StateChanged;
	/** Bumped on every state change so WaitFor sees changes it did not watch happen. */
	std::uint64_t Generation = 0;
	std::function<void(const std::string&)> LogSink;
};
