// FUdpSocketBuilder: configures and creates UDP sockets, unicast or multicast.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"

class FSocket;

/**
 * Describes a UDP socket and builds it through the platform socket subsystem.
 *
 * Defaults: non-blocking, not bound (no BoundTo* call: no bind at all, the system picks a port at the first
 * send), no address reuse, no broadcast, no groups, multicast loopback off, multicast TTL 1, outgoing
 * multicast interface Any, platform buffer sizes. The setters only record; nothing reaches the system
 * before Build().
 */
class NETWORKING_API FUdpSocketBuilder
{
public:
	explicit FUdpSocketBuilder(const FString& InDescription)
		: AllowBroadcast(false)
		, Blocking(false)
		, Bound(false)
		, BoundEndpoint(FIPv4Address(0, 0, 0, 0), 0)
		, Description(InDescription)
		, MulticastInterface(FIPv4Address(0, 0, 0, 0))
		, MulticastLoopback(false)
		, MulticastTtl(1)
		, ReceiveBufferSize(0)
		, Reusable(false)
		, SendBufferSize(0)
	{
	}

	FUdpSocketBuilder& AsBlocking() { Blocking = true; return *this; }
	FUdpSocketBuilder& AsNonBlocking() { Blocking = false; return *this; }

	/** SO_REUSEADDR: several sockets (in this or other processes) may bind the same port. */
	FUdpSocketBuilder& AsReusable() { Reusable = true; return *this; }

	/** Binds to Address, keeping the port set so far (0 unless BoundToPort came first). */
	FUdpSocketBuilder& BoundToAddress(const FIPv4Address& Address)
	{
		BoundEndpoint = FIPv4Endpoint(Address, BoundEndpoint.Port);
		Bound = true;
		return *this;
	}

	FUdpSocketBuilder& BoundToEndpoint(const FIPv4Endpoint& Endpoint)
	{
		BoundEndpoint = Endpoint;
		Bound = true;
		return *this;
	}

	/** Binds to Port, keeping the address set so far (0.0.0.0 unless BoundToAddress came first). */
	FUdpSocketBuilder& BoundToPort(uint16 Port)
	{
		BoundEndpoint = FIPv4Endpoint(BoundEndpoint.Address, Port);
		Bound = true;
		return *this;
	}

	/**
	 * Joins GroupAddress on the any interface (the routing table picks it). Joining binds nothing: the socket
	 * is bound only where a BoundTo* call said.
	 */
	FUdpSocketBuilder& JoinedToGroup(const FIPv4Address& GroupAddress)
	{
		return JoinedToGroup(GroupAddress, FIPv4Address(0, 0, 0, 0));
	}

	FUdpSocketBuilder& JoinedToGroup(const FIPv4Address& GroupAddress, const FIPv4Address& InterfaceAddress)
	{
		JoinedGroups.Add(FGroupMembership{GroupAddress, InterfaceAddress});
		return *this;
	}

	/** Multicast datagrams this socket sends reach sockets on this host too. */
	FUdpSocketBuilder& WithMulticastLoopback() { MulticastLoopback = true; return *this; }

	/** Hops a multicast datagram this socket sends may take; 1 keeps it on the local network. */
	FUdpSocketBuilder& WithMulticastTtl(uint8 TimeToLive) { MulticastTtl = TimeToLive; return *this; }

	/** The interface multicast datagrams leave from; Any (the default) leaves the choice to the system. */
	FUdpSocketBuilder& WithMulticastInterface(const FIPv4Address& InterfaceAddress)
	{
		MulticastInterface = InterfaceAddress;
		return *this;
	}

	FUdpSocketBuilder& WithBroadcast() { AllowBroadcast = true; return *this; }
	FUdpSocketBuilder& WithReceiveBufferSize(int32 SizeInBytes) { ReceiveBufferSize = SizeInBytes; return *this; }
	FUdpSocketBuilder& WithSendBufferSize(int32 SizeInBytes) { SendBufferSize = SizeInBytes; return *this; }

	operator FSocket*() const { return Build(); }

	/**
	 * Creates the socket and, in this order: sets blocking mode, address reuse, broadcast and the error
	 * queue; binds (only when a BoundTo* call was made); sets multicast loopback and TTL (always, group or
	 * not); joins each group; sets the outgoing multicast interface (unless Any); sets the buffer sizes
	 * (only those above 0). A failed step skips every later one: a line goes to GLog (no category), the
	 * partly made socket is destroyed and the result is nullptr. Buffer sizes are asked for and never
	 * checked, so a size the platform refuses or clamps never fails the build.
	 */
	FSocket* Build() const;

private:
	struct FGroupMembership
	{
		FIPv4Address Group;
		FIPv4Address Interface;
	};

	bool AllowBroadcast;
	bool Blocking;
	bool Bound;
	FIPv4Endpoint BoundEndpoint;
	FString Description;
	TArray<FGroupMembership> JoinedGroups;
	FIPv4Address MulticastInterface;
	bool MulticastLoopback;
	uint8 MulticastTtl;
	int32 ReceiveBufferSize;
	bool Reusable;
	int32 SendBufferSize;
};
