// GetTypeHash for the built-in types, and HashCombine.
#pragma once

#include "CoreTypes.h"

#include <cstring>
#include <type_traits>

/** Combines two hashes; order matters (HashCombine(A, B) != HashCombine(B, A)). */
FORCEINLINE constexpr uint32 HashCombine(uint32 A, uint32 C)
{
	// Bob Jenkins' lookup2 mix, a good spread for the cost.
	uint32 B = 0x9e3779b9;
	A += B;
	A -= B; A -= C; A ^= (C >> 13);
	B -= C; B -= A; B ^= (A << 8);
	C -= A; C -= B; C ^= (B >> 13);
	A -= B; A -= C; A ^= (C >> 12);
	B -= C; B -= A; B ^= (A << 16);
	C -= A; C -= B; C ^= (B >> 5);
	A -= B; A -= C; A ^= (C >> 3);
	B -= C; B -= A; B ^= (A << 10);
	C -= A; C -= B; C ^= (B >> 15);
	return C;
}

/** Cheaper combine for hashes that are already well mixed. */
FORCEINLINE constexpr uint32 HashCombineFast(uint32 A, uint32 B)
{
	return A ^ (B + 0x9e3779b9 + (A << 6) + (A >> 2));
}

FORCEINLINE uint32 PointerHash(const void* Key)
{
	const UPTRINT PtrInt = reinterpret_cast<UPTRINT>(Key) >> 4;
	return uint32(PtrInt) ^ uint32(uint64(PtrInt) >> 32);
}

template <typename ScalarType>
FORCEINLINE constexpr std::enable_if_t<std::is_integral_v<ScalarType> && (sizeof(ScalarType) <= 4), uint32>
GetTypeHash(ScalarType Value)
{
	return static_cast<uint32>(Value);
}

template <typename ScalarType>
FORCEINLINE constexpr std::enable_if_t<std::is_integral_v<ScalarType> && (sizeof(ScalarType) == 8), uint32>
GetTypeHash(ScalarType Value)
{
	return static_cast<uint32>(Value) + (static_cast<uint32>(static_cast<uint64>(Value) >> 32) * 23);
}

FORCEINLINE uint32 GetTypeHash(float Value)
{
	if (Value == 0.0f)
	{
		Value = 0.0f; // -0 and +0 compare equal, so they must hash alike
	}
	uint32 Bits;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	return Bits;
}

FORCEINLINE uint32 GetTypeHash(double Value)
{
	if (Value == 0.0)
	{
		Value = 0.0;
	}
	uint64 Bits;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	return GetTypeHash(Bits);
}

template <typename EnumType>
FORCEINLINE constexpr std::enable_if_t<std::is_enum_v<EnumType>, uint32> GetTypeHash(EnumType Value)
{
	return GetTypeHash(static_cast<std::underlying_type_t<EnumType>>(Value));
}

template <typename T>
FORCEINLINE uint32 GetTypeHash(T* Value)
{
	return PointerHash(Value);
}

FORCEINLINE uint32 GetTypeHash(std::nullptr_t)
{
	return 0;
}
