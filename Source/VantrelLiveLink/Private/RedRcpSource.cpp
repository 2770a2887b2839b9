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
	// Writes a request in the writer's default layout, which the camera receives as it stands.
	FString WriteRequest(const TSharedRef<FJsonObject>& Request)
	{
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

FRedRcpSource::FRedRcpSource(FString InIP)
	: FCameraSourceBase(MakeTexts())
	, IP(MoveTemp(InIP))
	, SubjectName(TEXT("RED@") + IP)
	, SubjectFName(FitsName(SubjectName) ? FName(*SubjectName) : FName())
{
	UE_LOG(ModuleLog, Warning, TEXT("Setup RCP2"));
	if (SubjectFName.IsNone())
	{
		// No subject can carry this address: the source stays without a connection and pushes nothing.
		SetStatus(EStatus::InvalidAddress);
		return;
	}
	const FString Url = FString(RedRcpProtocol::UrlScheme) + IP + TEXT(":") + RedRcpProtocol::Port + RedRcpProtocol::Path;
	if (WebSocket.Create(Url))
	{
		ReceiveThread.Start(*this);
		SetStatus(EStatus::Setup);
	}
}

// ILiveLinkSource interface

void FRedRcpSource::ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid)
{
	FCameraSourceBase::ReceiveClient(InClient, InSourceGuid);
	bClientReady = true;
}

// FRunnable interface

uint32 FRedRcpSource::Run()
{
	FCameraWebSocket::FHandlers Handlers;
	Handlers.OnConnected = [this]()
	{
		SetStatus(EStatus::Connected);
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
		SetStatus(EStatus::Disconnected);
		UE_LOG(ModuleLog, Warning, TEXT("Vanntrel RED closed %d %s"), StatusCode, *Reason);
	};
	Handlers.OnMessage = [this](const FString& Message)
	{
		HandleReceivedData(MakeShared<FString>(Message));
	};
	WebSocket.BindAndConnect(MoveTemp(Handlers));
	return 0;
}

void FRedRcpSource::Stop()
{
	FCameraSourceBase::Stop();
	WebSocket.CloseIfConnected();
}

void FRedRcpSource::HandleReceivedData(TSharedPtr<FString> Message)
{
	if (!bClientReady || Client == nullptr)
	{
		UE_LOG(ModuleLog, Warning, TEXT("LiveLink client not ready, buffering or discarding data"));
		return;
	}

	FRedRcpMessage Decoded;
	if (!Message.IsValid() || !FRedRcpMessageDecoder::Decode(*Message, CameraData, Decoded))
	{
		return;
	}

	PushCameraStaticData(SubjectFName);

	if (Decoded.bIsConfig)
	{
		for (const TCHAR* Id : RedRcpProtocol::RequestedParameters)
		{
			sendRcp2Get(Id);
		}
	}

	TMap<FName, FString> MetaData;
	MetaData.Add(CameraMetaDataName(), SubjectName);
	if (Decoded.bHasTimecode)
	{
		MetaData.Add(FName(RedRcpProtocol::TimecodeMetaDataKey), Decoded.Timecode);
	}
	const float FocusDistance = CameraData.focusNear + (CameraData.focusFar - CameraData.focusNear) * 0.5f;
	// A camera id names this message's frame only; Live Link drops it unless that subject has static data.
	const FName FrameSubject = Decoded.bHasCameraId ? FName(*Decoded.CameraId) : SubjectFName;
	PushCameraFrame(FrameSubject, CameraData.zoom, CameraData.aperture, FocusDistance, MoveTemp(MetaData));
}

void FRedRcpSource::sendRcp2Config()
{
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
	WebSocket.Send(RedRcpSourcePrivate::WriteRequest(Request));
}

#undef LOCTEXT_NAMESPACE
