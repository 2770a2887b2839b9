/*
 * Holds the character readers behind the address and endpoint parsers. Each takes a pointer and a
 * length, needs no terminator, takes only ASCII digits (and dots for addresses), and rejects
 * leftover or out-of-range text.
 */
#include "IPv4TextParsing.h"

namespace UE::Networking::Private
{
	namespace
	{
		bool IsAsciiDigit(TCHAR Char)
		{
			return Char >= TEXT('0') && Char <= TEXT('9');
		}

		constexpr int32 OctetCount = 4;
		/** "255" is the longest octet; more digits are refused rather than read as leading zeros ("0001"). */
		constexpr int32 MaxOctetDigits = 3;
		constexpr uint32 MaxOctet = 255;
		constexpr uint32 MaxPort = 65535;
	}

	bool ParseDottedAddress(const TCHAR* Text, int32 Length, uint32& OutValue)
	{
		uint32 Value = 0;
		int32 Position = 0;
		for (int32 Octet = 0; Octet < OctetCount; ++Octet)
		{
			// A dot must come before each octet after the first.
			if (Octet > 0)
			{
				if (Position >= Length || Text[Position] != TEXT('.'))
				{
					return false;
				}
				++Position;
			}

			uint32 OctetValue = 0;
			int32 Digits = 0;
			while (Position < Length && IsAsciiDigit(Text[Position]))
			{
				// The fourth digit fails before it is added, so "0001" and "1000" are both
				// refused.
				if (++Digits > MaxOctetDigits)
				{
					return false;
				}
				OctetValue = OctetValue * 10 + uint32(Text[Position] - TEXT('0'));
				++Position;
			}
			// An empty octet, as in "1..2.3", fails here; "256" passes the digit count but fails
			// the range.
			if (Digits == 0 || OctetValue > MaxOctet)
			{
				return false;
			}
			Value = (Value << 8) | OctetValue;
		}
		if (Position != Length)
		{
			return false;
		}
		OutValue = Value;
		return true;
	}

	bool ParsePort(const TCHAR* Text, int32 Length, uint16& OutPort)
	{
		// An empty port fails.
		if (Length <= 0)
		{
			return false;
		}
		uint32 Value = 0;
		for (int32 Position = 0; Position < Length; ++Position)
		{
			if (!IsAsciiDigit(Text[Position]))
			{
				return false;
			}
			Value = Value * 10 + uint32(Text[Position] - TEXT('0'));
			// Checked at each digit, so a long run of digits cannot wrap around.
			if (Value > MaxPort)
			{
				return false;
			}
		}
		// The cast loses nothing, as Value is at most 65535 here.
		OutPort = uint16(Value);
		return true;
	}
}
