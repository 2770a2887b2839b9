// Copyright Vantrel. All Rights Reserved.

#include "VantrelLiveLinkModule.h"

#include "Modules/ModuleManager.h"

// Defines the category the header declares extern; without this definition, every use of ModuleLog
// fails to link.
DEFINE_LOG_CATEGORY(ModuleLog);

void FVantrelLiveLinkModule::StartupModule()
{
}

void FVantrelLiveLinkModule::ShutdownModule()
{
}

// Registers FVantrelLiveLinkModule with the module manager under the name VantrelLiveLink, which
// must match the module's name.
IMPLEMENT_MODULE(FVantrelLiveLinkModule, VantrelLiveLink)
