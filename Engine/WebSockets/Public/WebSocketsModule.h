// FWebSocketsModule: makes WebSockets, runs their network thread and raises their events from the core ticker.
// From Connect until its connection has ended, the module holds each WebSocket itself.
#pragma once

#include "CoreMinimal.h"
#include "Containers/Ticker.h"
#include "Modules/ModuleInterface.h"

#include <memory>

class IWebSocket;
class FWebSocketsManager;

class WEBSOCKETS_API FWebSocketsModule : public IModuleInterface
{
public:
	/** The loaded module. Load it first (FModuleManager::Get().LoadModule("WebSockets")): Get does not. */
	static FWebSocketsModule& Get();

	/** A new, unconnected WebSocket for a ws:// Url. Empty protocol names are left out of the request. */
	virtual TSharedRef<IWebSocket> CreateWebSocket(const FString& Url, const TArray<FString>& Protocols,
		const TMap<FString, FString>& UpgradeHeaders = {});

	virtual TSharedRef<IWebSocket> CreateWebSocket(const FString& Url, const FString& Protocol = FString(),
		const TMap<FString, FString>& UpgradeHeaders = {});

	// IModuleInterface interface
	virtual void StartupModule() override;
	virtual void ShutdownModule() override;

private:
	/** Game thread, once per frame: raises the events the network thread queued. */
	bool GameThreadTick(float DeltaTime);

	static FWebSocketsModule* Singleton;

	/** The network thread and the WebSockets that are connecting or connected; WebSockets keep it alive
	 *  while they live. */
	std::shared_ptr<FWebSocketsManager> Manager;

	FTSTicker::FDelegateHandle TickHandle;
};
