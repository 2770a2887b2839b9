// Command-line values the host's commands share.
#pragma once

#include "CoreMinimal.h"

namespace HostArguments
{
	/** The text of "--seconds N": a finite decimal number above 0. False, leaving OutSeconds alone, for anything else. */
	bool ParseSeconds(const FString& Text, double& OutSeconds);

	/** What ParseSeconds accepts, for error messages. */
	inline const TCHAR* const SecondsForm = TEXT("a number of seconds above 0, such as 5 or 2.5");
}
