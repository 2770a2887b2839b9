// Stand-in addition: every log category in the process, found by name, so a host can change
// verbosities from its command line ("-LogCmds=" in the engine's syntax) or a console.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

struct FLogCategoryBase;

class FLogCategoryRegistry
{
public:
	static CORE_API FLogCategoryRegistry& Get();

	/** The category of that name (names compare case-insensitively), or nullptr. */
	CORE_API FLogCategoryBase* FindCategory(const FName& CategoryName) const;

	/** Names of the registered categories, in registration order. */
	CORE_API TArray<FName> GetCategoryNames() const;

	/**
	 * Sets the run-time verbosity of the named category. The setting is also remembered for a
	 * category registered later under that name (one in a plug-in loaded afterwards). Returns whether
	 * a category of that name is registered now.
	 */
	CORE_API bool SetCategoryVerbosity(const FName& CategoryName, ELogVerbosity::Type Verbosity);

	/**
	 * Applies commands of the form "LogFoo Verbose, LogBar Warning" (entries separated by commas,
	 * each a category name and a verbosity name as ParseVerbosity reads it). Stops at the first
	 * malformed entry, returns false and describes it in OutError; the entries before it stay applied.
	 */
	CORE_API bool ApplyLogCommands(const TCHAR* Commands, FString* OutError = nullptr);

	/**
	 * Reads a verbosity name as the engine prints it ("Fatal", "Error", "Warning", "Display", "Log",
	 * "Verbose", "VeryVerbose"), case-insensitively; also "All" (VeryVerbose) and "Off"/"NoLogging".
	 */
	static CORE_API bool ParseVerbosity(const TCHAR* Name, ELogVerbosity::Type& OutVerbosity);

private:
	friend struct FLogCategoryBase;

	FLogCategoryRegistry() = default;
	void Register(FLogCategoryBase* Category);
	void Unregister(FLogCategoryBase* Category);
};
