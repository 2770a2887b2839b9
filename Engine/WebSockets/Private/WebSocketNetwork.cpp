/*
 * Runs one io_context on a thread of its own. The work guard keeps run() waiting while nothing is
 * queued, and Post and Register feed the context from any thread. Stop posts a Teardown for each
 * registered connection still alive, lets the guard go and joins the thread once every handler has
 * ended.
 */
#include "WebSocketNetwork.h"

#include "WebSocketConnection.h"
#include "WebSocketsLog.h"

#include <algorithm>
#include <exception>

#include <pthread.h>

FWebSocketNetwork::FWebSocketNetwork()
{
	// The guard exists before the thread starts, so run() cannot return at once on an empty queue.
	KeepRunning.emplace(Context.get_executor());
	Thread = std::thread([this] { Run(); });
}

FWebSocketNetwork::~FWebSocketNetwork()
{
	Stop();
}

void FWebSocketNetwork::Run()
{
	pthread_setname_np(pthread_self(), "WebSockets");
	for (;;)
	{
		try
		{
			// A handler that throws is logged and run() resumes; run() returns normally only once
			// the guard is gone and no work is left.
			Context.run();
			return;
		}
		catch (const std::exception& Error)
		{
			UE_LOG(LogWebSockets, Error, TEXT("WebSockets thread: %s"), *FString(UTF8_TO_TCHAR(Error.what())));
		}
	}
}

void FWebSocketNetwork::Register(const std::shared_ptr<FWebSocketConnection>& Connection)
{
	std::lock_guard<std::mutex> Lock(StateMutex);
	// Expired entries are pruned on each Register, so the list does not keep growing with
	// connections that are gone.
	std::erase_if(Connections, [](const std::weak_ptr<FWebSocketConnection>& Entry) { return Entry.expired(); });
	Connections.push_back(Connection);
}

void FWebSocketNetwork::Stop()
{
	std::vector<std::weak_ptr<FWebSocketConnection>> ToDrop;
	{
		std::lock_guard<std::mutex> Lock(StateMutex);
		if (bStopping)
		{
			return;
		}
		bStopping = true;
		ToDrop.swap(Connections);
	}
	// Posted before the work guard goes, so they run; everything they cancel then ends, and run() returns
	// with no handler left in the queue.
	for (const std::weak_ptr<FWebSocketConnection>& Entry : ToDrop)
	{
		if (std::shared_ptr<FWebSocketConnection> Connection = Entry.lock())
		{
			boost::asio::post(Context, [Connection] { Connection->Teardown(); });
		}
	}
	KeepRunning.reset();
	if (Thread.joinable())
	{
		Thread.join();
	}
}
