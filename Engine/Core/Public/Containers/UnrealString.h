// FString: a growable UTF-16 string over TArray<TCHAR>, with the engine's interface.
//
// As in the engine, == / != / < compare WITHOUT case, GetTypeHash ignores case (so FString map keys
// are case-insensitive), Equals and Compare default to case-sensitive, and Find / Contains /
// StartsWith / EndsWith / Replace / Split / RemoveFrom* default to ignoring case.
// The character array holds a NUL terminator whenever the string is non-empty.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/StringView.h"
#include "Misc/CString.h"
#include "Misc/Char.h"
#include "Misc/PrintfArgs.h"
#include "Templates/UnrealTemplate.h"

#include <string>
#include <type_traits>

class FString
{
public:
	typedef TArray<TCHAR> DataType;
	typedef TCHAR ElementType;

	FString() = default;
	FString(const FString&) = default;
	FString(FString&&) noexcept = default;
	FString& operator=(const FString&) = default;
	FString& operator=(FString&&) noexcept = default;

	CORE_API FString(const TCHAR* Str);
	/** Widens each byte as Latin-1, as the engine's ANSI conversion does for ASCII text. */
	CORE_API FString(const ANSICHAR* Str);
	/** Decodes UTF-8; malformed sequences become U+FFFD. */
	CORE_API explicit FString(const UTF8CHAR* Str);
	CORE_API FString(int32 InCount, const TCHAR* InSrc);
	CORE_API FString(int32 InCount, const ANSICHAR* InSrc);
	CORE_API explicit FString(FStringView View);
	CORE_API explicit FString(const std::u16string& Str);

	CORE_API FString& operator=(const TCHAR* Str);

	/** NUL-terminated characters; never null (an empty string gives TEXT("")). */
	FORCEINLINE const TCHAR* operator*() const { return Data.Num() ? Data.GetData() : TEXT(""); }

	FORCEINLINE DataType& GetCharArray() { return Data; }
	FORCEINLINE const DataType& GetCharArray() const { return Data; }

	FORCEINLINE int32 Len() const { return Data.Num() ? Data.Num() - 1 : 0; }
	FORCEINLINE bool IsEmpty() const { return Data.Num() <= 1; }
	FORCEINLINE bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
	SIZE_T GetAllocatedSize() const { return Data.GetAllocatedSize(); }

	/** Removes all characters; keeps Slack characters of capacity. */
	CORE_API void Empty(int32 Slack = 0);
	/** Removes all characters; keeps the capacity (at least NewReservedSize). */
	CORE_API void Reset(int32 NewReservedSize = 0);
	CORE_API void Reserve(int32 CharacterCount);
	void Shrink() { Data.Shrink(); }

	FORCEINLINE TCHAR& operator[](int32 Index)
	{
		checkf(IsValidIndex(Index), TEXT("String index out of bounds: Index %d from a string with a length of %d"), Index, Len());
		return Data.GetData()[Index];
	}

	FORCEINLINE const TCHAR& operator[](int32 Index) const
	{
		checkf(IsValidIndex(Index), TEXT("String index out of bounds: Index %d from a string with a length of %d"), Index, Len());
		return Data.GetData()[Index];
	}

	// Range-for over the characters (the terminator excluded).
	FORCEINLINE TCHAR* begin() { return Data.GetData(); }
	FORCEINLINE const TCHAR* begin() const { return Data.GetData(); }
	FORCEINLINE TCHAR* end() { return Data.GetData() + Len(); }
	FORCEINLINE const TCHAR* end() const { return Data.GetData() + Len(); }

	// Appending

	CORE_API FString& AppendChar(TCHAR InChar);
	CORE_API FString& AppendChars(const TCHAR* Str, int32 Count);
	CORE_API FString& AppendChars(const ANSICHAR* Str, int32 Count);
	FString& Append(const TCHAR* Str, int32 Count) { return AppendChars(Str, Count); }
	FString& Append(const FString& Str) { return AppendChars(Str.Data.GetData(), Str.Len()); }
	FString& Append(FStringView Str) { return AppendChars(Str.GetData(), Str.Len()); }
	FString& Append(const TCHAR* Str) { return AppendChars(Str, Str ? FCString::Strlen(Str) : 0); }
	FString& Append(const ANSICHAR* Str) { return AppendChars(Str, Str ? FCStringAnsi::Strlen(Str) : 0); }

	FString& operator+=(const FString& Str) { return Append(Str); }
	FString& operator+=(const TCHAR* Str) { return Append(Str); }
	FString& operator+=(const ANSICHAR* Str) { return Append(Str); }
	FString& operator+=(FStringView Str) { return Append(Str); }
	template <typename CharType, std::enable_if_t<std::is_same_v<CharType, TCHAR>, int> = 0>
	FString& operator+=(CharType InChar)
	{
		return AppendChar(InChar);
	}

	/** Joins two path parts with exactly one '/' between them. */
	CORE_API FString& PathAppend(const TCHAR* Str, int32 StrLength);
	FString& operator/=(const FString& Str) { return PathAppend(*Str, Str.Len()); }
	FString& operator/=(const TCHAR* Str) { return PathAppend(Str, FCString::Strlen(Str)); }

	/** Appends printf-formatted text (see Printf). */
	template <typename... ArgTypes>
	FString& Appendf(const TCHAR* Format, const ArgTypes&... Args)
	{
		const UE::Core::Printf::FArg Captured[sizeof...(ArgTypes) + 1] = {UE::Core::Printf::MakeArg(Args)...};
		AppendFormatted(Format, Captured, int32(sizeof...(ArgTypes)));
		return *this;
	}

	CORE_API void InsertAt(int32 Index, TCHAR Character);
	CORE_API void InsertAt(int32 Index, const FString& Characters);
	CORE_API void RemoveAt(int32 Index, int32 Count = 1, EAllowShrinking AllowShrinking = EAllowShrinking::Default);

	// Comparison

	/** Compares with the given case rule (case-sensitive by default, unlike ==). */
	CORE_API bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	/** <0, 0 or >0, with the given case rule. */
	CORE_API int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;

	friend bool operator==(const FString& A, const FString& B) { return A.Equals(B, ESearchCase::IgnoreCase); }
	friend bool operator==(const FString& A, const TCHAR* B) { return FCString::Stricmp(*A, B ? B : TEXT("")) == 0; }
	friend bool operator==(const TCHAR* A, const FString& B) { return FCString::Stricmp(A ? A : TEXT(""), *B) == 0; }
	friend bool operator!=(const FString& A, const FString& B) { return !(A == B); }
	friend bool operator!=(const FString& A, const TCHAR* B) { return !(A == B); }
	friend bool operator!=(const TCHAR* A, const FString& B) { return !(A == B); }
	friend bool operator<(const FString& A, const FString& B) { return FCString::Stricmp(*A, *B) < 0; }
	friend bool operator<=(const FString& A, const FString& B) { return FCString::Stricmp(*A, *B) <= 0; }
	friend bool operator>(const FString& A, const FString& B) { return FCString::Stricmp(*A, *B) > 0; }
	friend bool operator>=(const FString& A, const FString& B) { return FCString::Stricmp(*A, *B) >= 0; }

	// Searching

	CORE_API int32 Find(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
	int32 Find(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const
	{
		return Find(*SubStr, SearchCase, SearchDir, StartPosition);
	}

	bool Contains(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}
	bool Contains(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(*SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}

	CORE_API bool FindChar(TCHAR InChar, int32& OutIndex) const;
	CORE_API bool FindLastChar(TCHAR InChar, int32& OutIndex) const;

	template <typename PredicateType>
	int32 FindLastCharByPredicate(PredicateType Pred, int32 Count) const
	{
		for (int32 Index = (Count < Len() ? Count : Len()) - 1; Index >= 0; --Index)
		{
			if (Pred(Data.GetData()[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template <typename PredicateType>
	int32 FindLastCharByPredicate(PredicateType Pred) const
	{
		return FindLastCharByPredicate(Pred, Len());
	}

	CORE_API bool StartsWith(const TCHAR* InPrefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	CORE_API bool StartsWith(const FString& InPrefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	CORE_API bool EndsWith(const TCHAR* InSuffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	CORE_API bool EndsWith(const FString& InSuffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;

	/** Splits at the first (or last) occurrence of InS; false (outputs untouched) when it is absent. */
	CORE_API bool Split(const FString& InS, FString* LeftS, FString* RightS,
		ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const;

	// Pieces

	CORE_API FString Left(int32 Count) const;
	CORE_API FString LeftChop(int32 Count) const;
	CORE_API FString Right(int32 Count) const;
	CORE_API FString RightChop(int32 Count) const;
	CORE_API FString Mid(int32 Start, int32 Count = INT32_MAX) const;
	void LeftInline(int32 Count) { *this = Left(Count); }
	void LeftChopInline(int32 Count) { *this = LeftChop(Count); }
	void RightInline(int32 Count) { *this = Right(Count); }
	void RightChopInline(int32 Count) { *this = RightChop(Count); }
	void MidInline(int32 Start, int32 Count = INT32_MAX) { *this = Mid(Start, Count); }

	CORE_API bool RemoveFromStart(const TCHAR* InPrefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	CORE_API bool RemoveFromStart(const FString& InPrefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	CORE_API bool RemoveFromEnd(const TCHAR* InSuffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	CORE_API bool RemoveFromEnd(const FString& InSuffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);

	// Transformations

	CORE_API FString ToUpper() const&;
	CORE_API FString ToUpper() &&;
	CORE_API void ToUpperInline();
	CORE_API FString ToLower() const&;
	CORE_API FString ToLower() &&;
	CORE_API void ToLowerInline();

	CORE_API void TrimStartAndEndInline();
	CORE_API void TrimStartInline();
	CORE_API void TrimEndInline();
	FString TrimStartAndEnd() const& { FString Result(*this); Result.TrimStartAndEndInline(); return Result; }
	FString TrimStartAndEnd() && { TrimStartAndEndInline(); return MoveTemp(*this); }
	FString TrimStart() const& { FString Result(*this); Result.TrimStartInline(); return Result; }
	FString TrimStart() && { TrimStartInline(); return MoveTemp(*this); }
	FString TrimEnd() const& { FString Result(*this); Result.TrimEndInline(); return Result; }
	FString TrimEnd() && { TrimEndInline(); return MoveTemp(*this); }
	/** Removes one pair of surrounding double quotes. */
	CORE_API void TrimQuotesInline(bool* bQuotesRemoved = nullptr);
	FString TrimQuotes(bool* bQuotesRemoved = nullptr) const { FString Result(*this); Result.TrimQuotesInline(bQuotesRemoved); return Result; }
	CORE_API void TrimCharInline(TCHAR CharacterToTrim, bool* bCharRemoved = nullptr);
	FString TrimChar(TCHAR CharacterToTrim, bool* bCharRemoved = nullptr) const { FString Result(*this); Result.TrimCharInline(CharacterToTrim, bCharRemoved); return Result; }

	/** Replaces every occurrence of From (non-empty) with To; returns the new string. */
	CORE_API FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const&;
	CORE_API FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) &&;
	/** Replaces in place; returns the number of replacements. */
	CORE_API int32 ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	CORE_API void ReplaceCharInline(TCHAR SearchChar, TCHAR ReplacementChar, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);

	CORE_API FString Reverse() const;
	CORE_API void ReverseString();
	CORE_API FString LeftPad(int32 ChCount) const;
	CORE_API FString RightPad(int32 ChCount) const;

	// Parsing

	/** Optional sign, then decimal digits with at most one '.'; false for an empty string. */
	CORE_API bool IsNumeric() const;
	/** True for "True", "Yes", "On" (any case) or a non-zero number. */
	bool ToBool() const { return FCString::ToBool(**this); }

	/** Splits at every occurrence of Delim (case-sensitive); returns the number of pieces. */
	CORE_API int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool InCullEmpty = true) const;
	/** Splits at whichever delimiter of the list matches first at each position. */
	CORE_API int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* const* DelimArray, int32 NumDelims, bool InCullEmpty = true) const;
	/** Splits at runs of white space (and at the optional extra delimiter). */
	CORE_API int32 ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* pchExtraDelim = nullptr, bool InCullEmpty = true) const;
	/** Splits at line ends: CR LF, CR or LF. */
	CORE_API int32 ParseIntoArrayLines(TArray<FString>& OutArray, bool InCullEmpty = true) const;

	// Construction helpers

	/**
	 * printf-style formatting with the engine's rules: %s takes const TCHAR* (pass *String), %d %i
	 * %u %x %X %o %c %p, %f %e %g (any case), %%, flags, width and precision. Arguments are captured
	 * with their types, so %d of an int64 or %lld of an int32 both print the right number.
	 */
	template <typename... ArgTypes>
	static FString Printf(const TCHAR* Format, const ArgTypes&... Args)
	{
		FString Result;
		Result.Appendf(Format, Args...);
		return Result;
	}

	static FString FromInt(int32 Num) { return Printf(TEXT("%d"), Num); }
	/** Shortest readable form of a float: "%f" without trailing zeros, keeping MinFractionalDigits. */
	CORE_API static FString SanitizeFloat(double InFloat, int32 InMinFractionalDigits = 1);
	static FString Chr(TCHAR Ch) { FString Result; Result.AppendChar(Ch); return Result; }
	CORE_API static FString ChrN(int32 NumCharacters, TCHAR Char);

	/** Concatenates the elements of a range (FString, const TCHAR* or FStringView) with Separator between. */
	template <typename RangeType>
	static FString Join(const RangeType& Range, const TCHAR* Separator)
	{
		FString Result;
		bool bFirst = true;
		for (const auto& Element : Range)
		{
			if (!bFirst)
			{
				Result += Separator;
			}
			Result += Element;
			bFirst = false;
		}
		return Result;
	}

	/** Stand-in bridge to the standard library, for code underneath the engine API. */
	std::u16string ToStdU16String() const { return std::u16string(**this, SIZE_T(Len())); }

	friend CORE_API uint32 GetTypeHash(const FString& String);

private:
	CORE_API void AppendFormatted(const TCHAR* Format, const UE::Core::Printf::FArg* Args, int32 NumArgs);

	DataType Data;
};

CORE_API FString operator+(const FString& Lhs, const FString& Rhs);
CORE_API FString operator+(FString&& Lhs, const FString& Rhs);
CORE_API FString operator+(const FString& Lhs, const TCHAR* Rhs);
CORE_API FString operator+(FString&& Lhs, const TCHAR* Rhs);
CORE_API FString operator+(const TCHAR* Lhs, const FString& Rhs);
template <typename CharType, std::enable_if_t<std::is_same_v<CharType, TCHAR>, int> = 0>
FString operator+(FString Lhs, CharType Rhs)
{
	Lhs.AppendChar(Rhs);
	return Lhs;
}

/** Path join: A / B puts exactly one '/' between the parts. */
inline FString operator/(const FString& Lhs, const FString& Rhs) { FString Result(Lhs); Result /= Rhs; return Result; }
inline FString operator/(const FString& Lhs, const TCHAR* Rhs) { FString Result(Lhs); Result /= Rhs; return Result; }

inline int32 GetNum(const FString& String) { return String.Len(); }

/** Hashes like the FString with the same characters (without case), so a view can look up FString keys. */
CORE_API uint32 GetTypeHash(FStringView View);

/** Lexical conversions used across the engine (LexToString / LexFromString). */
inline FString LexToString(const FString& Value) { return Value; }
inline FString LexToString(const TCHAR* Value) { return FString(Value); }
inline FString LexToString(bool Value) { return Value ? FString(TEXT("true")) : FString(TEXT("false")); }
inline FString LexToString(int32 Value) { return FString::Printf(TEXT("%d"), Value); }
inline FString LexToString(uint32 Value) { return FString::Printf(TEXT("%u"), Value); }
inline FString LexToString(int64 Value) { return FString::Printf(TEXT("%lld"), Value); }
inline FString LexToString(uint64 Value) { return FString::Printf(TEXT("%llu"), Value); }
inline FString LexToString(float Value) { return FString::SanitizeFloat(Value); }
inline FString LexToString(double Value) { return FString::SanitizeFloat(Value); }
inline void LexFromString(FString& OutValue, const TCHAR* String) { OutValue = String; }
inline void LexFromString(int32& OutValue, const TCHAR* String) { OutValue = FCString::Atoi(String); }
inline void LexFromString(int64& OutValue, const TCHAR* String) { OutValue = FCString::Atoi64(String); }
inline void LexFromString(float& OutValue, const TCHAR* String) { OutValue = FCString::Atof(String); }
inline void LexFromString(double& OutValue, const TCHAR* String) { OutValue = FCString::Atod(String); }
inline void LexFromString(bool& OutValue, const TCHAR* String) { OutValue = FCString::ToBool(String); }
