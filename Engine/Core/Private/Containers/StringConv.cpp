/*
 * Converts text between UTF-16 code units, UTF-8 bytes and Latin-1 bytes, appending to the
 * caller's std::string or std::u16string rather than replacing its contents. The two Unicode
 * directions copy ASCII runs in bulk and encode every other code point through the
 * AppendCodePointAs helpers. Malformed input becomes U+FFFD instead of failing. The Latin-1
 * directions map one unit to one unit, with '?' for anything above 0xFF.
 */
#include "Containers/StringConv.h"

namespace UE::Core::Private
{
namespace
{
	constexpr char32_t ReplacementCharacter = 0xFFFD;

	// Writes the shortest UTF-8 form: one byte below 0x80, two below 0x800, three below 0x10000,
	// otherwise four; for example U+00E9 gives 0xC3 0xA9.
	void AppendCodePointAsUtf8(std::string& Out, char32_t CodePoint)
	{
		if (CodePoint < 0x80)
		{
			Out.push_back(char(CodePoint));
		}
		else if (CodePoint < 0x800)
		{
			Out.push_back(char(0xC0 | (CodePoint >> 6)));
			Out.push_back(char(0x80 | (CodePoint & 0x3F)));
		}
		else if (CodePoint < 0x10000)
		{
			Out.push_back(char(0xE0 | (CodePoint >> 12)));
			Out.push_back(char(0x80 | ((CodePoint >> 6) & 0x3F)));
			Out.push_back(char(0x80 | (CodePoint & 0x3F)));
		}
		else
		{
			Out.push_back(char(0xF0 | (CodePoint >> 18)));
			Out.push_back(char(0x80 | ((CodePoint >> 12) & 0x3F)));
			Out.push_back(char(0x80 | ((CodePoint >> 6) & 0x3F)));
			Out.push_back(char(0x80 | (CodePoint & 0x3F)));
		}
	}

	// Code points from 0x10000 become a surrogate pair: U+1F600 has Offset 0xF600, giving 0xD83D
	// then 0xDE00.
	void AppendCodePointAsUtf16(std::u16string& Out, char32_t CodePoint)
	{
		if (CodePoint < 0x10000)
		{
			Out.push_back(char16_t(CodePoint));
		}
		else
		{
			const char32_t Offset = CodePoint - 0x10000;
			Out.push_back(char16_t(0xD800 + (Offset >> 10)));
			Out.push_back(char16_t(0xDC00 + (Offset & 0x3FF)));
		}
	}

	bool IsHighSurrogate(char32_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
	bool IsLowSurrogate(char32_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }
}

void AppendUtf16AsUtf8(std::string& Out, const TCHAR* Source, int32 SourceLength)
{
	// Reserves one byte per input unit, which is exact for all-ASCII input; wider characters grow
	// the string further.
	Out.reserve(Out.size() + size_t(SourceLength));
	for (int32 Index = 0; Index < SourceLength; ++Index)
	{
		// Runs of ASCII, the bulk of every protocol text, go across in one step.
		int32 RunEnd = Index;
		while (RunEnd < SourceLength && Source[RunEnd] < 0x80)
		{
			++RunEnd;
		}
		if (RunEnd > Index)
		{
			const size_t Start = Out.size();
			Out.resize(Start + size_t(RunEnd - Index));
			for (int32 RunIndex = Index; RunIndex < RunEnd; ++RunIndex)
			{
				Out[Start + size_t(RunIndex - Index)] = char(Source[RunIndex]);
			}
			// Index now sits on the first non-ASCII unit, and the loop's ++Index steps past it
			// once it is encoded; the break below keeps the decode from reading
			// Source[SourceLength] when the run reached the end.
			Index = RunEnd;
			if (Index == SourceLength)
			{
				break;
			}
		}

		const char32_t Unit = Source[Index];
		// A high surrogate followed by a low one is joined into one code point and both units are
		// consumed, e.g. 0xD83D 0xDE00 gives U+1F600.
		if (IsHighSurrogate(Unit) && Index + 1 < SourceLength && IsLowSurrogate(Source[Index + 1]))
		{
			const char32_t Low = Source[++Index];
			AppendCodePointAsUtf8(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00));
		}
		else if (IsHighSurrogate(Unit) || IsLowSurrogate(Unit))
		{
			// A lone or reversed surrogate has no UTF-8 form, so it is written as U+FFFD.
			AppendCodePointAsUtf8(Out, ReplacementCharacter);
		}
		else
		{
			AppendCodePointAsUtf8(Out, Unit);
		}
	}
}

void AppendUtf8AsUtf16(std::u16string& Out, const ANSICHAR* Source, int32 SourceLength)
{
	const uint8* Bytes = reinterpret_cast<const uint8*>(Source);
	// One UTF-16 unit per byte is an upper bound, since no UTF-8 sequence, valid or not, yields
	// more units than it has bytes.
	Out.reserve(Out.size() + size_t(SourceLength));
	int32 Index = 0;
	while (Index < SourceLength)
	{
		const uint8 Lead = Bytes[Index];
		if (Lead < 0x80)
		{
			int32 RunEnd = Index + 1;
			while (RunEnd < SourceLength && Bytes[RunEnd] < 0x80)
			{
				++RunEnd;
			}
			const size_t Start = Out.size();
			Out.resize(Start + size_t(RunEnd - Index));
			for (int32 RunIndex = Index; RunIndex < RunEnd; ++RunIndex)
			{
				Out[Start + size_t(RunIndex - Index)] = char16_t(Bytes[RunIndex]);
			}
			Index = RunEnd;
			continue;
		}

		int32 TrailCount;
		char32_t CodePoint;
		char32_t MinValue;
		// Lead bytes 0xC2..0xDF start two-byte forms, 0xE0..0xEF three-byte forms and 0xF0..0xF4
		// four-byte forms; MinValue is the smallest code point each length may carry, so overlong
		// encodings are caught below.
		if (Lead >= 0xC2 && Lead <= 0xDF) { TrailCount = 1; CodePoint = Lead & 0x1F; MinValue = 0x80; }
		else if (Lead >= 0xE0 && Lead <= 0xEF) { TrailCount = 2; CodePoint = Lead & 0x0F; MinValue = 0x800; }
		else if (Lead >= 0xF0 && Lead <= 0xF4) { TrailCount = 3; CodePoint = Lead & 0x07; MinValue = 0x10000; }
		else
		{
			// Stray continuation byte, or a lead byte that can only start an overlong or too-large form.
			Out.push_back(char16_t(ReplacementCharacter));
			++Index;
			continue;
		}

		int32 Consumed = 1;
		bool bValid = true;
		for (; Consumed <= TrailCount; ++Consumed)
		{
			// Stops at the end of input or at a byte that is not 10xxxxxx; Consumed then counts
			// the lead plus the good trail bytes.
			if (Index + Consumed >= SourceLength || (Bytes[Index + Consumed] & 0xC0) != 0x80)
			{
				bValid = false;
				break;
			}
			CodePoint = (CodePoint << 6) | (Bytes[Index + Consumed] & 0x3F);
		}
		// Rejects overlong forms, values above U+10FFFF and encoded surrogates; E0 80 80 decodes
		// to 0, which is below MinValue 0x800.
		if (bValid && (CodePoint < MinValue || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF)))
		{
			bValid = false;
		}

		if (bValid)
		{
			AppendCodePointAsUtf16(Out, CodePoint);
			Index += TrailCount + 1;
		}
		else
		{
			// One U+FFFD for the malformed part; resume at the byte that broke the sequence.
			Out.push_back(char16_t(ReplacementCharacter));
			// A complete but out-of-range sequence is skipped whole; after a break, the byte that
			// broke it is read next, so E2 41 yields U+FFFD then 'A'.
			Index += Consumed > TrailCount ? TrailCount + 1 : Consumed;
		}
	}
}

void AppendUtf16AsLatin1(std::string& Out, const TCHAR* Source, int32 SourceLength)
{
	Out.reserve(Out.size() + size_t(SourceLength));
	for (int32 Index = 0; Index < SourceLength; ++Index)
	{
		// Units above 0xFF have no Latin-1 byte and become '?'.
		Out.push_back(Source[Index] <= 0xFF ? char(Source[Index]) : '?');
	}
}

void AppendLatin1AsUtf16(std::u16string& Out, const ANSICHAR* Source, int32 SourceLength)
{
	Out.reserve(Out.size() + size_t(SourceLength));
	for (int32 Index = 0; Index < SourceLength; ++Index)
	{
		// Goes through uint8 so bytes 0x80..0xFF widen to U+0080..U+00FF rather than
		// sign-extending.
		Out.push_back(char16_t(uint8(Source[Index])));
	}
}
}
