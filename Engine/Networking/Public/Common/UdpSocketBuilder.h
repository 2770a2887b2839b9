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
 * Defaults: non-blocking, bound to 0.0.0.0 port 0 (the socket is always bound, so it can receive at once),
 * no address reuse, no broadcast, no groups, multicast loopback off, multicast TTL 1, platform buffer sizes.
 */
class NETWORKING_API FUdpSocketBuilder
{
public:
	explicit FUdpSocketBuilder(const FString& InDescription)
		: AllowBroadcast(false)
		, Blocking(false)
		, BoundEndpoint(FIPv4Address(0, 0, 0, 0), 0)
		, Description(InDescription)
		, MulticastInterface(FIPv4Address(0, 0, 0, 0))
		, bMulticastInterfaceSet(false)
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

	FUdpSocketBuilder& BoundToAddress(const FIPv4Address& Address)
	{
		BoundEndpoint = FIPv4Endpoint(Address, BoundEndpoint.Port);
		return *this;
	}

	FUdpSocketBuilder& BoundToEndpoint(const FIPv4Endpoint& Endpoint)
	{
		BoundEndpoint = Endpoint;
		return *this;
	}

	FUdpSocketBuilder& BoundToPort(uint16 Port)
	{
		BoundEndpoint = FIPv4Endpoint(BoundEndpoint.Address, Port);
		return *this;
	}

	/** Joins GroupAddress on the interface the routing table picks for it. */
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

	/** The interface multicast datagrams leave from. */
	FUdpSocketBuilder& WithMulticastInterface(const FIPv4Address& InterfaceAddress)
	{
		MulticastInterface = InterfaceAddress;
		bMulticastInterfaceSet = true;
		return *this;
	}

	FUdpSocketBuilder& WithBroadcast() { AllowBroadcast = true; return *this; }
	FUdpSocketBuilder& WithReceiveBufferSize(int32 SizeInBytes) { ReceiveBufferSize = SizeInBytes; return *this; }
	FUdpSocketBuilder& WithSendBufferSize(int32 SizeInBytes) { SendBufferSize = SizeInBytes; return *this; }

	operator FSocket*() const { return Build(); }

	/**
	 * Creates the socket, applies the options, binds it and joins the groups. Returns nullptr, after a
	 * LogSockets warning naming the failed step, when any step fails; the partly made socket is destroyed.
	 * The platform may clamp buffer sizes; that is not a failure.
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
	FIPv4Endpoint BoundEndpoint;
	FString Description;
	TArray<FGroupMembership> JoinedGroups;
	FIPv4Address MulticastInterface;
	bool bMulticastInterfaceSet;
	bool MulticastLoopback;
	uint8 MulticastTtl;
	int32 ReceiveBufferSize;
	bool Reusable;
	int32 SendBufferSize;
};
