// IModuleInterface: what every module's main object implements.
#pragma once

#include "CoreTypes.h"

class IModuleInterface
{
public:
	virtual ~IModuleInterface() {}

	/** Called once the module object exists, right after its library was loaded (if it had to be). */
	virtual void StartupModule() {}

	/** Called on every module before any is shut down at exit. */
	virtual void PreUnloadCallback() {}

	/** Called after the module's code was reloaded. */
	virtual void PostLoadCallback() {}

	/** Called before the module object is destroyed. */
	virtual void ShutdownModule() {}

	virtual bool SupportsDynamicReloading() { return true; }

	/** Whether UnloadModulesAtShutdown shuts the module down; false leaves it to the process's exit. */
	virtual bool SupportsAutomaticShutdown() { return true; }

	virtual bool IsGameModule() const { return false; }
};

/** The module object of a module with nothing to start or stop. */
class FDefaultModuleImpl : public IModuleInterface
{
};

class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
	virtual bool IsGameModule() const override { return true; }
};
