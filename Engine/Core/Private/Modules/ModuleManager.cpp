/*
 * Loads engine modules by name on Linux and keeps them until they are unloaded. A module is known
 * by a registration pairing its name with a creation function; registrations arrive through
 * RegisterStaticallyLinkedModule, often from a library's static initialisers while dlopen runs.
 * LoadModule uses an existing registration or first loads the library named after the module and
 * checks it exports the marker symbol, then creates the object, records it as not ready, runs
 * StartupModule and marks it ready. All lists live in one never-destroyed FModuleManagerState,
 * where LoadMutex serialises whole loads and unloads and StateMutex guards the lists for short
 * reads and writes.
 */
#include "Modules/ModuleManager.h"

#include "CoreGlobals.h"
#include "Logging/LogMacros.h"
#include "Misc/CoreRuntimeStrings.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogModuleManager, Log, All);

namespace
{
	using namespace UE::CoreRuntime::Private;

	// A module named Foo is looked for as the file UnrealEditor-Foo.so.
	constexpr const char* ModuleLibraryPrefix = "UnrealEditor-";
	constexpr const char* ModuleLibrarySuffix = ".so";
	constexpr const char* ModuleMarkerSymbol = "ThisIsAnUnrealEngineModule";

	struct FRegistration
	{
		FName ModuleName;
		FInitializeModuleFunctionPtr Initializer = nullptr;
		// Which library load made the registration (0: none), so a refused library's can be withdrawn.
		uint32 LibraryLoadId = 0;
	};

	struct FLoadedModule
	{
		FName ModuleName;
		IModuleInterface* Module = nullptr;
		// False while StartupModule runs.
		bool bReady = false;
		// Drawn from NextLoadOrder, so later loads have larger values; shutdown unloads in
		// descending order.
		uint64 LoadOrder = 0;
	};

	struct FModuleManagerState
	{
		// Serialises LoadModule and UnloadModule. Recursive: StartupModule may load other modules.
		std::recursive_mutex LoadMutex;
		// Guards the lists below; held only briefly, never while calling out (a library's static
		// initialisers take it while the loader's own lock is held).
		mutable std::mutex StateMutex;
		std::vector<FRegistration> Registrations;
		std::vector<FLoadedModule> Modules;
		std::vector<std::string> AddedDirectories;
		uint64 NextLoadOrder = 1;
		// Starts at 1 because 0 in LibraryLoadId marks a registration made outside any library
		// load.
		uint32 NextLibraryLoadId = 1;
	};

	// The library load in progress on this thread: static initialisers run on the thread calling dlopen.
	thread_local uint32 CurrentLibraryLoadId = 0;

	FModuleManagerState& GetState()
	{
		// Never destroyed: module libraries outlive static destruction.
		static FModuleManagerState* State = new FModuleManagerState();
		return *State;
	}

	std::string DirectoryOf(const std::string& Path)
	{
		const size_t Slash = Path.rfind('/');
		return Slash == std::string::npos ? std::string(".") : Path.substr(0, Slash);
	}

	std::string GetExecutableDirectory()
	{
		char Buffer[4096];
		// readlink adds no terminator, so only Length bytes are used; on failure the empty result
		// is skipped by the caller.
		const ssize_t Length = readlink("/proc/self/exe", Buffer, sizeof(Buffer) - 1);
		return Length > 0 ? DirectoryOf(std::string(Buffer, size_t(Length))) : std::string();
	}

	std::string GetCoreLibraryDirectory()
	{
		Dl_info Info;
		// dladdr on a function of this library reports the path of the shared object it was loaded
		// from.
		if (dladdr(reinterpret_cast<void*>(&GetCoreLibraryDirectory), &Info) != 0 && Info.dli_fname)
		{
			return DirectoryOf(Info.dli_fname);
		}
		return std::string();
	}

	/** True if the marker symbol is defined by the library of Handle itself, not by one it depends on. */
	bool ExportsModuleMarker(void* Handle)
	{
		// dlsym on a library handle also searches the libraries it depends on, so a found symbol
		// is checked below against this library's own link map.
		void* Marker = dlsym(Handle, ModuleMarkerSymbol);
		if (!Marker)
		{
			return false;
		}
		link_map* LibraryMap = nullptr;
		Dl_info Info;
		link_map* MarkerMap = nullptr;
		if (dlinfo(Handle, RTLD_DI_LINKMAP, &LibraryMap) != 0
			|| dladdr1(Marker, &Info, reinterpret_cast<void**>(&MarkerMap), RTLD_DL_LINKMAP) == 0)
		{
			return false;
		}
		return MarkerMap == LibraryMap;
	}

	FString ToFString(const std::string& Utf8)
	{
		return FromUtf8(Utf8.c_str());
	}
}

FModuleManager& FModuleManager::Get()
{
	// Never destroyed, like its state: registrations may arrive from libraries at any time.
	static FModuleManager* Manager = new FModuleManager();
	return *Manager;
}

void FModuleManager::RegisterStaticallyLinkedModule(const FName InModuleName, FInitializeModuleFunctionPtr InInitializer)
{
	FModuleManagerState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.StateMutex);
	// A repeated registration for a name replaces its creation function and takes the current
	// load's tag, so the latest one wins.
	const auto Existing = std::find_if(State.Registrations.begin(), State.Registrations.end(),
		[&InModuleName](const FRegistration& Registration) { return Registration.ModuleName == InModuleName; });
	if (Existing != State.Registrations.end())
	{
		Existing->Initializer = InInitializer;
		Existing->LibraryLoadId = CurrentLibraryLoadId;
	}
	else
	{
		State.Registrations.push_back({InModuleName, InInitializer, CurrentLibraryLoadId});
	}
}

void FModuleManager::AddBinariesDirectory(const TCHAR* InDirectory, bool bIsGameDirectory)
{
	std::string Directory = ToUtf8(InDirectory);
	// Trailing slashes are dropped so "/a/b/" and "/a/b" count once; a lone "/" is kept.
	while (Directory.size() > 1 && Directory.back() == '/')
	{
		Directory.pop_back();
	}
	if (Directory.empty())
	{
		return;
	}
	FModuleManagerState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.StateMutex);
	if (std::find(State.AddedDirectories.begin(), State.AddedDirectories.end(), Directory) == State.AddedDirectories.end())
	{
		State.AddedDirectories.push_back(Directory);
	}
}

bool FModuleManager::LoadModuleLibrary(const FName InModuleName)
{
	FModuleManagerState& State = GetState();
	const std::string FileName = ModuleLibraryPrefix + ToUtf8(*InModuleName.ToString()) + ModuleLibrarySuffix;

	std::vector<std::string> Directories;
	const auto AddDirectory = [&Directories](const std::string& Directory)
	{
		if (!Directory.empty() && std::find(Directories.begin(), Directories.end(), Directory) == Directories.end())
		{
			Directories.push_back(Directory);
		}
	};
	// Search order: the executable's directory, this library's directory, then added directories
	// in the order they were added, with empty and repeated entries dropped.
	AddDirectory(GetExecutableDirectory());
	AddDirectory(GetCoreLibraryDirectory());
	{
		std::lock_guard<std::mutex> Lock(State.StateMutex);
		for (const std::string& Directory : State.AddedDirectories)
		{
			AddDirectory(Directory);
		}
	}

	std::string LibraryPath;
	std::string Searched;
	for (const std::string& Directory : Directories)
	{
		const std::string Candidate = Directory + "/" + FileName;
		// The first directory where the file exists wins; only existence is checked, so a file
		// that then fails in dlopen is not retried elsewhere.
		if (access(Candidate.c_str(), F_OK) == 0)
		{
			LibraryPath = Candidate;
			break;
		}
		// Only directories searched without success are collected, for the warning below.
		Searched += (Searched.empty() ? "" : ", ") + Directory;
	}
	if (LibraryPath.empty())
	{
		UE_LOG(LogModuleManager, Warning, TEXT("Module %s: no library %s in %s"),
			*InModuleName.ToString(), *ToFString(FileName), *ToFString(Searched));
		return false;
	}

	uint32 LoadId;
	{
		std::lock_guard<std::mutex> Lock(State.StateMutex);
		LoadId = State.NextLibraryLoadId++;
	}
	// The outer tag is saved and restored so a library load nested on the same thread leaves it as
	// it was.
	const uint32 OuterLoadId = CurrentLibraryLoadId;
	CurrentLibraryLoadId = LoadId;
	// RTLD_NOW resolves every symbol during dlopen, so unresolved symbols fail here; RTLD_LOCAL
	// keeps the library's symbols out of the global namespace.
	void* Handle = dlopen(LibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
	CurrentLibraryLoadId = OuterLoadId;

	if (!Handle)
	{
		const char* Error = dlerror();
		UE_LOG(LogModuleManager, Warning, TEXT("Module %s: could not load %s: %s"),
			*InModuleName.ToString(), *ToFString(LibraryPath), *ToFString(Error ? Error : "unknown error"));
		return false;
	}

	if (!ExportsModuleMarker(Handle))
	{
		// Withdraw whatever the library registered. It stays loaded: closing it would run its static
		// destructors while other registries may still point into it.
		{
			std::lock_guard<std::mutex> Lock(State.StateMutex);
			State.Registrations.erase(std::remove_if(State.Registrations.begin(), State.Registrations.end(),
				[LoadId](const FRegistration& Registration) { return Registration.LibraryLoadId == LoadId; }),
				State.Registrations.end());
		}
		UE_LOG(LogModuleManager, Warning, TEXT("Module %s: %s is not a module library (it does not export %s)"),
			*InModuleName.ToString(), *ToFString(LibraryPath), *ToFString(ModuleMarkerSymbol));
		return false;
	}
	return true;
}

IModuleInterface* FModuleManager::LoadModule(const FName InModuleName)
{
	FModuleManagerState& State = GetState();
	// The recursive lock is held through StartupModule, so a module can load others from it while
	// loads on other threads wait for the whole startup.
	std::lock_guard<std::recursive_mutex> LoadLock(State.LoadMutex);

	// The lookup locks on its own, so no lock on the lists is held while LoadModuleLibrary runs
	// dlopen.
	const auto FindInitializer = [&State, &InModuleName]() -> FInitializeModuleFunctionPtr
	{
		std::lock_guard<std::mutex> Lock(State.StateMutex);
		for (const FRegistration& Registration : State.Registrations)
		{
			if (Registration.ModuleName == InModuleName)
			{
				return Registration.Initializer;
			}
		}
		return nullptr;
	};

	{
		std::lock_guard<std::mutex> Lock(State.StateMutex);
		for (const FLoadedModule& Loaded : State.Modules)
		{
			// Also while it is starting: a module that loads itself from StartupModule gets its own object.
			if (Loaded.ModuleName == InModuleName)
			{
				return Loaded.Module;
			}
		}
	}

	// A registration already present, such as a statically linked module's, needs no library
	// search; otherwise the library is loaded and the lookup repeated.
	FInitializeModuleFunctionPtr Initializer = FindInitializer();
	if (!Initializer)
	{
		if (!LoadModuleLibrary(InModuleName))
		{
			return nullptr;
		}
		Initializer = FindInitializer();
		if (!Initializer)
		{
			UE_LOG(LogModuleManager, Warning, TEXT("Module %s: its library was loaded but registered no module of that name (IMPLEMENT_MODULE missing or under another name)"),
				*InModuleName.ToString());
			return nullptr;
		}
	}

	// Listeners hear the module's name before its object is created.
	ProcessLoadedObjectsCallback.Broadcast(InModuleName, true);

	IModuleInterface* Module = Initializer();
	// On a null object nothing is recorded, so a later call tries the creation function again.
	if (!Module)
	{
		UE_LOG(LogModuleManager, Warning, TEXT("Module %s: its creation function returned no object"), *InModuleName.ToString());
		return nullptr;
	}
	{
		std::lock_guard<std::mutex> Lock(State.StateMutex);
		// Recorded as not ready before StartupModule, so IsModuleLoaded and GetModule report it
		// absent until startup ends, while LoadModule already returns it.
		State.Modules.push_back({InModuleName, Module, false, State.NextLoadOrder++});
	}

	Module->StartupModule();

	{
		std::lock_guard<std::mutex> Lock(State.StateMutex);
		for (FLoadedModule& Loaded : State.Modules)
		{
			// Matched by object rather than name, since the list may have changed while
			// StartupModule ran.
			if (Loaded.Module == Module)
			{
				Loaded.bReady = true;
			}
		}
	}
	return Module;
}

IModuleInterface& FModuleManager::LoadModuleChecked(const FName InModuleName)
{
	IModuleInterface* Module = LoadModule(InModuleName);
	if (!Module)
	{
		UE_LOG(LogModuleManager, Fatal, TEXT("Module %s could not be loaded"), *InModuleName.ToString());
	}
	return *Module;
}

bool FModuleManager::IsModuleLoaded(const FName InModuleName) const
{
	FModuleManagerState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.StateMutex);
	for (const FLoadedModule& Loaded : State.Modules)
	{
		if (Loaded.ModuleName == InModuleName)
		{
			// A module still in StartupModule counts as not loaded.
			return Loaded.bReady;
		}
	}
	return false;
}

IModuleInterface* FModuleManager::GetModule(const FName InModuleName)
{
	FModuleManagerState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.StateMutex);
	for (const FLoadedModule& Loaded : State.Modules)
	{
		if (Loaded.ModuleName == InModuleName && Loaded.bReady)
		{
			return Loaded.Module;
		}
	}
	return nullptr;
}

bool FModuleManager::UnloadModule(const FName InModuleName, bool bIsShutdown)
{
	FModuleManagerState& State = GetState();
	std::lock_guard<std::recursive_mutex> LoadLock(State.LoadMutex);

	IModuleInterface* Module = nullptr;
	{
		std::lock_guard<std::mutex> Lock(State.StateMutex);
		for (const FLoadedModule& Loaded : State.Modules)
		{
			// Only a module that finished starting can be unloaded; one still starting or absent
			// gives false.
			if (Loaded.ModuleName == InModuleName && Loaded.bReady)
			{
				Module = Loaded.Module;
			}
		}
	}
	if (!Module)
	{
		return false;
	}

	// ShutdownModule runs while the module is still listed and before its object is deleted; the
	// library itself stays loaded.
	Module->ShutdownModule();
	{
		std::lock_guard<std::mutex> Lock(State.StateMutex);
		State.Modules.erase(std::remove_if(State.Modules.begin(), State.Modules.end(),
			[Module](const FLoadedModule& Loaded) { return Loaded.Module == Module; }), State.Modules.end());
	}
	delete Module;
	return true;
}

void FModuleManager::UnloadModulesAtShutdown()
{
	FModuleManagerState& State = GetState();
	std::lock_guard<std::recursive_mutex> LoadLock(State.LoadMutex);

	std::vector<FLoadedModule> ToUnload;
	{
		std::lock_guard<std::mutex> Lock(State.StateMutex);
		// Works on a snapshot, since each UnloadModule below takes StateMutex itself and edits the
		// list.
		ToUnload = State.Modules;
	}
	// Example: modules loaded with orders 1, 2, 3 unload as 3, 2, 1, each before the modules
	// loaded ahead of it.
	std::sort(ToUnload.begin(), ToUnload.end(),
		[](const FLoadedModule& A, const FLoadedModule& B) { return A.LoadOrder > B.LoadOrder; });
	// Modules still starting, or whose SupportsAutomaticShutdown returns false, stay loaded.
	ToUnload.erase(std::remove_if(ToUnload.begin(), ToUnload.end(),
		[](const FLoadedModule& Loaded) { return !Loaded.bReady || !Loaded.Module->SupportsAutomaticShutdown(); }),
		ToUnload.end());

	// Every PreUnloadCallback runs before any module shuts down, so each still sees all the others
	// loaded.
	for (const FLoadedModule& Loaded : ToUnload)
	{
		Loaded.Module->PreUnloadCallback();
	}
	for (const FLoadedModule& Loaded : ToUnload)
	{
		// A module already removed by an earlier step makes UnloadModule return false, which is
		// ignored.
		UnloadModule(Loaded.ModuleName, true);
	}
}
