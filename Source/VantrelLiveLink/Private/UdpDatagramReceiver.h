// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Templates/Function.h"

#include <atomic>

class FInternetAddr;
class FSocket;

// A UDP socket that receives datagrams on a local endpoint, joining the endpoint's multicast group when
// its address is one. Built on the game thread, read by the source's receive thread. Owns its socket;
// the destructor closes and destroys it.
class FUdpDatagramReceiver
{
public:
	// Waits inside ReceivePending end early once bInStopping is set.
	FUdpDatagramReceiver(const FIPv4Endpoint& InEndpoint, const std::atomic<bool>& bInStopping);
	~FUdpDatagramReceiver();

	FUdpDatagramReceiver(const FUdpDatagramReceiver&) = delete;
	FUdpDatagramReceiver& operator=(const FUdpDatagramReceiver&) = delete;

	// Builds the socket: for a group (224.0.0.0 to 239.255.255.255), bound to the any address and the
	// endpoint's port and joined to the group on the any interface, with multicast loopback and a
	// time-to-live of 2; otherwise bound to the endpoint itself. Non-blocking, reusable, with a receive
	// buffer of InReceiveBufferSize. False when the platform gives no datagram socket.
	bool Build(const TCHAR* InSocketDescription, int32 InReceiveBufferSize);

	// Receive thread: waits up to InWaitTime for a datagram, then reads every datagram waiting, each into
	// a buffer of InReceiveBufferSize, and hands each non-empty one to OnDatagram. An empty datagram is read
	// and skipped, so it never keeps the socket readable with nothing behind it. Returns the count handed on.
	int32 ReceivePending(FTimespan InWaitTime, TFunctionRef<void(const uint8* Data, int32 Num)> OnDatagram);

	const FIPv4Endpoint& GetEndpoint() const { return Endpoint; }

private:
	// The local endpoint, or the multicast group and port.
	const FIPv4Endpoint Endpoint;

	// The owning source's stop flag: the read loop watches it.
	const std::atomic<bool>& bStopping;

	// Null when it could not be built.
	FSocket* Socket = nullptr;

	// Where each datagram lands before OnDatagram sees it.
	TArray<uint8> RecvBuffer;

	// Receives each datagram's sender, which nothing reads.
	TSharedPtr<FInternetAddr> Sender;
};
