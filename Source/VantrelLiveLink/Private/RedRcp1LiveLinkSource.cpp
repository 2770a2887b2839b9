// Copyright Vantrel. All Rights Reserved.

#include "RedRcp1LiveLinkSource.h"

#include "HAL/PlatformProcess.h"
#include "Rcp1Protocol.h"
#include "Rcp1ReplyDecoder.h"
#include "VantrelLiveLinkModule.h"

#define LOCTEXT_NAMESPACE "RedRcp1LiveLinkSource"

// Status labels are indexed by EStatus. The base constructor takes this table along with the
// thread name prefix.
FCameraSourceBase::FSourceTexts FRedRcp1LiveLinkSource::MakeTexts()
{
	FSourceTexts Texts;
	Texts.SourceType = LOCTEXT("RedRcp1LiveLinkSourceType", "RED RCP1");
	Texts.Status[static_cast<int32>(EStatus::DeviceNotFound)] = LOCTEXT("SourceStatus_DeviceNotFound", "Device Not Found");
	Texts.Status[static_cast<int32>(EStatus::Connecting)] = LOCTEXT("SourceStatus_Receiving", "Connecting");
	Texts.Status[static_cast<int32>(EStatus::Connected)] = LOCTEXT("SourceStatus_Receiving", "Connected");
	Texts.Status[static_cast<int32>(EStatus::ErrorConnecting)] = LOCTEXT("SourceStatus_Receiving", "Error Connecting");
	Texts.Status[static_cast<int32>(EStatus::Disconnected)] = LOCTEXT("SourceStatus_Disconnected", "Disconnected");
	Texts.Status[static_cast<int32>(EStatus::InvalidAddress)] = LOCTEXT("SourceStatus_InvalidAddress", "Invalid Address");
	Texts.Status[static_cast<int32>(EStatus::ProtocolError)] = LOCTEXT("SourceStatus_ProtocolError", "Protocol Error");
	Texts.ThreadNamePrefix = TEXT("RedRcp1 TCP Receiver ");
	return Texts;
}

// The connection shares the base's stop flag so that its waits end once the source stops. The
// receive thread starts, and the status becomes Connecting, only when Build succeeds.
FRedRcp1LiveLinkSource::FRedRcp1LiveLinkSource(FIPv4Endpoint Endpoint, FString Text)
	: FCameraSourceBase(MakeTexts())
	, SubjectName(TEXT("RED@") + Endpoint.ToString())
	, SubjectFName(*SubjectName)
	, Connection(Endpoint, GetStopFlag())
{
	SourceMachineName = FText::FromString(Endpoint.ToString());
	UE_LOG(ModuleLog, Warning, TEXT("Setup RCP1"));
	if (Connection.Build(TEXT("RedRcp1SOCKET")))
	{
		SetStatus(EStatus::Connecting);
		ReceiveThread.Start(*this);
	}
}

uint32 FRedRcp1LiveLinkSource::Run()
{
	// Runs on the receive thread. When the connect attempt fails, nothing is sent and the thread
	// ends at once.
	if (!ReportConnectAttempt(Connection.Connect()))
	{
		return 0;
	}
	// Requests go out once per connection and before any read, so every reply arrives after them.
	sendRequests();

	// Each chunk read is handed to the base, which delivers it to the game thread.
	const auto HandOffRead = [this](const uint8* Data, int32 Num) { HandOffReceived(Data, Num); };
	while (!IsStopping())
	{
		// While the game thread has not taken what waits, the camera's bytes stay in the socket.
		const int32 Room = WaitForHandOffRoom(WaitTime);
		// A read takes at most Room bytes. Only Closed ends the loop; any other result loops back
		// to check the stop flag.
		if (Room > 0 && Connection.ReceiveOnce(WaitTime, Room, HandOffRead) == ETcpReceiveResult::Closed)
		{
			ReportDisconnected();
			break;
		}
	}
	return 0;
}

void FRedRcp1LiveLinkSource::sendRequests()
{
	// Ten "I" requests, then a 0.04 s sleep that blocks this thread, then ten "G" requests.
	for (const TCHAR* ParamId : Rcp1Protocol::RequestedParameters)
	{
		sendRcp1MsgIRequest(ParamId);
	}
	FPlatformProcess::Sleep(Rcp1Protocol::PauseBetweenBatchesSeconds);
	for (const TCHAR* ParamId : Rcp1Protocol::RequestedParameters)
	{
		sendRcp1MsgCRequest(ParamId);
	}
}

void FRedRcp1LiveLinkSource::sendRcp1MsgIRequest(FString ParamId)
{
	sendRcp1Request(Rcp1Protocol::InfoRequestKind, ParamId);
}

void FRedRcp1LiveLinkSource::sendRcp1MsgCRequest(FString ParamId)
{
	sendRcp1Request(Rcp1Protocol::GetRequestKind, ParamId);
}

void FRedRcp1LiveLinkSource::sendRcp1Request(TCHAR Kind, const FString& ParamId)
{
	// For 'G' and "ISO" this builds "#$EXT:G:ISO:0\n", 14 characters, which fill the frame ahead
	// of 114 zero bytes.
	FString Text = Rcp1Protocol::RequestPrefix;
	Text.AppendChar(Kind);
	Text.AppendChar(TEXT(':'));
	Text += ParamId;
	Text += Rcp1Protocol::RequestSuffix;

	// The frame is fixed in size; a text that would not fit is cut rather than overrun it.
	uint8 Frame[Rcp1Protocol::RequestFrameSize] = {};
	const int32 Length = FMath::Min(Text.Len(), Rcp1Protocol::RequestFrameSize);
	for (int32 Index = 0; Index < Length; ++Index)
	{
		// Only the low byte of each TCHAR is kept, which leaves the ASCII ids and constants shown
		// here unchanged.
		Frame[Index] = static_cast<uint8>(Text[Index] & 0xFF);
	}
	// The whole 128-byte frame is sent, zero padding included.
	Connection.SendAll(Frame, Rcp1Protocol::RequestFrameSize);
}

void FRedRcp1LiveLinkSource::HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> ReceivedData)
{
	if (IsStopping() || !ReceivedData.IsValid())
	{
		return;
	}
	FString NameText;
	// A push happens only when the read completed at least one line.
	if (DecodeRead(ReceivedData->GetData(), ReceivedData->Num(), NameText))
	{
		PushSubject(NameText);
	}
}

void FRedRcp1LiveLinkSource::HandleReceivedBatch(const FReceivedBatch& InBatch)
{
	// One push for the batch, named as the last read that completed a line would have named it.
	FString NameText;
	bool bPush = false;
	InBatch.ForEachPiece([this, &NameText, &bPush](const uint8* Data, int32 Num)
	{
		FString ReadName;
		// Pieces go through the one framer in order, so a line split across pieces is completed by
		// a later piece.
		if (DecodeRead(Data, Num, ReadName))
		{
			NameText = MoveTemp(ReadName);
			bPush = true;
		}
	});
	if (bPush)
	{
		PushSubject(NameText);
	}
}

bool FRedRcp1LiveLinkSource::DecodeRead(const uint8* Data, int32 Num, FString& OutNameText)
{
	// Once the peer is found not to speak RCP1, every later read is ignored and nothing is pushed.
	if (HasProtocolError())
	{
		return false;
	}

	bool bAnyLine = false;
	bool bAllFinite = true;
	// Stays the subject name unless a completed line has at least three fields.
	OutNameText = SubjectName;
	const bool bRcp1 = Framer.Feed(Data, Num, [this, &bAnyLine, &bAllFinite, &OutNameText](const FString& Line)
	{
		bAnyLine = true;
		// ApplyReplyLine comes first so that it runs for every line; with bAllFinite first, a
		// false would short-circuit and skip applying later lines.
		bAllFinite = Rcp1ReplyDecoder::ApplyReplyLine(Line, CameraData, TimecodeText, OutNameText) && bAllFinite;
	});
	if (!bRcp1)
	{
		ReportProtocolError();
		UE_LOG(ModuleLog, Warning, TEXT("%s does not speak RCP1 (it sends bytes that are not text): nothing more from it is used"),
			*Connection.GetEndpoint().ToString());
		return false;
	}
	// Logged once per source; a non-finite value is still refused every time.
	if (!bAllFinite && !bReportedNotFinite)
	{
		bReportedNotFinite = true;
		UE_LOG(ModuleLog, Warning, TEXT("%s sent a value that is not a finite number: not used (later ones are not logged)"),
			*Connection.GetEndpoint().ToString());
	}
	// True for any completed line, even an empty one or one that changed no value.
	return bAnyLine;
}

void FRedRcp1LiveLinkSource::PushSubject(const FString& NameText)
{
	// Halfway between the limits; in double precision only when the float difference would overflow.
	float FocusDistance = CameraData.focusNear + (CameraData.focusFar - CameraData.focusNear) * 0.5f;
	if (!FMath::IsFinite(FocusDistance))
	{
		FocusDistance = static_cast<float>(0.5 * (static_cast<double>(CameraData.focusNear) + static_cast<double>(CameraData.focusFar)));
	}
	// The timecode goes along as the last POSTTC seen, or the initial text before one arrives.
	PushCameraSubject(SubjectFName, NameText, CameraData.zoom, CameraData.aperture, FocusDistance, &TimecodeText);
}

#undef LOCTEXT_NAMESPACE
