// Loopback TCP server that the simulated cameras build on: one client at a time, one thread, writes that can
// be cut into small chunks, and a wait helper so tests never sleep-and-hope.
#pragma once

#include "SimulatedCameras/SimulatedObservedState.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** How the server cuts one buffer into socket writes. */
struct FSimWriteSplit
{
	/** Bytes per write; 0 writes each buffer whole. */
	std::size_t ChunkBytes = 0;
	/** Pause after each chunk but the last, so the peer's reads really see the chunks apart. */
	std::chrono::microseconds PauseBetweenChunks{2000};
};

class FSimulatedTcpServer : public FSimObservedState
{
public:
	FSimulatedTcpServer(const FSimulatedTcpServer&) = delete;
	FSimulatedTcpServer& operator=(const FSimulatedTcpServer&) = delete;
	virtual ~FSimulatedTcpServer();

	/** Binds 127.0.0.1:InPort (0 picks a free port), listens and starts the server thread. */
	bool Start(std::uint16_t InPort = 0);
	/** Binds 127.0.0.1:InPort but never listens, so every connection attempt is refused. No thread. */
	bool StartRefusing(std::uint16_t InPort = 0);
	/** Closes the client and the listening socket and joins the thread. Safe to call twice. */
	void Stop();

	/** The bound port (the picked one when started on port 0); 0 before Start. */
	std::uint16_t GetPort() const;

	bool IsClientConnected() const;
	/** Connections accepted since Start. */
	int GetConnectionCount() const;
	/** Connections that have ended since Start (closed by either side). */
	int GetDisconnectCount() const;

	/** Applies to every later write. */
	void SetWriteSplit(const FSimWriteSplit& InSplit);
	/** Writes the bytes to the current client, cut as SetWriteSplit says. False with no client or on error. */
	bool SendRaw(const std::vector<std::uint8_t>& Bytes);
	/**
	 * Writes the bytes whole, in one write, however long the client takes to read them (SendRaw gives up on a
	 * client that reads nothing for two seconds): a camera flooding a slow client waits as TCP makes it wait.
	 * False with no client, when the connection fails, or once Stop is called.
	 */
	bool SendRawWaiting(const std::vector<std::uint8_t>& Bytes);
	/** Ends the current connection (a FIN, or an RST when bAbort) and waits until it is gone. */
	bool CloseConnection(bool bAbort = false);

	/** Socket writes made (one per chunk) and bytes written, since Start. */
	std::uint64_t GetWriteCount() const;
	std::uint64_t GetBytesWritten() const;



protected:
	FSimulatedTcpServer();

	// Hooks, all called on the server thread.
	virtual void OnClientConnected() {}
	virtual void OnClientDisconnected() {}
	/** Bytes as they arrive; returning false drops the connection. */
	virtual bool OnBytesReceived(const std::uint8_t* Data, std::size_t Size) = 0;
	/** Called every GetTickInterval() while a client is connected. */
	virtual void OnTick() {}
	/** Zero means no ticks. Read again after every wake-up, so a change takes effect at once. */
	virtual std::chrono::nanoseconds GetTickInterval() const { return {}; }

	/** Writes Buffers as one write each, or joined into one write when bJoin. */
	bool WriteBuffers(const std::vector<std::vector<std::uint8_t>>& Buffers, bool bJoin);
	/** Makes the server thread re-read the tick interval. */
	void WakeServerThread();


private:
	enum class ECloseRequest { None, Graceful, Abort };

	void ThreadMain();
	void AcceptClient();
	void CloseClient(bool bAbort);
	bool ReceiveFromClient();
	bool WriteLocked(const std::uint8_t* Data, std::size_t Size, const FSimWriteSplit& Split, bool bWaitForever = false);
	/** bWaitForever: no stall limit, only a failed connection or Stop ends the write. */
	bool SendAllOnFd(int Fd, const std::uint8_t* Data, std::size_t Size, bool bWaitForever);


	/** Serialises writes, so chunks of two buffers never interleave, and guards ClientFd for writers. */
	std::mutex WriteMutex;
	/** Changed by the server thread only, under WriteMutex. */
	int ClientFd = -1;

	int ListenFd = -1;
	/** Self-pipe that wakes the server thread's poll. */
	int WakeFds[2] = {-1, -1};
	std::thread ServerThread;
	std::atomic<bool> bStopping{false};

	// Observed state, under StateMutex.
	std::uint16_t Port = 0;
	bool bClientConnected = false;
	int ConnectionCount = 0;
	int DisconnectCount = 0;
	std::uint64_t WriteCount = 0;
	std::uint64_t BytesWritten = 0;
	FSimWriteSplit WriteSplit;
	ECloseRequest CloseRequest = ECloseRequest::None;
};

/** Pretty-prints bytes as hex, for log lines and test failures. */
std::string SimHex(const std::vector<std::uint8_t>& Bytes, std::size_t MaxBytes = 64);
