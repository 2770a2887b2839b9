// Character classification and case mapping.
//
// Case mapping covers ASCII and Latin-1 (U+00C0..U+00FE), which is what the strings this system
// meets (names, identifiers, camera metadata) use; other characters map to themselves. White space
// is the ASCII set plus the Unicode space separators, as the C runtime's iswspace reports them.
#pragma once

#include "CoreTypes.h"

#include <type_traits>

// Every member is a static constexpr function on a single CharType value; CharType must be an
// integral character type, because ToUnsigned applies std::make_unsigned_t to it.
template <typename CharType>
struct TChar
{
	// Casting through the unsigned type of the same width stops sign extension, so an ANSICHAR
	// holding -1 gives 255 and not 0xFFFFFFFF; every range test below relies on this.
	static constexpr uint32 ToUnsigned(CharType Char) { return static_cast<uint32>(static_cast<std::make_unsigned_t<CharType>>(Char)); }

	static constexpr bool IsUpper(CharType Char)
	{
		const uint32 C = ToUnsigned(Char);
		// The Latin-1 part applies only to characters wider than one byte, so an ANSICHAR byte
		// such as 0xC0 is never a letter; 0xD7 is left out of the run.
		return (C >= 'A' && C <= 'Z') || (sizeof(CharType) > 1 && C >= 0xC0 && C <= 0xDE && C != 0xD7);
	}

	static constexpr bool IsLower(CharType Char)
	{
		const uint32 C = ToUnsigned(Char);
		// 0xDF and 0xFF count as lower case, yet ToUpper returns them unchanged, because its range
		// is 0xE0..0xFE.
		return (C >= 'a' && C <= 'z') || (sizeof(CharType) > 1 && C >= 0xDF && C <= 0xFF && C != 0xF7);
	}

	static constexpr CharType ToUpper(CharType Char)
	{
		const uint32 C = ToUnsigned(Char);
		if (C >= 'a' && C <= 'z')
		{
			// The two cases of one ASCII letter are 32 apart: 'a' (97) gives 'A' (65).
			return static_cast<CharType>(C - 32);
		}
		if (sizeof(CharType) > 1 && C >= 0xE0 && C <= 0xFE && C != 0xF7)
		{
			// The same step of 32 pairs the Latin-1 letters: 0xE9 gives 0xC9.
			return static_cast<CharType>(C - 32);
		}
		return Char;
	}

	static constexpr CharType ToLower(CharType Char)
	{
		const uint32 C = ToUnsigned(Char);
		if (C >= 'A' && C <= 'Z')
		{
			return static_cast<CharType>(C + 32);
		}
		if (sizeof(CharType) > 1 && C >= 0xC0 && C <= 0xDE && C != 0xD7)
		{
			return static_cast<CharType>(C + 32);
		}
		return Char;
	}

	static constexpr bool IsAlpha(CharType Char) { return IsUpper(Char) || IsLower(Char); }
	static constexpr bool IsDigit(CharType Char) { return Char >= '0' && Char <= '9'; }
	static constexpr bool IsAlnum(CharType Char) { return IsAlpha(Char) || IsDigit(Char); }
	static constexpr bool IsOctDigit(CharType Char) { return Char >= '0' && Char <= '7'; }
	static constexpr bool IsHexDigit(CharType Char)
	{
		return IsDigit(Char) || (Char >= 'a' && Char <= 'f') || (Char >= 'A' && Char <= 'F');
	}
	static constexpr bool IsUnderscore(CharType Char) { return Char == '_'; }
	// Every code from 0x20 up, except 0x7F, counts as printable, so non-ASCII characters and
	// ANSICHAR bytes 0x80..0xFF are printable too.
	static constexpr bool IsPrint(CharType Char) { return ToUnsigned(Char) >= 0x20 && Char != 0x7F; }
	static constexpr bool IsGraph(CharType Char) { return IsPrint(Char) && Char != ' '; }
	static constexpr bool IsPunct(CharType Char)
	{
		const uint32 C = ToUnsigned(Char);
		// Only the four ASCII runs between '!' and '~' that hold no digits or letters count; no
		// non-ASCII character is punctuation here.
		return (C >= 0x21 && C <= 0x2F) || (C >= 0x3A && C <= 0x40) || (C >= 0x5B && C <= 0x60) || (C >= 0x7B && C <= 0x7E);
	}

	static constexpr bool IsWhitespace(CharType Char)
	{
		const uint32 C = ToUnsigned(Char);
		// 0x09..0x0D is tab, line feed, vertical tab, form feed and carriage return.
		if (C == ' ' || (C >= 0x09 && C <= 0x0D))
		{
			return true;
		}
		// A single byte stops at the ASCII set, so ANSICHAR bytes 0x85 and 0xA0 are not white
		// space.
		if (sizeof(CharType) == 1)
		{
			return false;
		}
		return C == 0x85 || C == 0xA0 || C == 0x1680 || (C >= 0x2000 && C <= 0x200A) || C == 0x2028 || C == 0x2029
			|| C == 0x202F || C == 0x205F || C == 0x3000;
	}

	static constexpr bool IsLinebreak(CharType Char)
	{
		const uint32 C = ToUnsigned(Char);
		// Unlike IsWhitespace, tab is not included; wide characters also count 0x85, 0x2028 and
		// 0x2029.
		return (C >= 0x0A && C <= 0x0D) || (sizeof(CharType) > 1 && (C == 0x85 || C == 0x2028 || C == 0x2029));
	}

	/** '0'..'9' to 0..9 (no check that Char is a digit). */
	static constexpr int32 ConvertCharDigitToInt(CharType Char) { return static_cast<int32>(Char) - '0'; }
};

typedef TChar<TCHAR> FChar;
typedef TChar<WIDECHAR> FCharWide;
typedef TChar<ANSICHAR> FCharAnsi;
