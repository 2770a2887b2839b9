// A library that registers a module by hand but lacks the module marker symbol: the manager must
// refuse it even though its registration ran when it was loaded.
#include "CoreMinimal.h"
#include "Modules/ModuleManager.h"

static FStaticallyLinkedModuleRegistrant<FDefaultModuleImpl> NoMarkerRegistrant(TEXT("CoreRuntimeNoMarkerModule"));
