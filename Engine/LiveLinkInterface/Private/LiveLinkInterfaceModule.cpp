// The LiveLinkInterface module: its registration, the client's feature name and the log category.
#include "ILiveLinkClient.h"
#include "LiveLinkLog.h"
#include "Modules/ModuleManager.h"

DEFINE_LOG_CATEGORY(LogLiveLink);

const FName ILiveLinkClient::ModularFeatureName(TEXT("ModularFeature_LiveLinkClient"));

IMPLEMENT_MODULE(FDefaultModuleImpl, LiveLinkInterface);
