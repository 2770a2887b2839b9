// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CameraSourceBase.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Rcp1LineFramer.h"
#include "TcpCameraConnection.h"

// Live Link source for RED cameras that speak RCP1 text over TCP: asks for ten parameters once
// the connection stands and follows the camera's replies as the subject "RED@" and the endpoint.
class FRedRcp1LiveLinkSource final : public FCameraSourceBase
{
public:
	// The text is accepted for the connection-string format and not used.
	FRedRcp1LiveLinkSource(FIPv4Endpoint Endpoint, FString Text);

	// FRunnable interface
	virtual uint32 Run() override;

	// Game thread: decodes one read from the camera and pushes the subject.
	void HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> ReceivedData);

	// Game thread: decodes the reads that came since the last batch, each as HandleReceivedData would,
	// and pushes the subject once.
	virtual void HandleReceivedBatch(const FReceivedBatch& InBatch) override;

private:
	// Decodes one read of the camera's stream; true when it completed a line, and then OutNameText is
	// field 0 of its last reply line (the subject name when it has none). False also once the peer
	// turned out not to speak RCP1.
	bool DecodeRead(const uint8* Data, int32 Num, FString& OutNameText);

	// The last known values, as the camera subject, with NameText as the frame's "name".
	void PushSubject(const FString& NameText);

	// Receive thread: the "I" batch, a pause, then the "G" batch.
	void sendRequests();
	void sendRcp1MsgIRequest(FString ParamId);
	void sendRcp1MsgCRequest(FString ParamId);
	void sendRcp1Request(TCHAR Kind, const FString& ParamId);

	static FSourceTexts MakeTexts();

	// The subject's name: "RED@" and the endpoint.
	FString SubjectName;

	// The same, as the Live Link name, made once.
	FName SubjectFName;

	// Cuts reads into reply lines. Game thread only.
	FRcp1LineFramer Framer;

	// The latest POSTTC timecode, pushed as the frame's "timecode" metadata.
	FString TimecodeText = TEXT("0:0:0:0");

	// Set once a value that is not a finite number was logged. Game thread only.
	bool bReportedNotFinite = false;

	// The connection to the camera.
	FTcpCameraConnection Connection;

	// Last: stops and joins before anything above goes.
	FReceiveThread ReceiveThread;
};
