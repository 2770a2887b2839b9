#include "BeastWebSocket.h"

#include "WebSocketConnection.h"
#include "WebSocketsLog.h"
#include "WebSocketsManager.h"

#include "Containers/StringConv.h"

#include <optional>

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

	std::shared_ptr<FWebSocketConnection> MakeConnection(FWebSocketsManager& Manager, const FWebSocketTarget& Target)
	{
		return std::make_shared<FWebSocketConnection>(Manager.GetNetwork(), Target.Url, Target.Protocols, Target.UpgradeHeaders);
	}
}

FBeastWebSocket::FBeastWebSocket(std::shared_ptr<FWebSocketsManager> InManager, FWebSocketTarget InTarget)
	: Manager(MoveTemp(InManager))
	, Target(MoveTemp(InTarget))
	, Connection(BeastWebSocketPrivate::MakeConnection(*Manager, Target))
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

std::shared_ptr<FWebSocketConnection> FBeastWebSocket::GetConnection()
{
	std::lock_guard<std::mutex> Lock(ConnectionMutex);
	return Connection;
}

void FBeastWebSocket::Connect()
{
	// The engine's manager keeps its sockets in a plain array that the game thread walks every frame: a
	// Connect from another thread races that walk. Here it fails at once, wherever it would race.
	check(IsInGameThread());

	EGameThreadState Expected = EGameThreadState::None;
	if (!GameThreadState.compare_exchange_strong(Expected, EGameThreadState::StartConnecting))
	{
		UE_LOG(LogWebSockets, Warning, TEXT("WebSocket[%p]: State is not None (%s), unable to start connecting!"),
			this, ToString(Expected));
		return;
	}
	bCloseRequested = false;

	std::shared_ptr<FWebSocketConnection> Current;
	{
		std::lock_guard<std::mutex> Lock(ConnectionMutex);
		if (Connection->WasStarted())
		{
			// Connecting again after the last connection ended.
			Connection = BeastWebSocketPrivate::MakeConnection(*Manager, Target);
		}
		Current = Connection;
	}
	// As the engine's: whether messages are raised at all is decided here, by what is bound now.
	bWantsRawMessages = RawMessageEvent.IsBound();
	Current->Start(MessageEvent.IsBound(), bWantsRawMessages);
	Manager->StartProcessing(AsShared());
}

void FBeastWebSocket::Close(int32 Code, const FString& Reason)
{
	if (!GetConnection()->RequestClose(Code, BeastWebSocketPrivate::ToUtf8(Reason)))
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
	GetConnection()->QueueMessage(BeastWebSocketPrivate::ToUtf8(Data), false);
	MessageSentEvent.Broadcast(Data);
}

void FBeastWebSocket::Send(const void* Data, SIZE_T Size, bool bIsBinary)
{
	GetConnection()->QueueMessage(std::string(static_cast<const char*>(Data), Size), bIsBinary);
}

bool FBeastWebSocket::GameThreadTick()
{
	using namespace BeastWebSocketPrivate;

	const std::shared_ptr<FWebSocketConnection> Current = GetConnection();
	// Asked once a frame, as the engine does: a close asked for by a handler of this frame's messages
	// does not stop the rest of them.
	const bool bDeliverMessages = !bCloseRequested;

	// The whole queue, and what the network thread adds to it meanwhile: there is no bound on how much
	// one frame takes.
	std::optional<FWebSocketEvent> Last;
	while (!Last)
	{
		std::deque<FWebSocketEvent> Events = Current->TakeEvents();
		if (Events.empty())
		{
			break;
		}
		for (FWebSocketEvent& Event : Events)
		{
			switch (Event.Type)
			{
			case EWebSocketEventType::Connected:
				GameThreadState = bCloseRequested ? EGameThreadState::ClosingByRequest : EGameThreadState::Connected;
				ConnectedEvent.Broadcast();
				break;

			case EWebSocketEventType::Message:
				if (!bDeliverMessages || !IsConnected())
				{
					break;
				}
				if (Event.bIsBinary || bWantsRawMessages)
				{
					RawMessageEvent.Broadcast(Event.Payload.data(), SIZE_T(Event.Payload.size()), SIZE_T(0));
				}
				if (Event.bIsBinary)
				{
					BinaryMessageEvent.Broadcast(Event.Payload.data(), SIZE_T(Event.Payload.size()), true);
				}
				else
				{
					MessageEvent.Broadcast(Event.Text);
				}
				break;

			case EWebSocketEventType::ConnectionError:
			case EWebSocketEventType::Closed:
				// Nothing follows the last event of a connection.
				Last = MoveTemp(Event);
				break;
			}
		}
	}
	if (!Last)
	{
		return false;
	}

	// The connection has ended: its one last event, then the WebSocket may connect again.
	if (Last->Type == EWebSocketEventType::ConnectionError)
	{
		GameThreadState = EGameThreadState::FailedToConnect;
		ConnectionErrorEvent.Broadcast(FromUtf8(Last->Payload));
	}
	else
	{
		GameThreadState = EGameThreadState::Closed;
		ClosedEvent.Broadcast(Last->StatusCode, FromUtf8(Last->Payload), Last->bWasClean);
	}
	GameThreadState = EGameThreadState::None;
	return true;
}
