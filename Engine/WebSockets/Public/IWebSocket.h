// IWebSocket: one client WebSocket connection, made by FWebSocketsModule::CreateWebSocket.
//
// Connect, Close and Send return at once; the work happens on the module's network thread. Every event
// below except OnMessageSent is raised on the game thread, from the module's tick, one at a time and in
// the order it happened; each frame raises every message that has come in, however many. Exactly one of
// OnConnectionError and OnClosed ends a connection; after it the WebSocket may Connect again.
//
// From Connect until its connection has ended, the module holds the WebSocket itself: releasing the last
// reference of one's own neither closes the connection nor stops its events, which go on reaching the
// handlers still bound. A WebSocket that is let go of while it connects or is connected is closed first,
// and its handlers unbound, by whoever lets it go.
#pragma once

#include "CoreMinimal.h"

class IWebSocket
{
public:
	virtual ~IWebSocket() {}

	/** Game thread only. Starts connecting. Only a WebSocket that is new, or whose connection has ended,
	 *  connects: on any other it logs a warning and does nothing. Messages sent before Connect, and a Close
	 *  asked for before it, are forgotten. Bind the handlers first. */
	virtual void Connect() = 0;

	/** Queues a close handshake with Code and Reason; it starts once the connection is up. From then on no
	 *  message is raised (those of the frame already under way excepted). A second Close while closing
	 *  logs a warning and does nothing. */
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

	/** A whole text message. Raised only when bound before Connect. */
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
