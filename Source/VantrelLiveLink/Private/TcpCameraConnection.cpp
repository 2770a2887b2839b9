// Copyright Vantrel. All Rights Reserved.

#include "TcpCameraConnection.h"

#include "Common/TcpSocketBuilder.h"
#include "HAL/PlatformTime.h"
#include "IPAddress.h"
#include "Misc/ScopeLock.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "VantrelLiveLinkModule.h"

namespace TcpCameraConnectionPrivate
{
	// 1 MiB: the receive buffer, both the socket's and the one each read lands in.
	constexpr int32 ReceiveBufferSize = 0x100000;

	// A camera that has not answered a connect within this time is treated as unreachable.
	constexpr double ConnectTimeoutSeconds = 5.0;

	// A camera that takes no byte of a message for this long is not reading: the send gives up.
	// Short, since the game thread may be the one waiting.
	constexpr double SendStallTimeoutSeconds = 1.0;

	// How long one wait for the socket lasts before the stop flag and the deadline are looked at again.
	const FTimespan PollSlice = FTimespan::FromMilliseconds(50);
}

FTcpCameraConnection::FTcpCameraConnection(const FIPv4Endpoint& InEndpoint, const std::atomic<bool>& bInStopping)
	: Endpoint(InEndpoint)
	, bStopping(bInStopping)
{
}

bool FTcpCameraConnection::Build(const TCHAR* InSocketDescription)
{
	using namespace TcpCameraConnectionPrivate;

	check(Socket == nullptr);
	Socket = FTcpSocketBuilder(InSocketDescription)
		.AsNonBlocking()
		.AsReusable()
		.WithReceiveBufferSize(ReceiveBufferSize)
		.Build();
	if (Socket != nullptr)
	{
		RecvBuffer.SetNumUninitialized(ReceiveBufferSize);
	}
	return Socket != nullptr;
}

FTcpCameraConnection::~FTcpCameraConnection()
{
	if (Socket != nullptr)
	{
		Socket->Close();
		ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->DestroySocket(Socket);
		Socket = nullptr;
	}
}

bool FTcpCameraConnection::Connect()
{
	using namespace TcpCameraConnectionPrivate;

	if (Socket == nullptr || !Socket->Connect(*Endpoint.ToInternetAddr()))
	{
		return false;
	}

	// The attempt runs on its own: it has succeeded once the socket turns writable without an error.
	const double Deadline = FPlatformTime::Seconds() + ConnectTimeoutSeconds;
	while (!bStopping.load() && FPlatformTime::Seconds() < Deadline)
	{
		if (Socket->Wait(ESocketWaitConditions::WaitForWrite, PollSlice))
		{
			return Socket->GetConnectionState() != ESocketConnectionState::SCS_ConnectionError;
		}
		// Where the platform reports a refused attempt as an error only, never as writability
		// (select on Windows), it would otherwise take the whole time limit to notice.
		if (Socket->GetConnectionState() == ESocketConnectionState::SCS_ConnectionError)
		{
			return false;
		}
	}
	return false;
}

ETcpReceiveResult FTcpCameraConnection::ReceiveOnce(FTimespan InWaitTime, int32 InMaxBytes, TFunctionRef<void(const uint8* Data, int32 Num)> OnBytes)
{
	if (Socket == nullptr)
	{
		return ETcpReceiveResult::Closed;
	}
	if (InMaxBytes <= 0)
	{
		return ETcpReceiveResult::Nothing;
	}
	if (!Socket->Wait(ESocketWaitConditions::WaitForRead, InWaitTime))
	{
		return ETcpReceiveResult::Nothing;
	}

	// Readable: bytes, the camera's close or an error. A read that fails is the end of the connection;
	// one that succeeds with nothing was a wake-up without cause.
	int32 BytesRead = 0;
	if (!Socket->Recv(RecvBuffer.GetData(), FMath::Min(RecvBuffer.Num(), InMaxBytes), BytesRead))
	{
		return ETcpReceiveResult::Closed;
	}
	if (BytesRead <= 0)
	{
		return ETcpReceiveResult::Nothing;
	}
	OnBytes(RecvBuffer.GetData(), BytesRead);
	return ETcpReceiveResult::Received;
}

bool FTcpCameraConnection::SendAll(const uint8* Data, int32 Num)
{
	using namespace TcpCameraConnectionPrivate;

	FScopeLock Lock(&SendLock);
	if (Socket == nullptr || bSendBroken)
	{
		return false;
	}

	int32 Offset = 0;
	double LastProgress = FPlatformTime::Seconds();
	while (Offset < Num)
	{
		int32 BytesSent = 0;
		if (Socket->Send(Data + Offset, Num - Offset, BytesSent))
		{
			Offset += BytesSent;
			if (BytesSent > 0)
			{
				LastProgress = FPlatformTime::Seconds();
				continue;
			}
		}
		else if (ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->GetLastErrorCode() != SE_EWOULDBLOCK)
		{
			bSendBroken = Offset > 0;
			return false;
		}

		// The socket's send buffer is full: wait for room, but not for ever and not past a stop.
		if (bStopping.load() || FPlatformTime::Seconds() - LastProgress >= SendStallTimeoutSeconds)
		{
			bSendBroken = Offset > 0;
			if (!bStopping.load())
			{
				UE_LOG(ModuleLog, Warning, TEXT("%s takes no data: a message of %d bytes was not sent"), *Endpoint.ToString(), Num);
			}
			return false;
		}
		Socket->Wait(ESocketWaitConditions::WaitForWrite, PollSlice);
	}
	return true;
}
