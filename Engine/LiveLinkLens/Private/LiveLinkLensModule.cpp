// The LiveLinkLens module holds only reflected types; it registers itself and nothing else.
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(FDefaultModuleImpl, LiveLinkLens);
