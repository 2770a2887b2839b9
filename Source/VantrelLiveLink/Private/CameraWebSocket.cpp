// Copyright Vantrel. All Rights Reserved.

#include "CameraWebSocket.h"

#include "IWebSocket.h"
#include "Modules/ModuleManager.h"
#include "WebSocketsModule.h"

namespace CameraWebSocketPrivate
{
	const TCHAR* const ModuleName = TEXT("WebSockets");

	// The status code of a normal closure.
	constexpr int32 NormalClosure = 1000;
}

FCameraWebSocket::~FCameraWebSocket()
{
	if (!WebSocket.IsValid())
	{
		return;
	}
	CloseIfConnected();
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
	if (!FModuleManager::Get().IsModuleLoaded(ModuleName))
	{
		return false;
	}
	WebSocket = FWebSocketsModule::Get().CreateWebSocket(InUrl, FString(), TMap<FString, FString>());
	return WebSocket.IsValid();
}

void FCameraWebSocket::BindAndConnect(FHandlers&& InHandlers)
{
	if (!WebSocket.IsValid())
	{
		return;
	}
	WebSocket->OnConnected().AddLambda(MoveTemp(InHandlers.OnConnected));
	WebSocket->OnConnectionError().AddLambda(MoveTemp(InHandlers.OnConnectionError));
	WebSocket->OnClosed().AddLambda(MoveTemp(InHandlers.OnClosed));
	WebSocket->OnMessage().AddLambda(MoveTemp(InHandlers.OnMessage));
	WebSocket->Connect();
}

void FCameraWebSocket::Send(const FString& InText)
{
	if (WebSocket.IsValid())
	{
		WebSocket->Send(InText);
	}
}

void FCameraWebSocket::CloseIfConnected()
{
	if (WebSocket.IsValid() && WebSocket->IsConnected() && !bCloseRequested.exchange(true))
	{
		WebSocket->Close(CameraWebSocketPrivate::NormalClosure, FString());
	}
}
