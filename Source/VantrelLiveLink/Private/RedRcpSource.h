// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CameraSourceBase.h"
#include "CameraWebSocket.h"

// Live Link source for RED cameras that speak RCP2: JSON messages over a WebSocket at
// ws://<camera>:9998/rcp. Asks for the camera's configuration once connected, for twelve
// parameters each time the camera answers, and follows the values it sends as the subject "RED@"
// and the camera's address.
class FRedRcpSource final : public FCameraSourceBase
{
public:
	// The address goes into the URL and the subject name as it is.
	explicit FRedRcpSource(FString IP);

	// ILiveLinkSource interface
	virtual void ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid) override;

	// FRunnable interface
	virtual uint32 Run() override;
	virtual void Stop() override;

	// Game thread: decodes one message from the camera and pushes the subject.
	void HandleReceivedData(TSharedPtr<FString> Message);

private:
	void sendRcp2Config();
	void sendRcp2Get(FString Id);

	static FSourceTexts MakeTexts();

	// The camera's address, exactly as given.
	FString IP;

	// The subject's name: "RED@" and the address.
	FString SubjectName;

	// The same, as the Live Link name, made once.
	FName SubjectFName;

	// Set by ReceiveClient: messages that arrive before it are dropped.
	bool bClientReady = false;

	// The connection to the camera.
	FCameraWebSocket WebSocket;

	// Last: stops and joins before anything above goes.
	FReceiveThread ReceiveThread;
};
