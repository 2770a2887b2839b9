// Conversions between TCHAR (UTF-16) and UTF-8 / ANSI text.
//
// UTF-8 decoding turns each malformed sequence (stray continuation byte, truncated sequence,
// overlong form, encoded surrogate, value above U+10FFFF) into U+FFFD; code points above U+FFFF
// become surrogate pairs. UTF-8 encoding writes pairs as one 4-byte sequence and a lone surrogate
// as U+FFFD. "ANSI" is Latin-1 here: widening is exact, narrowing writes '?' above U+00FF.
//
// The converters own their buffer, so TCHAR_TO_UTF8(x) is valid until the end of the full
// expression, as in the engine: do not keep the pointer.
#pragma once

#include "CoreTypes.h"
#include "Misc/CString.h"

#include <string>
#include <type_traits>

namespace UE::Core::Private
{
	CORE_API void AppendUtf16AsUtf8(std::string& Out, const TCHAR* Source, int32 SourceLength);
	CORE_API void AppendUtf8AsUtf16(std::u16string& Out, const ANSICHAR* Source, int32 SourceLength);
	CORE_API void AppendUtf16AsLatin1(std::string& Out, const TCHAR* Source, int32 SourceLength);
	CORE_API void AppendLatin1AsUtf16(std::u16string& Out, const ANSICHAR* Source, int32 SourceLength);
}

/** TCHAR to UTF-8. Get() is NUL-terminated; Length() counts bytes without the terminator. */
class FTCHARToUTF8
{
public:
	explicit FTCHARToUTF8(const TCHAR* Source)
	{
		if (Source)
		{
			UE::Core::Private::AppendUtf16AsUtf8(Buffer, Source, FCString::Strlen(Source));
		}
	}

	FTCHARToUTF8(const TCHAR* Source, int32 SourceLength)
	{
		if (Source && SourceLength > 0)
		{
			UE::Core::Private::AppendUtf16AsUtf8(Buffer, Source, SourceLength);
		}
	}

	const ANSICHAR* Get() const { return Buffer.c_str(); }
	int32 Length() const { return int32(Buffer.size()); }

private:
	std::string Buffer;
};

/** UTF-8 to TCHAR. Get() is NUL-terminated; Length() counts UTF-16 code units. */
class FUTF8ToTCHAR
{
public:
	explicit FUTF8ToTCHAR(const ANSICHAR* Source)
	{
		if (Source)
		{
			UE::Core::Private::AppendUtf8AsUtf16(Buffer, Source, FCStringAnsi::Strlen(Source));
		}
	}

	FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLength)
	{
		if (Source && SourceLength > 0)
		{
			UE::Core::Private::AppendUtf8AsUtf16(Buffer, Source, SourceLength);
		}
	}

	explicit FUTF8ToTCHAR(const UTF8CHAR* Source) : FUTF8ToTCHAR(reinterpret_cast<const ANSICHAR*>(Source)) {}
	FUTF8ToTCHAR(const UTF8CHAR* Source, int32 SourceLength) : FUTF8ToTCHAR(reinterpret_cast<const ANSICHAR*>(Source), SourceLength) {}

	const TCHAR* Get() const { return Buffer.c_str(); }
	int32 Length() const { return int32(Buffer.size()); }

private:
	std::u16string Buffer;
};

/** TCHAR to Latin-1 ("ANSI"). */
class FTCHARToANSI
{
public:
	explicit FTCHARToANSI(const TCHAR* Source)
	{
		if (Source)
		{
			UE::Core::Private::AppendUtf16AsLatin1(Buffer, Source, FCString::Strlen(Source));
		}
	}

	FTCHARToANSI(const TCHAR* Source, int32 SourceLength)
	{
		if (Source && SourceLength > 0)
		{
			UE::Core::Private::AppendUtf16AsLatin1(Buffer, Source, SourceLength);
		}
	}

	const ANSICHAR* Get() const { return Buffer.c_str(); }
	int32 Length() const { return int32(Buffer.size()); }

private:
	std::string Buffer;
};

/** Latin-1 ("ANSI") to TCHAR. */
class FANSIToTCHAR
{
public:
	explicit FANSIToTCHAR(const ANSICHAR* Source)
	{
		if (Source)
		{
			UE::Core::Private::AppendLatin1AsUtf16(Buffer, Source, FCStringAnsi::Strlen(Source));
		}
	}

	FANSIToTCHAR(const ANSICHAR* Source, int32 SourceLength)
	{
		if (Source && SourceLength > 0)
		{
			UE::Core::Private::AppendLatin1AsUtf16(Buffer, Source, SourceLength);
		}
	}

	const TCHAR* Get() const { return Buffer.c_str(); }
	int32 Length() const { return int32(Buffer.size()); }

private:
	std::u16string Buffer;
};

typedef FTCHARToUTF8 FTCHARToUTF8_Convert;

#define TCHAR_TO_UTF8(str) (ANSICHAR*)FTCHARToUTF8((const TCHAR*)(str)).Get()
#define UTF8_TO_TCHAR(str) (TCHAR*)FUTF8ToTCHAR((const ANSICHAR*)(str)).Get()
#define TCHAR_TO_ANSI(str) (ANSICHAR*)FTCHARToANSI((const TCHAR*)(str)).Get()
#define ANSI_TO_TCHAR(str) (TCHAR*)FANSIToTCHAR((const ANSICHAR*)(str)).Get()

/** StringCast<To>(From[, Len]): the engine's generic converter, for the pairs above. */
template <typename ToType, typename FromType>
auto StringCast(const FromType* Source)
{
	if constexpr (std::is_same_v<ToType, ANSICHAR> && std::is_same_v<FromType, TCHAR>) { return FTCHARToANSI(Source); }
	else if constexpr (std::is_same_v<ToType, UTF8CHAR> && std::is_same_v<FromType, TCHAR>) { return FTCHARToUTF8(Source); }
	else if constexpr (std::is_same_v<ToType, TCHAR> && std::is_same_v<FromType, ANSICHAR>) { return FANSIToTCHAR(Source); }
	else if constexpr (std::is_same_v<ToType, TCHAR> && std::is_same_v<FromType, UTF8CHAR>) { return FUTF8ToTCHAR(Source); }
	else { static_assert(std::is_same_v<ToType, void>, "StringCast supports TCHAR <-> ANSICHAR / UTF8CHAR"); }
}

template <typename ToType, typename FromType>
auto StringCast(const FromType* Source, int32 Length)
{
	if constexpr (std::is_same_v<ToType, ANSICHAR> && std::is_same_v<FromType, TCHAR>) { return FTCHARToANSI(Source, Length); }
	else if constexpr (std::is_same_v<ToType, UTF8CHAR> && std::is_same_v<FromType, TCHAR>) { return FTCHARToUTF8(Source, Length); }
	else if constexpr (std::is_same_v<ToType, TCHAR> && std::is_same_v<FromType, ANSICHAR>) { return FANSIToTCHAR(Source, Length); }
	else if constexpr (std::is_same_v<ToType, TCHAR> && std::is_same_v<FromType, UTF8CHAR>) { return FUTF8ToTCHAR(Source, Length); }
	else { static_assert(std::is_same_v<ToType, void>, "StringCast supports TCHAR <-> ANSICHAR / UTF8CHAR"); }
}
