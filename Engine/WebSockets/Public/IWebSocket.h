// IWebSocket: one client WebSocket connection, made by FWebSocketsModule::CreateWebSocket.
//
// Connect, Close and Send return at once; the work happens on the module's network thread. Every event
// below except OnMessageSent is raised on the game thread, from the module's tick, one at a time and in
// the order it happened. Exactly one of OnConnectionError and OnClosed ends a connection. Once the last
// reference to the WebSocket is released, no handler of it runs again and the connection is dropped.
#pragma once

#include "CoreMinimal.h"

class IWebSocket
{
public:
	virtual ~IWebSocket() {}

	/** Starts connecting. Only a new WebSocket connects: on any other it logs a warning and does nothing.
	 *  Messages sent before Connect, and a Close asked for before it, are forgotten. */
	virtual void Connect() = 0;

	/** Queues a close handshake with Code and Reason; it starts once the connection is up. A second
	 *  Close while closing logs a warning and does nothing. */
	virtual void Close(int32 Code = 1000, const FString& Reason = FString()) = 0;

	/** True from the tick that raises OnConnected until the tick that raises OnClosed. */
	virtual bool IsConnected() = 0;

	/** Queues Data as one UTF-8 text message (sent once connected) and raises OnMessageSent right away. */
	virtual void Send(const FString& Data) = 0;

	/** Queues Size bytes as one message, binary or text. */
	virtual void Send(const void* Data, SIZE_T Size, bool bIsBinary = false) = 0;

	DECLARE_EVENT(IWebSocket, FWebSocketConnectedEvent);
	virtual FWebSocketConnectedEvent& OnConnected() = 0;

	DECLARE_EVENT_OneParam(IWebSocket, FWebSocketConnectionErrorEvent, const FString& /* Error */);
	virtual FWebSocketConnectionErrorEvent& OnConnectionError() = 0;

	DECLARE_EVENT_ThreeParams(IWebSocket, FWebSocketClosedEvent, int32 /* StatusCode */, const FString& /* Reason */, bool /* bWasClean */);
	virtual FWebSocketClosedEvent& OnClosed() = 0;

	/** A whole text message. */
	DECLARE_EVENT_OneParam(IWebSocket, FWebSocketMessageEvent, const FString& /* MessageString */);
	virtual FWebSocketMessageEvent& OnMessage() = 0;

	/** A binary message. */
	DECLARE_EVENT_ThreeParams(IWebSocket, FWebSocketBinaryMessageEvent, const void* /* Data */, SIZE_T /* Size */, bool /* bIsLastFragment */);
	virtual FWebSocketBinaryMessageEvent& OnBinaryMessage() = 0;

	/** The bytes of every received message, text or binary. */
	DECLARE_EVENT_ThreeParams(IWebSocket, FWebSocketRawMessageEvent, const void* /* Data */, SIZE_T /* Size */, SIZE_T /* BytesRemaining */);
	virtual FWebSocketRawMessageEvent& OnRawMessage() = 0;

	/** Raised by Send(const FString&) on the calling thread. */
	DECLARE_EVENT_OneParam(IWebSocket, FWebSocketMessageSentEvent, const FString& /* MessageString */);
	virtual FWebSocketMessageSentEvent& OnMessageSent() = 0;
};
