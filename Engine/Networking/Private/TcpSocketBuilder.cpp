/*
 * Creates a stream socket, then applies the builder's options one at a time: address reuse,
 * linger, buffer sizes, bind, listen and blocking mode. The first failing step goes through
 * FSocketBuildFailure, which logs it with the socket error, destroys the socket and gives nullptr.
 */
#include "Common/TcpSocketBuilder.h"

#include "IPAddress.h"
#include "SocketBuilderFailure.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

FSocket* FTcpSocketBuilder::Build() const
{
	ISocketSubsystem* SocketSubsystem = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	FSocket* Socket = SocketSubsystem->CreateSocket(FName(TEXT("Stream")), Description);
	if (Socket == nullptr)
	{
		// CreateSocket has logged why.
		return nullptr;
	}

	UE::Networking::Private::FSocketBuildFailure Failure(TEXT("FTcpSocketBuilder"), Description, *SocketSubsystem, Socket);
	// Receives the size the platform grants but is never read, so a clamped size fails nothing.
	int32 GrantedSize = 0;

	if (!Socket->SetReuseAddr(Reusable))
	{
		return Failure.Report(TEXT("set address reuse"));
	}
	if (!Socket->SetLinger(Linger, LingerTimeout))
	{
		return Failure.Report(TEXT("set linger"));
	}
	// Buffer sizes go before bind and listen, so accepted connections inherit them and the TCP window
	// scale is chosen with them.
	if (ReceiveBufferSize > 0 && !Socket->SetReceiveBufferSize(ReceiveBufferSize, GrantedSize))
	{
		// The lambda runs only on this failure path, after the error code is read.
		return Failure.Report(TEXT("set receive buffer size"), [this] { return FString::Printf(TEXT("%d"), ReceiveBufferSize); });
	}
	if (SendBufferSize > 0 && !Socket->SetSendBufferSize(SendBufferSize, GrantedSize))
	{
		return Failure.Report(TEXT("set send buffer size"), [this] { return FString::Printf(TEXT("%d"), SendBufferSize); });
	}
	// Binds only when a BoundTo* call set Bound; otherwise no bind is made.
	if (Bound && !Socket->Bind(*BoundEndpoint.ToInternetAddr()))
	{
		return Failure.Report(TEXT("bind to"), [this] { return BoundEndpoint.ToString(); });
	}
	if (Listen && !Socket->Listen(ListenBacklog))
	{
		return Failure.Report(TEXT("listen"));
	}
	// SetNonBlocking takes the inverse of Blocking, and this runs last, after bind and listen.
	if (!Socket->SetNonBlocking(!Blocking))
	{
		return Failure.Report(Blocking ? TEXT("set blocking mode") : TEXT("set non-blocking mode"));
	}
	return Socket;
}
