// FGuid: a 128-bit globally unique identifier, four uint32 A, B, C, D.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/TypeHash.h"

/** Text forms of a GUID. Digits (the default) is 32 upper-case hex digits, A to D. */
enum class EGuidFormats
{
	/** 00000000000000000000000000000000 */
	Digits,
	/** 0000000000000000000000000000000a */
	DigitsLower,
	/** 00000000-0000-0000-0000-000000000000 */
	DigitsWithHyphens,
	/** 00000000-0000-0000-0000-00000000000a */
	DigitsWithHyphensLower,
	/** {00000000-0000-0000-0000-000000000000} */
	DigitsWithHyphensInBraces,
	/** (00000000-0000-0000-0000-000000000000) */
	DigitsWithHyphensInParentheses,
	/** {0x00000000,0x0000,0x0000,{0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00}} */
	HexValuesInBraces,
	/** 00000000-00000000-00000000-00000000 */
	UniqueObjectGuid,
};

struct FGuid
{
	uint32 A = 0;
	uint32 B = 0;
	uint32 C = 0;
	uint32 D = 0;

	/** The all-zero (invalid) GUID. */
	constexpr FGuid() = default;
	constexpr FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD) : A(InA), B(InB), C(InC), D(InD) {}
	/** Parses any of the accepted forms (see Parse); the invalid GUID when it cannot. */
	CORE_API explicit FGuid(const FString& InGuidStr);

	/** A new random GUID from the operating system's random source; never the zero GUID. */
	CORE_API static FGuid NewGuid();

	/** Parses Digits, DigitsWithHyphens, the braced / parenthesised forms, HexValuesInBraces or UniqueObjectGuid. */
	CORE_API static bool Parse(const FString& GuidString, FGuid& OutGuid);
	CORE_API static bool ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid);

	constexpr bool IsValid() const { return (A | B | C | D) != 0; }
	void Invalidate() { A = B = C = D = 0; }

	CORE_API FString ToString(EGuidFormats Format = EGuidFormats::Digits) const;

	uint32& operator[](int32 Index)
	{
		checkf(Index >= 0 && Index < 4, TEXT("FGuid component index %d out of range"), Index);
		return Index == 0 ? A : (Index == 1 ? B : (Index == 2 ? C : D));
	}
	const uint32& operator[](int32 Index) const
	{
		checkf(Index >= 0 && Index < 4, TEXT("FGuid component index %d out of range"), Index);
		return Index == 0 ? A : (Index == 1 ? B : (Index == 2 ? C : D));
	}

	friend constexpr bool operator==(const FGuid& X, const FGuid& Y) { return ((X.A ^ Y.A) | (X.B ^ Y.B) | (X.C ^ Y.C) | (X.D ^ Y.D)) == 0; }
	friend constexpr bool operator!=(const FGuid& X, const FGuid& Y) { return !(X == Y); }
	friend constexpr bool operator<(const FGuid& X, const FGuid& Y)
	{
		return X.A != Y.A ? X.A < Y.A : X.B != Y.B ? X.B < Y.B : X.C != Y.C ? X.C < Y.C : X.D < Y.D;
	}

	friend uint32 GetTypeHash(const FGuid& Guid)
	{
		return HashCombine(HashCombine(Guid.A, Guid.B), HashCombine(Guid.C, Guid.D));
	}
};

inline FString LexToString(const FGuid& Value) { return Value.ToString(); }
inline void LexFromString(FGuid& OutValue, const TCHAR* String) { FGuid::Parse(FString(String), OutValue); }
