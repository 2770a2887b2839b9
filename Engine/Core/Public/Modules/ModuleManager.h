// FModuleManager: finds, loads, starts and shuts down modules.
//
// A module is registered by IMPLEMENT_MODULE in its library: a static initialiser registers the
// module name with a function that creates the module object. LoadModule uses a registration that
// is already in the process (the library was linked, or loaded before); otherwise it looks for the
// module's library, "UnrealEditor-<ModuleName>.so", in the binaries directories, loads it with
// dlopen (its static initialisers register the module) and accepts it only if it exports the marker
// symbol ThisIsAnUnrealEngineModule. Libraries are never unloaded: their static objects stay valid
// until the process exits, as the engine keeps module code loaded.
#pragma once

#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Modules/ModuleInterface.h"
#include "UObject/NameTypes.h"

/** Creates a module's object; the manager owns the result. */
typedef IModuleInterface* (*FInitializeModuleFunctionPtr)();

class FModuleManager
{
public:
	static CORE_API FModuleManager& Get();

	/**
	 * Loads the module if needed, starts it, and returns its object; returns the existing object if it
	 * is loaded already, and nullptr (with a warning in LogModuleManager) if it cannot be loaded.
	 * Loads are serialised: call from the game thread, as in the engine.
	 */
	CORE_API IModuleInterface* LoadModule(const FName InModuleName);

	/** LoadModule that treats failure as fatal. */
	CORE_API IModuleInterface& LoadModuleChecked(const FName InModuleName);

	template <typename TModuleInterface>
	static TModuleInterface& LoadModuleChecked(const FName ModuleName)
	{
		return static_cast<TModuleInterface&>(Get().LoadModuleChecked(ModuleName));
	}

	template <typename TModuleInterface>
	static TModuleInterface* LoadModulePtr(const FName ModuleName)
	{
		return static_cast<TModuleInterface*>(Get().LoadModule(ModuleName));
	}

	/** Whether the module's object exists and has finished StartupModule. Safe from any thread. */
	CORE_API bool IsModuleLoaded(const FName InModuleName) const;

	/** The loaded module's object, or nullptr. */
	CORE_API IModuleInterface* GetModule(const FName InModuleName);

	template <typename TModuleInterface>
	static TModuleInterface& GetModuleChecked(const FName ModuleName)
	{
		IModuleInterface* Module = Get().GetModule(ModuleName);
		checkf(Module, TEXT("Module %s is not loaded"), *ModuleName.ToString());
		return static_cast<TModuleInterface&>(*Module);
	}

	template <typename TModuleInterface>
	static TModuleInterface* GetModulePtr(const FName ModuleName)
	{
		return static_cast<TModuleInterface*>(Get().GetModule(ModuleName));
	}

	/**
	 * Calls the module's ShutdownModule and destroys its object; its library stays loaded, so a later
	 * LoadModule creates and starts a new object. Returns false if the module was not loaded.
	 */
	CORE_API bool UnloadModule(const FName InModuleName, bool bIsShutdown = false);

	/**
	 * Shuts down every loaded module that supports automatic shutdown, newest first: PreUnloadCallback
	 * on each, then ShutdownModule and destruction of each.
	 */
	CORE_API void UnloadModulesAtShutdown();

	/**
	 * Adds a directory to search for module libraries, after the directory of the running program and
	 * the directory of the Core library, which are always searched first. Stand-in note: the engine
	 * derives its directories from the project; here the host or a test names them.
	 */
	CORE_API void AddBinariesDirectory(const TCHAR* InDirectory, bool bIsGameDirectory = false);

	/** Called by IMPLEMENT_MODULE's static initialiser. A later registration of the same name replaces the earlier one. */
	CORE_API void RegisterStaticallyLinkedModule(const FName InModuleName, FInitializeModuleFunctionPtr InInitializer);

	/**
	 * Broadcast before a module's object is created, once its library (if it had to be loaded) is in
	 * the process, with the module name and true. CoreUObject hooks it to register the reflected types
	 * the library brought, so StartupModule can use them. Add handlers at start-up, from one thread.
	 */
	DECLARE_EVENT_TwoParams(FModuleManager, FProcessLoadedObjectsEvent, FName, bool);
	FProcessLoadedObjectsEvent& OnProcessLoadedObjectsCallback() { return ProcessLoadedObjectsCallback; }

private:
	FModuleManager() = default;
	FModuleManager(const FModuleManager&) = delete;
	FModuleManager& operator=(const FModuleManager&) = delete;

	bool LoadModuleLibrary(const FName InModuleName);

	FProcessLoadedObjectsEvent ProcessLoadedObjectsCallback;
};

/** Registers a module at static initialisation; IMPLEMENT_MODULE declares one per module. */
template <typename ModuleClass>
class FStaticallyLinkedModuleRegistrant
{
public:
	explicit FStaticallyLinkedModuleRegistrant(const TCHAR* InModuleName)
	{
		FModuleManager::Get().RegisterStaticallyLinkedModule(FName(InModuleName), &InitializeModule);
	}

	static IModuleInterface* InitializeModule()
	{
		return new ModuleClass();
	}
};

/**
 * Makes a library a module: registers ModuleName with a function that creates one default-constructed
 * ModuleImplClass, and exports the marker symbol by which the manager recognises module libraries.
 * The marker is weak so that a program holding more than one module (a test) still links.
 */
#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName) \
	static FStaticallyLinkedModuleRegistrant<ModuleImplClass> ModuleRegistrant##ModuleName(TEXT(#ModuleName)); \
	extern "C" DLLEXPORT void IMPLEMENT_MODULE_##ModuleName() {} \
	extern "C" DLLEXPORT __attribute__((weak)) void ThisIsAnUnrealEngineModule() {}

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)
