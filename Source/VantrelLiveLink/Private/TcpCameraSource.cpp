// Copyright Vantrel. All Rights Reserved.

#include "TcpCameraSource.h"

#include "Common/TcpSocketBuilder.h"
#include "HAL/PlatformTime.h"
#include "IPAddress.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "VantrelLiveLinkModule.h"

namespace TcpCameraSourcePrivate
{
	// 1 MiB: the receive buffer, both the socket's and the one each read lands in.
	constexpr int32 ReceiveBufferSize = 0x100000;

	// A camera that has not answered a connect within this time is treated as unreachable.
	constexpr double ConnectTimeoutSeconds = 5.0;
}

FTcpCameraSource::FTcpCameraSource(FSourceTexts&& InTexts, const FIPv4Endpoint& InEndpoint, const TCHAR* SocketDescription, const TCHAR* SetupLogLine)
	: FCameraSourceBase(MoveTemp(InTexts))
	, DeviceEndpoint(InEndpoint)
{
	using namespace TcpCameraSourcePrivate;

	// Stays DeviceNotFound when the socket cannot be built, since only StartReceiving moves it on
	// to Connecting.
	SetStatus(EStatus::DeviceNotFound);
	SourceMachineName = FText::FromString(DeviceEndpoint.ToString());

	UE_LOG(ModuleLog, Warning, TEXT("%s"), SetupLogLine);

	// Non-blocking, so the connect in WaitUntilConnected returns at once and is then polled under
	// a deadline that also watches the stop flag.
	Socket = FTcpSocketBuilder(SocketDescription)
		.AsNonBlocking()
		.AsReusable()
		.WithReceiveBufferSize(ReceiveBufferSize)
		.Build();
	// Each Recv asks for at most this buffer's 1 MiB; more waiting in the socket keeps it readable
	// and is read on a later pass.
	RecvBuffer.SetNumUninitialized(ReceiveBufferSize);

}

void FTcpCameraSource::StartReceiving()
{
	// Run uses Socket without a null check, so the receive thread starts only when the socket
	// exists.
	if (Socket != nullptr)
	{
		SocketSubsystem = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
		SetStatus(EStatus::Connecting);
		Start();
	}
}

FTcpCameraSource::~FTcpCameraSource()
{
	// The receive thread is joined before the socket is closed and destroyed, since Run and its
	// helpers use it until they return.
	StopAndJoinThread();
	if (Socket != nullptr)
	{
		Socket->Close();
		ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->DestroySocket(Socket);
		Socket = nullptr;
	}
}

bool FTcpCameraSource::IsSourceStillValid() const
{
	return FCameraSourceBase::IsSourceStillValid() && Socket != nullptr;
}

bool FTcpCameraSource::SendBytes(const uint8* Data, int32 Num)
{
	int32 BytesSent = 0;
	return Socket != nullptr && Socket->Send(Data, Num, BytesSent);
}

uint32 FTcpCameraSource::Run()
{
	if (!WaitUntilConnected())
	{
		// A connect cut short by the stop flag is not reported as an error.
		if (!IsStopping())
		{
			SetStatus(EStatus::ErrorConnecting);
			UE_LOG(ModuleLog, Warning, TEXT("Cant connect to %s"), *DeviceEndpoint.ToString());
		}
		return 0;
	}

	SetStatus(EStatus::Connected);
	OnConnected();

	while (!IsStopping())
	{
		OnReceivePass();
		// A wait that times out just loops, so OnReceivePass runs again; only a readable socket
		// whose read reports a close ends the loop.
		if (Socket->Wait(ESocketWaitConditions::WaitForRead, WaitTime) && !ReceivePending())
		{
			SetStatus(EStatus::ErrorConnecting);
			UE_LOG(ModuleLog, Warning, TEXT("Connection to %s closed"), *DeviceEndpoint.ToString());
			break;
		}
	}
	return 0;
}

bool FTcpCameraSource::WaitUntilConnected()
{
	TSharedRef<FInternetAddr> Address = DeviceEndpoint.ToInternetAddr();
	// A false result ends the attempt at once; otherwise the connection state is polled below.
	if (!Socket->Connect(*Address))
	{
		return false;
	}

	const double Deadline = FPlatformTime::Seconds() + TcpCameraSourcePrivate::ConnectTimeoutSeconds;
	while (!IsStopping() && FPlatformTime::Seconds() < Deadline)
	{
		// The wait's result is not used: the state is checked after each wait, which lasts at most
		// WaitTime, so the stop flag and the 5 s deadline are seen.
		Socket->Wait(ESocketWaitConditions::WaitForWrite, WaitTime);
		switch (Socket->GetConnectionState())
		{
		case ESocketConnectionState::SCS_Connected:
			return true;
		case ESocketConnectionState::SCS_ConnectionError:
			return false;
		default:
			break;
		}
	}
	return false;
}

bool FTcpCameraSource::ReceivePending()
{
	int32 BytesRead = 0;
	if (Socket->Recv(RecvBuffer.GetData(), RecvBuffer.Num(), BytesRead))
	{
		if (BytesRead > 0)
		{
			PostToGameThread(RecvBuffer.GetData(), BytesRead);
			return true;
		}
		// A successful read of zero bytes counts as the camera having closed the connection.
		return false;
	}
	// A readable socket that yields nothing has been closed or reset; a spurious wake-up has not.
	return Socket->GetConnectionState() == ESocketConnectionState::SCS_Connected;
}
