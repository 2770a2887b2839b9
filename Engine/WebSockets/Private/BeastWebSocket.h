// The WebSocket the user holds: its events, its game-thread state, and the connection behind it.
#pragma once

#include "CoreMinimal.h"
#include "IWebSocket.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class FWebSocketConnection;
class FWebSocketsManager;

/** What every connection of one WebSocket is made from. */
struct FWebSocketTarget
{
	std::string Url;
	std::vector<std::string> Protocols;
	std::vector<std::pair<std::string, std::string>> UpgradeHeaders;
};

class FBeastWebSocket : public IWebSocket, public TSharedFromThis<FBeastWebSocket>
{
public:
	FBeastWebSocket(std::shared_ptr<FWebSocketsManager> InManager, FWebSocketTarget InTarget);
	/** Reached only while the manager does not hold the WebSocket: before Connect, or after its last event. */
	virtual ~FBeastWebSocket() override;

	/** Game thread, from the manager's tick: raises OnConnected when the connection stood, then every
	 *  message queued so far, those that come in meanwhile included, unless a close was asked for; then
	 *  OnClosed or OnConnectionError when the connection has ended. True once it has ended. */
	bool GameThreadTick();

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

	/** The current connection; Send may ask for it on any thread while Connect replaces it. */
	std::shared_ptr<FWebSocketConnection> GetConnection();

	const std::shared_ptr<FWebSocketsManager> Manager;
	const FWebSocketTarget Target;

	std::mutex ConnectionMutex;
	/** Made with the WebSocket, and again by each Connect after a connection has ended. */
	std::shared_ptr<FWebSocketConnection> Connection;

	/** Changed by Connect, Close and the tick; atomic so IsConnected may be asked from any thread. */
	std::atomic<EGameThreadState> GameThreadState{EGameThreadState::None};

	/** OnRawMessage was bound at Connect: text messages are raised as bytes too. Game thread. */
	bool bWantsRawMessages = false;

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
