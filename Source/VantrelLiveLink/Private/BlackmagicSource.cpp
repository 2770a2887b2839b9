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
	// The status texts are indexed by the EStatus value, so each slot set here pairs with one
	// status.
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
	, SubjectFName(FitsName(SubjectName) ? FName(*SubjectName) : FName())
{
	UE_LOG(ModuleLog, Warning, TEXT("Setup Blackmagic"));
	// Checked before any connection is made: with too long a name no WebSocket is created and no
	// thread runs.
	if (!FitsName(SubjectName))
	{
		// Live Link would refuse the subject's name: no connection, nothing pushed.
		SetStatus(EStatus::InvalidAddress);
		UE_LOG(ModuleLog, Warning, TEXT("Blackmagic camera address of %d characters: the subject name would be longer than Live Link takes"), IP.Len());
		return;
	}
	// When the WebSocket cannot be created, no thread starts and the status is not changed here.
	if (WebSocket.Create(FString(BlackmagicProtocol::UrlScheme) + IP + BlackmagicProtocol::Path))
	{
		ReceiveThread.Start(*this);
		SetStatus(EStatus::Setup);
	}
}

// FRunnable interface

uint32 FBlackmagicSource::Run()
{
	// The engine's WebSockets connect on the game thread only; the source's thread hands that over.
	PostToGameThread([this]() { BindAndConnect(); });
	// The thread ends at once; from here on, all work happens on the game thread through the
	// WebSocket's handlers.
	return 0;
}

void FBlackmagicSource::Stop()
{
	// The connection stays until the source goes; what the camera sends from now on is not decoded.
	FCameraSourceBase::Stop();
	WebSocket.StopReceiving();
}

void FBlackmagicSource::BindAndConnect()
{
	// The posted call can run after Stop; then no handlers are bound and no connection is made.
	if (IsStopping())
	{
		return;
	}
	FCameraWebSocket::FHandlers Handlers;
	Handlers.OnConnected = [this]()
	{
		// The status is set before subscribing; the camera's answer to the subscription is its
		// first message, and that answer marks the peer as a camera.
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
		// After NoteForeignMessage closes the socket, the ProtocolError status is kept instead of
		// being overwritten by Disconnected.
		if (!bProtocolError)
		{
			SetStatus(EStatus::Disconnected);
		}
		UE_LOG(ModuleLog, Warning, TEXT("Blackmagic camera %s: connection closed (%d %s)"), *IP, StatusCode, *Reason);
	};
	Handlers.OnMessage = [this](const FString& Message)
	{
		// Each message is decoded at once; the push waits for OnMessagesHandled, so a burst of
		// messages gives one frame.
		HandleReceivedData(MakeShared<FString, ESPMode::ThreadSafe>(Message));
	};
	Handlers.OnMessagesHandled = [this]()
	{
		PushPendingFrames();
	};
	Handlers.OnMessagesSkipped = [this]()
	{
		UE_LOG(ModuleLog, Warning, TEXT("Blackmagic camera %s sends faster than its messages can be read: the oldest are skipped"), *IP);
	};
	WebSocket.BindAndConnect(MoveTemp(Handlers));
}

void FBlackmagicSource::HandleReceivedData(TSharedPtr<FString, ESPMode::ThreadSafe> Message)
{
	if (IsStopping() || bProtocolError)
	{
		return;
	}
	bool bIsCameraMessage = false;
	// Text that is not one JSON object also counts toward the foreign-message limit.
	if (!Message.IsValid() || !FBlackmagicMessageDecoder::Decode(*Message, CameraData, bIsCameraMessage))
	{
		NoteForeignMessage();
		return;
	}
	if (bIsCameraMessage)
	{
		bPeerIsCamera = true;
	}
	else
	{
		NoteForeignMessage();
	}
	// A parsed foreign message still marks a frame as pending unless it was the one that tripped
	// the limit; NoteForeignMessage cleared the flag then, and !bProtocolError keeps it cleared.
	bFramePending = !bProtocolError;
}

void FBlackmagicSource::PushPendingFrames()
{
	if (!bFramePending || bProtocolError || IsStopping())
	{
		return;
	}
	// Cleared before pushing, so only a new message makes the next OnMessagesHandled push again.
	bFramePending = false;
	// The focus pushed is focusNear, which ApplyFocus sets equal to focusFar.
	PushCameraSubject(SubjectFName, SubjectName, CameraData.zoom, CameraData.aperture, CameraData.focusNear, &CameraData.timecode);
}

void FBlackmagicSource::NoteForeignMessage()
{
	// Messages a peer may send before its first camera message: a camera answers the subscription at once.
	constexpr int32 MaxForeignMessages = 8;

	// Pre-increment: messages one to seven return here; the eighth makes the count 8, which is not
	// below 8, so the error follows. Once a camera message was seen, nothing is counted any more.
	if (bPeerIsCamera || bProtocolError || ++ForeignMessages < MaxForeignMessages)
	{
		return;
	}
	// Set before Close so that the closing handler keeps the ProtocolError status.
	bProtocolError = true;
	bFramePending = false;
	SetStatus(EStatus::ProtocolError);
	UE_LOG(ModuleLog, Warning, TEXT("The peer at %s is no Blackmagic camera: %d messages and none of a camera's; closing"), *IP, ForeignMessages);
	WebSocket.Close();
}

void FBlackmagicSource::HandlePropertyChange(const FString& Property, const TSharedPtr<FJsonObject, ESPMode::ThreadSafe>& Value)
{
	// A null value object is ignored; the result of ApplyProperty is not passed on.
	if (Value.IsValid())
	{
		FBlackmagicMessageDecoder::ApplyProperty(Property, *Value, CameraData);
	}
}

void FBlackmagicSource::SubscribeToProperties()
{
	TArray<TSharedPtr<FJsonValue>> Properties;
	// Builds {"type":"request","data":{"action":"subscribe","properties":[...]}} with the nine
	// paths in SubscribedProperties order.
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
	// Sent once per connection, from OnConnected.
	WebSocket.Send(Text);
	UE_LOG(LogTemp, Log, TEXT("vantrel Subscribed to properties: %s"), *Text);
}

#undef LOCTEXT_NAMESPACE
