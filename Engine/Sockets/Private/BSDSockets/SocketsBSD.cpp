#include "BSDSockets/SocketsBSD.h"

#include "BSDSockets/IPAddressBSD.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace
{
	/**
	 * Empty datagrams HasPendingData drops in one call. They carry nothing a reader could use, but they keep
	 * the socket readable; the cap keeps a flood of them from holding the caller.
	 */
	constexpr int32 MaxEmptyDatagramsDroppedPerCall = 64;

	int64 MonotonicTicks()
	{
		timespec Now{};
		clock_gettime(CLOCK_MONOTONIC, &Now);
		return int64(Now.tv_sec) * ETimespan::TicksPerSecond + int64(Now.tv_nsec) / ETimespan::NanosecondsPerTick;
	}

	/** Errors after which a stream connection is unusable. */
	bool IsConnectionLostError(int Error)
	{
		switch (Error)
		{
		case ECONNRESET:
		case ECONNREFUSED:
		case ECONNABORTED:
		case EPIPE:
		case ETIMEDOUT:
		case EHOSTUNREACH:
		case ENETUNREACH:
		case ENETDOWN:
		case EHOSTDOWN:
			return true;
		default:
			return false;
		}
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

FSocketBSD::FSocketBSD(int InDescriptor, ESocketType InSocketType, const FString& InSocketDescription, EStreamState InitialState)
	: FSocket(InSocketType, InSocketDescription)
	, Descriptor(InDescriptor)
	, StreamState(InitialState)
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
	const int Result = connect(Descriptor, reinterpret_cast<const sockaddr*>(&SockAddr), sizeof(SockAddr));
	if (SocketType != SOCKTYPE_Streaming)
	{
		return Result == 0;
	}

	if (Result == 0)
	{
		StreamState.store(EStreamState::Connected);
		return true;
	}

	const int Error = errno;
	// A non-blocking connect (or one a signal interrupted) carries on in the kernel.
	if (Error == EINPROGRESS || Error == EINTR || Error == EALREADY)
	{
		StreamState.store(EStreamState::Connecting);
		return true;
	}
	if (Error == EISCONN)
	{
		StreamState.store(EStreamState::Connected);
		return true;
	}
	StreamState.store(EStreamState::Failed);
	errno = Error;
	return false;
}

bool FSocketBSD::Listen(int32 MaxBacklog)
{
	if (listen(Descriptor, MaxBacklog) != 0)
	{
		return false;
	}
	StreamState.store(EStreamState::Listening);
	return true;
}

bool FSocketBSD::WaitForPendingConnection(bool& bHasPendingConnection, const FTimespan& WaitTime)
{
	bHasPendingConnection = false;
	const int Events = PollFor(POLLIN, WaitTime);
	if (Events < 0 || (Events & (POLLERR | POLLNVAL)) != 0)
	{
		return false;
	}
	bHasPendingConnection = (Events & POLLIN) != 0;
	return true;
}

bool FSocketBSD::HasPendingData(uint32& PendingDataSize)
{
	PendingDataSize = 0;
	for (int32 Dropped = 0; ; ++Dropped)
	{
		int Available = 0;
		if (ioctl(Descriptor, FIONREAD, &Available) != 0)
		{
			return false;
		}
		if (Available > 0)
		{
			PendingDataSize = uint32(Available);
			return true;
		}
		if (SocketType != SOCKTYPE_Datagram || Dropped >= MaxEmptyDatagramsDroppedPerCall)
		{
			return false;
		}

		// FIONREAD reports 0 for an empty datagram at the head of the queue, which would leave a reader that
		// waits for readability and then asks for pending data spinning forever. Peek at the head's real size
		// (a racing arrival goes behind it) and drop it only when it is empty.
		const ssize_t HeadSize = recv(Descriptor, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
		if (HeadSize > 0)
		{
			PendingDataSize = uint32(HeadSize);
			return true;
		}
		if (HeadSize < 0 || recv(Descriptor, nullptr, 0, MSG_DONTWAIT) < 0)
		{
			return false;
		}
	}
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
	return new FSocketBSD(NewDescriptor, SOCKTYPE_Streaming, InSocketDescription, EStreamState::Connected);
}

bool FSocketBSD::SendTo(const uint8* Data, int32 Count, int32& BytesSent, const FInternetAddr& Destination)
{
	BytesSent = 0;
	if (Count < 0)
	{
		errno = EINVAL;
		return false;
	}
	const sockaddr_in SockAddr = FInternetAddrBSD::ToSockAddr(Destination);
	const ssize_t Result = sendto(Descriptor, Data, size_t(Count), MSG_NOSIGNAL,
		reinterpret_cast<const sockaddr*>(&SockAddr), sizeof(SockAddr));
	if (Result < 0)
	{
		NoteConnectionLost();
		return false;
	}
	BytesSent = int32(Result);
	return true;
}

bool FSocketBSD::Send(const uint8* Data, int32 Count, int32& BytesSent)
{
	BytesSent = 0;
	if (Count < 0)
	{
		errno = EINVAL;
		return false;
	}
	// MSG_NOSIGNAL: a peer that has gone away gives EPIPE here instead of killing the process.
	const ssize_t Result = send(Descriptor, Data, size_t(Count), MSG_NOSIGNAL);
	if (Result < 0)
	{
		NoteConnectionLost();
		return false;
	}
	BytesSent = int32(Result);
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
		NoteConnectionLost();
		return false;
	}
	if (Result == 0 && SocketType == SOCKTYPE_Streaming && BufferSize > 0)
	{
		// The peer closed the connection.
		StreamState.store(EStreamState::Failed);
		errno = ECONNRESET;
		return false;
	}
	if (SourceAddrLength >= socklen_t(sizeof(SourceAddr)) && SourceAddr.sin_family == AF_INET)
	{
		FInternetAddrBSD::FromSockAddr(SourceAddr, Source);
	}
	BytesRead = int32(Result);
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
		NoteConnectionLost();
		return false;
	}
	if (Result == 0 && SocketType == SOCKTYPE_Streaming && BufferSize > 0)
	{
		// The peer closed the connection.
		StreamState.store(EStreamState::Failed);
		errno = ECONNRESET;
		return false;
	}
	BytesRead = int32(Result);
	return true;
}

bool FSocketBSD::Wait(ESocketWaitConditions::Type Condition, FTimespan WaitTime)
{
	short Events = POLLIN;
	switch (Condition)
	{
	case ESocketWaitConditions::WaitForRead: Events = POLLIN; break;
	case ESocketWaitConditions::WaitForWrite: Events = POLLOUT; break;
	case ESocketWaitConditions::WaitForReadOrWrite: Events = POLLIN | POLLOUT; break;
	}
	// An error or hang-up counts: the next read or write returns at once and reports it.
	const int Revents = PollFor(Events, WaitTime);
	return Revents > 0 && (Revents & (Events | POLLERR | POLLHUP)) != 0;
}

ESocketConnectionState FSocketBSD::GetConnectionState()
{
	if (Descriptor < 0)
	{
		return SCS_ConnectionError;
	}

	if (SocketType != SOCKTYPE_Streaming)
	{
		int Error = 0;
		socklen_t ErrorLength = sizeof(Error);
		const bool bQueried = getsockopt(Descriptor, SOL_SOCKET, SO_ERROR, &Error, &ErrorLength) == 0;
		return (bQueried && Error == 0) ? SCS_Connected : SCS_ConnectionError;
	}

	if (StreamState.load() == EStreamState::Connecting)
	{
		ResolvePendingConnect();
	}

	switch (StreamState.load())
	{
	case EStreamState::Unconnected:
	case EStreamState::Listening:
	case EStreamState::Connecting:
		return SCS_NotConnected;
	case EStreamState::Failed:
		return SCS_ConnectionError;
	case EStreamState::Connected:
		break;
	}

	pollfd Poll{Descriptor, short(POLLIN | POLLRDHUP), 0};
	if (poll(&Poll, 1, 0) < 0)
	{
		return SCS_ConnectionError;
	}
	bool bLost = (Poll.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
	if (!bLost && (Poll.revents & POLLRDHUP) != 0)
	{
		// The peer has closed its side. Bytes it sent before closing still count as a live connection, so a
		// reader that polls the state drains them before it sees the error.
		int Available = 0;
		bLost = ioctl(Descriptor, FIONREAD, &Available) != 0 || Available == 0;
	}
	if (bLost)
	{
		StreamState.store(EStreamState::Failed);
		return SCS_ConnectionError;
	}
	return SCS_Connected;
}

void FSocketBSD::ResolvePendingConnect()
{
	pollfd Poll{Descriptor, POLLOUT, 0};
	if (poll(&Poll, 1, 0) <= 0)
	{
		return;
	}

	int Error = 0;
	socklen_t ErrorLength = sizeof(Error);
	if (getsockopt(Descriptor, SOL_SOCKET, SO_ERROR, &Error, &ErrorLength) != 0)
	{
		Error = errno;
	}
	EStreamState Expected = EStreamState::Connecting;
	const bool bFailed = Error != 0 || (Poll.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
	StreamState.compare_exchange_strong(Expected, bFailed ? EStreamState::Failed : EStreamState::Connected);
}

void FSocketBSD::NoteConnectionLost()
{
	const int Error = errno;
	if (SocketType == SOCKTYPE_Streaming && IsConnectionLostError(Error))
	{
		StreamState.store(EStreamState::Failed);
	}
	errno = Error;
}

int FSocketBSD::PollFor(short Events, FTimespan WaitTime) const
{
	if (Descriptor < 0)
	{
		// poll() skips negative descriptors and would sleep out the whole wait.
		errno = EBADF;
		return -1;
	}

	const int64 WaitTicks = WaitTime.GetTicks() > 0 ? WaitTime.GetTicks() : 0;
	const int64 Start = MonotonicTicks();
	const int64 Deadline = WaitTicks > ETimespan::MaxTicks - Start ? ETimespan::MaxTicks : Start + WaitTicks;

	pollfd Poll{Descriptor, Events, 0};
	int64 Remaining = WaitTicks;
	for (;;)
	{
		timespec Timeout{};
		Timeout.tv_sec = time_t(Remaining / ETimespan::TicksPerSecond);
		Timeout.tv_nsec = long((Remaining % ETimespan::TicksPerSecond) * ETimespan::NanosecondsPerTick);

		const int Result = ppoll(&Poll, 1, &Timeout, nullptr);
		if (Result > 0)
		{
			return Poll.revents;
		}
		if (Result == 0)
		{
			return 0;
		}
		if (errno != EINTR)
		{
			return -1;
		}
		Remaining = Deadline - MonotonicTicks();
		if (Remaining <= 0)
		{
			return 0;
		}
	}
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
	return SetIntOption(IPPROTO_IP, IP_RECVERR, bUseErrorQueue ? 1 : 0);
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
