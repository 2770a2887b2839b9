/*
 * A single-client TCP server on the loopback interface that the cameras build on. Start binds and
 * listens, then a server thread polls a wake pipe plus either the listening socket or the one
 * connected client. That thread accepts clients, passes received bytes to OnBytesReceived, runs
 * OnTick at the derived class's interval and carries out close requests. Other threads write under
 * WriteMutex, which also guards the client descriptor, and read counters under StateMutex. Each
 * change calls NotifyStateChanged so WaitFor callers see it, and SetWriteSplit can cut writes into
 * chunks with pauses between them.
 */
#include "SimulatedCameras/SimulatedTcpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace
{
	/** A short queue is plenty: the server serves one client at a time and tests connect one by one. */
	constexpr int ListenBacklog = 8;
	/** One read; the cameras' peers send at most a few hundred bytes at once. */
	constexpr std::size_t ReceiveChunkBytes = 64 * 1024;
	/** A peer that takes no bytes for this long is stuck; the write gives up instead of hanging a test. */
	constexpr int WriteStallTimeoutMs = 2000;
	/** How often a write that waits for a slow peer looks whether the server is stopping. */
	constexpr int WriteStopCheckMs = 100;
	/** How long CloseConnection waits for the server thread to drop the client. */
	constexpr std::chrono::milliseconds CloseWaitTimeout{2000};

	bool MakeLoopbackSocket(std::uint16_t InPort, int& OutFd, std::uint16_t& OutPort)
	{
		// SOCK_CLOEXEC keeps the socket out of any child process started by exec.
		const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		if (Fd < 0)
		{
			return false;
		}
		// Lets a test restart a camera on the port it just used while old connections sit in TIME_WAIT.
		const int One = 1;
		::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &One, sizeof(One));

		sockaddr_in Address{};
		Address.sin_family = AF_INET;
		Address.sin_port = htons(InPort);
		// Only loopback is bound; port 0 lets the kernel choose, and getsockname reads back the
		// port actually bound.
		Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t Length = sizeof(Address);
		if (::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0
			|| ::getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
		{
			::close(Fd);
			return false;
		}
		OutFd = Fd;
		OutPort = ntohs(Address.sin_port);
		return true;
	}
}

FSimulatedTcpServer::FSimulatedTcpServer() = default;

FSimulatedTcpServer::~FSimulatedTcpServer()
{
	// Derived cameras stop in their own destructors, before their hooks go away; this is the fallback.
	Stop();
}

bool FSimulatedTcpServer::Start(std::uint16_t InPort)
{
	// A second Start on a running server fails and leaves it untouched.
	if (ListenFd >= 0)
	{
		return false;
	}
	std::uint16_t BoundPort = 0;
	if (!MakeLoopbackSocket(InPort, ListenFd, BoundPort))
	{
		return false;
	}
	// The pipe is nonblocking, so WakeServerThread never blocks and the drain loop ends once the
	// pipe is empty.
	if (::listen(ListenFd, ListenBacklog) != 0 || ::pipe2(WakeFds, O_NONBLOCK | O_CLOEXEC) != 0)
	{
		::close(ListenFd);
		ListenFd = -1;
		return false;
	}
	{
		std::lock_guard Lock(StateMutex);
		Port = BoundPort;
	}
	// Cleared before the thread starts, so a server stopped earlier can run again.
	bStopping = false;
	ServerThread = std::thread([this] { ThreadMain(); });
	return true;
}

// Binds but neither listens nor starts a thread, so the port is taken yet connections to it are
// refused.
bool FSimulatedTcpServer::StartRefusing(std::uint16_t InPort)
{
	if (ListenFd >= 0)
	{
		return false;
	}
	std::uint16_t BoundPort = 0;
	if (!MakeLoopbackSocket(InPort, ListenFd, BoundPort))
	{
		return false;
	}
	std::lock_guard Lock(StateMutex);
	Port = BoundPort;
	return true;
}

void FSimulatedTcpServer::Stop()
{
	// Only joins when a thread runs; after StartRefusing, just the socket is closed.
	if (ServerThread.joinable())
	{
		bStopping = true;
		WakeServerThread();
		ServerThread.join();
	}
	// Closing after the join means the thread never polls a closed descriptor. Each descriptor is
	// reset to -1, so Stop can run again.
	for (int* Fd : {&ListenFd, &WakeFds[0], &WakeFds[1]})
	{
		if (*Fd >= 0)
		{
			::close(*Fd);
			*Fd = -1;
		}
	}
}

std::uint16_t FSimulatedTcpServer::GetPort() const
{
	std::lock_guard Lock(StateMutex);
	return Port;
}

bool FSimulatedTcpServer::IsClientConnected() const
{
	std::lock_guard Lock(StateMutex);
	return bClientConnected;
}

int FSimulatedTcpServer::GetConnectionCount() const
{
	std::lock_guard Lock(StateMutex);
	return ConnectionCount;
}

int FSimulatedTcpServer::GetDisconnectCount() const
{
	std::lock_guard Lock(StateMutex);
	return DisconnectCount;
}

void FSimulatedTcpServer::SetWriteSplit(const FSimWriteSplit& InSplit)
{
	std::lock_guard Lock(StateMutex);
	WriteSplit = InSplit;
}

bool FSimulatedTcpServer::SendRaw(const std::vector<std::uint8_t>& Bytes)
{
	// Sent as one buffer, honouring the current write split.
	return WriteBuffers({Bytes}, false);
}

bool FSimulatedTcpServer::SendRawWaiting(const std::vector<std::uint8_t>& Bytes)
{
	bool bOk = false;
	{
		std::lock_guard WriteLock(WriteMutex);
		// Ignores the write split and has no stall timeout, so large floods finish even on a slow
		// peer.
		bOk = WriteLocked(Bytes.data(), Bytes.size(), FSimWriteSplit{}, true);
	}
	NotifyStateChanged();
	return bOk;
}

bool FSimulatedTcpServer::CloseConnection(bool bAbort)
{
	int Target = 0;
	{
		std::lock_guard Lock(StateMutex);
		if (!bClientConnected)
		{
			// With no client there is nothing to close, and success is reported.
			return true;
		}
		CloseRequest = bAbort ? ECloseRequest::Abort : ECloseRequest::Graceful;
		// The wait target is the connection count at request time: closing the third connection
		// waits for the third disconnect.
		Target = ConnectionCount;
	}
	WakeServerThread();
	// False if the thread did not drop the client within CloseWaitTimeout.
	return WaitFor([this, Target] { return GetDisconnectCount() >= Target; }, CloseWaitTimeout);
}

std::uint64_t FSimulatedTcpServer::GetWriteCount() const
{
	std::lock_guard Lock(StateMutex);
	return WriteCount;
}

std::uint64_t FSimulatedTcpServer::GetBytesWritten() const
{
	std::lock_guard Lock(StateMutex);
	return BytesWritten;
}

bool FSimulatedTcpServer::WriteBuffers(const std::vector<std::vector<std::uint8_t>>& Buffers, bool bJoin)
{
	FSimWriteSplit Split;
	{
		std::lock_guard Lock(StateMutex);
		// The split is copied under StateMutex, so a change made during the write applies to the
		// next one.
		Split = WriteSplit;
	}
	bool bOk = true;
	{
		std::lock_guard WriteLock(WriteMutex);
		// Joined buffers are split as one stream. Otherwise each buffer is split on its own, and a
		// failed buffer skips the rest.
		if (bJoin)
		{
			std::vector<std::uint8_t> Joined;
			for (const std::vector<std::uint8_t>& Buffer : Buffers)
			{
				Joined.insert(Joined.end(), Buffer.begin(), Buffer.end());
			}
			bOk = WriteLocked(Joined.data(), Joined.size(), Split);
		}
		else
		{
			for (const std::vector<std::uint8_t>& Buffer : Buffers)
			{
				bOk = bOk && WriteLocked(Buffer.data(), Buffer.size(), Split);
			}
		}
	}
	NotifyStateChanged();
	return bOk;
}

void FSimulatedTcpServer::WakeServerThread()
{
	// Before Start or after Stop there is no pipe, and the wake-up is dropped.
	if (WakeFds[1] >= 0)
	{
		const std::uint8_t Byte = 1;
		// A full pipe already holds a pending wake-up, so a failed write loses nothing.
		[[maybe_unused]] const ssize_t Ignored = ::write(WakeFds[1], &Byte, 1);
	}
}

void FSimulatedTcpServer::ThreadMain()
{
	std::chrono::nanoseconds CurrentInterval{0};
	FSimClock::time_point NextTick = FSimClock::time_point::max();

	while (!bStopping)
	{
		// Polls the client when one is connected, else the listener, so a second client waits in
		// the backlog until the first leaves.
		const int PolledFd = ClientFd >= 0 ? ClientFd : ListenFd;
		pollfd Fds[2] = {{WakeFds[0], POLLIN, 0}, {PolledFd, POLLIN, 0}};

		// Ticks run only while a client is connected; a changed interval restarts the schedule.
		const std::chrono::nanoseconds Interval = ClientFd >= 0 ? GetTickInterval() : std::chrono::nanoseconds{0};
		if (Interval != CurrentInterval)
		{
			CurrentInterval = Interval;
			// Switching from 0 to a 20 ms interval puts the first tick 20 ms from now.
			NextTick = Interval.count() > 0 ? FSimClock::now() + Interval : FSimClock::time_point::max();
		}
		timespec Timeout{};
		timespec* TimeoutPtr = nullptr;
		if (CurrentInterval.count() > 0)
		{
			// A tick already due gives a zero timeout, so ppoll returns at once.
			const std::chrono::nanoseconds Left = std::max(std::chrono::nanoseconds{0}, NextTick - FSimClock::now());
			Timeout.tv_sec = static_cast<time_t>(Left.count() / 1000000000);
			Timeout.tv_nsec = static_cast<long>(Left.count() % 1000000000);
			TimeoutPtr = &Timeout;
		}

		// A null timeout blocks until a socket or wake-up is ready; an interrupted poll just
		// loops.
		if (::ppoll(Fds, 2, TimeoutPtr, nullptr) < 0 && errno != EINTR)
		{
			break;
		}
		if (Fds[0].revents & POLLIN)
		{
			std::uint8_t Drain[64];
			// Drains every pending wake byte, so one round handles many wake-ups.
			while (::read(WakeFds[0], Drain, sizeof(Drain)) > 0)
			{
			}
		}
		if (bStopping)
		{
			break;
		}

		ECloseRequest Request = ECloseRequest::None;
		{
			std::lock_guard Lock(StateMutex);
			// The swap takes the request and resets it to None in one step.
			std::swap(Request, CloseRequest);
		}
		if (Request != ECloseRequest::None && ClientFd >= 0)
		{
			CloseClient(Request == ECloseRequest::Abort);
		}

		// The second check skips events for a descriptor that a close above has already replaced.
		if (Fds[1].revents != 0 && PolledFd == (ClientFd >= 0 ? ClientFd : ListenFd))
		{
			if (ClientFd >= 0)
			{
				if (!ReceiveFromClient())
				{
					CloseClient(false);
				}
			}
			else
			{
				AcceptClient();
			}
		}

		if (ClientFd >= 0 && CurrentInterval.count() > 0 && FSimClock::now() >= NextTick)
		{
			OnTick();
			// With a 20 ms interval and a tick due at 100 ms, the next is due at 120. If OnTick
			// returns at 150, 120 <= 150, so it moves to 170.
			NextTick += CurrentInterval;
			// After a stall, carry on at the rate rather than firing the missed ticks in a burst.
			const FSimClock::time_point Now = FSimClock::now();
			if (NextTick <= Now)
			{
				NextTick = Now + CurrentInterval;
			}
		}
	}

	// A client still connected at stop gets an orderly close and the disconnect hook.
	if (ClientFd >= 0)
	{
		CloseClient(false);
	}
}

void FSimulatedTcpServer::AcceptClient()
{
	sockaddr_in PeerAddress{};
	socklen_t Length = sizeof(PeerAddress);
	// The nonblocking client socket makes a writer on a full buffer wait in SendAllOnFd's poll,
	// not inside send.
	const int Fd = ::accept4(ListenFd, reinterpret_cast<sockaddr*>(&PeerAddress), &Length, SOCK_NONBLOCK | SOCK_CLOEXEC);
	if (Fd < 0)
	{
		return;
	}
	// Each write leaves at once, so small chunks reach the peer as separate segments.
	const int One = 1;
	::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof(One));
	{
		std::lock_guard WriteLock(WriteMutex);
		// Set under WriteMutex, so a writer holding it never uses a descriptor while it is being
		// replaced.
		ClientFd = Fd;
	}
	{
		std::lock_guard Lock(StateMutex);
		bClientConnected = true;
		++ConnectionCount;
		// A close requested before this client existed is discarded.
		CloseRequest = ECloseRequest::None;
	}
	NotifyStateChanged();
	Log("client connected from port " + std::to_string(ntohs(PeerAddress.sin_port)));
	OnClientConnected();
}

void FSimulatedTcpServer::CloseClient(bool bAbort)
{
	{
		std::lock_guard WriteLock(WriteMutex);
		if (bAbort)
		{
			// A zero linger time makes close send a reset instead of a FIN.
			const linger Abort{1, 0};
			::setsockopt(ClientFd, SOL_SOCKET, SO_LINGER, &Abort, sizeof(Abort));
		}
		::close(ClientFd);
		// Reset under WriteMutex, so later writes see no client and fail at once.
		ClientFd = -1;
	}
	{
		std::lock_guard Lock(StateMutex);
		bClientConnected = false;
		++DisconnectCount;
	}
	NotifyStateChanged();
	Log(bAbort ? "connection reset" : "connection closed");
	OnClientDisconnected();
}

bool FSimulatedTcpServer::ReceiveFromClient()
{
	// 64 KiB on the server thread's stack.
	std::uint8_t Buffer[ReceiveChunkBytes];
	const ssize_t Received = ::recv(ClientFd, Buffer, sizeof(Buffer), 0);
	if (Received < 0)
	{
		// Transient errors keep the connection; other errors, and 0 for an orderly shutdown, make
		// the caller close it.
		return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
	}
	if (Received == 0)
	{
		return false;
	}
	return OnBytesReceived(Buffer, static_cast<std::size_t>(Received));
}

bool FSimulatedTcpServer::WriteLocked(const std::uint8_t* Data, std::size_t Size, const FSimWriteSplit& Split, bool bWaitForever)
{
	// The caller holds WriteMutex, so ClientFd cannot change during the write.
	const int Fd = ClientFd;
	if (Fd < 0)
	{
		return false;
	}
	// ChunkBytes 0 means no split. 10 bytes with ChunkBytes 4 go out as 4, 4 and 2, each counted
	// as one write.
	const std::size_t Chunk = Split.ChunkBytes == 0 ? Size : Split.ChunkBytes;
	std::size_t Offset = 0;
	while (Offset < Size)
	{
		// A slow split write must not hold up Stop.
		if (bStopping)
		{
			return false;
		}
		const std::size_t Count = std::min(Chunk, Size - Offset);
		if (!SendAllOnFd(Fd, Data + Offset, Count, bWaitForever))
		{
			return false;
		}
		Offset += Count;
		{
			std::lock_guard Lock(StateMutex);
			++WriteCount;
			BytesWritten += Count;
		}
		// No pause after the last chunk.
		if (Offset < Size && Split.PauseBetweenChunks.count() > 0)
		{
			std::this_thread::sleep_for(Split.PauseBetweenChunks);
		}
	}
	return true;
}

bool FSimulatedTcpServer::SendAllOnFd(int Fd, const std::uint8_t* Data, std::size_t Size, bool bWaitForever)
{
	while (Size > 0)
	{
		// MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
		// signal.
		const ssize_t Sent = ::send(Fd, Data, Size, MSG_NOSIGNAL);
		if (Sent > 0)
		{
			Data += Sent;
			Size -= static_cast<std::size_t>(Sent);
			continue;
		}
		if (Sent < 0 && errno == EINTR)
		{
			continue;
		}
		if (Sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
		{
			pollfd WaitWritable{Fd, POLLOUT, 0};
			int Ready = 0;
			// Polls in WriteStopCheckMs steps so Stop is noticed. Without bWaitForever it gives up
			// after 2000 / 100 = 20 steps.
			for (int WaitedMs = 0; Ready == 0 && (bWaitForever || WaitedMs < WriteStallTimeoutMs); WaitedMs += WriteStopCheckMs)
			{
				if (bStopping)
				{
					return false;
				}
				Ready = ::poll(&WaitWritable, 1, WriteStopCheckMs);
			}
			// A poll error or the timeout fails the write. Error or hang-up events count as ready,
			// and the next send reports them.
			if (Ready <= 0)
			{
				return false;
			}
			continue;
		}
		// A send of zero bytes or any other error ends the write.
		return false;
	}
	return true;
}

// Writes up to MaxBytes bytes as two-digit lowercase hex separated by spaces, with " ..." when
// cut: {0x23, 0x24, 0x45} with MaxBytes 2 gives "23 24 ...".
std::string SimHex(const std::vector<std::uint8_t>& Bytes, std::size_t MaxBytes)
{
	std::string Text;
	char Digits[3];
	for (std::size_t Index = 0; Index < Bytes.size() && Index < MaxBytes; ++Index)
	{
		std::snprintf(Digits, sizeof(Digits), "%02x", Bytes[Index]);
		Text += Index == 0 ? "" : " ";
		Text += Digits;
	}
	if (Bytes.size() > MaxBytes)
	{
		Text += " ...";
	}
	return Text;
}
