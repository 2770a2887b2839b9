// The module's network side: one io_context on one thread, the connections it serves, and the queue of
// events waiting for the game thread.
#pragma once

#include "CoreMinimal.h"

#include "WebSocketsBoost.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class FBeastWebSocket;
class FWebSocketConnection;

enum class EWebSocketEventType : uint8
{
	Connected,
	ConnectionError,
	Message,
	Closed,
};

/** Something that happened to a connection, waiting for the game thread. */
struct FWebSocketEvent
{
	/** Weak: a WebSocket released before the event is raised never sees it. */
	TWeakPtr<FBeastWebSocket> Socket;
	EWebSocketEventType Type = EWebSocketEventType::Message;
	/** The message's bytes, or the UTF-8 error or close reason. */
	std::string Payload;
	bool bIsBinary = false;
	int32 StatusCode = 0;
	bool bWasClean = false;
};

class FWebSocketNetwork
{
public:
	/** Starts the network thread. */
	FWebSocketNetwork();
	~FWebSocketNetwork();

	FWebSocketNetwork(const FWebSocketNetwork&) = delete;
	FWebSocketNetwork& operator=(const FWebSocketNetwork&) = delete;

	boost::asio::io_context& GetContext() { return Context; }

	/** Any thread: runs Work on the network thread. False (and Work dropped) once Stop has begun. */
	template <typename WorkType>
	bool Post(WorkType&& Work)
	{
		std::lock_guard<std::mutex> Lock(StateMutex);
		if (bStopping)
		{
			return false;
		}
		boost::asio::post(Context, std::forward<WorkType>(Work));
		return true;
	}

	/** Any thread: remembers a connection so that Stop can drop it. */
	void Register(const std::shared_ptr<FWebSocketConnection>& Connection);

	/** Game thread, at module shutdown: drops every connection, lets their operations end and joins the thread. */
	void Stop();

	/** Any thread: queues an event and wakes the engine loop, so the next frame raises it. */
	void PushEvent(FWebSocketEvent&& Event);

	/** Game thread: the events queued so far, oldest first. */
	std::deque<FWebSocketEvent> TakeEvents();

private:
	void Run();

	boost::asio::io_context Context;
	std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> KeepRunning;
	std::thread Thread;

	/** Guards bStopping and Connections. */
	std::mutex StateMutex;
	bool bStopping = false;
	std::vector<std::weak_ptr<FWebSocketConnection>> Connections;

	std::mutex EventMutex;
	std::deque<FWebSocketEvent> Events;
};
