/*
 * Converts between TCHAR strings and std::string UTF-8, treating a null input as empty, and
 * shortens UTF-8 without splitting a character.
 */
#include "Misc/CoreRuntimeStrings.h"

#include "Containers/StringConv.h"

namespace UE::CoreRuntime::Private
{
	std::string ToUtf8(const TCHAR* String)
	{
		if (!String)
		{
			return std::string();
		}
		const FTCHARToUTF8 Converted(String);
		return std::string(Converted.Get(), size_t(Converted.Length()));
	}

	FString FromUtf8(const char* String)
	{
		if (!String)
		{
			return FString();
		}
		const FUTF8ToTCHAR Converted(String);
		return FString(Converted.Length(), Converted.Get());
	}

	std::string TruncateUtf8(const std::string& Utf8, size_t MaxBytes)
	{
		if (Utf8.size() <= MaxBytes)
		{
			return Utf8;
		}
		size_t Length = MaxBytes;
		// Step back over continuation bytes so no character is cut in half.
		while (Length > 0 && (static_cast<unsigned char>(Utf8[Length]) & 0xC0) == 0x80)
		{
			--Length;
		}
		return Utf8.substr(0, Length);
	}
}
