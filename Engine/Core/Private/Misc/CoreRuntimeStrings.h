// Conversions between TCHAR (UTF-16) strings and the UTF-8 the OS speaks (stderr, thread names,
// library paths). Private to Core's runtime part.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#include <string>

namespace UE::CoreRuntime::Private
{
	/** UTF-8 of a UTF-16 string; an unpaired surrogate becomes U+FFFD. Null gives "". */
	std::string ToUtf8(const TCHAR* String);

	/** UTF-16 FString of a UTF-8 string; malformed bytes become U+FFFD. */
	FString FromUtf8(const char* String);

	/** The first MaxBytes bytes or fewer of Utf8, cut at a character boundary. */
	std::string TruncateUtf8(const std::string& Utf8, size_t MaxBytes);
}
