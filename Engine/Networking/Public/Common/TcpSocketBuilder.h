// FTcpSocketBuilder: configures and creates TCP sockets.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"

class FSocket;

/**
 * Describes a TCP socket and builds it through the platform socket subsystem.
 *
 * Defaults: non-blocking, not bound, not listening, no linger, no address reuse, platform buffer sizes.
 * Each option returns a copy of the builder with the option applied.
 */
class NETWORKING_API FTcpSocketBuilder
{
public:
	explicit FTcpSocketBuilder(const FString& InDescription)
		: Blocking(false)
		, Bound(false)
		, BoundEndpoint(FIPv4Address(0, 0, 0, 0), 0)
		, Description(InDescription)
		, Linger(false)
		, LingerTimeout(0)
		, Listen(false)
		, ListenBacklog(1)
		, ReceiveBufferSize(0)
		, Reusable(false)
		, SendBufferSize(0)
	{
	}

	FTcpSocketBuilder AsBlocking() { Blocking = true; return *this; }
	FTcpSocketBuilder AsNonBlocking() { Blocking = false; return *this; }

	/** SO_REUSEADDR: a listener can rebind a port that still has connections in TIME_WAIT. */
	FTcpSocketBuilder AsReusable() { Reusable = true; return *this; }

	FTcpSocketBuilder BoundToAddress(const FIPv4Address& Address)
	{
		BoundEndpoint = FIPv4Endpoint(Address, BoundEndpoint.Port);
		Bound = true;
		return *this;
	}

	FTcpSocketBuilder BoundToEndpoint(const FIPv4Endpoint& Endpoint)
	{
		BoundEndpoint = Endpoint;
		Bound = true;
		return *this;
	}

	FTcpSocketBuilder BoundToPort(int32 Port)
	{
		BoundEndpoint = FIPv4Endpoint(BoundEndpoint.Address, uint16(Port));
		Bound = true;
		return *this;
	}

	/** Lingers on close up to Timeout seconds so queued data can still go out. */
	FTcpSocketBuilder Lingering(int32 Timeout)
	{
		Linger = true;
		LingerTimeout = Timeout;
		return *this;
	}

	FTcpSocketBuilder Listening(int32 MaxBacklog)
	{
		Listen = true;
		ListenBacklog = MaxBacklog;
		return *this;
	}

	FTcpSocketBuilder WithReceiveBufferSize(int32 SizeInBytes) { ReceiveBufferSize = SizeInBytes; return *this; }
	FTcpSocketBuilder WithSendBufferSize(int32 SizeInBytes) { SendBufferSize = SizeInBytes; return *this; }

	operator FSocket*() const { return Build(); }

	/**
	 * Creates the socket and applies the options. Returns nullptr, after a LogSockets warning naming the
	 * failed step, when any step fails; the partly made socket is destroyed. The platform may clamp buffer
	 * sizes; that is not a failure.
	 */
	FSocket* Build() const;

private:
	bool Blocking;
	bool Bound;
	FIPv4Endpoint BoundEndpoint;
	FString Description;
	bool Linger;
	int32 LingerTimeout;
	bool Listen;
	int32 ListenBacklog;
	int32 ReceiveBufferSize;
	bool Reusable;
	int32 SendBufferSize;
};
