// The module's network side: one io_context on one thread, and the connections it serves.
#pragma once

#include "CoreMinimal.h"

#include "WebSocketsBoost.h"

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class FWebSocketConnection;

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

private:
	void Run();

	boost::asio::io_context Context;
	std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> KeepRunning;
	std::thread Thread;

	/** Guards bStopping and Connections. */
	std::mutex StateMutex;
	bool bStopping = false;
	std::vector<std::weak_ptr<FWebSocketConnection>> Connections;
};
