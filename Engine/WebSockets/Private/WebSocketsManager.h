// The module's manager of WebSockets, as the engine's: it runs the network side, holds every WebSocket from
// its Connect until its last event, and raises their events on the game thread once per frame.
#pragma once

#include "CoreMinimal.h"

#include <memory>

class FBeastWebSocket;
class FWebSocketNetwork;

class FWebSocketsManager
{
public:
	/** Starts the network thread. */
	FWebSocketsManager();
	~FWebSocketsManager();

	FWebSocketsManager(const FWebSocketsManager&) = delete;
	FWebSocketsManager& operator=(const FWebSocketsManager&) = delete;

	const std::shared_ptr<FWebSocketNetwork>& GetNetwork() const { return Network; }

	/** Game thread, from Connect: the manager holds its own reference to Socket until the connection has
	 *  ended, so a WebSocket its user released goes on connecting, receiving and raising its events. */
	void StartProcessing(const TSharedRef<FBeastWebSocket>& Socket);

	/** Game thread, once per frame: each WebSocket raises what happened to it; those whose connection
	 *  ended are let go. */
	void GameThreadTick();

	/** Game thread, at module shutdown: drops every connection and every WebSocket it holds. */
	void Shutdown();

private:
	std::shared_ptr<FWebSocketNetwork> Network;

	/** The WebSockets between Connect and their last event, in the order they connected. */
	TArray<TSharedRef<FBeastWebSocket>> Sockets;
};
