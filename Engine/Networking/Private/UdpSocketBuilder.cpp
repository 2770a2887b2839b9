#include "Common/UdpSocketBuilder.h"

#include "CoreGlobals.h"
#include "IPAddress.h"
#include "Misc/OutputDeviceRedirector.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

// The steps, their order and their log lines are the engine's: its builder writes to GLog, with no
// category, and stops at the first step that fails.
FSocket* FUdpSocketBuilder::Build() const
{
	ISocketSubsystem* SocketSubsystem = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	if (SocketSubsystem == nullptr)
	{
		GLog->Log(TEXT("FUdpSocketBuilder: Failed to load socket subsystem"));
		return nullptr;
	}

	FSocket* Socket = SocketSubsystem->CreateSocket(FName(TEXT("DGram")), Description);
	if (Socket == nullptr)
	{
		GLog->Log(FString::Printf(TEXT("FUdpSocketBuilder: Failed to create socket %s"), *Description));
		return nullptr;
	}

	// The first failure is logged and skips every later step; its error is kept for the last line.
	bool bError = false;
	ESocketErrors FirstError = SE_NO_ERROR;
	const auto Fail = [&bError, &FirstError, SocketSubsystem](const FString& Line)
	{
		FirstError = SocketSubsystem->GetLastErrorCode();
		GLog->Log(Line);
		bError = true;
	};

	// Short-circuits as the engine's chain of calls does.
	if (!Socket->SetNonBlocking(!Blocking) || !Socket->SetReuseAddr(Reusable) || !Socket->SetBroadcast(AllowBroadcast) || !Socket->SetRecvErr())
	{
		Fail(FString::Printf(TEXT("FUdpSocketBuilder: Failed to configure %s (blocking: %i, reusable: %i, broadcast: %i)"),
			*Description, Blocking ? 1 : 0, Reusable ? 1 : 0, AllowBroadcast ? 1 : 0));
	}

	if (!bError && Bound && !Socket->Bind(*BoundEndpoint.ToInternetAddr()))
	{
		Fail(FString::Printf(TEXT("FUdpSocketBuilder: Failed to bind %s to %s"), *Description, *BoundEndpoint.ToString()));
	}

	if (!bError && (!Socket->SetMulticastLoopback(MulticastLoopback) || !Socket->SetMulticastTtl(MulticastTtl)))
	{
		Fail(FString::Printf(TEXT("FUdpSocketBuilder: Failed to configure multicast for %s (loopback: %i, ttl: %i)"),
			*Description, MulticastLoopback ? 1 : 0, int32(MulticastTtl)));
	}

	for (int32 Index = 0; !bError && Index < JoinedGroups.Num(); ++Index)
	{
		const FGroupMembership& Membership = JoinedGroups[Index];
		const TSharedRef<FInternetAddr> GroupAddr = FIPv4Endpoint(Membership.Group, 0).ToInternetAddr();
		const TSharedRef<FInternetAddr> InterfaceAddr = FIPv4Endpoint(Membership.Interface, 0).ToInternetAddr();
		if (!Socket->JoinMulticastGroup(*GroupAddr, *InterfaceAddr))
		{
			Fail(FString::Printf(TEXT("FUdpSocketBuilder: Failed to subscribe %s to multicast group %s on interface %s"),
				*Description, *Membership.Group.ToString(), *Membership.Interface.ToString()));
		}
	}

	if (!bError && MulticastInterface != FIPv4Address::Any
		&& !Socket->SetMulticastInterface(*FIPv4Endpoint(MulticastInterface, 0).ToInternetAddr()))
	{
		Fail(FString::Printf(TEXT("FUdpSocketBuilder: Failed to set multicast outgoing interface for %s to %s"),
			*Description, *MulticastInterface.ToString()));
	}

	if (bError)
	{
		GLog->Log(FString::Printf(TEXT("FUdpSocketBuilder: Failed to create and initialize socket %s (last error: %i)"),
			*Description, int32(FirstError)));
		SocketSubsystem->DestroySocket(Socket);
		return nullptr;
	}

	// Asked for, never checked: a size the platform refuses or clamps fails nothing.
	int32 GrantedSize = 0;
	if (ReceiveBufferSize > 0)
	{
		Socket->SetReceiveBufferSize(ReceiveBufferSize, GrantedSize);
	}
	if (SendBufferSize > 0)
	{
		Socket->SetSendBufferSize(SendBufferSize, GrantedSize);
	}
	return Socket;
}
