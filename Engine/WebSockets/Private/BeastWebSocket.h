// The WebSocket the user holds: its events, its game-thread state, and the connection behind it.
#pragma once

#include "CoreMinimal.h"
#include "IWebSocket.h"

#include <atomic>
#include <memory>

class FWebSocketConnection;
struct FWebSocketEvent;

class FBeastWebSocket : public IWebSocket, public TSharedFromThis<FBeastWebSocket>
{
public:
	explicit FBeastWebSocket(std::shared_ptr<FWebSocketConnection> InConnection);
	/** Drops the connection; events still queued for this WebSocket are never raised. */
	virtual ~FBeastWebSocket() override;

	/** Game thread, from the module's tick. */
	void RaiseEvent(const FWebSocketEvent& Event);

	// IWebSocket interface
	virtual void Connect() override;
	virtual void Close(int32 Code = 1000, const FString& Reason = FString()) override;
	virtual bool IsConnected() override;
	virtual void Send(const FString& Data) override;
	virtual void Send(const void* Data, SIZE_T Size, bool bIsBinary = false) override;
	virtual FWebSocketConnectedEvent& OnConnected() override { return ConnectedEvent; }
	virtual FWebSocketConnectionErrorEvent& OnConnectionError() override { return ConnectionErrorEvent; }
	virtual FWebSocketClosedEvent& OnClosed() override { return ClosedEvent; }
	virtual FWebSocketMessageEvent& OnMessage() override { return MessageEvent; }
	virtual FWebSocketBinaryMessageEvent& OnBinaryMessage() override { return BinaryMessageEvent; }
	virtual FWebSocketRawMessageEvent& OnRawMessage() override { return RawMessageEvent; }
	virtual FWebSocketMessageSentEvent& OnMessageSent() override { return MessageSentEvent; }

private:
	/** What the game thread has seen so far. */
	enum class EGameThreadState : uint8
	{
		None,
		StartConnecting,
		Connected,
		ClosingByRequest,
		Closed,
		FailedToConnect,
	};

	static const TCHAR* ToString(EGameThreadState State);

	const std::shared_ptr<FWebSocketConnection> Connection;

	/** Changed by Connect, Close and the tick; atomic so IsConnected may be asked from any thread. */
	std::atomic<EGameThreadState> GameThreadState{EGameThreadState::None};

	/** Set by Close, cleared by Connect: messages are not delivered once a close was asked for. */
	std::atomic<bool> bCloseRequested{false};

	FWebSocketConnectedEvent ConnectedEvent;
	FWebSocketConnectionErrorEvent ConnectionErrorEvent;
	FWebSocketClosedEvent ClosedEvent;
	FWebSocketMessageEvent MessageEvent;
	FWebSocketBinaryMessageEvent BinaryMessageEvent;
	FWebSocketRawMessageEvent RawMessageEvent;
	FWebSocketMessageSentEvent MessageSentEvent;
};
