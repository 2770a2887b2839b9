/*
 * Creates the manager at startup and ticks it from the core ticker every frame. CreateWebSocket
 * converts the URL, protocols and headers to UTF-8 in an FWebSocketTarget and gives each WebSocket
 * the shared manager. ShutdownModule removes the ticker before shutting the manager down, so no
 * tick runs against a reset manager.
 */
#include "WebSocketsModule.h"

#include "BeastWebSocket.h"
#include "WebSocketsLog.h"
#include "WebSocketsManager.h"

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
	Manager = std::make_shared<FWebSocketsManager>();
	// Returning true from GameThreadTick keeps this ticker registered for every frame.
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateRaw(this, &FWebSocketsModule::GameThreadTick));
	Singleton = this;
}

void FWebSocketsModule::ShutdownModule()
{
	FTSTicker::RemoveTicker(TickHandle);
	TickHandle.Reset();
	if (Manager)
	{
		Manager->Shutdown();
		// Each WebSocket also holds the manager by shared_ptr, so the manager may outlive this
		// reset; its destructor's second Shutdown then finds Stop already begun and returns there.
		Manager.reset();
	}
	Singleton = nullptr;
}

TSharedRef<IWebSocket> FWebSocketsModule::CreateWebSocket(const FString& Url, const TArray<FString>& Protocols,
	const TMap<FString, FString>& UpgradeHeaders)
{
	using namespace WebSocketsModulePrivate;

	check(Manager);
	FWebSocketTarget Target;
	Target.Url = ToUtf8(Url);
	for (const FString& Protocol : Protocols)
	{
		// Empty protocol names are skipped, so they never reach the joined Sec-WebSocket-Protocol
		// header.
		if (!Protocol.IsEmpty())
		{
			Target.Protocols.push_back(ToUtf8(Protocol));
		}
	}
	for (const auto& Header : UpgradeHeaders)
	{
		// Each map entry becomes one upgrade header, in the map's iteration order.
		Target.UpgradeHeaders.emplace_back(ToUtf8(Header.Key), ToUtf8(Header.Value));
	}
	return MakeShared<FBeastWebSocket>(Manager, MoveTemp(Target));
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
	Manager->GameThreadTick();
	return true;
}

IMPLEMENT_MODULE(FWebSocketsModule, WebSockets)
