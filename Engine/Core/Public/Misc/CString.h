// C-string functions over TCHAR and ANSICHAR (FCString, FCStringAnsi).
//
// Number reading follows the C runtime (_wtoi, _wtoi64, _wtof, wcstol): leading white space is
// skipped, then an optional sign, then as many digits as there are; no digits reads as 0. Where the
// C runtime leaves overflow undefined or platform-specific, these clamp: Atoi to the int32 range,
// Atoi64 and Strtoi64 to the int64 range, Strtoi to the int32 range, Strtoui64 to the uint64 range.
// Atof/Atod read like strtod in the "C" locale (decimal or hexadecimal, exponent, inf, nan), and
// give 0 when nothing parses; a value too large for a float becomes +-infinity.
#pragma once

#include "CoreTypes.h"
#include "Misc/Char.h"

#include <climits>

namespace UE::Core::Private
{
	CORE_API double Atod(const TCHAR* String);
	CORE_API double Atod(const ANSICHAR* String);
	/** Atod narrowed to float; beyond the float range gives +-infinity (a plain cast would be undefined). */
	CORE_API float Atof(const TCHAR* String);
	CORE_API float Atof(const ANSICHAR* String);

	/** Reads digits in Base (2..36) after white space, sign and (Base 0/16) a 0x prefix, clamping at the limits. */
	template <typename CharType>
	uint64 ParseUnsignedMagnitude(const CharType* Start, const CharType** OutEnd, int32 Base, bool& bOutNegative, bool& bOutOverflow)
	{
		const CharType* At = Start;
		bOutNegative = false;
		bOutOverflow = false;
		while (TChar<CharType>::IsWhitespace(*At))
		{
			++At;
		}
		if (*At == '+' || *At == '-')
		{
			bOutNegative = (*At == '-');
			++At;
		}
		if ((Base == 0 || Base == 16) && At[0] == '0' && (At[1] == 'x' || At[1] == 'X') && TChar<CharType>::IsHexDigit(At[2]))
		{
			At += 2;
			Base = 16;
		}
		else if (Base == 0)
		{
			Base = (At[0] == '0') ? 8 : 10;
		}

		uint64 Value = 0;
		const CharType* FirstDigit = At;
		for (;; ++At)
		{
			const uint32 C = static_cast<uint32>(*At);
			int32 Digit;
			if (C >= '0' && C <= '9') { Digit = int32(C - '0'); }
			else if (C >= 'a' && C <= 'z') { Digit = int32(C - 'a' + 10); }
			else if (C >= 'A' && C <= 'Z') { Digit = int32(C - 'A' + 10); }
			else { break; }
			if (Digit >= Base)
			{
				break;
			}
			if (Value > (UINT64_MAX - uint64(Digit)) / uint64(Base))
			{
				bOutOverflow = true;
				Value = UINT64_MAX;
			}
			else if (!bOutOverflow)
			{
				Value = Value * uint64(Base) + uint64(Digit);
			}
		}
		if (OutEnd)
		{
			*OutEnd = (At == FirstDigit) ? Start : At;
		}
		return Value;
	}

	template <typename CharType>
	int64 ParseSignedClamped(const CharType* Start, const CharType** OutEnd, int32 Base, int64 MinValue, int64 MaxValue)
	{
		bool bNegative = false;
		bool bOverflow = false;
		const uint64 Magnitude = ParseUnsignedMagnitude(Start, OutEnd, Base, bNegative, bOverflow);
		if (bNegative)
		{
			const uint64 MinMagnitude = uint64(-(MinValue + 1)) + 1;
			return (bOverflow || Magnitude >= MinMagnitude) ? MinValue : -int64(Magnitude);
		}
		return (bOverflow || Magnitude > uint64(MaxValue)) ? MaxValue : int64(Magnitude);
	}
}

template <typename T>
struct TCString
{
	typedef T CharType;

	static int32 Strlen(const CharType* String)
	{
		int32 Length = 0;
		while (String[Length])
		{
			++Length;
		}
		return Length;
	}

	static int32 Strnlen(const CharType* String, SIZE_T StringSize)
	{
		SIZE_T Length = 0;
		while (Length < StringSize && String[Length])
		{
			++Length;
		}
		return int32(Length);
	}

	static int32 Strcmp(const CharType* String1, const CharType* String2)
	{
		for (;; ++String1, ++String2)
		{
			const uint32 C1 = TChar<CharType>::ToUnsigned(*String1);
			const uint32 C2 = TChar<CharType>::ToUnsigned(*String2);
			if (C1 != C2)
			{
				return C1 < C2 ? -1 : 1;
			}
			if (C1 == 0)
			{
				return 0;
			}
		}
	}

	static int32 Strncmp(const CharType* String1, const CharType* String2, SIZE_T Count)
	{
		for (; Count > 0; --Count, ++String1, ++String2)
		{
			const uint32 C1 = TChar<CharType>::ToUnsigned(*String1);
			const uint32 C2 = TChar<CharType>::ToUnsigned(*String2);
			if (C1 != C2)
			{
				return C1 < C2 ? -1 : 1;
			}
			if (C1 == 0)
			{
				return 0;
			}
		}
		return 0;
	}

	static int32 Stricmp(const CharType* String1, const CharType* String2)
	{
		return Strnicmp(String1, String2, SIZE_MAX);
	}

	static int32 Strnicmp(const CharType* String1, const CharType* String2, SIZE_T Count)
	{
		for (; Count > 0; --Count, ++String1, ++String2)
		{
			const uint32 C1 = TChar<CharType>::ToUnsigned(TChar<CharType>::ToLower(*String1));
			const uint32 C2 = TChar<CharType>::ToUnsigned(TChar<CharType>::ToLower(*String2));
			if (C1 != C2)
			{
				return C1 < C2 ? -1 : 1;
			}
			if (C1 == 0)
			{
				return 0;
			}
		}
		return 0;
	}

	static const CharType* Strstr(const CharType* String, const CharType* Find)
	{
		const int32 FindLength = Strlen(Find);
		for (; *String; ++String)
		{
			if (Strncmp(String, Find, FindLength) == 0)
			{
				return String;
			}
		}
		return FindLength == 0 ? String : nullptr;
	}

	static CharType* Strstr(CharType* String, const CharType* Find)
	{
		return const_cast<CharType*>(Strstr(const_cast<const CharType*>(String), Find));
	}

	static const CharType* Stristr(const CharType* String, const CharType* Find)
	{
		const int32 FindLength = Strlen(Find);
		for (; *String; ++String)
		{
			if (Strnicmp(String, Find, FindLength) == 0)
			{
				return String;
			}
		}
		return FindLength == 0 ? String : nullptr;
	}

	static const CharType* Strchr(const CharType* String, CharType Char)
	{
		for (;; ++String)
		{
			if (*String == Char)
			{
				return String;
			}
			if (*String == 0)
			{
				return nullptr;
			}
		}
	}

	static const CharType* Strrchr(const CharType* String, CharType Char)
	{
		const CharType* Last = nullptr;
		for (;; ++String)
		{
			if (*String == Char)
			{
				Last = String;
			}
			if (*String == 0)
			{
				return Last;
			}
		}
	}

	/** Copies at most MaxLen - 1 characters and always terminates (MaxLen > 0). */
	static CharType* Strncpy(CharType* Dest, const CharType* Src, SIZE_T MaxLen)
	{
		check(MaxLen > 0);
		SIZE_T Index = 0;
		for (; Index + 1 < MaxLen && Src[Index]; ++Index)
		{
			Dest[Index] = Src[Index];
		}
		Dest[Index] = 0;
		return Dest;
	}

	static int32 Atoi(const CharType* String)
	{
		return int32(UE::Core::Private::ParseSignedClamped<CharType>(String, nullptr, 10, INT32_MIN, INT32_MAX));
	}

	static int64 Atoi64(const CharType* String)
	{
		return UE::Core::Private::ParseSignedClamped<CharType>(String, nullptr, 10, INT64_MIN, INT64_MAX);
	}

	static float Atof(const CharType* String) { return UE::Core::Private::Atof(String); }
	static double Atod(const CharType* String) { return UE::Core::Private::Atod(String); }

	static int32 Strtoi(const CharType* Start, CharType** End, int32 Base)
	{
		const CharType* EndAt = nullptr;
		const int64 Value = UE::Core::Private::ParseSignedClamped<CharType>(Start, &EndAt, Base, INT32_MIN, INT32_MAX);
		if (End)
		{
			*End = const_cast<CharType*>(EndAt);
		}
		return int32(Value);
	}

	static int64 Strtoi64(const CharType* Start, CharType** End, int32 Base)
	{
		const CharType* EndAt = nullptr;
		const int64 Value = UE::Core::Private::ParseSignedClamped<CharType>(Start, &EndAt, Base, INT64_MIN, INT64_MAX);
		if (End)
		{
			*End = const_cast<CharType*>(EndAt);
		}
		return Value;
	}

	/** As strtoull: a leading '-' negates the result modulo 2^64. */
	static uint64 Strtoui64(const CharType* Start, CharType** End, int32 Base)
	{
		const CharType* EndAt = nullptr;
		bool bNegative = false;
		bool bOverflow = false;
		const uint64 Value = UE::Core::Private::ParseUnsignedMagnitude(Start, &EndAt, Base, bNegative, bOverflow);
		if (End)
		{
			*End = const_cast<CharType*>(EndAt);
		}
		if (bOverflow)
		{
			return UINT64_MAX;
		}
		return bNegative ? uint64(0) - Value : Value;
	}

	/** True for "True", "Yes", "On" (any case) or a non-zero number. */
	static bool ToBool(const CharType* String)
	{
		static constexpr CharType TrueWords[3][5] = {{'t', 'r', 'u', 'e', 0}, {'y', 'e', 's', 0, 0}, {'o', 'n', 0, 0, 0}};
		for (const CharType* Word : TrueWords)
		{
			if (Stricmp(String, Word) == 0)
			{
				return true;
			}
		}
		return Atoi(String) != 0;
	}

	/** Optional sign, then digits with at most one '.'; an empty string is numeric here, as in the engine. */
	static bool IsNumeric(const CharType* String)
	{
		if (*String == '-' || *String == '+')
		{
			++String;
		}
		bool bHasDot = false;
		for (; *String; ++String)
		{
			if (*String == '.')
			{
				if (bHasDot)
				{
					return false;
				}
				bHasDot = true;
			}
			else if (!TChar<CharType>::IsDigit(*String))
			{
				return false;
			}
		}
		return true;
	}

};

typedef TCString<TCHAR> FCString;
typedef TCString<WIDECHAR> FCStringWide;
typedef TCString<ANSICHAR> FCStringAnsi;
