// Loopback WebSocket server that the JSON-speaking simulated cameras build on: one client at a time on a chosen
// loopback address, upgrades only at one path, text messages both ways, and a wait helper so tests never
// sleep-and-hope. Boost.Beast does the wire work; it stays out of this header.
#pragma once

#include "SimulatedCameras/SimulatedObservedState.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>


/** One WebSocket message as the client sent it. */
struct FSimWsMessage
{
	/** The payload, byte for byte. */
	std::string Text;
	/** False for a binary message. */
	bool bText = true;
	FSimClock::time_point ArrivedAt;
};

class FSimulatedWebSocketServer : public FSimObservedState
{
public:
	FSimulatedWebSocketServer(const FSimulatedWebSocketServer&) = delete;
	FSimulatedWebSocketServer& operator=(const FSimulatedWebSocketServer&) = delete;
	virtual ~FSimulatedWebSocketServer();

	/**
	 * Listens on InAddress:InPort (a loopback address such as 127.0.0.2; port 0 picks a free one) and accepts
	 * WebSocket upgrades at InPath only; any other path is answered with 404. False when the address or port
	 * cannot be bound.
	 */
	bool Start(const std::string& InAddress, std::uint16_t InPort, const std::string& InPath);
	/** Drops the client, closes the listening socket and joins the thread. Safe to call twice. */
	void Stop();

	std::string GetAddress() const;
	/** The bound port (the picked one when started on port 0); 0 before Start. */
	std::uint16_t GetPort() const;

	bool IsClientConnected() const;
	/** WebSocket connections accepted since Start. */
	int GetConnectionCount() const;
	/** WebSocket connections that have ended since Start (closed or dropped by either side). */
	int GetDisconnectCount() const;
	/** Upgrade requests answered with an error (wrong path, or not an upgrade). */
	int GetRefusedCount() const;
	/** Request target of the last HTTP request, accepted or refused. */
	std::string GetLastRequestTarget() const;
	/** Close code the client sent in its close frame on the last connection; -1 when it sent none. */
	int GetLastClientCloseCode() const;

	/** Queues one text message to the current client; callable from any thread. False with no client. */
	bool SendText(const std::string& Text);
	/**
	 * Queues these text messages to the current client, in order, in one hand-over to the server thread.
	 * OnGone, when given, runs once every one of them has been written or dropped with its connection. False with
	 * no client (OnGone has run by then).
	 */
	bool SendTexts(std::vector<std::string> Texts, std::function<void()> OnGone = {});
	/**
	 * For a camera sending flat out: queues the texts with SendTexts, then waits until every batch queued this
	 * way before them has been written, so that one batch is written while the next waits. False when there is
	 * no client or it goes while waiting.
	 */
	bool SendTextsPaced(std::vector<std::string> Texts);
	/** Text messages fully written since Start. */
	std::uint64_t GetMessagesSent() const;
	/** Starts the close handshake with Code and waits until the connection is gone. */
	bool CloseConnection(std::uint16_t Code, const std::string& Reason = {});
	/** Resets the TCP connection without a close frame and waits until it is gone. */
	bool DropConnection();

	/** Every message received since Start (up to a bound that only a long run reaches). */
	std::vector<FSimWsMessage> GetReceivedMessages() const;
	std::size_t GetReceivedCount() const;



protected:
	FSimulatedWebSocketServer();

	// Hooks, all called on the server thread.
	virtual void OnClientConnected() {}
	virtual void OnClientDisconnected() {}
	/** One whole text message, after it has been recorded. */
	virtual void OnTextMessage(const std::string& Text) = 0;
	/** Called every GetTickInterval() while a client is connected. */
	virtual void OnTick() {}
	/** Zero means no ticks. Read again after WakeServerThread, so a change takes effect at once. */
	virtual std::chrono::nanoseconds GetTickInterval() const { return {}; }

	/** Makes the server thread re-read the tick interval. */
	void WakeServerThread();


private:
	struct FImpl;
	friend struct FImpl;

	/**
	 * SendTextsPaced's batches: queued, and gone (written or dropped). Under PaceMutex. Declared before Impl: a
	 * batch whose hand-over never ran is only dropped when Impl goes.
	 */
	std::mutex PaceMutex;
	std::condition_variable PaceChanged;
	std::uint64_t PacedBatchesQueued = 0;
	std::uint64_t PacedBatchesGone = 0;

	/** Owns the io context, the acceptor, the current connection and the thread. */
	std::unique_ptr<FImpl> Impl;


	// Observed state, under StateMutex.
	std::string Address;
	std::uint16_t Port = 0;
	bool bClientConnected = false;
	int ConnectionCount = 0;
	int DisconnectCount = 0;
	int RefusedCount = 0;
	std::string LastRequestTarget;
	int LastClientCloseCode = -1;
	std::uint64_t MessagesSent = 0;
	std::vector<FSimWsMessage> ReceivedMessages;
};

/** Builds one JSON object by hand, member by member, in the order added. */
class FSimJsonObject
{
public:
	FSimJsonObject& String(std::string_view Name, std::string_view Value);
	/** Shortest text that reads back as the same double; integral values without a fraction. */
	FSimJsonObject& Number(std::string_view Name, double Value);
	FSimJsonObject& Integer(std::string_view Name, std::int64_t Value);
	FSimJsonObject& Bool(std::string_view Name, bool bValue);
	/** Value is JSON text already (an object, an array ...), inserted as it is. */
	FSimJsonObject& Raw(std::string_view Name, std::string_view Json);
	FSimJsonObject& Object(std::string_view Name, const FSimJsonObject& Value);

	/** Compact text: no blanks, no line breaks. */
	std::string ToString() const;

	/** Value as a JSON string literal: quotes, escapes for quote, backslash and control characters. */
	static std::string Quote(std::string_view Value);

private:
	FSimJsonObject& Member(std::string_view Name, std::string_view Json);

	std::string Members;
};
