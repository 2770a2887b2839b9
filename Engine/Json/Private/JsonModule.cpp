// The Json module: its log category, and its registration with the module manager.
#include "JsonGlobals.h"
#include "Modules/ModuleManager.h"

DEFINE_LOG_CATEGORY(LogJson);

IMPLEMENT_MODULE(FDefaultModuleImpl, Json);
