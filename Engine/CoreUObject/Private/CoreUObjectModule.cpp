#include "Modules/ModuleManager.h"

// CoreUObject keeps no module state: its registry is built on first use.
IMPLEMENT_MODULE(FDefaultModuleImpl, CoreUObject)
