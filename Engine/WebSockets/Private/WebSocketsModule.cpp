#include "WebSocketsModule.h"

#include "BeastWebSocket.h"
#include "WebSocketConnection.h"
#include "WebSocketNetwork.h"
#include "WebSocketsLog.h"

#include "Containers/StringConv.h"
#include "Modules/ModuleManager.h"

DEFINE_LOG_CATEGORY(LogWebSockets);

FWebSocketsModule* FWebSocketsModule::Singleton = nullptr;

namespace WebSocketsModulePrivate
{
	std::string ToUtf8(const FString& Text)
	{
		FTCHARToUTF8 Converted(*Text, Text.Len());
		return std::string(Converted.Get(), size_t(Converted.Length()));
	}
}

FWebSocketsModule& FWebSocketsModule::Get()
{
	check(Singleton);
	return *Singleton;
}

void FWebSocketsModule::StartupModule()
{
	Network = std::make_shared<FWebSocketNetwork>();
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateRaw(this, &FWebSocketsModule::GameThreadTick));
	Singleton = this;
}

void FWebSocketsModule::ShutdownModule()
{
	FTSTicker::RemoveTicker(TickHandle);
	TickHandle.Reset();
	if (Network)
	{
		Network->Stop();
		Network.reset();
	}
	Singleton = nullptr;
}

TSharedRef<IWebSocket> FWebSocketsModule::CreateWebSocket(const FString& Url, const TArray<FString>& Protocols,
	const TMap<FString, FString>& UpgradeHeaders)
{
	using namespace WebSocketsModulePrivate;

	check(Network);
	std::vector<std::string> ProtocolNames;
	for (const FString& Protocol : Protocols)
	{
		if (!Protocol.IsEmpty())
		{
			ProtocolNames.push_back(ToUtf8(Protocol));
		}
	}
	std::vector<std::pair<std::string, std::string>> Headers;
	for (const auto& Header : UpgradeHeaders)
	{
		Headers.emplace_back(ToUtf8(Header.Key), ToUtf8(Header.Value));
	}

	std::shared_ptr<FWebSocketConnection> Connection =
		std::make_shared<FWebSocketConnection>(Network, ToUtf8(Url), MoveTemp(ProtocolNames), MoveTemp(Headers));
	TSharedRef<FBeastWebSocket> WebSocket = MakeShared<FBeastWebSocket>(Connection);
	Connection->SetOwner(WebSocket);
	return WebSocket;
}

TSharedRef<IWebSocket> FWebSocketsModule::CreateWebSocket(const FString& Url, const FString& Protocol,
	const TMap<FString, FString>& UpgradeHeaders)
{
	TArray<FString> Protocols;
	if (!Protocol.IsEmpty())
	{
		Protocols.Add(Protocol);
	}
	return CreateWebSocket(Url, Protocols, UpgradeHeaders);
}

bool FWebSocketsModule::GameThreadTick(float DeltaTime)
{
	for (const FWebSocketEvent& Event : Network->TakeEvents())
	{
		// Pinned only for the call: a WebSocket its user released in an earlier handler is gone by now,
		// and its remaining events with it.
		if (TSharedPtr<FBeastWebSocket> WebSocket = Event.Socket.Pin())
		{
			WebSocket->RaiseEvent(Event);
		}
	}
	return true;
}

IMPLEMENT_MODULE(FWebSocketsModule, WebSockets)
