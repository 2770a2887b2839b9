// The LiveLink module: owns the editor's Live Link client and publishes it as the ILiveLinkClient
// modular feature while the module is loaded, as the engine's LiveLink plug-in module does.
#pragma once

#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"
#include "Templates/UniquePtr.h"

class FLiveLinkClient;

class LIVELINKINTERFACE_API FLiveLinkModule : public IModuleInterface
{
public:
	FLiveLinkModule();
	virtual ~FLiveLinkModule();

	// IModuleInterface interface
	virtual void StartupModule() override;
	virtual void ShutdownModule() override;
	// End IModuleInterface interface

	/** The client; exists between StartupModule and ShutdownModule. */
	FLiveLinkClient* GetLiveLinkClient() const { return LiveLinkClient.Get(); }

private:
	TUniquePtr<FLiveLinkClient> LiveLinkClient;
};
