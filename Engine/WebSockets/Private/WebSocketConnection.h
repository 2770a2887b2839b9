// The network side of one connection of a WebSocket: the TCP connection, the upgrade, the read loop, the
// write queue, the close handshake, and the queue of what happened, in order, for the game thread. Its
// operations run on the module's network thread and hold it by shared_ptr. A WebSocket makes a new one
// each time it connects again.
#pragma once

#include "CoreMinimal.h"

#include "WebSocketsBoost.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FWebSocketNetwork;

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
	EWebSocketEventType Type = EWebSocketEventType::Message;
	/** A text message, made into an FString on the network thread (when OnMessage was bound at Connect). */
	FString Text;
	/** A binary message's bytes, a text message's bytes (when OnRawMessage was bound at Connect), or the
	 *  UTF-8 error or close reason. */
	std::string Payload;
	bool bIsBinary = false;
	int32 StatusCode = 0;
	bool bWasClean = false;
};

enum class EWebSocketFinish : uint8
{
	ConnectionError,
	Closed,
};

/** What Connect needs from the URL. */
struct FWebSocketAddress
{
	std::string Host;
	std::string Port;
	/** The Host header: the host, and the port when it is not 80. */
	std::string HostHeader;
	/** Path and query, at least "/". */
	std::string Target;
};

/** Splits a ws:// URL; on failure OutError holds the text of the connection error. */
bool ParseWebSocketUrl(const std::string& Url, FWebSocketAddress& OutAddress, std::string& OutError);

class FWebSocketConnection : public std::enable_shared_from_this<FWebSocketConnection>
{
public:
	/** 1 MiB: the largest text message kept in memory before the connection is closed with 1009. */
	static constexpr size_t TextMessageMemoryLimit = 1024 * 1024;

	FWebSocketConnection(std::shared_ptr<FWebSocketNetwork> InNetwork, std::string InUrl,
		std::vector<std::string> InProtocols, std::vector<std::pair<std::string, std::string>> InUpgradeHeaders);
	~FWebSocketConnection();

	// Any thread

	/** Once: forgets what was queued before, then resolves, connects and upgrades. As the engine decides
	 *  at Connect, text messages are queued only when someone listens: as text (bWantsMessages) and as
	 *  bytes (bWantsRawMessages). */
	void Start(bool bInWantsMessages, bool bInWantsRawMessages);

	/** Start was called. */
	bool WasStarted() const { return bStarted; }

	/** Takes what happened so far, oldest first: Connected, then messages, then one last event
	 *  (ConnectionError or Closed), after which nothing more comes. */
	std::deque<FWebSocketEvent> TakeEvents();

	/** Queues one message; it is written once the connection is up. */
	void QueueMessage(std::string Data, bool bIsBinary);

	/** Queues a close handshake; false if one was asked for already. */
	bool RequestClose(int32 Code, std::string Reason);

	/** The WebSocket is gone: drops whatever still runs, without an event. */
	void Abandon();

	// Network thread

	/** Closes the socket, cancelling what is in flight; no event follows. */
	void Teardown();

private:
	struct FOutgoingMessage
	{
		std::string Data;
		bool bIsBinary = false;
	};

	struct FCloseFrame
	{
		uint16 Code = 1000;
		std::string Reason;
		/** Sent because a text message was too large, not because the user asked. */
		bool bMessageTooLarge = false;
	};

	void OnResolved(const boost::system::error_code& Error, boost::asio::ip::tcp::resolver::results_type Results);
	void OnTcpConnected(const boost::system::error_code& Error);
	void OnHandshake(const boost::system::error_code& Error);
	void StartRead();
	void OnRead(const boost::system::error_code& Error, size_t BytesRead);
	void PumpWrites();
	void OnWritten(const boost::system::error_code& Error, size_t BytesWritten);
	void OnCloseHandshake(const boost::system::error_code& Error);

	/** Queues the connection's last event (if none was queued yet) and closes the socket. */
	void Finish(EWebSocketFinish Kind, int32 StatusCode, std::string Text, bool bWasClean);
	void PushEvent(FWebSocketEvent&& Event);
	bool IsCloseRequested();

	/** First member, so the io_context outlives the stream and the resolver below. */
	const std::shared_ptr<FWebSocketNetwork> Network;

	const std::string Url;
	const std::vector<std::string> Protocols;
	const std::vector<std::pair<std::string, std::string>> UpgradeHeaders;
	std::atomic<bool> bStarted{false};
	bool bWantsMessages = false;
	bool bWantsRawMessages = false;

	/** Guards Events. */
	std::mutex EventMutex;
	std::deque<FWebSocketEvent> Events;

	/** Guards the members up to the network-thread ones. */
	std::mutex Mutex;
	std::deque<FOutgoingMessage> Outgoing;
	std::optional<FCloseFrame> RequestedClose;

	// Network thread only

	FWebSocketAddress Address;
	boost::asio::ip::tcp::resolver Resolver;
	boost::beast::websocket::stream<boost::beast::tcp_stream> Stream;
	boost::beast::flat_buffer ReadBuffer;
	FOutgoingMessage CurrentWrite;
	/** The close frame to send once the write in flight is done. */
	std::optional<FCloseFrame> PendingClose;
	bool bMessageTooLargeClose = false;
	bool bOpen = false;
	bool bWriteInFlight = false;
	bool bClosing = false;
	bool bFinished = false;
};
