// What the tests see of the module in UnrealEditor-CoreRuntimeTestModule.so. Only virtual calls
// cross into the library, so the test program needs no link to it.
#pragma once

#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"

#include <string>
#include <vector>

class ICoreRuntimeTestModule : public IModuleInterface
{
public:
	/** Where the module records "Startup", "PreUnload" and "Shutdown" as they are called. */
	virtual void SetCallLog(std::vector<std::string>* InCallLog) = 0;
	virtual int32 GetStartupCount() const = 0;
};
