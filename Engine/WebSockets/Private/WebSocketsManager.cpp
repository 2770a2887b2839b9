#include "WebSocketsManager.h"

#include "BeastWebSocket.h"
#include "WebSocketNetwork.h"

FWebSocketsManager::FWebSocketsManager()
	: Network(std::make_shared<FWebSocketNetwork>())
{
}

FWebSocketsManager::~FWebSocketsManager()
{
	Shutdown();
}

void FWebSocketsManager::StartProcessing(const TSharedRef<FBeastWebSocket>& Socket)
{
	check(IsInGameThread());
	Sockets.Add(Socket);
}

void FWebSocketsManager::GameThreadTick()
{
	check(IsInGameThread());
	// A handler may connect another WebSocket (which joins the list) or release this one (which the
	// snapshot keeps alive until its turn is over).
	const TArray<TSharedRef<FBeastWebSocket>> Snapshot = Sockets;
	for (const TSharedRef<FBeastWebSocket>& Socket : Snapshot)
	{
		if (Socket->GameThreadTick())
		{
			Sockets.RemoveSingle(Socket);
		}
	}
}

void FWebSocketsManager::Shutdown()
{
	if (Network)
	{
		Network->Stop();
	}
	// The WebSockets no one else holds go now, without a word to their handlers.
	Sockets.Empty();
}
