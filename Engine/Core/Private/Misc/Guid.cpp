/*
 * Parses and prints GUIDs held as four 32-bit words, A through D, in several text layouts, and
 * creates random ones. ParseExact checks one layout's length and separators and reads fixed-width
 * hex fields through ReadHex. Parse tries each layout in turn, and the string constructor
 * invalidates the GUID when none matches. ToString writes the same layouts back, splitting B and C
 * into 16-bit or 8-bit pieces where a layout needs them.
 */
#include "Misc/Guid.h"

#include <cerrno>
#include <random>
#include <sys/random.h>

namespace
{
	/** Reads Count hex digits at Start into OutValue; false if any is not a hex digit. */
	bool ReadHex(const FString& String, int32 Start, int32 Count, uint32& OutValue)
	{
		uint32 Value = 0;
		// Digits are shifted in high nibble first, so "1A" gives 0x1A. Eight digits fill the full
		// 32 bits.
		for (int32 Index = Start; Index < Start + Count; ++Index)
		{
			// Running past the end fails the read, so short strings are rejected rather than read
			// out of bounds.
			if (Index >= String.Len())
			{
				return false;
			}
			const TCHAR Char = String[Index];
			uint32 Digit;
			if (Char >= '0' && Char <= '9') { Digit = uint32(Char - '0'); }
			else if (Char >= 'a' && Char <= 'f') { Digit = uint32(Char - 'a' + 10); }
			else if (Char >= 'A' && Char <= 'F') { Digit = uint32(Char - 'A' + 10); }
			else { return false; }
			Value = (Value << 4) | Digit;
		}
		OutValue = Value;
		return true;
	}

	/** Whether String has Char at every position of Positions. */
	bool HasCharsAt(const FString& String, std::initializer_list<int32> Positions, TCHAR Char)
	{
		for (const int32 Position : Positions)
		{
			if (Position >= String.Len() || String[Position] != Char)
			{
				return false;
			}
		}
		return true;
	}

	/** "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" starting at Offset. */
	bool ParseHyphenated(const FString& String, int32 Offset, FGuid& OutGuid)
	{
		// Hyphens must sit at offsets 8, 13, 18 and 23.
		if (!HasCharsAt(String, {Offset + 8, Offset + 13, Offset + 18, Offset + 23}, '-'))
		{
			return false;
		}
		uint32 A, B1, B2, C1, C2, D;
		if (!ReadHex(String, Offset, 8, A) || !ReadHex(String, Offset + 9, 4, B1) || !ReadHex(String, Offset + 14, 4, B2)
			|| !ReadHex(String, Offset + 19, 4, C1) || !ReadHex(String, Offset + 24, 4, C2) || !ReadHex(String, Offset + 28, 8, D))
		{
			return false;
		}
		// The 4-digit groups are packed in pairs. For "...-1234-5678-9ABC-DEF012345678", B is
		// 0x12345678, C is 0x9ABCDEF0 and D is 0x12345678.
		OutGuid = FGuid(A, (B1 << 16) | B2, (C1 << 16) | C2, D);
		return true;
	}
}

FGuid::FGuid(const FString& InGuidStr)
{
	if (!Parse(InGuidStr, *this))
	{
		Invalidate();
	}
}

FGuid FGuid::NewGuid()
{
	FGuid Result;
	// Random words are drawn again whenever the result does not pass IsValid.
	while (!Result.IsValid())
	{
		uint32 Words[4] = {0, 0, 0, 0};
		SIZE_T Filled = 0;
		while (Filled < sizeof(Words))
		{
			// getrandom may return fewer bytes than asked for, so the loop keeps filling from
			// Filled. An interrupted call (EINTR) is simply retried.
			const ssize_t Got = getrandom(reinterpret_cast<uint8*>(Words) + Filled, sizeof(Words) - Filled, 0);
			if (Got > 0)
			{
				Filled += SIZE_T(Got);
			}
			else if (Got < 0 && errno != EINTR)
			{
				// No getrandom (very old kernel): fall back to the library's random device.
				std::random_device Device;
				for (uint32& Word : Words)
				{
					Word = Device();
				}
				break;
			}
		}
		Result = FGuid(Words[0], Words[1], Words[2], Words[3]);
	}
	return Result;
}

bool FGuid::ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid)
{
	const FString& S = GuidString;
	FGuid Parsed;
	switch (Format)
	{
	// Upper- and lowercase forms parse alike because ReadHex accepts both cases.
	case EGuidFormats::Digits:
	case EGuidFormats::DigitsLower:
		if (S.Len() != 32 || !ReadHex(S, 0, 8, Parsed.A) || !ReadHex(S, 8, 8, Parsed.B) || !ReadHex(S, 16, 8, Parsed.C)
			|| !ReadHex(S, 24, 8, Parsed.D))
		{
			return false;
		}
		break;
	case EGuidFormats::DigitsWithHyphens:
	case EGuidFormats::DigitsWithHyphensLower:
		if (S.Len() != 36 || !ParseHyphenated(S, 0, Parsed))
		{
			return false;
		}
		break;
	case EGuidFormats::DigitsWithHyphensInBraces:
		if (S.Len() != 38 || S[0] != '{' || S[37] != '}' || !ParseHyphenated(S, 1, Parsed))
		{
			return false;
		}
		break;
	case EGuidFormats::DigitsWithHyphensInParentheses:
		if (S.Len() != 38 || S[0] != '(' || S[37] != ')' || !ParseHyphenated(S, 1, Parsed))
		{
			return false;
		}
		break;
	case EGuidFormats::UniqueObjectGuid:
		// Four 8-digit groups with hyphens at 8, 17 and 26, for a total length of 35.
		if (S.Len() != 35 || !HasCharsAt(S, {8, 17, 26}, '-') || !ReadHex(S, 0, 8, Parsed.A) || !ReadHex(S, 9, 8, Parsed.B)
			|| !ReadHex(S, 18, 8, Parsed.C) || !ReadHex(S, 27, 8, Parsed.D))
		{
			return false;
		}
		break;
	case EGuidFormats::HexValuesInBraces:
	{
		// {0xAAAAAAAA,0xBBBB,0xBBBB,{0xCC,0xCC,0xCC,0xCC,0xDD,0xDD,0xDD,0xDD}}
		if (S.Len() != 68 || S[0] != '{' || S[26] != '{' || S[66] != '}' || S[67] != '}')
		{
			return false;
		}
		uint32 Parts[11];
		// Each start is just after a "0x" prefix, which the loop checks at start-2 and start-1.
		// For example, Parts[0] begins at 3, after "{0x".
		const int32 Starts[11] = {3, 14, 21, 29, 34, 39, 44, 49, 54, 59, 64};
		const int32 Widths[11] = {8, 4, 4, 2, 2, 2, 2, 2, 2, 2, 2};
		for (int32 Index = 0; Index < 11; ++Index)
		{
			if (S[Starts[Index] - 2] != '0' || (S[Starts[Index] - 1] != 'x' && S[Starts[Index] - 1] != 'X')
				|| !ReadHex(S, Starts[Index], Widths[Index], Parts[Index]))
			{
				return false;
			}
		}
		// The two 4-digit parts form B, and the eight byte parts fill C and D most significant
		// byte first.
		Parsed = FGuid(Parts[0], (Parts[1] << 16) | Parts[2], (Parts[3] << 24) | (Parts[4] << 16) | (Parts[5] << 8) | Parts[6],
			(Parts[7] << 24) | (Parts[8] << 16) | (Parts[9] << 8) | Parts[10]);
		break;
	}
	default:
		return false;
	}
	// OutGuid is written only on success and is left as it was on failure.
	OutGuid = Parsed;
	return true;
}

bool FGuid::Parse(const FString& GuidString, FGuid& OutGuid)
{
	// Each listed layout differs in length or bracket character, so at most one can match. The
	// lowercase variants are omitted because their uppercase entries already accept them.
	static const EGuidFormats Formats[] = {EGuidFormats::Digits, EGuidFormats::DigitsWithHyphens,
		EGuidFormats::DigitsWithHyphensInBraces, EGuidFormats::DigitsWithHyphensInParentheses,
		EGuidFormats::UniqueObjectGuid, EGuidFormats::HexValuesInBraces};
	for (const EGuidFormats Format : Formats)
	{
		if (ParseExact(GuidString, Format, OutGuid))
		{
			return true;
		}
	}
	return false;
}

FString FGuid::ToString(EGuidFormats Format) const
{
	switch (Format)
	{
	case EGuidFormats::DigitsLower:
		return FString::Printf(TEXT("%08x%08x%08x%08x"), A, B, C, D);
	case EGuidFormats::DigitsWithHyphens:
		// "%04X%08X" joins C's low half and D into the 12-digit last group.
		return FString::Printf(TEXT("%08X-%04X-%04X-%04X-%04X%08X"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::DigitsWithHyphensLower:
		return FString::Printf(TEXT("%08x-%04x-%04x-%04x-%04x%08x"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::DigitsWithHyphensInBraces:
		return FString::Printf(TEXT("{%08X-%04X-%04X-%04X-%04X%08X}"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::DigitsWithHyphensInParentheses:
		return FString::Printf(TEXT("(%08X-%04X-%04X-%04X-%04X%08X)"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::HexValuesInBraces:
		return FString::Printf(TEXT("{0x%08X,0x%04X,0x%04X,{0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X}}"),
			A, B >> 16, B & 0xFFFF, C >> 24, (C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF, D >> 24, (D >> 16) & 0xFF,
			(D >> 8) & 0xFF, D & 0xFF);
	case EGuidFormats::UniqueObjectGuid:
		return FString::Printf(TEXT("%08X-%08X-%08X-%08X"), A, B, C, D);
	case EGuidFormats::Digits:
	// Any format not handled above is written as 32 uppercase digits.
	default:
		return FString::Printf(TEXT("%08X%08X%08X%08X"), A, B, C, D);
	}
}
