// Log verbosity levels. The rest of logging lives in Logging/LogMacros.h and Logging/LogCategory.h.
#pragma once

#include "CoreTypes.h"

namespace ELogVerbosity
{
	enum Type : uint8
	{
		/** Not used by log lines; a category at this level logs nothing. */
		NoLogging = 0,
		/** Always printed, then the process stops. */
		Fatal,
		Error,
		Warning,
		Display,
		Log,
		Verbose,
		VeryVerbose,

		All = VeryVerbose,
		NumVerbosity,
		VerbosityMask = 0xf,
		SetColor = 0x40,
		BreakOnLog = 0x80
	};
}
