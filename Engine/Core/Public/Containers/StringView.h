// TStringView: a non-owning view of characters, as the engine's FStringView.
//
// A view is not NUL-terminated in general; use GetData() with Len(). Equality (==) ignores case, as
// the engine's does; Equals() takes the case rule explicitly.
#pragma once

#include "CoreTypes.h"
#include "Containers/ContainersFwd.h"
#include "Misc/CString.h"

#include <concepts>

template <typename CharType>
class TStringView
{
public:
	typedef CharType ElementType;

	constexpr TStringView() = default;

	// Runs Strlen once, so InData must be NUL-terminated. A null pointer skips Strlen and gives an
	// empty view whose data pointer stays null.
	constexpr TStringView(const CharType* InData)
		: DataPtr(InData), Size(InData ? TCString<CharType>::Strlen(InData) : 0)
	{
	}

	// Takes InSize as given, with no check against the text, so the view may run past a NUL or
	// stop before one.
	constexpr TStringView(const CharType* InData, int32 InSize) : DataPtr(InData), Size(InSize) {}

	/** From any string type with operator* and Len(), such as FString. */
	template <typename StringType>
		requires requires(const StringType& String) {
			{ *String } -> std::convertible_to<const CharType*>;
			{ String.Len() } -> std::convertible_to<int32>;
		}
	// Borrows the string's buffer, so the view stays valid only while that string lives and is not
	// changed. For FString, operator* never returns null, so an empty FString gives a non-null
	// empty view.
	TStringView(const StringType& String) : DataPtr(*String), Size(String.Len())
	{
	}

	constexpr const CharType* GetData() const { return DataPtr; }
	constexpr int32 Len() const { return Size; }
	constexpr bool IsEmpty() const { return Size == 0; }

	const CharType& operator[](int32 Index) const
	{
		checkf(Index >= 0 && Index < Size, TEXT("String view index out of bounds: %d into a view of length %d"), Index, Size);
		return DataPtr[Index];
	}

	constexpr const CharType* begin() const { return DataPtr; }
	constexpr const CharType* end() const { return DataPtr + Size; }

	// Left and LeftChop clamp the result length to [0, Len()], so an out-of-range count gives an
	// empty or whole view, not an error. Example: LeftChop(7) on "hello" clamps 5 - 7 = -2 up to 0
	// and gives "".
	TStringView Left(int32 Count) const { return TStringView(DataPtr, Clamp(Count, 0, Size)); }
	TStringView LeftChop(int32 Count) const { return TStringView(DataPtr, Clamp(Size - Count, 0, Size)); }
	// Keeps the last Count characters by moving the data pointer forward by Size - OutLen.
	// Example: Right(2) on "hello" starts at index 3 and gives "lo".
	TStringView Right(int32 Count) const
	{
		const int32 OutLen = Clamp(Count, 0, Size);
		return TStringView(DataPtr + Size - OutLen, OutLen);
	}
	TStringView RightChop(int32 Count) const
	{
		const int32 OutLen = Clamp(Size - Count, 0, Size);
		return TStringView(DataPtr + Size - OutLen, OutLen);
	}
	// The end is computed in int64, so Position + INT32_MAX cannot overflow. Example: Mid(-3, 5)
	// on "hello" gives Start 0 and End clamp(2, 0, 5) = 2, so "he". The count is measured from the
	// unclamped position.
	TStringView Mid(int32 Position, int32 Count = INT32_MAX) const
	{
		const int32 Start = Clamp(Position, 0, Size);
		const int64 End = Clamp64(int64(Position) + int64(Count), int64(Start), int64(Size));
		return TStringView(DataPtr + Start, int32(End - Start));
	}

	// Counts the leading whitespace, then drops it through RightChop. An all-whitespace view ends
	// up empty.
	TStringView TrimStart() const
	{
		int32 Start = 0;
		while (Start < Size && TChar<CharType>::IsWhitespace(DataPtr[Start]))
		{
			++Start;
		}
		return RightChop(Start);
	}

	TStringView TrimEnd() const
	{
		int32 NewSize = Size;
		while (NewSize > 0 && TChar<CharType>::IsWhitespace(DataPtr[NewSize - 1]))
		{
			--NewSize;
		}
		return Left(NewSize);
	}

	TStringView TrimStartAndEnd() const { return TrimStart().TrimEnd(); }

	// Compares character by character, lowering both characters first when IgnoreCase is set. The
	// first difference decides the result, comparing unsigned code units so that characters above
	// 0x7F sort high.
	int32 Compare(TStringView Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const
	{
		const int32 MinSize = Size < Other.Size ? Size : Other.Size;
		for (int32 Index = 0; Index < MinSize; ++Index)
		{
			CharType A = DataPtr[Index];
			CharType B = Other.DataPtr[Index];
			if (SearchCase == ESearchCase::IgnoreCase)
			{
				A = TChar<CharType>::ToLower(A);
				B = TChar<CharType>::ToLower(B);
			}
			if (A != B)
			{
				return TChar<CharType>::ToUnsigned(A) < TChar<CharType>::ToUnsigned(B) ? -1 : 1;
			}
		}
		// With equal prefixes the shorter view sorts first. So "ab" against "abc" gives -1, and
		// two empty views give 0.
		return Size == Other.Size ? 0 : (Size < Other.Size ? -1 : 1);
	}

	bool Equals(TStringView Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const
	{
		return Size == Other.Size && Compare(Other, SearchCase) == 0;
	}

	bool StartsWith(TStringView Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
	{
		return Prefix.Size <= Size && Left(Prefix.Size).Equals(Prefix, SearchCase);
	}

	bool EndsWith(TStringView Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
	{
		return Suffix.Size <= Size && Right(Suffix.Size).Equals(Suffix, SearchCase);
	}

	/** Index of the first occurrence of Search at or after StartPosition, or INDEX_NONE. */
	int32 Find(TStringView Search, int32 StartPosition = 0, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
	{
		// Brute force: the search text is compared at each start index. An empty Search matches at
		// once and returns StartPosition clamped to [0, Len()]. A Search longer than the view
		// never enters the loop and gives INDEX_NONE.
		for (int32 Index = Clamp(StartPosition, 0, Size); Index + Search.Size <= Size; ++Index)
		{
			if (Mid(Index, Search.Size).Equals(Search, SearchCase))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	bool Contains(TStringView Search, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
	{
		return Find(Search, 0, SearchCase) != INDEX_NONE;
	}

	// Matches the exact code unit, with no case folding, unlike Find and Contains.
	bool FindChar(CharType Char, int32& OutIndex) const
	{
		for (int32 Index = 0; Index < Size; ++Index)
		{
			if (DataPtr[Index] == Char)
			{
				OutIndex = Index;
				return true;
			}
		}
		OutIndex = INDEX_NONE;
		return false;
	}

	// These operators ignore case, so TEXTVIEW("Abc") == TEXTVIEW("aBC") is true. Use Equals for
	// an exact match.
	friend bool operator==(TStringView A, TStringView B) { return A.Equals(B, ESearchCase::IgnoreCase); }
	friend bool operator!=(TStringView A, TStringView B) { return !A.Equals(B, ESearchCase::IgnoreCase); }
	friend bool operator==(TStringView A, const CharType* B) { return A.Equals(TStringView(B), ESearchCase::IgnoreCase); }
	friend bool operator!=(TStringView A, const CharType* B) { return !A.Equals(TStringView(B), ESearchCase::IgnoreCase); }

private:
	static constexpr int32 Clamp(int32 Value, int32 Low, int32 High) { return Value < Low ? Low : (Value > High ? High : Value); }
	static constexpr int64 Clamp64(int64 Value, int64 Low, int64 High) { return Value < Low ? Low : (Value > High ? High : Value); }

	const CharType* DataPtr = nullptr;
	int32 Size = 0;
};

using FWideStringView = TStringView<WIDECHAR>;
using FUtf8StringView = TStringView<UTF8CHAR>;

// Takes the length from the literal's array size minus its terminator, computed at compile time
// with no Strlen. The argument must therefore be a string literal, not a pointer.
#define TEXTVIEW(str) FStringView(TEXT(str), int32(UE_ARRAY_COUNT(TEXT(str)) - 1))
#define ANSITEXTVIEW(str) FAnsiStringView(str, int32(UE_ARRAY_COUNT(str) - 1))
