// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CameraSourceBase.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"

class FSocket;
class ISocketSubsystem;

// A camera source that reads one TCP connection to the camera: it connects without blocking,
// reports the connection in its status and hands every read to the game thread.
class FTcpCameraSource : public FCameraSourceBase
{
public:
	virtual ~FTcpCameraSource() override;

	// ILiveLinkSource interface
	virtual bool IsSourceStillValid() const override;

	// FRunnable interface
	virtual uint32 Run() override;

protected:
	// Builds the socket. The derived constructor calls StartReceiving last, once the object is
	// whole, since the receive thread calls back into it.
	FTcpCameraSource(FSourceTexts&& InTexts, const FIPv4Endpoint& InEndpoint, const TCHAR* SocketDescription, const TCHAR* SetupLogLine);

	// When the socket exists: status "Connecting" and the receive thread starts.
	void StartReceiving();

	// Called on the receive thread once the connection is established.
	virtual void OnConnected() {}

	// Called on the receive thread on every pass of the receive loop, at least every WaitTime.
	virtual void OnReceivePass() {}

	// Sends a whole message; the result is the socket's.
	bool SendBytes(const uint8* Data, int32 Num);

	// The camera's address and port.
	FIPv4Endpoint DeviceEndpoint;

	// The connection to the camera; null when it could not be built.
	FSocket* Socket = nullptr;

	// The platform's socket subsystem, kept once a socket exists.
	ISocketSubsystem* SocketSubsystem = nullptr;

private:
	// Waits until the non-blocking connect completes; false when it fails or takes too long.
	bool WaitUntilConnected();

	// Reads what the socket holds; false once the camera has closed the connection.
	bool ReceivePending();

	// One read lands here before it is copied for the game thread.
	TArray<uint8> RecvBuffer;
};
