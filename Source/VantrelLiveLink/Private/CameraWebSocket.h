// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

#include <atomic>

class IWebSocket;

// One WebSocket to a camera: made by the source's constructor, bound and connected by the source's
// thread; the WebSockets module raises its events on the game thread, one at a time. Owns the
// WebSocket: the destructor closes it and detaches every handler before it goes, so no event can
// reach a source that is being destroyed.
class FCameraWebSocket
{
public:
	// What the source does on each event; each runs on the game thread.
	struct FHandlers
	{
		TFunction<void()> OnConnected;
		TFunction<void(const FString& Error)> OnConnectionError;
		TFunction<void(int32 StatusCode, const FString& Reason, bool bWasClean)> OnClosed;
		TFunction<void(const FString& Message)> OnMessage;
	};

	FCameraWebSocket() = default;
	~FCameraWebSocket();

	FCameraWebSocket(const FCameraWebSocket&) = delete;
	FCameraWebSocket& operator=(const FCameraWebSocket&) = delete;

	// Loads the WebSockets module if needed and makes the WebSocket for InUrl (no sub-protocol, no
	// upgrade headers); nothing is sent before Connect. False when no WebSocket could be made.
	bool Create(const FString& InUrl);

	bool IsValid() const { return WebSocket.IsValid(); }

	// Source thread: binds the four handlers, in the order connected, error, closed, message, and
	// starts connecting.
	void BindAndConnect(FHandlers&& InHandlers);

	// Queues one text message.
	void Send(const FString& InText);

	// Closes with 1000 and no reason when the WebSocket is connected and no close was asked for yet;
	// does nothing otherwise.
	void CloseIfConnected();

private:
	TSharedPtr<IWebSocket> WebSocket;

	// A close was asked for: the WebSocket stays "connected" until its handshake ends, and a second
	// Close would only be refused.
	std::atomic<bool> bCloseRequested { false };
};
