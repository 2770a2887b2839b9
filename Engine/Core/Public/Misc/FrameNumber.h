// FFrameNumber: a whole frame count at some frame rate.
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

// All comparison, arithmetic and hashing act on Value alone. The % and %= operators follow C++
// int32 rules: the result truncates toward zero, so -7 % 5 gives -2, and the right-hand side must
// not be zero.
struct FFrameNumber
{
	int32 Value = 0;

	constexpr FFrameNumber() = default;
	constexpr FFrameNumber(int32 InValue) : Value(InValue) {}

	FFrameNumber& operator+=(FFrameNumber RHS) { Value += RHS.Value; return *this; }
	FFrameNumber& operator-=(FFrameNumber RHS) { Value -= RHS.Value; return *this; }
	FFrameNumber& operator%=(FFrameNumber RHS) { Value %= RHS.Value; return *this; }
	FFrameNumber& operator++() { ++Value; return *this; }
	FFrameNumber& operator--() { --Value; return *this; }
	// The postfix forms return a copy taken before the change.
	FFrameNumber operator++(int) { const FFrameNumber Old = *this; ++Value; return Old; }
	FFrameNumber operator--(int) { const FFrameNumber Old = *this; --Value; return Old; }

	friend constexpr bool operator==(FFrameNumber A, FFrameNumber B) { return A.Value == B.Value; }
	friend constexpr bool operator!=(FFrameNumber A, FFrameNumber B) { return A.Value != B.Value; }
	friend constexpr bool operator<(FFrameNumber A, FFrameNumber B) { return A.Value < B.Value; }
	friend constexpr bool operator>(FFrameNumber A, FFrameNumber B) { return A.Value > B.Value; }
	friend constexpr bool operator<=(FFrameNumber A, FFrameNumber B) { return A.Value <= B.Value; }
	friend constexpr bool operator>=(FFrameNumber A, FFrameNumber B) { return A.Value >= B.Value; }
	friend constexpr FFrameNumber operator+(FFrameNumber A, FFrameNumber B) { return FFrameNumber(A.Value + B.Value); }
	friend constexpr FFrameNumber operator-(FFrameNumber A, FFrameNumber B) { return FFrameNumber(A.Value - B.Value); }
	friend constexpr FFrameNumber operator%(FFrameNumber A, FFrameNumber B) { return FFrameNumber(A.Value % B.Value); }
	friend constexpr FFrameNumber operator-(FFrameNumber A) { return FFrameNumber(-A.Value); }
	// The product is taken in double, then truncated toward zero by the int32 cast: frame 7 times
	// 0.5f gives 3, frame -7 times 0.5f gives -3. The result must fit in int32.
	friend constexpr FFrameNumber operator*(FFrameNumber A, float Scalar) { return FFrameNumber(int32(double(A.Value) * Scalar)); }
	friend constexpr FFrameNumber operator/(FFrameNumber A, float Scalar) { return FFrameNumber(int32(double(A.Value) / Scalar)); }

	// Hashing only Value gives equal frames equal hashes, so FFrameNumber can be used as a key in
	// hashed containers.
	friend uint32 GetTypeHash(FFrameNumber A) { return GetTypeHash(A.Value); }
};
