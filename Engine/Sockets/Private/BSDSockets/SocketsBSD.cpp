#include "BSDSockets/SocketsBSD.h"

#include "BSDSockets/IPAddressBSD.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace
{
	/** LastActivityTicks of a socket that never carried data: far enough back that any window has lapsed. */
	constexpr int64 NeverActive = std::numeric_limits<int64>::min();

	/** The engine's grace period: 5 seconds after the last activity a socket counts as connected. */
	std::atomic<int64> ConnectionActivityWindowTicks{5 * ETimespan::TicksPerSecond};

	/** How long GetConnectionState polls for readability and for writability once the window has lapsed. */
	const FTimespan ConnectionStatePollTime = FTimespan::FromMilliseconds(1.0);

	int64 MonotonicTicks()
	{
		timespec Now{};
		clock_gettime(CLOCK_MONOTONIC, &Now);
		return int64(Now.tv_sec) * ETimespan::TicksPerSecond + int64(Now.tv_nsec) / ETimespan::NanosecondsPerTick;
	}

	bool IsWouldBlock(int Error)
	{
		return Error == EAGAIN || Error == EWOULDBLOCK;
	}

	int TranslateReceiveFlags(ESocketReceiveFlags::Type Flags)
	{
		int Result = 0;
		if (Flags & ESocketReceiveFlags::Peek)
		{
			Result |= MSG_PEEK;
		}
		if (Flags & ESocketReceiveFlags::WaitAll)
		{
			Result |= MSG_WAITALL;
		}
		return Result;
	}
}

FTimespan SocketsStandIn::GetConnectionActivityWindow()
{
	return FTimespan(ConnectionActivityWindowTicks.load());
}

void SocketsStandIn::SetConnectionActivityWindow(FTimespan InWindow)
{
	ConnectionActivityWindowTicks.store(InWindow.GetTicks() > 0 ? InWindow.GetTicks() : 0);
}

FSocketBSD::FSocketBSD(int InDescriptor, ESocketType InSocketType, const FString& InSocketDescription)
	: FSocket(InSocketType, InSocketDescription)
	, Descriptor(InDescriptor)
	, LastActivityTicks(NeverActive)
{
}

FSocketBSD::~FSocketBSD()
{
	Close();
}

bool FSocketBSD::Shutdown(ESocketShutdownMode Mode)
{
	int How = SHUT_RDWR;
	switch (Mode)
	{
	case ESocketShutdownMode::Read: How = SHUT_RD; break;
	case ESocketShutdownMode::Write: How = SHUT_WR; break;
	case ESocketShutdownMode::ReadWrite: How = SHUT_RDWR; break;
	}
	return shutdown(Descriptor, How) == 0;
}

bool FSocketBSD::Close()
{
	if (Descriptor < 0)
	{
		return false;
	}
	const int Result = close(Descriptor);
	Descriptor = -1;
	return Result == 0;
}

bool FSocketBSD::Bind(const FInternetAddr& Addr)
{
	const sockaddr_in SockAddr = FInternetAddrBSD::ToSockAddr(Addr);
	return bind(Descriptor, reinterpret_cast<const sockaddr*>(&SockAddr), sizeof(SockAddr)) == 0;
}

bool FSocketBSD::Connect(const FInternetAddr& Addr)
{
	const sockaddr_in SockAddr = FInternetAddrBSD::ToSockAddr(Addr);
	if (connect(Descriptor, reinterpret_cast<const sockaddr*>(&SockAddr), sizeof(SockAddr)) == 0)
	{
		return true;
	}
	// Under way on a non-blocking socket: the outcome shows as writability or as a pending error. Anything
	// else, a signal or a second call on a connecting socket included, is a failure to the caller.
	return errno == EINPROGRESS || IsWouldBlock(errno);
}

bool FSocketBSD::Listen(int32 MaxBacklog)
{
	return listen(Descriptor, MaxBacklog) == 0;
}

bool FSocketBSD::WaitForPendingConnection(bool& bHasPendingConnection, const FTimespan& WaitTime)
{
	bHasPendingConnection = false;
	if (HasState(ESocketBSDParam::HasError, FTimespan::Zero()) != ESocketBSDReturn::No)
	{
		return false;
	}
	const ESocketBSDReturn Readable = HasState(ESocketBSDParam::CanRead, WaitTime);
	bHasPendingConnection = Readable == ESocketBSDReturn::Yes;
	return Readable != ESocketBSDReturn::EncounteredError;
}

bool FSocketBSD::HasPendingData(uint32& PendingDataSize)
{
	PendingDataSize = 0;
	if (HasState(ESocketBSDParam::CanRead, FTimespan::Zero()) != ESocketBSDReturn::Yes)
	{
		return false;
	}
	// FIONREAD is what a read would take now: queued bytes of a stream, the size of the next datagram (0 for
	// an empty one, which then hides any datagram behind it until it is read).
	int Available = 0;
	if (ioctl(Descriptor, FIONREAD, &Available) == 0 && Available > 0)
	{
		PendingDataSize = uint32(Available);
	}
	return PendingDataSize > 0;
}

FSocket* FSocketBSD::Accept(const FString& InSocketDescription)
{
	return AcceptInto(nullptr, InSocketDescription);
}

FSocket* FSocketBSD::Accept(FInternetAddr& OutAddr, const FString& InSocketDescription)
{
	return AcceptInto(&OutAddr, InSocketDescription);
}

FSocket* FSocketBSD::AcceptInto(FInternetAddr* OutAddr, const FString& InSocketDescription)
{
	sockaddr_in PeerAddr{};
	socklen_t PeerAddrLength = sizeof(PeerAddr);
	const int NewDescriptor = accept4(Descriptor, reinterpret_cast<sockaddr*>(&PeerAddr), &PeerAddrLength, SOCK_CLOEXEC);
	if (NewDescriptor < 0)
	{
		return nullptr;
	}
	if (OutAddr != nullptr)
	{
		FInternetAddrBSD::FromSockAddr(PeerAddr, *OutAddr);
	}
	return new FSocketBSD(NewDescriptor, SOCKTYPE_Streaming, InSocketDescription);
}

bool FSocketBSD::SendTo(const uint8* Data, int32 Count, int32& BytesSent, const FInternetAddr& Destination)
{
	BytesSent = -1;
	if (Count < 0)
	{
		errno = EINVAL;
		return false;
	}
	const sockaddr_in SockAddr = FInternetAddrBSD::ToSockAddr(Destination);
	const ssize_t Result = sendto(Descriptor, Data, size_t(Count), MSG_NOSIGNAL,
		reinterpret_cast<const sockaddr*>(&SockAddr), sizeof(SockAddr));
	// -1 on an error, would-block included, as the system call gave it.
	BytesSent = int32(Result);
	if (Result < 0)
	{
		return false;
	}
	UpdateActivity();
	return true;
}

bool FSocketBSD::Send(const uint8* Data, int32 Count, int32& BytesSent)
{
	BytesSent = -1;
	if (Count < 0)
	{
		errno = EINVAL;
		return false;
	}
	// MSG_NOSIGNAL: a peer that has gone away gives EPIPE here instead of killing the process.
	const ssize_t Result = send(Descriptor, Data, size_t(Count), MSG_NOSIGNAL);
	BytesSent = int32(Result);
	if (Result < 0)
	{
		return false;
	}
	UpdateActivity();
	return true;
}

bool FSocketBSD::RecvFrom(uint8* Data, int32 BufferSize, int32& BytesRead, FInternetAddr& Source, ESocketReceiveFlags::Type Flags)
{
	BytesRead = 0;
	if (BufferSize < 0)
	{
		errno = EINVAL;
		return false;
	}
	sockaddr_in SourceAddr{};
	socklen_t SourceAddrLength = sizeof(SourceAddr);
	const ssize_t Result = recvfrom(Descriptor, Data, size_t(BufferSize), TranslateReceiveFlags(Flags),
		reinterpret_cast<sockaddr*>(&SourceAddr), &SourceAddrLength);
	if (Result < 0)
	{
		// A stream with nothing waiting is not an error; a datagram socket leaves it to the last error.
		return SocketType == SOCKTYPE_Streaming && IsWouldBlock(errno);
	}
	if (SourceAddrLength >= socklen_t(sizeof(SourceAddr)) && SourceAddr.sin_family == AF_INET)
	{
		FInternetAddrBSD::FromSockAddr(SourceAddr, Source);
	}
	BytesRead = int32(Result);
	if (SocketType == SOCKTYPE_Streaming && Result == 0)
	{
		// The peer closed the connection in order.
		return false;
	}
	UpdateActivity();
	return true;
}

bool FSocketBSD::Recv(uint8* Data, int32 BufferSize, int32& BytesRead, ESocketReceiveFlags::Type Flags)
{
	BytesRead = 0;
	if (BufferSize < 0)
	{
		errno = EINVAL;
		return false;
	}
	const ssize_t Result = recv(Descriptor, Data, size_t(BufferSize), TranslateReceiveFlags(Flags));
	if (Result < 0)
	{
		// A stream with nothing waiting is not an error; a datagram socket leaves it to the last error.
		return SocketType == SOCKTYPE_Streaming && IsWouldBlock(errno);
	}
	BytesRead = int32(Result);
	if (SocketType == SOCKTYPE_Streaming && Result == 0)
	{
		// The peer closed the connection in order.
		return false;
	}
	UpdateActivity();
	return true;
}

bool FSocketBSD::Wait(ESocketWaitConditions::Type Condition, FTimespan WaitTime)
{
	// Each direction is asked in turn, each with the whole wait.
	if (Condition == ESocketWaitConditions::WaitForRead || Condition == ESocketWaitConditions::WaitForReadOrWrite)
	{
		if (HasState(ESocketBSDParam::CanRead, WaitTime) == ESocketBSDReturn::Yes)
		{
			return true;
		}
	}
	if (Condition == ESocketWaitConditions::WaitForWrite || Condition == ESocketWaitConditions::WaitForReadOrWrite)
	{
		if (HasState(ESocketBSDParam::CanWrite, WaitTime) == ESocketBSDReturn::Yes)
		{
			return true;
		}
	}
	return false;
}

ESocketConnectionState FSocketBSD::GetConnectionState()
{
	if (HasState(ESocketBSDParam::HasError, FTimespan::Zero()) != ESocketBSDReturn::No)
	{
		return SCS_ConnectionError;
	}

	const int64 LastActivity = LastActivityTicks.load();
	const int64 Window = ConnectionActivityWindowTicks.load();
	if (LastActivity != NeverActive && MonotonicTicks() - LastActivity <= Window)
	{
		return SCS_Connected;
	}

	const ESocketBSDReturn Writable = HasState(ESocketBSDParam::CanWrite, ConnectionStatePollTime);
	const ESocketBSDReturn Readable = HasState(ESocketBSDParam::CanRead, ConnectionStatePollTime);
	if (Writable == ESocketBSDReturn::Yes || Readable == ESocketBSDReturn::Yes)
	{
		UpdateActivity();
		return SCS_Connected;
	}
	// Not connected only when both probes said no; a probe that failed makes it an error.
	if (Writable == ESocketBSDReturn::No && Readable == ESocketBSDReturn::No)
	{
		return SCS_NotConnected;
	}
	return SCS_ConnectionError;
}

FSocketBSD::ESocketBSDReturn FSocketBSD::HasState(ESocketBSDParam State, FTimespan WaitTime) const
{
	if (Descriptor < 0)
	{
		// poll() skips a negative descriptor and would sleep out the whole wait.
		errno = EBADF;
		return ESocketBSDReturn::EncounteredError;
	}

	pollfd Poll{Descriptor, 0, 0};
	switch (State)
	{
	case ESocketBSDParam::CanRead: Poll.events = POLLIN | POLLRDHUP; break;
	case ESocketBSDParam::CanWrite: Poll.events = POLLOUT; break;
	// Urgent (out-of-band) data counts as an error, as the engine's poll (POLLPRI) and select (exceptfds) do.
	case ESocketBSDParam::HasError: Poll.events = POLLERR | POLLPRI; break;
	}

	const int64 WaitTicks = WaitTime.GetTicks() > 0 ? WaitTime.GetTicks() : 0;
	timespec Timeout{};
	Timeout.tv_sec = time_t(WaitTicks / ETimespan::TicksPerSecond);
	Timeout.tv_nsec = long((WaitTicks % ETimespan::TicksPerSecond) * ETimespan::NanosecondsPerTick);

	const int Result = ppoll(&Poll, 1, &Timeout, nullptr);
	if (Result < 0)
	{
		return ESocketBSDReturn::EncounteredError;
	}
	if (Result == 0)
	{
		return ESocketBSDReturn::No;
	}
	if (State == ESocketBSDParam::HasError)
	{
		// A pending error or urgent data counts here; a hang-up alone (a connection that is over, a socket
		// never connected) is no error.
		return (Poll.revents & (POLLERR | POLLPRI | POLLNVAL)) != 0 ? ESocketBSDReturn::Yes : ESocketBSDReturn::No;
	}
	// Anything reported means the call would not block: data or room, a hang-up, or an error to collect.
	return ESocketBSDReturn::Yes;
}

void FSocketBSD::UpdateActivity()
{
	LastActivityTicks.store(MonotonicTicks());
}

void FSocketBSD::GetAddress(FInternetAddr& OutAddr)
{
	sockaddr_in Local{};
	socklen_t LocalLength = sizeof(Local);
	if (getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Local), &LocalLength) == 0 && Local.sin_family == AF_INET)
	{
		FInternetAddrBSD::FromSockAddr(Local, OutAddr);
	}
}

bool FSocketBSD::GetPeerAddress(FInternetAddr& OutAddr)
{
	sockaddr_in Peer{};
	socklen_t PeerLength = sizeof(Peer);
	if (getpeername(Descriptor, reinterpret_cast<sockaddr*>(&Peer), &PeerLength) != 0 || Peer.sin_family != AF_INET)
	{
		return false;
	}
	FInternetAddrBSD::FromSockAddr(Peer, OutAddr);
	return true;
}

bool FSocketBSD::SetNonBlocking(bool bIsNonBlocking)
{
	const int Flags = fcntl(Descriptor, F_GETFL, 0);
	if (Flags < 0)
	{
		return false;
	}
	const int NewFlags = bIsNonBlocking ? (Flags | O_NONBLOCK) : (Flags & ~O_NONBLOCK);
	return fcntl(Descriptor, F_SETFL, NewFlags) == 0;
}

bool FSocketBSD::SetBroadcast(bool bAllowBroadcast)
{
	return SetIntOption(SOL_SOCKET, SO_BROADCAST, bAllowBroadcast ? 1 : 0);
}

bool FSocketBSD::SetNoDelay(bool bIsNoDelay)
{
	return SocketType == SOCKTYPE_Streaming && SetIntOption(IPPROTO_TCP, TCP_NODELAY, bIsNoDelay ? 1 : 0);
}

bool FSocketBSD::JoinMulticastGroup(const FInternetAddr& GroupAddress)
{
	return ChangeMembership(IP_ADD_MEMBERSHIP, GroupAddress, INADDR_ANY);
}

bool FSocketBSD::JoinMulticastGroup(const FInternetAddr& GroupAddress, const FInternetAddr& InterfaceAddress)
{
	uint32 InterfaceIp = INADDR_ANY;
	InterfaceAddress.GetIp(InterfaceIp);
	return ChangeMembership(IP_ADD_MEMBERSHIP, GroupAddress, InterfaceIp);
}

bool FSocketBSD::LeaveMulticastGroup(const FInternetAddr& GroupAddress)
{
	return ChangeMembership(IP_DROP_MEMBERSHIP, GroupAddress, INADDR_ANY);
}

bool FSocketBSD::LeaveMulticastGroup(const FInternetAddr& GroupAddress, const FInternetAddr& InterfaceAddress)
{
	uint32 InterfaceIp = INADDR_ANY;
	InterfaceAddress.GetIp(InterfaceIp);
	return ChangeMembership(IP_DROP_MEMBERSHIP, GroupAddress, InterfaceIp);
}

bool FSocketBSD::ChangeMembership(int Option, const FInternetAddr& GroupAddress, uint32 InterfaceIp)
{
	uint32 GroupIp = 0;
	GroupAddress.GetIp(GroupIp);

	ip_mreq Request{};
	Request.imr_multiaddr.s_addr = htonl(GroupIp);
	Request.imr_interface.s_addr = htonl(InterfaceIp);
	return setsockopt(Descriptor, IPPROTO_IP, Option, &Request, sizeof(Request)) == 0;
}

bool FSocketBSD::SetMulticastLoopback(bool bLoopback)
{
	const unsigned char Value = bLoopback ? 1 : 0;
	return setsockopt(Descriptor, IPPROTO_IP, IP_MULTICAST_LOOP, &Value, sizeof(Value)) == 0;
}

bool FSocketBSD::SetMulticastTtl(uint8 TimeToLive)
{
	const unsigned char Value = TimeToLive;
	return setsockopt(Descriptor, IPPROTO_IP, IP_MULTICAST_TTL, &Value, sizeof(Value)) == 0;
}

bool FSocketBSD::SetMulticastInterface(const FInternetAddr& InterfaceAddress)
{
	uint32 InterfaceIp = INADDR_ANY;
	InterfaceAddress.GetIp(InterfaceIp);
	in_addr Interface{};
	Interface.s_addr = htonl(InterfaceIp);
	return setsockopt(Descriptor, IPPROTO_IP, IP_MULTICAST_IF, &Interface, sizeof(Interface)) == 0;
}

bool FSocketBSD::SetReuseAddr(bool bAllowReuse)
{
	// SO_REUSEADDR alone: on Linux it lets UDP sockets share a port (every member of a multicast group gets
	// each datagram) and a TCP listener rebind over TIME_WAIT. SO_REUSEPORT is left off, since it would also
	// let two TCP listeners share a port and spread unicast datagrams across sockets.
	return SetIntOption(SOL_SOCKET, SO_REUSEADDR, bAllowReuse ? 1 : 0);
}

bool FSocketBSD::SetLinger(bool bShouldLinger, int32 Timeout)
{
	linger Linger{};
	Linger.l_onoff = bShouldLinger ? 1 : 0;
	Linger.l_linger = Timeout;
	return setsockopt(Descriptor, SOL_SOCKET, SO_LINGER, &Linger, sizeof(Linger)) == 0;
}

bool FSocketBSD::SetRecvErr(bool bUseErrorQueue)
{
	// The engine's BSD sockets (the editor's, on Windows) keep no error queue: nothing to set, and success,
	// so that the UDP builder, which always asks, goes on. With IP_RECVERR on, a socket that once sent to a
	// closed port would also poll readable until the queue were drained with MSG_ERRQUEUE, which no caller does.
	(void)bUseErrorQueue;
	return true;
}

bool FSocketBSD::SetSendBufferSize(int32 Size, int32& NewSize)
{
	const bool bSet = SetIntOption(SOL_SOCKET, SO_SNDBUF, Size);
	socklen_t SizeLength = sizeof(NewSize);
	if (getsockopt(Descriptor, SOL_SOCKET, SO_SNDBUF, &NewSize, &SizeLength) != 0)
	{
		NewSize = 0;
	}
	return bSet;
}

bool FSocketBSD::SetReceiveBufferSize(int32 Size, int32& NewSize)
{
	const bool bSet = SetIntOption(SOL_SOCKET, SO_RCVBUF, Size);
	socklen_t SizeLength = sizeof(NewSize);
	if (getsockopt(Descriptor, SOL_SOCKET, SO_RCVBUF, &NewSize, &SizeLength) != 0)
	{
		NewSize = 0;
	}
	return bSet;
}

int32 FSocketBSD::GetPortNo()
{
	sockaddr_in Local{};
	socklen_t LocalLength = sizeof(Local);
	if (getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Local), &LocalLength) != 0 || Local.sin_family != AF_INET)
	{
		return 0;
	}
	return ntohs(Local.sin_port);
}

bool FSocketBSD::SetIntOption(int Level, int Option, int Value)
{
	return setsockopt(Descriptor, Level, Option, &Value, sizeof(Value)) == 0;
}
