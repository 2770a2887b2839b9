// FSocket: the platform-independent socket interface.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Misc/Timespan.h"
#include "SocketTypes.h"

class FInternetAddr;

/**
 * A socket made by ISocketSubsystem::CreateSocket (or a socket builder) and released with
 * ISocketSubsystem::DestroySocket.
 *
 * Calls that fail leave the reason in the calling thread's last error (ISocketSubsystem::GetLastErrorCode).
 * Send and SendTo may be called from several threads on one socket at once; other calls belong to one
 * thread at a time.
 */
class SOCKETS_API FSocket
{
public:
	FSocket();
	FSocket(ESocketType InSocketType, const FString& InSocketDescription);
	virtual ~FSocket();

	FSocket(const FSocket&) = delete;
	FSocket& operator=(const FSocket&) = delete;

	/** Closes one or both directions of a connection without releasing the socket. */
	virtual bool Shutdown(ESocketShutdownMode Mode) = 0;

	/** Releases the descriptor; later calls on the socket fail. False when it was already closed. */
	virtual bool Close() = 0;

	virtual bool Bind(const FInternetAddr& Addr) = 0;

	/**
	 * Starts a connection. A non-blocking socket returns true while the attempt is under way: it has
	 * succeeded once the socket is writable (Wait for WaitForWrite), failed once GetConnectionState reports
	 * SCS_ConnectionError. False when the attempt could not be started (a refusal may show either way).
	 */
	virtual bool Connect(const FInternetAddr& Addr) = 0;

	virtual bool Listen(int32 MaxBacklog) = 0;

	/** Waits up to WaitTime for a connection to accept; false when the socket cannot be polled. */
	virtual bool WaitForPendingConnection(bool& bHasPendingConnection, const FTimespan& WaitTime) = 0;

	/**
	 * True when the socket is readable now and holds more than 0 bytes; PendingDataSize is the count (the
	 * next datagram's size for UDP). An empty datagram at the head of the queue, or a stream whose peer has
	 * closed, gives false although the socket is readable.
	 */
	virtual bool HasPendingData(uint32& PendingDataSize) = 0;

	/** Accepts a pending connection; nullptr when there is none (non-blocking) or on error. */
	virtual FSocket* Accept(const FString& InSocketDescription) = 0;
	virtual FSocket* Accept(FInternetAddr& OutAddr, const FString& InSocketDescription) = 0;

	virtual bool SendTo(const uint8* Data, int32 Count, int32& BytesSent, const FInternetAddr& Destination) = 0;

	/**
	 * Sends on a connected socket; true with the count the kernel took, which a non-blocking socket may make
	 * fewer than Count. False on any error, would-block included (BytesSent is then -1).
	 */
	virtual bool Send(const uint8* Data, int32 Count, int32& BytesSent) = 0;

	/** As Recv; fills Source with the sender's address. */
	virtual bool RecvFrom(uint8* Data, int32 BufferSize, int32& BytesRead, FInternetAddr& Source,
		ESocketReceiveFlags::Type Flags = ESocketReceiveFlags::None) = 0;

	/**
	 * Reads what is available, up to BufferSize.
	 * Stream sockets: true with BytesRead 0 when nothing is waiting (would block); false when the peer has
	 * closed the connection in order and on every other error. Datagram sockets: true for any datagram,
	 * an empty one included (BytesRead 0); false on any error, would-block included (the subsystem's last
	 * error is then SE_EWOULDBLOCK). Never changes the socket's connection state.
	 */
	virtual bool Recv(uint8* Data, int32 BufferSize, int32& BytesRead,
		ESocketReceiveFlags::Type Flags = ESocketReceiveFlags::None) = 0;

	/**
	 * Blocks up to WaitTime until the condition holds; false when the time ran out or the wait itself
	 * failed (a signal ends it early). Readable means a read would not block: data, the peer's close or a
	 * pending error. WaitForReadOrWrite waits up to WaitTime for reading and then up to WaitTime again for
	 * writing.
	 */
	virtual bool Wait(ESocketWaitConditions::Type Condition, FTimespan WaitTime) = 0;

	/**
	 * A guess, not a record: SCS_ConnectionError when the socket reports a pending error or urgent
	 * (out-of-band) data; otherwise SCS_Connected when there was activity (a read of data, a send) in the
	 * last 5 seconds; otherwise a 1 ms poll for writing and one for reading decide: either yes gives
	 * SCS_Connected, both no SCS_NotConnected, and a poll that failed SCS_ConnectionError. A connection the
	 * peer closed in order still reads as connected, and so does a socket that was never connected.
	 */
	virtual ESocketConnectionState GetConnectionState() = 0;

	virtual void GetAddress(FInternetAddr& OutAddr) = 0;
	virtual bool GetPeerAddress(FInternetAddr& OutAddr) = 0;

	virtual bool SetNonBlocking(bool bIsNonBlocking = true) = 0;
	virtual bool SetBroadcast(bool bAllowBroadcast = true) = 0;
	virtual bool SetNoDelay(bool bIsNoDelay = true) = 0;

	/** Joins a multicast group on the interface the routing table picks. */
	virtual bool JoinMulticastGroup(const FInternetAddr& GroupAddress) = 0;
	virtual bool JoinMulticastGroup(const FInternetAddr& GroupAddress, const FInternetAddr& InterfaceAddress) = 0;
	virtual bool LeaveMulticastGroup(const FInternetAddr& GroupAddress) = 0;
	virtual bool LeaveMulticastGroup(const FInternetAddr& GroupAddress, const FInternetAddr& InterfaceAddress) = 0;

	/** Whether multicast datagrams this socket sends are delivered to sockets on this host too. */
	virtual bool SetMulticastLoopback(bool bLoopback) = 0;
	virtual bool SetMulticastTtl(uint8 TimeToLive) = 0;

	/** The interface multicast datagrams leave from. */
	virtual bool SetMulticastInterface(const FInternetAddr& InterfaceAddress) = 0;

	/** Lets several sockets bind one address and port (SO_REUSEADDR). */
	virtual bool SetReuseAddr(bool bAllowReuse = true) = 0;
	virtual bool SetLinger(bool bShouldLinger = true, int32 Timeout = 0) = 0;

	/** Would queue extended error reports (ICMP); the platform's BSD sockets keep none and return true. */
	virtual bool SetRecvErr(bool bUseErrorQueue = true) = 0;

	/** Asks for a buffer size; NewSize is what the platform granted (it may double or clamp the request). */
	virtual bool SetSendBufferSize(int32 Size, int32& NewSize) = 0;
	virtual bool SetReceiveBufferSize(int32 Size, int32& NewSize) = 0;

	/** The local port, 0 when unbound. */
	virtual int32 GetPortNo() = 0;

	ESocketType GetSocketType() const { return SocketType; }
	FString GetDescription() const { return SocketDescription; }

protected:
	const ESocketType SocketType;
	FString SocketDescription;
};

// Stand-in additions, for the tests: not engine API.
namespace SocketsStandIn
{
	/** How long after the last activity GetConnectionState answers SCS_Connected without polling (5 s). */
	SOCKETS_API FTimespan GetConnectionActivityWindow();

	/** Changes that window for every socket, so that a test can let it lapse without waiting. */
	SOCKETS_API void SetConnectionActivityWindow(FTimespan InWindow);
}
