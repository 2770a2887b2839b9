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

	// Game thread: decodes one message from the camera. What it stores goes out with the frame of the
	// messages the WebSocket hands over together (PushPendingFrames).
	void HandleReceivedData(TSharedPtr<FString> Message);

	// Game thread: pushes the subject once for the messages decoded since the last push: the newest
	// values, and the newest "TIMECODE" among them as metadata; also a frame under the camera id when
	// one came.
	void PushPendingFrames();

private:
	void sendRcp2Config();
	void sendRcp2Get(FString Id);

	// Game thread: binds the WebSocket's events and connects.
	void BindAndConnect();

	// The index in CameraIdNames of the name for a "CAMERA_ID" text, made once per distinct id;
	// INDEX_NONE for an id that does not fit a name, or one past the first few (each logged once).
	int32 FindOrAddCameraIdName(const FString& CameraId);

	// Counts a message that is not RCP2's; enough of them before any RCP2 message shows a peer of
	// another protocol, which ends the connection.
	void NoteForeignMessage();

	static FSourceTexts MakeTexts();

	// The camera's address, exactly as given.
	FString IP;

	// The subject's name: "RED@" and the address.
	FString SubjectName;

	// The same, as the Live Link name, made once; None when the address makes too long a name.
	FName SubjectFName;

	// Set by ReceiveClient: messages that arrive before it are dropped.
	bool bClientReady = false;

	// What the messages decoded since the last push ask for: the static data (any message), a frame of
	// the subject (any but a camera id's), the newest "TIMECODE" text, the newest camera id's frame.
	bool bStaticPending = false;
	bool bFramePending = false;
	bool bHasPendingTimecode = false;
	FString PendingTimecode;
	int32 PendingCameraId = INDEX_NONE;

	// The camera ids met so far, and their names: a camera cannot grow the name table past a few.
	TArray<FString> CameraIdTexts;
	TArray<FName> CameraIdNames;
	bool bReportedCameraIdTooLong = false;
	bool bReportedTooManyCameraIds = false;

	// Whether the peer has shown it speaks RCP2, and how many messages it sent before that.
	bool bPeerSpeaksRcp = false;
	int32 ForeignMessages = 0;
	bool bProtocolError = false;

	// The connection to the camera.
	FCameraWebSocket WebSocket;

	// Last: stops and joins before anything above goes.
	FReceiveThread ReceiveThread;
};
