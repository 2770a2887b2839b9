// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "HAL/CriticalSection.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Templates/Function.h"

#include <atomic>

class FSocket;

// What one ReceiveOnce saw.
enum class ETcpReceiveResult : uint8
{
	// Bytes arrived and were handed on.
	Received,
	// Nothing within the wait, or a wake-up with nothing behind it: the connection stands.
	Nothing,
	// The camera closed or reset the connection, or it failed.
	Closed,
};

// One TCP connection to a camera: built on the game thread, connected and read by the source's
// receive thread, written whole by any thread. Owns its socket; the destructor closes it.
class FTcpCameraConnection
{
public:
	// Waits inside Connect and SendAll end early once bInStopping is set.
	FTcpCameraConnection(const FIPv4Endpoint& InEndpoint, const std::atomic<bool>& bInStopping);
	~FTcpCameraConnection();

	// Builds the non-blocking socket; false when the platform refuses one.
	bool Build(const TCHAR* InSocketDescription);

	FTcpCameraConnection(const FTcpCameraConnection&) = delete;
	FTcpCameraConnection& operator=(const FTcpCameraConnection&) = delete;

	const FIPv4Endpoint& GetEndpoint() const { return Endpoint; }

	// Receive thread: starts the connection and waits until it stands. False when the camera
	// refuses it, does not answer within the time limit, or the source stops first.
	bool Connect();

	// Receive thread: waits up to InWaitTime for bytes and hands what one read of at most InMaxBytes
	// gives to OnBytes; what it does not read stays in the socket.
	ETcpReceiveResult ReceiveOnce(FTimespan InWaitTime, int32 InMaxBytes, TFunctionRef<void(const uint8* Data, int32 Num)> OnBytes);

	// Any thread: sends all Num bytes, as one piece: sends from other threads wait until it is out.
	// False when the connection failed, the camera took nothing for too long, or the source
	// stopped; a message that could not go out whole ends all sending on this connection.
	bool SendAll(const uint8* Data, int32 Num);

private:
	// The camera's address and port.
	const FIPv4Endpoint Endpoint;

	// The owning source's stop flag: long waits watch it.
	const std::atomic<bool>& bStopping;

	// The connection; null when it could not be built.
	FSocket* Socket = nullptr;

	// One read lands here before OnBytes sees it.
	TArray<uint8> RecvBuffer;

	// Keeps each message whole on the wire: the receive thread's keep-alives and the game
	// thread's login messages never interleave.
	FCriticalSection SendLock;

	// Set under SendLock once a message went out in part only: the stream is cut, nothing more may follow.
	bool bSendBroken = false;
};
