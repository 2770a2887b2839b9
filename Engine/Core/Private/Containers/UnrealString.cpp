/*
 * Implements FString over a TArray of TCHAR that is either empty or ends in one NUL, so Len()
 * excludes that terminator. Construction and appending funnel through AppendChars, which first
 * copies any input that points into the string itself. Search, trimming and splitting build on
 * Find, RangeEquals and RemoveAt. Slicing methods clamp counts into range instead of failing,
 * while insert and remove check their bounds with checkf.
 */
#include "Containers/UnrealString.h"
#include "Containers/StringConv.h"

#include <cmath>

namespace
{
	// Takes int64 so callers can pass sums like Start + Count that overflow int32 and still get a
	// value clamped into [Low, High].
	int32 ClampInt(int64 Value, int64 Low, int64 High)
	{
		return int32(Value < Low ? Low : (Value > High ? High : Value));
	}

	// Compares exactly Count units; callers check lengths first, since Strncmp also stops at a NUL
	// in either string.
	bool RangeEquals(const TCHAR* A, const TCHAR* B, int32 Count, ESearchCase::Type SearchCase)
	{
		return SearchCase == ESearchCase::CaseSensitive ? FCString::Strncmp(A, B, SIZE_T(Count)) == 0
														: FCString::Strnicmp(A, B, SIZE_T(Count)) == 0;
	}
}

FString::FString(const TCHAR* Str)
{
	// Null or empty input leaves Data with no elements.
	if (Str && *Str)
	{
		AppendChars(Str, FCString::Strlen(Str));
	}
}

FString::FString(const ANSICHAR* Str)
{
	if (Str && *Str)
	{
		AppendChars(Str, FCStringAnsi::Strlen(Str));
	}
}

FString::FString(const UTF8CHAR* Str)
{
	if (Str && *Str)
	{
		// UTF-8 input is converted to TCHAR first, whereas the ANSICHAR overload widens each byte
		// as Latin-1.
		const FUTF8ToTCHAR Converted(Str);
		AppendChars(Converted.Get(), Converted.Length());
	}
}

FString::FString(int32 InCount, const TCHAR* InSrc)
{
	if (InSrc && InCount > 0)
	{
		AppendChars(InSrc, InCount);
	}
}

FString::FString(int32 InCount, const ANSICHAR* InSrc)
{
	if (InSrc && InCount > 0)
	{
		AppendChars(InSrc, InCount);
	}
}

FString::FString(FStringView View)
{
	AppendChars(View.GetData(), View.Len());
}

FString::FString(const std::u16string& Str)
{
	AppendChars(Str.data(), int32(Str.size()));
}

FString& FString::operator=(const TCHAR* Str)
{
	// Null or empty input clears. A pointer into this string's own buffer is first copied into a
	// temporary, because resetting and re-appending would overwrite the text being read. Anything
	// else is copied directly.
	if (Str == nullptr || *Str == 0)
	{
		Reset();
	}
	else if (Data.Num() && Str >= Data.GetData() && Str < Data.GetData() + Data.Num())
	{
		*this = FString(Str); // assigning a part of ourselves
	}
	else
	{
		Reset();
		AppendChars(Str, FCString::Strlen(Str));
	}
	return *this;
}

void FString::Empty(int32 Slack)
{
	// Slack counts characters, so one more element is requested for the NUL; 0 requests no slack.
	Data.Empty(Slack ? Slack + 1 : 0);
}

void FString::Reset(int32 NewReservedSize)
{
	Data.Reset(NewReservedSize ? NewReservedSize + 1 : 0);
}

void FString::Reserve(int32 CharacterCount)
{
	// Reserves room for the NUL as well, so Reserve(10) reserves 11 elements.
	Data.Reserve(CharacterCount + 1);
}

FString& FString::AppendChar(TCHAR InChar)
{
	checkf(InChar != 0, TEXT("Appending a NUL character to a string"));
	// An empty string has no NUL yet, so both the character and a terminator are added; otherwise
	// the old NUL is overwritten and a new one appended.
	if (Data.Num() == 0)
	{
		Data.Add(InChar);
		Data.Add(0);
	}
	else
	{
		Data[Data.Num() - 1] = InChar;
		Data.Add(0);
	}
	return *this;
}

FString& FString::AppendChars(const TCHAR* Str, int32 Count)
{
	checkf(Count >= 0, TEXT("Appending a negative count of %d characters"), Count);
	if (Count == 0)
	{
		return *this;
	}
	check(Str != nullptr);
	if (Data.Num() && Str >= Data.GetData() && Str < Data.GetData() + Data.Num())
	{
		// Appending a part of ourselves: copy first, the buffer may move.
		const FString Copy(Count, Str);
		return AppendChars(Copy.Data.GetData(), Count);
	}
	const int32 OldLen = Len();
	// Grows to old length + Count + 1, so the first new character lands on the old NUL slot; "ab"
	// (3 elements) plus 2 characters becomes 5 elements.
	Data.SetNumUninitialized(OldLen + Count + 1);
	TCHAR* Dest = Data.GetData() + OldLen;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Dest[Index] = Str[Index];
	}
	Dest[Count] = 0;
	return *this;
}

FString& FString::AppendChars(const ANSICHAR* Str, int32 Count)
{
	checkf(Count >= 0, TEXT("Appending a negative count of %d characters"), Count);
	if (Count == 0)
	{
		return *this;
	}
	check(Str != nullptr);
	const int32 OldLen = Len();
	Data.SetNumUninitialized(OldLen + Count + 1);
	TCHAR* Dest = Data.GetData() + OldLen;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// Widening through uint8 makes byte 0xE9 become U+00E9 rather than a negative value.
		Dest[Index] = TCHAR(uint8(Str[Index]));
	}
	Dest[Count] = 0;
	return *this;
}

FString& FString::PathAppend(const TCHAR* Str, int32 StrLength)
{
	// An empty piece only ensures a trailing separator: "Dir" becomes "Dir/", while "Dir/" stays
	// as it is.
	if (StrLength == 0)
	{
		if (Len() > 0 && Data[Len() - 1] != '/' && Data[Len() - 1] != '\\')
		{
			AppendChar('/');
		}
		return *this;
	}
	if (Len() > 0)
	{
		const TCHAR LastChar = Data[Len() - 1];
		const bool bEndsWithSlash = (LastChar == '/' || LastChar == '\\');
		const bool bStartsWithSlash = (Str[0] == '/' || Str[0] == '\\');
		// Joins with exactly one separator: "a/" + "/b" drops a slash and "a" + "b" inserts one,
		// both giving "a/b"; an empty base takes the piece unchanged.
		if (bEndsWithSlash && bStartsWithSlash)
		{
			++Str;
			--StrLength;
		}
		else if (!bEndsWithSlash && !bStartsWithSlash)
		{
			AppendChar('/');
		}
	}
	return AppendChars(Str, StrLength);
}

void FString::AppendFormatted(const TCHAR* Format, const UE::Core::Printf::FArg* Args, int32 NumArgs)
{
	std::u16string Formatted;
	UE::Core::Printf::FormatInto(Formatted, Format, Args, NumArgs);
	// The formatter copies NUL characters only from %c; a string cannot hold them, so they stop here.
	for (char16_t& Char : Formatted)
	{
		if (Char == 0)
		{
			Formatted.resize(size_t(&Char - Formatted.data()));
			break;
		}
	}
	AppendChars(Formatted.data(), int32(Formatted.size()));
}

void FString::InsertAt(int32 Index, TCHAR Character)
{
	checkf(Index >= 0 && Index <= Len(), TEXT("String insert index %d out of bounds for a string of length %d"), Index, Len());
	// A NUL character is ignored, since it would end the string early.
	if (Character == 0)
	{
		return;
	}
	// An empty array has no terminator to insert before, so AppendChar adds both; the check above
	// forces Index to be 0 here.
	if (Data.Num() == 0)
	{
		AppendChar(Character);
	}
	else
	{
		Data.Insert(Character, Index);
	}
}

void FString::InsertAt(int32 Index, const FString& Characters)
{
	checkf(Index >= 0 && Index <= Len(), TEXT("String insert index %d out of bounds for a string of length %d"), Index, Len());
	if (Characters.IsEmpty())
	{
		return;
	}
	// Inserting into an empty string is plain assignment; otherwise only the characters go in
	// before Index, not their NUL.
	if (Data.Num() == 0)
	{
		*this = Characters;
	}
	else
	{
		Data.Insert(Characters.Data.GetData(), Characters.Len(), Index);
	}
}

void FString::RemoveAt(int32 Index, int32 Count, EAllowShrinking AllowShrinking)
{
	// The int64 sum keeps Index + Count from overflowing before the bounds test.
	checkf(Index >= 0 && Count >= 0 && int64(Index) + Count <= Len(),
		TEXT("String RemoveAt of %d characters at %d out of bounds for a string of length %d"), Count, Index, Len());
	if (Count == 0)
	{
		return;
	}
	// Removing every character resets to no elements, keeping the empty form rather than leaving a
	// lone NUL.
	if (Count == Len())
	{
		Data.Reset();
		return;
	}
	Data.RemoveAt(Index, Count, AllowShrinking);
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
	const int32 Length = Len();
	// Different lengths cannot be equal, and checking first keeps RangeEquals within the shorter
	// string.
	if (Length != Other.Len())
	{
		return false;
	}
	return RangeEquals(**this, *Other, Length, SearchCase);
}

int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
	return SearchCase == ESearchCase::CaseSensitive ? FCString::Strcmp(**this, *Other) : FCString::Stricmp(**this, *Other);
}

int32 FString::Find(const TCHAR* SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir, int32 StartPosition) const
{
	if (SubStr == nullptr)
	{
		return INDEX_NONE;
	}
	const int32 SubLen = FCString::Strlen(SubStr);
	const int32 Length = Len();
	const TCHAR* Chars = **this;
	if (SearchDir == ESearchDir::FromStart)
	{
		// A forward start is clamped into [0, Len], and INDEX_NONE means the start; only positions
		// where the whole substring fits are tried, so "abc" searched for "bc" tries 0 and 1.
		const int32 First = StartPosition == INDEX_NONE ? 0 : ClampInt(StartPosition, 0, Length);
		for (int32 Index = First; Index + SubLen <= Length; ++Index)
		{
			if (RangeEquals(Chars + Index, SubStr, SubLen, SearchCase))
			{
				return Index;
			}
		}
	}
	else
	{
		// From the end, StartPosition is where the match must end before (exclusive), as in the engine.
		const int32 Last = (StartPosition == INDEX_NONE || StartPosition > Length) ? Length - SubLen
			: StartPosition - SubLen;
		// Searching "abab" for "ab" with INDEX_NONE starts at 2 and returns 2; with StartPosition
		// 3 it starts at 1 and returns 0.
		for (int32 Index = Last; Index >= 0; --Index)
		{
			if (RangeEquals(Chars + Index, SubStr, SubLen, SearchCase))
			{
				return Index;
			}
		}
	}
	return INDEX_NONE;
}

bool FString::FindChar(TCHAR InChar, int32& OutIndex) const
{
	// Stops before the terminator, so searching for NUL reports no match.
	for (int32 Index = 0; Index < Len(); ++Index)
	{
		if (Data.GetData()[Index] == InChar)
		{
			OutIndex = Index;
			return true;
		}
	}
	OutIndex = INDEX_NONE;
	return false;
}

bool FString::FindLastChar(TCHAR InChar, int32& OutIndex) const
{
	for (int32 Index = Len() - 1; Index >= 0; --Index)
	{
		if (Data.GetData()[Index] == InChar)
		{
			OutIndex = Index;
			return true;
		}
	}
	OutIndex = INDEX_NONE;
	return false;
}

bool FString::StartsWith(const TCHAR* InPrefix, ESearchCase::Type SearchCase) const
{
	if (InPrefix == nullptr || *InPrefix == 0)
	{
		return false; // the engine's rule: nothing starts with an empty prefix
	}
	const int32 PrefixLen = FCString::Strlen(InPrefix);
	// The length test first keeps the comparison inside this string's characters.
	return PrefixLen <= Len() && RangeEquals(**this, InPrefix, PrefixLen, SearchCase);
}

bool FString::StartsWith(const FString& InPrefix, ESearchCase::Type SearchCase) const
{
	return StartsWith(*InPrefix, SearchCase);
}

bool FString::EndsWith(const TCHAR* InSuffix, ESearchCase::Type SearchCase) const
{
	if (InSuffix == nullptr || *InSuffix == 0)
	{
		return false;
	}
	const int32 SuffixLen = FCString::Strlen(InSuffix);
	// Compares the last SuffixLen characters; "file.txt" with ".txt" compares from index 4.
	return SuffixLen <= Len() && RangeEquals(**this + Len() - SuffixLen, InSuffix, SuffixLen, SearchCase);
}

bool FString::EndsWith(const FString& InSuffix, ESearchCase::Type SearchCase) const
{
	return EndsWith(*InSuffix, SearchCase);
}

bool FString::Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir) const
{
	const int32 Index = Find(InS, SearchCase, SearchDir);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// Build both pieces before writing: an output may alias this string.
	FString LeftPiece = Left(Index);
	// Mid skips the separator itself: "a=b" split on "=" finds Index 1, giving "a" and "b".
	FString RightPiece = Mid(Index + InS.Len());
	if (LeftS)
	{
		*LeftS = MoveTemp(LeftPiece);
	}
	if (RightS)
	{
		*RightS = MoveTemp(RightPiece);
	}
	return true;
}

FString FString::Left(int32 Count) const
{
	// Counts are clamped, so Left(-1) is empty and Left(100) on "abc" is "abc".
	return FString(ClampInt(Count, 0, Len()), **this);
}

FString FString::LeftChop(int32 Count) const
{
	// Keeps all but the last Count characters, so "abcde".LeftChop(2) is "abc"; int64 keeps Len()
	// - Count from overflowing for a very negative Count.
	return FString(ClampInt(int64(Len()) - Count, 0, Len()), **this);
}

FString FString::Right(int32 Count) const
{
	const int32 OutLen = ClampInt(Count, 0, Len());
	// Takes the last OutLen characters, so "abcde".Right(2) is "de".
	return FString(OutLen, **this + Len() - OutLen);
}

FString FString::RightChop(int32 Count) const
{
	// RightChop(2) on "abcde" keeps 3 characters, "cde".
	const int32 OutLen = ClampInt(int64(Len()) - Count, 0, Len());
	return FString(OutLen, **this + Len() - OutLen);
}

FString FString::Mid(int32 Start, int32 Count) const
{
	const int32 First = ClampInt(Start, 0, Len());
	// End is clamped to at least First, so a negative Count gives an empty string; a negative
	// Start still counts toward End, so Mid(-2, 4) on "abcde" gives "ab".
	const int32 End = ClampInt(int64(Start) + int64(Count), First, Len());
	return FString(End - First, **this + First);
}

bool FString::RemoveFromStart(const TCHAR* InPrefix, ESearchCase::Type SearchCase)
{
	if (!StartsWith(InPrefix, SearchCase))
	{
		return false;
	}
	RemoveAt(0, FCString::Strlen(InPrefix));
	return true;
}

bool FString::RemoveFromStart(const FString& InPrefix, ESearchCase::Type SearchCase)
{
	// Passes a copy's characters so the pointer never refers into this string while RemoveAt edits
	// it.
	return RemoveFromStart(*FString(InPrefix), SearchCase);
}

bool FString::RemoveFromEnd(const TCHAR* InSuffix, ESearchCase::Type SearchCase)
{
	if (!EndsWith(InSuffix, SearchCase))
	{
		return false;
	}
	const int32 SuffixLen = FCString::Strlen(InSuffix);
	RemoveAt(Len() - SuffixLen, SuffixLen);
	return true;
}

bool FString::RemoveFromEnd(const FString& InSuffix, ESearchCase::Type SearchCase)
{
	return RemoveFromEnd(*FString(InSuffix), SearchCase);
}

FString FString::ToUpper() const&
{
	FString Result(*this);
	Result.ToUpperInline();
	return Result;
}

FString FString::ToUpper() &&
{
	ToUpperInline();
	// Converts in place and moves the buffer out, avoiding the copy the const& overload makes.
	return MoveTemp(*this);
}

void FString::ToUpperInline()
{
	for (TCHAR& Char : *this)
	{
		Char = FChar::ToUpper(Char);
	}
}

FString FString::ToLower() const&
{
	FString Result(*this);
	Result.ToLowerInline();
	return Result;
}

FString FString::ToLower() &&
{
	ToLowerInline();
	return MoveTemp(*this);
}

void FString::ToLowerInline()
{
	for (TCHAR& Char : *this)
	{
		Char = FChar::ToLower(Char);
	}
}

void FString::TrimStartAndEndInline()
{
	// Trimming the end first leaves fewer characters for the start trim to shift.
	TrimEndInline();
	TrimStartInline();
}

void FString::TrimStartInline()
{
	int32 Count = 0;
	while (Count < Len() && FChar::IsWhitespace(Data.GetData()[Count]))
	{
		++Count;
	}
	// Count may be 0 or Len(); RemoveAt ignores the first and resets to the empty form for the
	// second.
	RemoveAt(0, Count);
}

void FString::TrimEndInline()
{
	int32 End = Len();
	while (End > 0 && FChar::IsWhitespace(Data.GetData()[End - 1]))
	{
		--End;
	}
	RemoveAt(End, Len() - End);
}

void FString::TrimQuotesInline(bool* bQuotesRemoved)
{
	bool bRemoved = false;
	// Needs a quote at both ends; a single '"', or a quote at one end only, is left alone.
	if (Len() >= 2 && Data[0] == '"' && Data[Len() - 1] == '"')
	{
		*this = Mid(1, Len() - 2);
		bRemoved = true;
	}
	if (bQuotesRemoved)
	{
		*bQuotesRemoved = bRemoved;
	}
}

void FString::TrimCharInline(TCHAR CharacterToTrim, bool* bCharRemoved)
{
	bool bRemoved = false;
	// Removes at most one character from each end: "xxaxx" trimmed of 'x' becomes "xax".
	if (Len() >= 1 && Data[Len() - 1] == CharacterToTrim)
	{
		RemoveAt(Len() - 1);
		bRemoved = true;
	}
	if (Len() >= 1 && Data[0] == CharacterToTrim)
	{
		RemoveAt(0);
		bRemoved = true;
	}
	if (bCharRemoved)
	{
		*bCharRemoved = bRemoved;
	}
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const&
{
	FString Result(*this);
	Result.ReplaceInline(From, To, SearchCase);
	return Result;
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) &&
{
	ReplaceInline(From, To, SearchCase);
	return MoveTemp(*this);
}

int32 FString::ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase)
{
	if (IsEmpty() || From == nullptr || *From == 0)
	{
		return 0;
	}
	const FString FromCopy(From); // From or To may point into this string
	const FString ToCopy(To);
	const int32 FromLen = FromCopy.Len();
	FString Result;
	Result.Reserve(Len());
	int32 Replacements = 0;
	int32 Index = 0;
	// Skips past each match, so matches never overlap; replacing "aa" in "aaa" makes one
	// replacement and leaves "a" after it.
	while (Index < Len())
	{
		if (Index + FromLen <= Len() && RangeEquals(**this + Index, *FromCopy, FromLen, SearchCase))
		{
			Result.Append(ToCopy);
			Index += FromLen;
			++Replacements;
		}
		else
		{
			Result.AppendChar(Data.GetData()[Index]);
			++Index;
		}
	}
	if (Replacements > 0)
	{
		*this = MoveTemp(Result);
	}
	return Replacements;
}

void FString::ReplaceCharInline(TCHAR SearchChar, TCHAR ReplacementChar, ESearchCase::Type SearchCase)
{
	// A NUL replacement would cut the string, so the call does nothing; the case-insensitive match
	// lower-cases both sides.
	if (ReplacementChar == 0)
	{
		return;
	}
	for (TCHAR& Char : *this)
	{
		const bool bMatch = SearchCase == ESearchCase::CaseSensitive ? Char == SearchChar
			: FChar::ToLower(Char) == FChar::ToLower(SearchChar);
		if (bMatch)
		{
			Char = ReplacementChar;
		}
	}
}

FString FString::Reverse() const
{
	FString Result(*this);
	Result.ReverseString();
	return Result;
}

void FString::ReverseString()
{
	// Swaps from both ends toward the middle; the NUL after the last character is not touched.
	for (int32 Low = 0, High = Len() - 1; Low < High; ++Low, --High)
	{
		::Swap(Data[Low], Data[High]);
	}
}

FString FString::LeftPad(int32 ChCount) const
{
	const int32 Pad = ChCount - Len();
	// Pads with spaces up to ChCount characters in total; a string that is already as long or
	// longer is returned whole, never cut.
	return Pad > 0 ? ChrN(Pad, ' ') + *this : *this;
}

FString FString::RightPad(int32 ChCount) const
{
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? *this + ChrN(Pad, ' ') : *this;
}

bool FString::IsNumeric() const
{
	return !IsEmpty() && FCString::IsNumeric(**this);
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool InCullEmpty) const
{
	OutArray.Reset();
	const int32 DelimLength = Delim ? FCString::Strlen(Delim) : 0;
	if (IsEmpty() || DelimLength == 0)
	{
		return 0; // as the engine: an empty delimiter splits nothing
	}
	const TCHAR* Start = **this;
	// Each match ends the current piece at At; without culling, adjacent delimiters give empty
	// pieces, so "a,,b" on "," gives "a", "" and "b".
	while (const TCHAR* At = FCString::Strstr(Start, Delim))
	{
		if (!InCullEmpty || At > Start)
		{
			OutArray.Emplace(int32(At - Start), Start);
		}
		Start = At + DelimLength;
	}
	// The text after the last delimiter forms the final piece unless it is culled as empty, so
	// "a," gives "a" and "" without culling.
	if (!InCullEmpty || *Start)
	{
		OutArray.Emplace(Start);
	}
	return OutArray.Num();
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* const* DelimArray, int32 NumDelims, bool InCullEmpty) const
{
	OutArray.Reset();
	if (IsEmpty())
	{
		return 0;
	}
	const TCHAR* Chars = **this;
	const int32 Length = Len();
	int32 PieceStart = 0;
	for (int32 Index = 0; Index < Length;)
	{
		int32 MatchedLength = 0;
		for (int32 DelimIndex = 0; DelimIndex < NumDelims; ++DelimIndex)
		{
			const int32 DelimLength = FCString::Strlen(DelimArray[DelimIndex]);
			// Delimiters are tried in array order and the first match wins, so a delimiter must
			// come before any shorter one that is its prefix; empty delimiters are skipped.
			if (DelimLength > 0 && FCString::Strncmp(Chars + Index, DelimArray[DelimIndex], SIZE_T(DelimLength)) == 0)
			{
				MatchedLength = DelimLength;
				break;
			}
		}
		if (MatchedLength > 0)
		{
			if (!InCullEmpty || Index > PieceStart)
			{
				OutArray.Emplace(Index - PieceStart, Chars + PieceStart);
			}
			Index += MatchedLength;
			PieceStart = Index;
		}
		else
		{
			++Index;
		}
	}
	if (!InCullEmpty || Length > PieceStart)
	{
		OutArray.Emplace(Length - PieceStart, Chars + PieceStart);
	}
	return OutArray.Num();
}

int32 FString::ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* pchExtraDelim, bool InCullEmpty) const
{
	// The trailing empty entry sizes Delims with a spare slot for pchExtraDelim; the copy loop
	// stops before it.
	static const TCHAR* const WhiteSpace[] = {TEXT(" "), TEXT("\t"), TEXT("\r"), TEXT("\n"), TEXT("")};
	const TCHAR* Delims[UE_ARRAY_COUNT(WhiteSpace)];
	int32 NumDelims = 0;
	for (int32 Index = 0; Index + 1 < int32(UE_ARRAY_COUNT(WhiteSpace)); ++Index)
	{
		Delims[NumDelims++] = WhiteSpace[Index];
	}
	if (pchExtraDelim && *pchExtraDelim)
	{
		Delims[NumDelims++] = pchExtraDelim;
	}
	return ParseIntoArray(OutArray, Delims, NumDelims, InCullEmpty);
}

int32 FString::ParseIntoArrayLines(TArray<FString>& OutArray, bool InCullEmpty) const
{
	// CR LF first, so a Windows line end is one break and not two.
	static const TCHAR* const LineEndings[] = {TEXT("\r\n"), TEXT("\r"), TEXT("\n")};
	return ParseIntoArray(OutArray, LineEndings, int32(UE_ARRAY_COUNT(LineEndings)), InCullEmpty);
}

FString FString::SanitizeFloat(double InFloat, int32 InMinFractionalDigits)
{
	if (std::isnan(InFloat))
	{
		return FString(TEXT("NaN"));
	}
	if (std::isinf(InFloat))
	{
		return FString(InFloat > 0 ? TEXT("Inf") : TEXT("-Inf"));
	}
	// %f prints six fractional digits, so 1.5 gives "1.500000".
	FString Result = Printf(TEXT("%f"), InFloat);
	int32 DotIndex = INDEX_NONE;
	Result.FindChar('.', DotIndex);
	if (DotIndex == INDEX_NONE)
	{
		return Result;
	}
	// Drop trailing zeros, then give back as many as the minimum number of fractional digits needs.
	int32 End = Result.Len();
	while (End > DotIndex + 1 && Result[End - 1] == '0')
	{
		--End;
	}
	// "1.500000" trims to "1.5", and with a minimum of 3 End moves back out to give "1.500";
	// "2.000000" with a minimum of 0 trims to "2." and then loses the dot, giving "2".
	const int32 MinDigits = InMinFractionalDigits < 0 ? 0 : InMinFractionalDigits;
	const int32 FractionalDigits = End - DotIndex - 1;
	if (FractionalDigits < MinDigits)
	{
		End = DotIndex + 1 + MinDigits;
	}
	if (End == DotIndex + 1)
	{
		End = DotIndex; // no fraction wanted: drop the '.'
	}
	if (End <= Result.Len())
	{
		Result.LeftInline(End);
	}
	else
	{
		// A minimum above what %f printed is met with added zeros: 1.5 with a minimum of 8 gives
		// "1.50000000".
		Result += ChrN(End - Result.Len(), '0');
	}
	return Result;
}

FString FString::ChrN(int32 NumCharacters, TCHAR Char)
{
	FString Result;
	// Non-positive counts and a NUL character give an empty string.
	if (NumCharacters > 0 && Char != 0)
	{
		Result.Reserve(NumCharacters);
		for (int32 Index = 0; Index < NumCharacters; ++Index)
		{
			Result.AppendChar(Char);
		}
	}
	return Result;
}

uint32 GetTypeHash(const FString& String)
{
	return GetTypeHash(FStringView(String));
}

uint32 GetTypeHash(FStringView View)
{
	// FNV-1a over the lower-cased code units, so strings equal under == hash alike.
	uint32 Hash = 2166136261u;
	for (const TCHAR Char : View)
	{
		const uint32 Unit = uint32(FChar::ToLower(Char));
		// Feeds each lowered unit in two steps, first its low byte and then Unit >> 8.
		Hash = (Hash ^ (Unit & 0xFF)) * 16777619u;
		Hash = (Hash ^ (Unit >> 8)) * 16777619u;
	}
	return Hash;
}

FString operator+(const FString& Lhs, const FString& Rhs)
{
	FString Result;
	// Reserving the combined length once means the two appends need no further growth.
	Result.Reserve(Lhs.Len() + Rhs.Len());
	Result += Lhs;
	Result += Rhs;
	return Result;
}

FString operator+(FString&& Lhs, const FString& Rhs)
{
	// Appends into Lhs's existing buffer and moves it out, so in A + B + C the second + reuses the
	// string the first one built.
	Lhs += Rhs;
	return MoveTemp(Lhs);
}

FString operator+(const FString& Lhs, const TCHAR* Rhs)
{
	FString Result(Lhs);
	Result += Rhs;
	return Result;
}

FString operator+(FString&& Lhs, const TCHAR* Rhs)
{
	Lhs += Rhs;
	return MoveTemp(Lhs);
}

FString operator+(const TCHAR* Lhs, const FString& Rhs)
{
	FString Result(Lhs);
	Result += Rhs;
	return Result;
}
