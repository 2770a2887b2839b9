// A WebSocket server for the tests, on 127.0.0.1 and an ephemeral port, with its own thread. It serves one
// session at a time (the newest), records what the client did and does what the test tells it to.
// Boost stays inside WebSocketTestServer.cpp, away from Core's macros.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FWebSocketTestServer
{
public:
	FWebSocketTestServer();
	~FWebSocketTestServer();

	/** ws://127.0.0.1:<port>/ */
	std::string Url() const;

	/** A loopback port nobody listens on (bound, then released). */
	static uint16_t UnusedPort();

	// What the client did; any thread.

	/** Upgrades accepted so far. */
	int Sessions() const;
	/** Text and binary messages of the newest session, in arrival order. */
	std::vector<std::string> Received() const;
	/** A request header of the newest session's upgrade. */
	std::string RequestHeader(const std::string& Name) const;
	/** The newest session has ended: the client closed, the server closed, or the connection dropped. */
	bool SessionOver() const;
	/** The client sent a close frame; its code and reason. */
	bool ClientClosed() const;
	uint16_t ClientCloseCode() const;
	std::string ClientCloseReason() const;
	/** Messages the server has finished writing. */
	int Sent() const;

	// Commands to the newest session; they run on the server's thread, in order.

	void SendText(std::string Text);
	/** Starts the close handshake; Code 0 sends a close frame without a status. */
	void Close(uint16_t Code, std::string Reason);
	/** Drops the TCP connection without a close frame. */
	void Drop();

private:
	struct FImpl;
	std::unique_ptr<FImpl> Impl;
};
