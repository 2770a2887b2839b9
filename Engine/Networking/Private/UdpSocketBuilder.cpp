#include "Common/UdpSocketBuilder.h"

#include "IPAddress.h"
#include "SocketBuilderFailure.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

FSocket* FUdpSocketBuilder::Build() const
{
	ISocketSubsystem* SocketSubsystem = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	FSocket* Socket = SocketSubsystem->CreateSocket(FName(TEXT("DGram")), Description);
	if (Socket == nullptr)
	{
		// CreateSocket has logged why.
		return nullptr;
	}

	UE::Networking::Private::FSocketBuildFailure Failure(TEXT("FUdpSocketBuilder"), Description, *SocketSubsystem, Socket);
	int32 GrantedSize = 0;

	// No SetRecvErr: with the ICMP error queue on, a socket that once sent to a closed port polls readable
	// until the queue is drained with MSG_ERRQUEUE, which no caller does, so its receive loop would spin.
	if (!Socket->SetNonBlocking(!Blocking))
	{
		return Failure.Report(Blocking ? TEXT("set blocking mode") : TEXT("set non-blocking mode"));
	}
	if (!Socket->SetReuseAddr(Reusable))
	{
		return Failure.Report(TEXT("set address reuse"));
	}
	if (!Socket->SetBroadcast(AllowBroadcast))
	{
		return Failure.Report(TEXT("set broadcast"));
	}
	if (ReceiveBufferSize > 0 && !Socket->SetReceiveBufferSize(ReceiveBufferSize, GrantedSize))
	{
		return Failure.Report(TEXT("set receive buffer size"), [this] { return FString::Printf(TEXT("%d"), ReceiveBufferSize); });
	}
	if (SendBufferSize > 0 && !Socket->SetSendBufferSize(SendBufferSize, GrantedSize))
	{
		return Failure.Report(TEXT("set send buffer size"), [this] { return FString::Printf(TEXT("%d"), SendBufferSize); });
	}
	if (!Socket->Bind(*BoundEndpoint.ToInternetAddr()))
	{
		return Failure.Report(TEXT("bind to"), [this] { return BoundEndpoint.ToString(); });
	}
	if (!Socket->SetMulticastLoopback(MulticastLoopback))
	{
		return Failure.Report(TEXT("set multicast loopback"));
	}
	if (!Socket->SetMulticastTtl(MulticastTtl))
	{
		return Failure.Report(TEXT("set multicast TTL"), [this] { return FString::Printf(TEXT("%u"), uint32(MulticastTtl)); });
	}
	if (bMulticastInterfaceSet && !Socket->SetMulticastInterface(*FIPv4Endpoint(MulticastInterface, 0).ToInternetAddr()))
	{
		return Failure.Report(TEXT("set multicast interface"), [this] { return MulticastInterface.ToString(); });
	}
	for (const FGroupMembership& Membership : JoinedGroups)
	{
		const TSharedRef<FInternetAddr> GroupAddr = FIPv4Endpoint(Membership.Group, 0).ToInternetAddr();
		const TSharedRef<FInternetAddr> InterfaceAddr = FIPv4Endpoint(Membership.Interface, 0).ToInternetAddr();
		if (!Socket->JoinMulticastGroup(*GroupAddr, *InterfaceAddr))
		{
			return Failure.Report(TEXT("join multicast group"), [&Membership] {
				return FString::Printf(TEXT("%s on interface %s"), *Membership.Group.ToString(), *Membership.Interface.ToString());
			});
		}
	}
	return Socket;
}
