// Copyright Vantrel. All Rights Reserved.

#include "BlackmagicSource.h"

#include "BlackmagicMessageDecoder.h"
#include "BlackmagicProtocol.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "VantrelLiveLinkModule.h"

#define LOCTEXT_NAMESPACE "BlackmagicSource"

FCameraSourceBase::FSourceTexts FBlackmagicSource::MakeTexts()
{
	FSourceTexts Texts;
	Texts.SourceType = LOCTEXT("BlackmagicSourceType", "Blackmagic LiveLink");
	Texts.Status[static_cast<int32>(EStatus::DeviceNotFound)] = LOCTEXT("SourceStatus_DeviceNotFound", "Device Not Found");
	Texts.Status[static_cast<int32>(EStatus::Setup)] = LOCTEXT("SourceStatus_Receiving", "Setup");
	Texts.Status[static_cast<int32>(EStatus::Connected)] = LOCTEXT("SourceStatus_Receiving", "Connected");
	Texts.Status[static_cast<int32>(EStatus::ErrorConnecting)] = LOCTEXT("SourceStatus_ErrorConnecting", "Error Connecting");
	Texts.Status[static_cast<int32>(EStatus::Disconnected)] = LOCTEXT("SourceStatus_Disconnected", "Disconnected");
	Texts.Status[static_cast<int32>(EStatus::InvalidAddress)] = LOCTEXT("SourceStatus_InvalidAddress", "Invalid Address");
	Texts.Status[static_cast<int32>(EStatus::ProtocolError)] = LOCTEXT("SourceStatus_ProtocolError", "Protocol Error");
	Texts.ThreadNamePrefix = TEXT("Blckmagic Receiver");
	return Texts;
}

FBlackmagicSource::FBlackmagicSource(FString InIP)
	: FCameraSourceBase(MakeTexts())
	, IP(MoveTemp(InIP))
	, SubjectName(TEXT("Blackmagic@") + IP)
	, SubjectFName(*SubjectName)
{
	UE_LOG(ModuleLog, Warning, TEXT("Setup Blackmagic"));
	if (WebSocket.Create(FString(BlackmagicProtocol::UrlScheme) + IP + BlackmagicProtocol::Path))
	{
		ReceiveThread.Start(*this);
		SetStatus(EStatus::Setup);
	}
}

// FRunnable interface

uint32 FBlackmagicSource::Run()
{
	FCameraWebSocket::FHandlers Handlers;
	Handlers.OnConnected = [this]()
	{
		SetStatus(EStatus::Connected);
		SubscribeToProperties();
	};
	Handlers.OnConnectionError = [this](const FString& Error)
	{
		SetStatus(EStatus::ErrorConnecting);
		UE_LOG(ModuleLog, Warning, TEXT("Blackmagic camera %s: cannot connect: %s"), *IP, *Error);
	};
	Handlers.OnClosed = [this](int32 StatusCode, const FString& Reason, bool bWasClean)
	{
		SetStatus(EStatus::Disconnected);
		UE_LOG(ModuleLog, Warning, TEXT("Blackmagic camera %s: connection closed (%d %s)"), *IP, StatusCode, *Reason);
	};
	Handlers.OnMessage = [this](const FString& Message)
	{
		HandleReceivedData(MakeShared<FString, ESPMode::ThreadSafe>(Message));
	};
	WebSocket.BindAndConnect(MoveTemp(Handlers));
	return 0;
}

void FBlackmagicSource::HandleReceivedData(TSharedPtr<FString, ESPMode::ThreadSafe> Message)
{
	if (!Message.IsValid() || !FBlackmagicMessageDecoder::Decode(*Message, CameraData))
	{
		return;
	}

	PushCameraSubject(SubjectFName, SubjectName, CameraData.zoom, CameraData.aperture, CameraData.focusNear, &CameraData.timecode);
}

void FBlackmagicSource::HandlePropertyChange(const FString& Property, const TSharedPtr<FJsonObject, ESPMode::ThreadSafe>& Value)
{
	if (Value.IsValid())
	{
		FBlackmagicMessageDecoder::ApplyProperty(Property, *Value, CameraData);
	}
}

void FBlackmagicSource::SubscribeToProperties()
{
	TArray<TSharedPtr<FJsonValue>> Properties;
	for (const TCHAR* Path : BlackmagicProtocol::SubscribedProperties)
	{
		Properties.Add(MakeShared<FJsonValueString>(Path));
	}

	const TSharedRef<FJsonObject> Data = MakeShared<FJsonObject>();
	Data->SetStringField(TEXT("action"), BlackmagicProtocol::ActionSubscribe);
	Data->SetArrayField(TEXT("properties"), Properties);

	const TSharedRef<FJsonObject> Request = MakeShared<FJsonObject>();
	Request->SetStringField(TEXT("type"), BlackmagicProtocol::TypeRequest);
	Request->SetObjectField(TEXT("data"), Data);

	FString Text;
	FJsonSerializer::Serialize(Request, TJsonWriterFactory<TCHAR>::Create(&Text));
	WebSocket.Send(Text);
	UE_LOG(LogTemp, Log, TEXT("vantrel Subscribed to properties: %s"), *Text);
}

#undef LOCTEXT_NAMESPACE
