// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"

// The plug-in's own log category: sources and factories report here.
VANTRELLIVELINK_API DECLARE_LOG_CATEGORY_EXTERN(ModuleLog, Log, All);

// The module object. It holds no state: Live Link finds the factories and Blueprints find the
// library and the translator through reflection, so start-up and shut-down have nothing to do.
class VANTRELLIVELINK_API FVantrelLiveLinkModule : public IModuleInterface
{
public:
	// IModuleInterface interface
	virtual void StartupModule() override;
	virtual void ShutdownModule() override;
};
