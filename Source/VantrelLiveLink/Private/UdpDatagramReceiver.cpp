// Copyright Vantrel. All Rights Reserved.

#include "UdpDatagramReceiver.h"

#include "Common/UdpSocketBuilder.h"
#include "IPAddress.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

namespace UdpDatagramReceiverPrivate
{
	// Hops a group member's own datagrams may take; it sends none, but the group socket carries the value.
	constexpr uint8 MulticastTimeToLive = 2;
}

FUdpDatagramReceiver::FUdpDatagramReceiver(const FIPv4Endpoint& InEndpoint, const std::atomic<bool>& bInStopping)
	: Endpoint(InEndpoint)
	, bStopping(bInStopping)
{
}

FUdpDatagramReceiver::~FUdpDatagramReceiver()
{
	if (Socket != nullptr)
	{
		Socket->Close();
		ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->DestroySocket(Socket);
		Socket = nullptr;
	}
}

bool FUdpDatagramReceiver::Build(const TCHAR* InSocketDescription, int32 InReceiveBufferSize)
{
	using namespace UdpDatagramReceiverPrivate;

	check(Socket == nullptr);
	FUdpSocketBuilder Builder(InSocketDescription);
	Builder.AsNonBlocking().AsReusable().WithReceiveBufferSize(InReceiveBufferSize);
	if (Endpoint.Address.IsMulticastAddress())
	{
		// Joining binds nothing: the socket takes the group's port on every address, the group by membership.
		Builder.BoundToAddress(FIPv4Address::Any)
			.BoundToPort(Endpoint.Port)
			.JoinedToGroup(Endpoint.Address, FIPv4Address::Any)
			.WithMulticastLoopback()
			.WithMulticastTtl(MulticastTimeToLive);
	}
	else
	{
		Builder.BoundToEndpoint(Endpoint);
	}
	Socket = Builder.Build();

	if (Socket != nullptr && Socket->GetSocketType() != SOCKTYPE_Datagram)
	{
		Socket->Close();
		ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->DestroySocket(Socket);
		Socket = nullptr;
	}
	if (Socket == nullptr)
	{
		return false;
	}
	RecvBuffer.SetNumUninitialized(InReceiveBufferSize);
	Sender = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->CreateInternetAddr();
	return true;
}

int32 FUdpDatagramReceiver::ReceivePending(FTimespan InWaitTime, TFunctionRef<void(const uint8* Data, int32 Num)> OnDatagram)
{
	if (Socket == nullptr || !Socket->Wait(ESocketWaitConditions::WaitForRead, InWaitTime))
	{
		return 0;
	}

	// Read until a read fails: nothing left (would block) or an error. Not "while HasPendingData": that
	// says no for an empty datagram at the head of the queue, which would then never be read, and the
	// socket would stay readable for ever with every datagram behind it stuck.
	int32 NumHandedOn = 0;
	int32 BytesRead = 0;
	while (!bStopping.load() && Socket->RecvFrom(RecvBuffer.GetData(), RecvBuffer.Num(), BytesRead, *Sender))
	{
		if (BytesRead > 0)
		{
			OnDatagram(RecvBuffer.GetData(), BytesRead);
			++NumHandedOn;
		}
	}
	return NumHandedOn;
}
