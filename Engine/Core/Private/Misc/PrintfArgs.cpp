/*
 * Implements printf-style formatting into UTF-16 over an array of typed FArg values. FormatInto
 * scans the format, parses flags, width, precision and length modifiers, and takes arguments in
 * order from FArgReader. Length modifiers are skipped because each argument carries its own kind.
 * Numbers go through snprintf with a rebuilt C specifier, while strings and characters are built
 * here. A spec with no matching argument, or an unknown conversion, is copied through unchanged.
 */
#include "Misc/PrintfArgs.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace UE::Core::Printf
{
namespace
{
	/** Widest field or precision honoured; a format asking for more is almost surely broken. */
	constexpr int32 MaxFieldWidth = 4096;

	// Width and Precision are -1 when not given. Flags are kept as text so AppendNumber can
	// rebuild the C specifier from them.
	struct FConversionSpecifier
	{
		std::string Flags;
		int32 Width = -1;
		int32 Precision = -1;
		bool bLeftJustify = false;
	};

	class FArgReader
	{
	public:
		FArgReader(const FArg* InArgs, int32 InNum) : Args(InArgs), Num(InNum) {}

		// Returns null once every argument has been used, which callers treat as a missing
		// argument.
		const FArg* Next() { return Index < Num ? &Args[Index++] : nullptr; }

	private:
		const FArg* Args;
		int32 Num;
		int32 Index = 0;
	};

	int64 ArgAsInt64(const FArg& Arg)
	{
		switch (Arg.Kind)
		{
		case FArg::EKind::Signed: return Arg.Signed;
		case FArg::EKind::Unsigned: return int64(Arg.Unsigned);
		case FArg::EKind::Double:
			// Doubles are truncated and saturated, so NaN gives 0 and 1e30 gives INT64_MAX. Any
			// other kind falls to the default branch and yields the pointer's address.
			if (std::isnan(Arg.Double)) { return 0; }
			if (Arg.Double >= 9.2233720368547758e18) { return INT64_MAX; }
			if (Arg.Double <= -9.2233720368547758e18) { return INT64_MIN; }
			return int64(Arg.Double);
		default: return int64(reinterpret_cast<UPTRINT>(Arg.Pointer));
		}
	}

	/** The value as the unsigned integer of the argument's own width (int32 -1 is 0xffffffff). */
	uint64 ArgAsUnsigned(const FArg& Arg)
	{
		// Size 8 is excluded because a 64-bit shift would be undefined. For example, Size 4 with
		// -1 masks to 0xffffffff.
		if (Arg.Kind == FArg::EKind::Signed && Arg.Size > 0 && Arg.Size < 8)
		{
			const uint64 Mask = (uint64(1) << (Arg.Size * 8)) - 1;
			return uint64(Arg.Signed) & Mask;
		}
		if (Arg.Kind == FArg::EKind::Unsigned)
		{
			return Arg.Unsigned;
		}
		return uint64(ArgAsInt64(Arg));
	}

	double ArgAsDouble(const FArg& Arg)
	{
		switch (Arg.Kind)
		{
		case FArg::EKind::Double: return Arg.Double;
		case FArg::EKind::Signed: return double(Arg.Signed);
		case FArg::EKind::Unsigned: return double(Arg.Unsigned);
		// String and pointer arguments format as 0.0.
		default: return 0.0;
		}
	}

	void AppendAscii(std::u16string& Out, const char* Text, size_t Length)
	{
		for (size_t Index = 0; Index < Length; ++Index)
		{
			Out.push_back(char16_t(uint8(Text[Index])));
		}
	}

	/** Formats one number through the C library, which implements the flags exactly. */
	template <typename ValueType>
	void AppendNumber(std::u16string& Out, const FConversionSpecifier& Specifier, const char* LengthModifier, char Conversion, ValueType Value)
	{
		// Builds a spec such as "%-08.3lld" from the parsed parts plus the given length modifier
		// and conversion.
		std::string Format = "%" + Specifier.Flags;
		if (Specifier.Width >= 0)
		{
			Format += std::to_string(Specifier.Width);
		}
		if (Specifier.Precision >= 0)
		{
			Format += "." + std::to_string(Specifier.Precision);
		}
		Format += LengthModifier;
		Format += Conversion;

		char Small[128];
		// snprintf returns the full length needed. Output that does not fit the 128-byte buffer is
		// formatted again into an exact-size string, as happens with a width near MaxFieldWidth.
		const int Needed = std::snprintf(Small, sizeof(Small), Format.c_str(), Value);
		// A negative return means snprintf failed, and nothing is appended.
		if (Needed < 0)
		{
			return;
		}
		if (size_t(Needed) < sizeof(Small))
		{
			AppendAscii(Out, Small, size_t(Needed));
			return;
		}
		std::string Large(size_t(Needed) + 1, '\0');
		std::snprintf(Large.data(), Large.size(), Format.c_str(), Value);
		AppendAscii(Out, Large.data(), size_t(Needed));
	}

	void AppendPadded(std::u16string& Out, const FConversionSpecifier& Specifier, const std::u16string& Text)
	{
		// Width is counted in UTF-16 units and padding is always spaces, so a '0' flag has no
		// effect on strings or characters.
		const int32 Padding = Specifier.Width > int32(Text.size()) ? Specifier.Width - int32(Text.size()) : 0;
		if (!Specifier.bLeftJustify)
		{
			Out.append(size_t(Padding), u' ');
		}
		Out += Text;
		if (Specifier.bLeftJustify)
		{
			Out.append(size_t(Padding), u' ');
		}
	}

	void AppendString(std::u16string& Out, const FConversionSpecifier& Specifier, const FArg& Arg)
	{
		std::u16string Text;
		if (Arg.Kind == FArg::EKind::WideString)
		{
			if (Arg.WideString)
			{
				// Precision caps how many characters are copied.
				for (const TCHAR* At = Arg.WideString; *At && (Specifier.Precision < 0 || int32(Text.size()) < Specifier.Precision); ++At)
				{
					Text.push_back(*At);
				}
			}
			else
			{
				Text = u"(null)";
			}
		}
		else if (Arg.Kind == FArg::EKind::AnsiString)
		{
			if (Arg.AnsiString)
			{
				for (const ANSICHAR* At = Arg.AnsiString; *At && (Specifier.Precision < 0 || int32(Text.size()) < Specifier.Precision); ++At)
				{
					Text.push_back(char16_t(uint8(*At)));
				}
			}
			else
			{
				Text = u"(null)";
			}
		}
		else if (Arg.Kind == FArg::EKind::Pointer && Arg.Pointer == nullptr)
		{
			Text = u"(null)";
		}
		else
		{
			Text = u"(invalid)";
		}
		AppendPadded(Out, Specifier, Text);
	}

	void AppendCharacter(std::u16string& Out, const FConversionSpecifier& Specifier, const FArg& Arg)
	{
		const uint64 CodePoint = ArgAsUnsigned(Arg);
		std::u16string Text;
		// Code points above U+FFFF become a surrogate pair. For example, 0x1F600 gives Offset
		// 0xF600, which yields 0xD83D and 0xDE00. Anything else keeps only its low 16 bits.
		if (CodePoint >= 0x10000 && CodePoint <= 0x10FFFF)
		{
			const uint32 Offset = uint32(CodePoint - 0x10000);
			Text.push_back(char16_t(0xD800 + (Offset >> 10)));
			Text.push_back(char16_t(0xDC00 + (Offset & 0x3FF)));
		}
		else
		{
			Text.push_back(char16_t(CodePoint & 0xFFFF));
		}
		AppendPadded(Out, Specifier, Text);
	}

	bool IsFlag(TCHAR Char)
	{
		return Char == '-' || Char == '+' || Char == ' ' || Char == '#' || Char == '0';
	}

	/** Reads a width or precision: digits, or '*' taking the next argument. */
	int32 ReadCount(const TCHAR*& At, FArgReader& Reader, bool& bOutFromArgument, bool& bOutMissing)
	{
		bOutFromArgument = false;
		if (*At == '*')
		{
			++At;
			bOutFromArgument = true;
			const FArg* Arg = Reader.Next();
			if (!Arg)
			{
				// Flags the missing argument so FormatInto copies this spec as text.
				bOutMissing = true;
				return 0;
			}
			const int64 Value = ArgAsInt64(*Arg);
			// A '*' value is clamped to ±MaxFieldWidth; its sign is handled by the caller.
			return int32(Value > MaxFieldWidth ? MaxFieldWidth : (Value < -MaxFieldWidth ? -MaxFieldWidth : Value));
		}
		// -1 means no digits were read, and Value is clamped while reading so long digit runs
		// cannot overflow.
		int64 Value = -1;
		while (*At >= '0' && *At <= '9')
		{
			Value = (Value < 0 ? 0 : Value) * 10 + (*At - '0');
			if (Value > MaxFieldWidth)
			{
				Value = MaxFieldWidth;
			}
			++At;
		}
		return int32(Value);
	}
}

void FormatInto(std::u16string& Out, const TCHAR* Format, const FArg* Args, int32 NumArgs)
{
	if (!Format)
	{
		return;
	}
	FArgReader Reader(Args, NumArgs);
	const TCHAR* At = Format;
	while (*At)
	{
		if (*At != '%')
		{
			Out.push_back(*At++);
			continue;
		}
		const TCHAR* SpecStart = At++;
		if (*At == '%')
		{
			Out.push_back(u'%');
			++At;
			continue;
		}

		FConversionSpecifier Specifier;
		while (IsFlag(*At))
		{
			Specifier.Flags.push_back(char(*At));
			Specifier.bLeftJustify |= (*At == '-');
			++At;
		}
		bool bFromArgument = false;
		bool bMissing = false;
		Specifier.Width = ReadCount(At, Reader, bFromArgument, bMissing);
		// A negative '*' width means left-justify with the positive width, as in C.
		if (bFromArgument && Specifier.Width < 0)
		{
			Specifier.Flags.push_back('-');
			Specifier.bLeftJustify = true;
			Specifier.Width = -Specifier.Width;
		}
		if (*At == '.')
		{
			++At;
			Specifier.Precision = ReadCount(At, Reader, bFromArgument, bMissing);
			if (Specifier.Precision < 0)
			{
				// "%.f" means precision 0; a negative '*' precision means none.
				Specifier.Precision = bFromArgument ? -1 : 0;
			}
		}
		// Length modifiers say nothing here: the argument's real type is known.
		for (;;)
		{
			// The "I64", "I32" and bare "I" forms are skipped along with the C modifiers.
			if (*At == 'h' || *At == 'l' || *At == 'L' || *At == 'z' || *At == 'j' || *At == 't' || *At == 'q')
			{
				++At;
			}
			else if (*At == 'I' && At[1] == '6' && At[2] == '4')
			{
				At += 3;
			}
			else if (*At == 'I' && At[1] == '3' && At[2] == '2')
			{
				At += 3;
			}
			else if (*At == 'I')
			{
				++At;
			}
			else
			{
				break;
			}
		}

		const TCHAR Conversion = *At;
		if (Conversion == 0)
		{
			// If the format ends inside a spec, the partial spec is copied literally and
			// formatting stops.
			Out.append(SpecStart, At);
			break;
		}
		++At;

		const bool bKnown = Conversion == 'd' || Conversion == 'i' || Conversion == 'u' || Conversion == 'x'
			|| Conversion == 'X' || Conversion == 'o' || Conversion == 'c' || Conversion == 's' || Conversion == 'S'
			|| Conversion == 'p' || Conversion == 'f' || Conversion == 'F' || Conversion == 'e' || Conversion == 'E'
			|| Conversion == 'g' || Conversion == 'G' || Conversion == 'a' || Conversion == 'A';
		// No argument is taken when a '*' already ran out of arguments, so the whole spec is
		// echoed.
		const FArg* Arg = bKnown && !bMissing ? Reader.Next() : nullptr;
		if (!Arg)
		{
			// Unknown conversion, or no argument left for it: keep the text as written.
			Out.append(SpecStart, At);
			continue;
		}

		switch (Conversion)
		{
		case 'd':
		case 'i':
			// An unsigned argument given to %d prints as unsigned, so values of 2^63 or more do
			// not print negative.
			if (Arg->Kind == FArg::EKind::Unsigned)
			{
				AppendNumber(Out, Specifier, "ll", 'u', (unsigned long long)Arg->Unsigned);
			}
			else
			{
				AppendNumber(Out, Specifier, "ll", 'd', (long long)ArgAsInt64(*Arg));
			}
			break;
		case 'u':
		case 'x':
		case 'X':
		case 'o':
			AppendNumber(Out, Specifier, "ll", char(Conversion), (unsigned long long)ArgAsUnsigned(*Arg));
			break;
		case 'c':
			AppendCharacter(Out, Specifier, *Arg);
			break;
		case 's':
		case 'S':
			AppendString(Out, Specifier, *Arg);
			break;
		case 'p':
		{
			FConversionSpecifier PointerSpec = Specifier;
			// '#' adds the "0x" prefix, except that a zero value prints as plain "0".
			PointerSpec.Flags += "#";
			AppendNumber(Out, PointerSpec, "ll", 'x', (unsigned long long)ArgAsUnsigned(*Arg));
			break;
		}
		default:
			// Only f, F, e, E, g, G, a and A reach this branch, and each formats as a double with
			// no length modifier.
			AppendNumber(Out, Specifier, "", char(Conversion), ArgAsDouble(*Arg));
			break;
		}
	}
}
}
