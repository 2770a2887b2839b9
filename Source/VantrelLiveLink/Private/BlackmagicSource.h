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
	virtual void Stop() override;

	// Game thread: decodes one message from the camera. What it stores goes out with the frame of the
	// messages the WebSocket hands over together (PushPendingFrames).
	void HandleReceivedData(TSharedPtr<FString, ESPMode::ThreadSafe> Message);

	// Game thread: pushes the subject once, with the newest values, for the messages decoded since the
	// last push.
	void PushPendingFrames();

	// Stores one property's value object into the camera's values.
	void HandlePropertyChange(const FString& Property, const TSharedPtr<FJsonObject, ESPMode::ThreadSafe>& Value);

private:
	void SubscribeToProperties();

	// Game thread: binds the WebSocket's events and connects.
	void BindAndConnect();

	// Counts a message that is not a Blackmagic camera's; enough of them before any of the camera's
	// shows a peer of another protocol, which ends the connection.
	void NoteForeignMessage();

	static FSourceTexts MakeTexts();

	// The camera's address, exactly as given.
	FString IP;

	// The subject's name: "Blackmagic@" and the address.
	FString SubjectName;

	// The same, as the Live Link name, made once; None when the address makes too long a name.
	FName SubjectFName;

	// A message that parsed was decoded since the last push.
	bool bFramePending = false;

	// Whether the peer has shown it is a Blackmagic camera, and how many messages it sent before that.
	bool bPeerIsCamera = false;
	int32 ForeignMessages = 0;
	bool bProtocolError = false;

	// The connection to the camera.
	FCameraWebSocket WebSocket;

	// Last: stops and joins before anything above goes.
	FReceiveThread ReceiveThread;
};
