// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "TcpCameraSource.h"
#include "Rcp1ReplyDecoder.h"

// Live Link source for RED cameras that speak RCP1 text over TCP: asks for ten parameters once
// the connection stands and follows the camera's replies as the subject "RED@" and the endpoint.
class FRedRcp1LiveLinkSource : public FTcpCameraSource
{
public:
	// The text is accepted for the connection-string format and not used.
	FRedRcp1LiveLinkSource(FIPv4Endpoint Endpoint, FString Text);
	virtual ~FRedRcp1LiveLinkSource() override;

	// FCameraSourceBase interface
	virtual void HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> ReceivedData) override;

protected:
	// FTcpCameraSource interface
	virtual void OnConnected() override;

private:
	void sendRcp1MsgIRequest(FString ParamId);
	void sendRcp1MsgCRequest(FString ParamId);
	void sendRcp1Request(TCHAR Kind, const FString& ParamId);

	static FSourceTexts MakeTexts();

	// Joins reads into whole reply lines.
	FRcp1ReplyDecoder Decoder;

	// The latest POSTTC timecode, pushed as the frame's "timecode" metadata.
	FString TimecodeText = TEXT("0:0:0:0");

	// The frame's "name" metadata: field 0 of the last reply line, or the subject name.
	FString NameText;
};
