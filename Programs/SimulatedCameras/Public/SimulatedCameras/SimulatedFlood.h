// A camera that floods its client: once the client has finished its handshake, the camera sends one kind of value
// message flat out, as fast as the connection takes them, each carrying the next value of an increasing sequence
// (1, 2, 3 ...) in one field. Whoever shows the values can then tell how old the newest one shown is, from the
// marks the flood keeps of when each value had left the camera.
#pragma once

#include "SimulatedCameras/SimulatedObservedState.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

/** What a camera offers to flood with; each of the simulated cameras implements it. */
class ISimFloodCamera
{
public:
	virtual ~ISimFloodCamera() = default;

	/** The current client has finished its handshake (logged in, subscribed, asked for values ...). */
	virtual bool IsReadyForFlood() const = 0;

	/**
	 * Sends Count value messages carrying FirstValue, FirstValue + 1 ... in order, and returns once they have
	 * left: written to the socket (TCP), or taken by the WebSocket's writer with at most one earlier batch still
	 * being written. Waits as long as the client takes to read; false when the connection failed on the way or
	 * the camera stopped.
	 */
	virtual bool SendFloodMessages(std::uint64_t FirstValue, std::size_t Count) = 0;

	/** Messages per SendFloodMessages call: enough to fill a socket buffer without a wake-up per message. */
	virtual std::size_t GetFloodBatchSize() const = 0;
};

/** By At, every value up to Value had left the camera. */
struct FSimFloodMark
{
	std::uint64_t Value = 0;
	FSimClock::time_point At;
};

/** Drives one camera's flood from a thread of its own, from Start to Stop, across reconnections. */
class FSimFlood
{
public:
	explicit FSimFlood(ISimFloodCamera& InCamera);
	~FSimFlood();

	FSimFlood(const FSimFlood&) = delete;
	FSimFlood& operator=(const FSimFlood&) = delete;

	void Start();
	/**
	 * Ends the flood after the batch in hand. A batch waits for a client that does not read: stop the camera
	 * first (or at the same time), which ends the wait.
	 */
	void Stop();

	/** Messages that have left the camera. The last value sent is the same number: the sequence starts at 1. */
	std::uint64_t GetOffered() const;

	/** One mark at most every millisecond, and one for the last batch. */
	std::vector<FSimFloodMark> GetMarks() const;

private:
	void ThreadMain();

	ISimFloodCamera& Camera;
	std::thread Thread;
	std::atomic<bool> bStopping{false};
	std::atomic<std::uint64_t> Offered{0};

	mutable std::mutex MarksMutex;
	std::vector<FSimFloodMark> Marks;
};
