// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CapMessageFramer.h"
#include "TcpCameraSource.h"

struct FCapMessage;

// Live Link source for ARRI cameras that serve CAP over TCP: keeps the connection alive, logs in
// with the password's MD5 answer to the camera's challenge, subscribes to the lens and camera
// variables and follows them as the subject "ARRI@" and the endpoint.
class FArriCapLiveLinkSource : public FTcpCameraSource
{
public:
	FArriCapLiveLinkSource(FIPv4Endpoint Endpoint, FString Password);
	virtual ~FArriCapLiveLinkSource() override;

	// FCameraSourceBase interface
	virtual void HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> ReceivedData) override;

protected:
	// FTcpCameraSource interface
	virtual void OnReceivePass() override;

private:
	// Acts on one message; false when the camera refused the password, which ends the packet.
	bool HandleMessage(const FCapMessage& Message);
	void ApplyVariable(uint16 VariableId, uint32 Raw);

	bool sendKeepAlive();
	bool sendChallengeRequest();
	bool sendPassword(const TArray<uint8>& Challenge, const TArray<uint8>& InPassword);
	bool subscribe();

	static float getApertureFromLinear(int32 Raw);
	static float parseCameraState(int32 Raw);

	static FSourceTexts MakeTexts();

	// The password given at creation; every login answer is made from it.
	FString Password;

	// When the last keep-alive went out; one goes out whenever the clock's second changes.
	FDateTime LastKeepAliveTime = FDateTime(0);

	// Joins reads into whole messages: TCP may cut a message anywhere.
	FCapMessageFramer Framer;
};
