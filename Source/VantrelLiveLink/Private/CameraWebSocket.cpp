// Copyright Vantrel. All Rights Reserved.

#include "CameraWebSocket.h"

#include "HAL/PlatformTime.h"
#include "IWebSocket.h"
#include "Modules/ModuleManager.h"
#include "WebSocketsModule.h"

namespace CameraWebSocketPrivate
{
	// Loaded on demand in Create.
	const TCHAR* const ModuleName = TEXT("WebSockets");

	// The status code of a normal closure.
	constexpr int32 NormalClosure = 1000;

	int64 TextBytes(const FString& Text)
	{
		// The size of the text as stored, not as sent: 10 characters with a 2-byte TCHAR count as
		// 20.
		return static_cast<int64>(Text.Len()) * static_cast<int64>(sizeof(TCHAR));
	}
}

FCameraWebSocket::~FCameraWebSocket()
{
	// Removed first, so Tick cannot run on a destroyed object.
	if (TickHandle.IsValid())
	{
		FTSTicker::RemoveTicker(TickHandle);
	}
	if (!WebSocket.IsValid())
	{
		return;
	}
	// The module keeps a WebSocket that connects or is connected: close it, and leave it no handler of ours.
	Close();
	// The handlers capture this raw, so they are cleared before the object goes.
	WebSocket->OnConnected().Clear();
	WebSocket->OnConnectionError().Clear();
	WebSocket->OnClosed().Clear();
	WebSocket->OnMessage().Clear();
	WebSocket.Reset();
}

bool FCameraWebSocket::Create(const FString& InUrl)
{
	using namespace CameraWebSocketPrivate;

	if (!FModuleManager::Get().IsModuleLoaded(ModuleName))
	{
		FModuleManager::Get().LoadModule(ModuleName);
	}
	// LoadModule may fail, so the module is tested again before it is used.
	if (!FModuleManager::Get().IsModuleLoaded(ModuleName))
	{
		return false;
	}
	WebSocket = FWebSocketsModule::Get().CreateWebSocket(InUrl, FString(), TMap<FString, FString>());
	return WebSocket.IsValid();
}

void FCameraWebSocket::BindAndConnect(FHandlers&& InHandlers)
{
	check(IsInGameThread());
	// Binds and connects at most once; later calls do nothing.
	if (!WebSocket.IsValid() || bConnectCalled)
	{
		return;
	}
	Handlers = MoveTemp(InHandlers);

	WebSocket->OnConnected().AddLambda([this]()
	{
		Handlers.OnConnected();
	});
	WebSocket->OnConnectionError().AddLambda([this](const FString& Error)
	{
		bConnectionEnded = true;
		Handlers.OnConnectionError(Error);
	});
	WebSocket->OnClosed().AddLambda([this](int32 StatusCode, const FString& Reason, bool bWasClean)
	{
		bConnectionEnded = true;
		Handlers.OnClosed(StatusCode, Reason, bWasClean);
	});
	WebSocket->OnMessage().AddLambda([this](const FString& Message)
	{
		// Called for every message of the frame, however many: set aside only.
		if (!bReceiving)
		{
			return;
		}
		Pending.Add(Message);
		PendingBytes += CameraWebSocketPrivate::TextBytes(Message);
		bool bSkipped = false;
		// Drops the oldest messages while over the cap, but always keeps the newest. Example: with
		// a cap of 1,000 and messages of 600 and 500 bytes waiting, the 600 is dropped and 500
		// remain.
		while (PendingBytes > MaxPendingBytes && Pending.Num() - Head > 1)
		{
			PendingBytes -= CameraWebSocketPrivate::TextBytes(Pending[Head]);
			Pending[Head].Empty();
			++Head;
			++SkippedMessages;
			bSkipped = true;
		}
		// Fires only when SkippedMessages goes from 0 to 1.
		if (bSkipped && SkippedMessages == 1 && Handlers.OnMessagesSkipped)
		{
			Handlers.OnMessagesSkipped();
		}
	});

	// Tick returns true, so it stays registered until the destructor removes it.
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateRaw(this, &FCameraWebSocket::Tick));
	bConnectCalled = true;
	WebSocket->Connect();
}

void FCameraWebSocket::Send(const FString& InText)
{
	if (WebSocket.IsValid())
	{
		WebSocket->Send(InText);
	}
}

void FCameraWebSocket::Close()
{
	DropPending();
	// Closes only a connection that was started, has not ended, and was not asked to close
	// already.
	if (WebSocket.IsValid() && bConnectCalled && !bConnectionEnded && !bCloseRequested)
	{
		bCloseRequested = true;
		WebSocket->Close(CameraWebSocketPrivate::NormalClosure, FString());
	}
}

void FCameraWebSocket::StopReceiving()
{
	DropPending();
}

void FCameraWebSocket::DropPending()
{
	bReceiving = false;
	Pending.Empty();
	Head = 0;
	PendingBytes = 0;
}

bool FCameraWebSocket::Tick(float DeltaTime)
{
	if (Head >= Pending.Num())
	{
		return true;
	}

	// Oldest first, until the budget is spent; a handler may stop the hand-off (Close, StopReceiving).
	const double Deadline = FPlatformTime::Seconds() + DecodeBudgetSeconds;
	bool bHandled = false;
	while (bReceiving && Head < Pending.Num())
	{
		// The message is taken and Head advanced before the handler runs, because the handler may
		// call Close, which empties Pending; the loop then tests bReceiving again.
		const FString Message = MoveTemp(Pending[Head]);
		++Head;
		PendingBytes -= CameraWebSocketPrivate::TextBytes(Message);
		Handlers.OnMessage(Message);
		bHandled = true;
		// At least one message is handled per tick, even when the budget is already spent.
		if (FPlatformTime::Seconds() >= Deadline)
		{
			break;
		}
	}

	if (Head >= Pending.Num())
	{
		Pending.Reset();
		Head = 0;
	}
	else if (Head > Pending.Num() / 2)
	{
		// Consumed messages are removed only once they are more than half: with 10 waiting and
		// Head at 6, six go and Head returns to 0.
		Pending.RemoveAt(0, Head, EAllowShrinking::No);
		Head = 0;
	}

	if (bHandled && Handlers.OnMessagesHandled)
	{
		Handlers.OnMessagesHandled();
	}
	return true;
}
