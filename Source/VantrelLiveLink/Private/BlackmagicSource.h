// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CameraSourceBase.h"
#include "CameraWebSocket.h"

class FJsonObject;

// Live Link source for Blackmagic cameras that publish their settings as JSON over a WebSocket at
// ws://<camera>/control/api/v1/event/websocket. Subscribes to nine properties once connected and
// follows the answer and every change event as the subject "Blackmagic@" and the camera's address.
class FBlackmagicSource final : public FCameraSourceBase
{
public:
	// The address goes into the URL and the subject name as it is (with a port, if it carries one).
	explicit FBlackmagicSource(FString IP);

	// FRunnable interface
	virtual uint32 Run() override;

	// Game thread: decodes one message from the camera and pushes the subject.
	void HandleReceivedData(TSharedPtr<FString, ESPMode::ThreadSafe> Message);

	// Stores one property's value object into the camera's values.
	void HandlePropertyChange(const FString& Property, const TSharedPtr<FJsonObject, ESPMode::ThreadSafe>& Value);

private:
	void SubscribeToProperties();

	static FSourceTexts MakeTexts();

	// The camera's address, exactly as given.
	FString IP;

	// The subject's name: "Blackmagic@" and the address.
	FString SubjectName;

	// The same, as the Live Link name, made once.
	FName SubjectFName;

	// The connection to the camera.
	FCameraWebSocket WebSocket;

	// Last: stops and joins before anything above goes.
	FReceiveThread ReceiveThread;
};
