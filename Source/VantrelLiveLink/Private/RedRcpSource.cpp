// Copyright Vantrel. All Rights Reserved.

#include "RedRcpSource.h"

#include "Dom/JsonObject.h"
#include "RedRcpMessageDecoder.h"
#include "RedRcpProtocol.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "VantrelLiveLinkModule.h"

#define LOCTEXT_NAMESPACE "RedRcpSource"

namespace RedRcpSourcePrivate
{
	// Distinct camera ids one source names: a camera has one, and may change it now and then.
	constexpr int32 MaxCameraIds = 4;

	// Messages a peer may send before its first RCP2 message: a camera answers the configuration
	// request at once.
	constexpr int32 MaxForeignMessages = 8;

	// Writes a request in the writer's default layout, which the camera receives as it stands.
	FString WriteRequest(const TSharedRef<FJsonObject>& Request)
	{
		// The request is serialized into Text through a writer bound to it.
		FString Text;
		const TSharedRef<TJsonWriter<TCHAR>> Writer = TJsonWriterFactory<TCHAR>::Create(&Text);
		FJsonSerializer::Serialize(Request, Writer);
		return Text;
	}
}

FCameraSourceBase::FSourceTexts FRedRcpSource::MakeTexts()
{
	FSourceTexts Texts;
	Texts.SourceType = LOCTEXT("RedRcpSourceType", "RCP2 LiveLink");
	Texts.Status[static_cast<int32>(EStatus::DeviceNotFound)] = LOCTEXT("SourceStatus_DeviceNotFound", "Device Not Found");
	Texts.Status[static_cast<int32>(EStatus::Setup)] = LOCTEXT("SourceStatus_Receiving", "Setup");
	Texts.Status[static_cast<int32>(EStatus::Connected)] = LOCTEXT("SourceStatus_Receiving", "Connected");
	Texts.Status[static_cast<int32>(EStatus::ErrorConnecting)] = LOCTEXT("SourceStatus_ErrorConnecting", "Error Connecting");
	Texts.Status[static_cast<int32>(EStatus::Disconnected)] = LOCTEXT("SourceStatus_Disconnected", "Disconnected");
	Texts.Status[static_cast<int32>(EStatus::InvalidAddress)] = LOCTEXT("SourceStatus_InvalidAddress", "Invalid Address");
	Texts.Status[static_cast<int32>(EStatus::ProtocolError)] = LOCTEXT("SourceStatus_ProtocolError", "Protocol Error");
	Texts.ThreadNamePrefix = TEXT("RCP2 Receiver");
	return Texts;
}

// SubjectFName is built only when the name fits; otherwise it stays None, and the constructor
// returns before any connection.
FRedRcpSource::FRedRcpSource(FString InIP)
	: FCameraSourceBase(MakeTexts())
	, IP(MoveTemp(InIP))
	, SubjectName(TEXT("RED@") + IP)
	, SubjectFName(FitsName(SubjectName) ? FName(*SubjectName) : FName())
{
	UE_LOG(ModuleLog, Warning, TEXT("Setup RCP2"));
	if (!FitsName(SubjectName))
	{
		// Live Link would refuse the subject's name: no connection, nothing pushed.
		SetStatus(EStatus::InvalidAddress);
		UE_LOG(ModuleLog, Warning, TEXT("RCP2 camera address of %d characters: the subject name would be longer than Live Link takes"), IP.Len());
		return;
	}
	const FString Url = FString(RedRcpProtocol::UrlScheme) + IP + TEXT(":") + RedRcpProtocol::Port + RedRcpProtocol::Path;
	if (WebSocket.Create(Url))
	{
		// The thread starts only when Create succeeds; without it the status is left as the base
		// set it.
		ReceiveThread.Start(*this);
		SetStatus(EStatus::Setup);
	}
}

// ILiveLinkSource interface

void FRedRcpSource::ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid)
{
	FCameraSourceBase::ReceiveClient(InClient, InSourceGuid);
	// Set after the base has taken the client; until then HandleReceivedData drops every message.
	bClientReady = true;
}

// FRunnable interface

uint32 FRedRcpSource::Run()
{
	// The engine's WebSockets connect on the game thread only; the source's thread hands that over.
	PostToGameThread([this]() { BindAndConnect(); });
	// The thread's only work is the post, so Run returns at once.
	return 0;
}

void FRedRcpSource::Stop()
{
	// The base Stop comes first, so handlers that check IsStopping return before the socket
	// closes.
	FCameraSourceBase::Stop();
	WebSocket.Close();
}

void FRedRcpSource::BindAndConnect()
{
	// A stop may come between the post and this task running; then nothing is bound or connected.
	if (IsStopping())
	{
		return;
	}
	FCameraWebSocket::FHandlers Handlers;
	Handlers.OnConnected = [this]()
	{
		SetStatus(EStatus::Connected);
		// The config request goes out on every connect; the camera's "rcp_config" reply triggers
		// the parameter requests.
		sendRcp2Config();
		UE_LOG(ModuleLog, Warning, TEXT("Vanntrel RED connected "));
	};
	Handlers.OnConnectionError = [this](const FString& Error)
	{
		SetStatus(EStatus::ErrorConnecting);
		UE_LOG(ModuleLog, Warning, TEXT("Vanntrel RED error %s"), *Error);
	};
	Handlers.OnClosed = [this](int32 StatusCode, const FString& Reason, bool bWasClean)
	{
		// A close caused by a protocol error keeps the Protocol Error status.
		if (!bProtocolError)
		{
			SetStatus(EStatus::Disconnected);
		}
		UE_LOG(ModuleLog, Warning, TEXT("Vanntrel RED closed %d %s"), StatusCode, *Reason);
	};
	Handlers.OnMessage = [this](const FString& Message)
	{
		HandleReceivedData(MakeShared<FString>(Message));
	};
	Handlers.OnMessagesHandled = [this]()
	{
		// Pushing after a run of messages has been handled merges them: at most one static push
		// and one subject frame per run.
		PushPendingFrames();
	};
	Handlers.OnMessagesSkipped = [this]()
	{
		UE_LOG(ModuleLog, Warning, TEXT("RCP2 camera %s sends faster than its messages can be read: the oldest are skipped"), *IP);
	};
	WebSocket.BindAndConnect(MoveTemp(Handlers));
}

void FRedRcpSource::HandleReceivedData(TSharedPtr<FString> Message)
{
	if (IsStopping() || bProtocolError)
	{
		return;
	}
	if (!bClientReady || Client == nullptr)
	{
		// The message is returned from, not kept, so its values are lost.
		UE_LOG(ModuleLog, Warning, TEXT("LiveLink client not ready, buffering or discarding data"));
		return;
	}

	FRedRcpMessage Decoded;
	if (!Message.IsValid() || !FRedRcpMessageDecoder::Decode(*Message, CameraData, Decoded))
	{
		// Text that is not JSON, or a null message, counts toward the foreign limit.
		NoteForeignMessage();
		return;
	}
	if (Decoded.bIsRcpMessage)
	{
		// After one RCP2 message, NoteForeignMessage never ends the connection.
		bPeerSpeaksRcp = true;
	}
	else
	{
		NoteForeignMessage();
		// The message that reaches the limit sets bProtocolError and is not applied.
		if (bProtocolError)
		{
			return;
		}
	}

	if (Decoded.bIsConfig)
	{
		// Every "rcp_config" received sends all twelve requests again, in the listed order.
		for (const TCHAR* Id : RedRcpProtocol::RequestedParameters)
		{
			sendRcp2Get(Id);
		}
	}
	if (Decoded.bHasTimecode)
	{
		bHasPendingTimecode = true;
		// Held until the next subject frame; a later timecode before that push replaces it.
		PendingTimecode = MoveTemp(Decoded.Timecode);
	}
	// A camera id's message goes out under that id alone; every other message under the subject.
	if (Decoded.bHasCameraId)
	{
		// INDEX_NONE when the id is refused. A camera id message does not mark the subject frame
		// pending.
		PendingCameraId = FindOrAddCameraIdName(Decoded.CameraId);
	}
	else
	{
		bFramePending = true;
	}
	// Any accepted message marks static data pending, even one that changed no value.
	bStaticPending = true;
}

void FRedRcpSource::PushPendingFrames()
{
	if (!bStaticPending || bProtocolError || IsStopping())
	{
		return;
	}
	bStaticPending = false;

	// Static data goes out under the subject name before either frame.
	PushCameraStaticData(SubjectFName);
	// With near 1 and far 3 this gives 2.
	const float FocusDistance = CameraData.focusNear + (CameraData.focusFar - CameraData.focusNear) * 0.5f;
	auto MakeMetaData = [this]()
	{
		TMap<FName, FString> MetaData;
		MetaData.Add(CameraMetaDataName(), SubjectName);
		return MetaData;
	};

	// A camera id names a frame of its own; Live Link drops it unless that subject has static data.
	if (PendingCameraId != INDEX_NONE)
	{
		// The camera id frame carries the subject name as its camera metadata.
		PushCameraFrame(CameraIdNames[PendingCameraId], CameraData.zoom, CameraData.aperture, FocusDistance, MakeMetaData());
		PendingCameraId = INDEX_NONE;
	}

	if (!bFramePending)
	{
		return;
	}
	bFramePending = false;
	TMap<FName, FString> MetaData = MakeMetaData();
	if (bHasPendingTimecode)
	{
		// The timecode goes only on the subject frame, and is cleared once it is sent.
		MetaData.Add(FName(RedRcpProtocol::TimecodeMetaDataKey), MoveTemp(PendingTimecode));
		bHasPendingTimecode = false;
		PendingTimecode.Reset();
	}
	PushCameraFrame(SubjectFName, CameraData.zoom, CameraData.aperture, FocusDistance, MoveTemp(MetaData));
}

int32 FRedRcpSource::FindOrAddCameraIdName(const FString& CameraId)
{
	using namespace RedRcpSourcePrivate;

	// Names compare without case, as FName does, so that a camera cannot make two of one id.
	const int32 Known = CameraIdTexts.IndexOfByPredicate([&CameraId](const FString& Text) { return Text.Equals(CameraId, ESearchCase::IgnoreCase); });
	if (Known != INDEX_NONE)
	{
		return Known;
	}
	if (CameraId.IsEmpty())
	{
		// An empty id is never stored and names no frame.
		return INDEX_NONE;
	}
	if (!FitsName(CameraId))
	{
		if (!bReportedCameraIdTooLong)
		{
			bReportedCameraIdTooLong = true;
			UE_LOG(ModuleLog, Warning, TEXT("RCP2 camera %s sent a camera id of %d characters, longer than a Live Link subject name: its frames are dropped"), *IP, CameraId.Len());
		}
		return INDEX_NONE;
	}
	// Allows four distinct ids; a fifth, and any later new id, gets INDEX_NONE, and this is logged
	// once.
	if (CameraIdTexts.Num() >= MaxCameraIds)
	{
		if (!bReportedTooManyCameraIds)
		{
			bReportedTooManyCameraIds = true;
			UE_LOG(ModuleLog, Warning, TEXT("RCP2 camera %s sent more than %d camera ids: the frames of later ids are dropped"), *IP, MaxCameraIds);
		}
		return INDEX_NONE;
	}
	CameraIdTexts.Add(CameraId);
	// Returns the new index, which is the same in both arrays.
	return CameraIdNames.Add(FName(*CameraId));
}

void FRedRcpSource::NoteForeignMessage()
{
	// Counting stops once RCP2 has been seen, thanks to the short-circuit. With the limit at 8,
	// messages 1 to 7 return, and the eighth sets the error.
	if (bPeerSpeaksRcp || bProtocolError || ++ForeignMessages < RedRcpSourcePrivate::MaxForeignMessages)
	{
		return;
	}
	bProtocolError = true;
	SetStatus(EStatus::ProtocolError);
	UE_LOG(ModuleLog, Warning, TEXT("The peer at %s does not speak RCP2: %d messages and none of RCP2's; closing"), *IP, ForeignMessages);
	// The close this starts ends in OnClosed, which keeps the Protocol Error status.
	WebSocket.Close();
}

void FRedRcpSource::sendRcp2Config()
{
	// The config request asks for decoded strings, minified JSON, no cacheable flags and "html"
	// encoding.
	const TSharedRef<FJsonObject> Request = MakeShared<FJsonObject>();
	Request->SetStringField(TEXT("type"), RedRcpProtocol::TypeConfig);
	Request->SetNumberField(TEXT("strings_decoded"), 1);
	Request->SetNumberField(TEXT("json_minified"), 1);
	Request->SetNumberField(TEXT("include_cacheable_flags"), 0);
	Request->SetStringField(TEXT("encoding_type"), TEXT("html"));
	WebSocket.Send(RedRcpSourcePrivate::WriteRequest(Request));
}

void FRedRcpSource::sendRcp2Get(FString Id)
{
	const TSharedRef<FJsonObject> Request = MakeShared<FJsonObject>();
	Request->SetStringField(TEXT("type"), RedRcpProtocol::TypeGet);
	Request->SetStringField(TEXT("id"), Id);
	// Each request is {"type":"rcp_get","id":Id}, in the writer's default layout.
	WebSocket.Send(RedRcpSourcePrivate::WriteRequest(Request));
}

#undef LOCTEXT_NAMESPACE
