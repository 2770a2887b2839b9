// FName: an interned, case-insensitive name.
//
// A name is an index into a process-wide table of unique (case-insensitive) strings plus a number
// suffix: "Camera_2" is stored as "Camera" with number 3 (external 2), as in the engine. == and !=
// ignore case; ToString gives the spelling this name was made with (case-preserving, as in
// the editor); operator< orders
// by the text without case. The table is guarded by a mutex, so names may be made on any thread,
// and it is never freed, so names stay valid during static destruction.
#pragma once

#include "CoreTypes.h"
#include "Containers/StringView.h"
#include "Containers/UnrealString.h"
#include "Templates/TypeHash.h"

/** Names with a fixed index; only None is needed here. */
enum EName : uint32
{
	NAME_None = 0,
};

/** Whether an FName constructor adds a missing name to the table or gives None. */
enum EFindName
{
	FNAME_Find,
	FNAME_Add,
};

enum class ENameCase : uint8
{
	CaseSensitive,
	IgnoreCase,
};

// The number is stored one above the number in the text, so 0 means "no number".
#define NAME_NO_NUMBER_INTERNAL 0
#define NAME_INTERNAL_TO_EXTERNAL(x) ((x) - 1)
#define NAME_EXTERNAL_TO_INTERNAL(x) ((x) + 1)
#define NAME_NO_NUMBER NAME_INTERNAL_TO_EXTERNAL(NAME_NO_NUMBER_INTERNAL)

/** Longest name the table accepts, as the engine's limit. */
#define NAME_SIZE 1024

class FName
{
public:
	FORCEINLINE FName() = default;
	FORCEINLINE FName(EName InName) : ComparisonIndex(int32(InName)), DisplayIndex(int32(InName)) {}
	explicit FName(ENoInit) {}

	CORE_API FName(const TCHAR* Name, EFindName FindType = FNAME_Add);
	/** Widens each byte as Latin-1. */
	CORE_API FName(const ANSICHAR* Name, EFindName FindType = FNAME_Add);
	CORE_API FName(const FString& Name, EFindName FindType = FNAME_Add);
	CORE_API FName(FStringView Name, EFindName FindType = FNAME_Add);
	CORE_API FName(int32 Len, const TCHAR* Name, EFindName FindType = FNAME_Add);
	/** The plain name Name with the internal number InNumber (NAME_EXTERNAL_TO_INTERNAL of the suffix). */
	CORE_API FName(const TCHAR* Name, int32 InNumber);
	FName(FName Other, int32 InNumber) : ComparisonIndex(Other.ComparisonIndex), DisplayIndex(Other.DisplayIndex), Number(InNumber) {}

	CORE_API FString ToString() const;
	CORE_API void ToString(FString& Out) const;
	CORE_API void AppendString(FString& Out) const;
	/** The name without its number suffix. */
	CORE_API FString GetPlainNameString() const;

	FORCEINLINE int32 GetNumber() const { return Number; }
	FORCEINLINE void SetNumber(int32 NewNumber) { Number = NewNumber; }
	FORCEINLINE int32 GetComparisonIndex() const { return ComparisonIndex; }
	FORCEINLINE bool IsNone() const { return ComparisonIndex == 0 && Number == NAME_NO_NUMBER_INTERNAL; }
	FORCEINLINE bool IsValid() const { return ComparisonIndex >= 0; }

	CORE_API bool IsEqual(const FName& Other, ENameCase CompareMethod = ENameCase::IgnoreCase, bool bCompareNumber = true) const;

	FORCEINLINE bool operator==(FName Other) const { return ComparisonIndex == Other.ComparisonIndex && Number == Other.Number; }
	FORCEINLINE bool operator!=(FName Other) const { return !(*this == Other); }
	FORCEINLINE bool operator==(EName Other) const { return *this == FName(Other); }
	FORCEINLINE bool operator!=(EName Other) const { return !(*this == FName(Other)); }
	/** Compares with a string without adding it to the table (case-insensitive). */
	CORE_API bool operator==(const TCHAR* Other) const;
	bool operator!=(const TCHAR* Other) const { return !(*this == Other); }

	/** Lexical order without case, then by number: <0, 0, >0. */
	CORE_API int32 Compare(const FName& Other) const;
	bool LexicalLess(const FName& Other) const { return Compare(Other) < 0; }
	/** A cheap order by table index, stable for the process only. */
	bool FastLess(const FName& Other) const
	{
		return ComparisonIndex != Other.ComparisonIndex ? ComparisonIndex < Other.ComparisonIndex : Number < Other.Number;
	}
	FORCEINLINE bool operator<(const FName& Other) const { return Compare(Other) < 0; }
	FORCEINLINE bool operator>(const FName& Other) const { return Compare(Other) > 0; }

	friend FORCEINLINE uint32 GetTypeHash(FName Name)
	{
		return HashCombineFast(uint32(Name.ComparisonIndex), uint32(Name.Number));
	}

private:
	CORE_API void Init(const TCHAR* Name, int32 Len, EFindName FindType, bool bSplitNumber);

	/** Index of the case-insensitive entry in the name table (0 is "None"). */
	int32 ComparisonIndex = 0;
	/** Index of the entry of this exact spelling, which ToString gives. */
	int32 DisplayIndex = 0;
	/** Internal number: 0 for none, else the suffix plus one. */
	int32 Number = NAME_NO_NUMBER_INTERNAL;
};

inline FString LexToString(const FName& Name) { return Name.ToString(); }
inline void LexFromString(FName& OutValue, const TCHAR* String) { OutValue = FName(String); }
