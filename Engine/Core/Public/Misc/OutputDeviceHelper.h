// How a log line reads when written as text.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

struct FOutputDeviceHelper
{
	/** "Warning", "Log", ...: the name the engine prints for a verbosity. */
	static CORE_API const TCHAR* VerbosityToString(ELogVerbosity::Type Verbosity);

	/**
	 * "Category: Verbosity: Message", as the engine writes lines: the category part is left out for
	 * NAME_None and the verbosity part for Log.
	 */
	static CORE_API FString FormatLogLine(ELogVerbosity::Type Verbosity, const FName& Category, const TCHAR* Message = nullptr);
};
