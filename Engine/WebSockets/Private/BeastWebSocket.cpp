#include "BeastWebSocket.h"

#include "WebSocketConnection.h"
#include "WebSocketNetwork.h"
#include "WebSocketsLog.h"

#include "Containers/StringConv.h"

namespace BeastWebSocketPrivate
{
	std::string ToUtf8(const FString& Text)
	{
		FTCHARToUTF8 Converted(*Text, Text.Len());
		return std::string(Converted.Get(), size_t(Converted.Length()));
	}

	FString FromUtf8(const std::string& Text)
	{
		FUTF8ToTCHAR Converted(Text.data(), int32(Text.size()));
		return FString(Converted.Length(), Converted.Get());
	}
}

FBeastWebSocket::FBeastWebSocket(std::shared_ptr<FWebSocketConnection> InConnection)
	: Connection(MoveTemp(InConnection))
{
}

FBeastWebSocket::~FBeastWebSocket()
{
	Connection->Abandon();
}

const TCHAR* FBeastWebSocket::ToString(EGameThreadState State)
{
	switch (State)
	{
	case EGameThreadState::None: return TEXT("None");
	case EGameThreadState::StartConnecting: return TEXT("StartConnecting");
	case EGameThreadState::Connected: return TEXT("Connected");
	case EGameThreadState::ClosingByRequest: return TEXT("ClosingByRequest");
	case EGameThreadState::Closed: return TEXT("Closed");
	case EGameThreadState::FailedToConnect: return TEXT("FailedToConnect");
	}
	return TEXT("Unknown");
}

void FBeastWebSocket::Connect()
{
	EGameThreadState Expected = EGameThreadState::None;
	if (!GameThreadState.compare_exchange_strong(Expected, EGameThreadState::StartConnecting))
	{
		UE_LOG(LogWebSockets, Warning, TEXT("WebSocket[%p]: State is not None (%s), unable to start connecting!"),
			this, ToString(Expected));
		return;
	}
	bCloseRequested = false;
	Connection->Start();
}

void FBeastWebSocket::Close(int32 Code, const FString& Reason)
{
	if (!Connection->RequestClose(Code, BeastWebSocketPrivate::ToUtf8(Reason)))
	{
		UE_LOG(LogWebSockets, Warning, TEXT("WebSocket[%p]: Already closing, ignoring Close(%d, %s)"), this, Code, *Reason);
		return;
	}
	bCloseRequested = true;
	EGameThreadState Expected = EGameThreadState::Connected;
	GameThreadState.compare_exchange_strong(Expected, EGameThreadState::ClosingByRequest);
}

bool FBeastWebSocket::IsConnected()
{
	const EGameThreadState State = GameThreadState.load();
	return State == EGameThreadState::Connected || State == EGameThreadState::ClosingByRequest;
}

void FBeastWebSocket::Send(const FString& Data)
{
	Connection->QueueMessage(BeastWebSocketPrivate::ToUtf8(Data), false);
	MessageSentEvent.Broadcast(Data);
}

void FBeastWebSocket::Send(const void* Data, SIZE_T Size, bool bIsBinary)
{
	Connection->QueueMessage(std::string(static_cast<const char*>(Data), Size), bIsBinary);
}

void FBeastWebSocket::RaiseEvent(const FWebSocketEvent& Event)
{
	switch (Event.Type)
	{
	case EWebSocketEventType::Connected:
		GameThreadState = bCloseRequested ? EGameThreadState::ClosingByRequest : EGameThreadState::Connected;
		ConnectedEvent.Broadcast();
		break;

	case EWebSocketEventType::ConnectionError:
		GameThreadState = EGameThreadState::FailedToConnect;
		ConnectionErrorEvent.Broadcast(BeastWebSocketPrivate::FromUtf8(Event.Payload));
		break;

	case EWebSocketEventType::Message:
		if (bCloseRequested || !IsConnected())
		{
			break;
		}
		RawMessageEvent.Broadcast(Event.Payload.data(), SIZE_T(Event.Payload.size()), SIZE_T(0));
		if (Event.bIsBinary)
		{
			BinaryMessageEvent.Broadcast(Event.Payload.data(), SIZE_T(Event.Payload.size()), true);
		}
		else
		{
			MessageEvent.Broadcast(BeastWebSocketPrivate::FromUtf8(Event.Payload));
		}
		break;

	case EWebSocketEventType::Closed:
		GameThreadState = EGameThreadState::Closed;
		ClosedEvent.Broadcast(Event.StatusCode, BeastWebSocketPrivate::FromUtf8(Event.Payload), Event.bWasClean);
		break;
	}
}
