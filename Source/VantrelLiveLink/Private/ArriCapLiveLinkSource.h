// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CameraSourceBase.h"
#include "CapMessageFramer.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "TcpCameraConnection.h"

struct FCapMessage;

// Live Link source for ARRI cameras that serve CAP over TCP: keeps the connection alive, logs in
// with the password's MD5 answer to the camera's challenge, subscribes to the lens and camera
// variables and follows them as the subject "ARRI@" and the endpoint.
class FArriCapLiveLinkSource final : public FCameraSourceBase
{
public:
	FArriCapLiveLinkSource(FIPv4Endpoint Endpoint, FString Password);

	// FRunnable interface
	virtual uint32 Run() override;

	// Game thread: decodes one read from the camera and pushes the subject.
	void HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> ReceivedData);

	// Game thread: decodes the reads that came since the last batch, each as HandleReceivedData would,
	// and pushes the subject once.
	virtual void HandleReceivedBatch(const FReceivedBatch& InBatch) override;

private:
	// Decodes one read of the camera's stream; true when a push should follow it: not when the camera
	// refused the password in it (which ends the read) or the peer turned out not to speak CAP.
	bool DecodeRead(const uint8* Data, int32 Num);

	// The last known values, as the camera subject.
	void PushSubject();

	// Acts on one whole message; false when the camera refused the password, which ends the read.
	bool HandleMessage(const uint8* Data, int32 Num);
	bool HandleDecodedMessage(const FCapMessage& Message);
	void HandleFramingReport(const FCapFramingReport& Report);

	// Stores one variable; false when its value is not a finite number, which is not stored.
	bool ApplyVariable(uint16 VariableId, uint32 Raw);

	// Receive thread: one keep-alive whenever the clock's second has changed since the last.
	void sendKeepAliveIfDue();

	bool sendKeepAlive();
	bool sendChallengeRequest();
	bool sendPassword(const TArray<uint8>& Challenge, const TArray<uint8>& InPassword);
	bool subscribe();

	static float getApertureFromLinear(int32 Raw);
	static float parseCameraState(int32 Raw);

	static FSourceTexts MakeTexts();

	// The password given at creation; every login answer is made from it.
	FString Password;

	// The subject's name: "ARRI@" and the endpoint.
	FString SubjectName;

	// The same, as the Live Link name, made once.
	FName SubjectFName;

	// When the last keep-alive went out; receive thread only.
	FDateTime LastKeepAliveTime = FDateTime(0);

	// Joins reads into whole messages: TCP may cut a message anywhere. Game thread only.
	FCapMessageFramer Framer;

	// Set once a malformed message was logged: a stream of them is reported once. Game thread only.
	bool bReportedMalformed = false;

	// Set once a value that is not a finite number was logged. Game thread only.
	bool bReportedNotFinite = false;

	// The status the stream had when it lost its framing, given back once it is found again. Game thread only.
	EStatus StatusBeforeLostSync = EStatus::Connected;

	// The connection to the camera.
	FTcpCameraConnection Connection;

	// Last: stops and joins before anything above goes.
	FReceiveThread ReceiveThread;
};
