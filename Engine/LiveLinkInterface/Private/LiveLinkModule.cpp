#include "LiveLinkModule.h"

#include "LiveLinkClient.h"
#include "Modules/ModuleManager.h"

FLiveLinkModule::FLiveLinkModule() = default;

FLiveLinkModule::~FLiveLinkModule() = default;

void FLiveLinkModule::StartupModule()
{
	LiveLinkClient = MakeUnique<FLiveLinkClient>();
	LiveLinkClient->RegisterAsModularFeature();
}

void FLiveLinkModule::ShutdownModule()
{
	// The client's destructor removes its sources and then unregisters it.
	LiveLinkClient.Reset();
}

IMPLEMENT_MODULE(FLiveLinkModule, LiveLink);
