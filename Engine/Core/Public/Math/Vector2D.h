// FVector2D (UE::Math::TVector2<double>): a 2D vector of X, Y.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

namespace UE::Math
{
// 2D counterpart of TVector with the same per-component operators and a dot product (|), but a
// scalar cross product (^) and no scalar + or - overloads.
template <typename T>
struct TVector2
{
	typedef T FReal;

	T X;
	T Y;

	static const TVector2 ZeroVector;
	/** (1, 1), as the engine's UnitVector. */
	static const TVector2 UnitVector;
	// Both components are equal, so it points midway between +X and +Y, with length 1 up to
	// rounding.
	static const TVector2 Unit45Deg;

	/** Left uninitialised, as in the engine (use ZeroVector or ForceInit for zero). */
	TVector2() = default;
	constexpr TVector2(T InX, T InY) : X(InX), Y(InY) {}
	// explicit, so a scalar never turns into a vector implicitly; both components get InF.
	explicit constexpr TVector2(T InF) : X(InF), Y(InF) {}
	explicit constexpr TVector2(EForceInit) : X(0), Y(0) {}

	// Converts between precisions per component; excluding the same type leaves the ordinary copy
	// constructor in charge.
	template <typename OtherT, std::enable_if_t<!std::is_same_v<T, OtherT>, int> = 0>
	explicit constexpr TVector2(const TVector2<OtherT>& V) : X(T(V.X)), Y(T(V.Y))
	{
	}

	constexpr TVector2 operator+(const TVector2& V) const { return TVector2(X + V.X, Y + V.Y); }
	constexpr TVector2 operator-(const TVector2& V) const { return TVector2(X - V.X, Y - V.Y); }
	constexpr TVector2 operator*(const TVector2& V) const { return TVector2(X * V.X, Y * V.Y); }
	constexpr TVector2 operator/(const TVector2& V) const { return TVector2(X / V.X, Y / V.Y); }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	constexpr TVector2 operator*(ScalarType Scale) const { return TVector2(X * T(Scale), Y * T(Scale)); }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	constexpr TVector2 operator/(ScalarType Scale) const { const T RScale = T(1) / T(Scale); return TVector2(X * RScale, Y * RScale); }
	constexpr TVector2 operator-() const { return TVector2(-X, -Y); }
	TVector2& operator+=(const TVector2& V) { X += V.X; Y += V.Y; return *this; }
	TVector2& operator-=(const TVector2& V) { X -= V.X; Y -= V.Y; return *this; }
	TVector2& operator*=(const TVector2& V) { X *= V.X; Y *= V.Y; return *this; }
	TVector2& operator/=(const TVector2& V) { X /= V.X; Y /= V.Y; return *this; }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	TVector2& operator*=(ScalarType Scale) { X *= T(Scale); Y *= T(Scale); return *this; }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	TVector2& operator/=(ScalarType Scale) { const T RScale = T(1) / T(Scale); X *= RScale; Y *= RScale; return *this; }

	/** Dot product. */
	constexpr T operator|(const TVector2& V) const { return X * V.X + Y * V.Y; }
	/** 2D cross product (the Z of the 3D cross product). */
	constexpr T operator^(const TVector2& V) const { return X * V.Y - Y * V.X; }
	static constexpr T DotProduct(const TVector2& A, const TVector2& B) { return A | B; }
	// The sign gives the turn direction: (1, 0) ^ (0, 1) = 1*1 - 0*0 = 1, swapping the operands
	// gives -1, and 0 means parallel. Like | it binds more loosely than comparisons, so
	// parenthesise it.
	static constexpr T CrossProduct(const TVector2& A, const TVector2& B) { return A ^ B; }

	// Exact comparison; a NaN component makes a vector unequal to itself.
	constexpr bool operator==(const TVector2& V) const { return X == V.X && Y == V.Y; }
	constexpr bool operator!=(const TVector2& V) const { return !(*this == V); }
	// Per-axis tolerance, so it bounds a square, not a circle.
	bool Equals(const TVector2& V, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance;
	}

	// Branches to X or Y; checkf stops any index other than 0 and 1.
	T& operator[](int32 Index)
	{
		checkf(Index >= 0 && Index < 2, TEXT("Vector2 component index %d out of range"), Index);
		return Index == 0 ? X : Y;
	}
	T operator[](int32 Index) const
	{
		checkf(Index >= 0 && Index < 2, TEXT("Vector2 component index %d out of range"), Index);
		return Index == 0 ? X : Y;
	}

	void Set(T InX, T InY) { X = InX; Y = InY; }
	T GetMax() const { return FMath::Max(X, Y); }
	T GetMin() const { return FMath::Min(X, Y); }
	TVector2 GetAbs() const { return TVector2(FMath::Abs(X), FMath::Abs(Y)); }
	T Size() const { return std::sqrt(X * X + Y * Y); }
	T Length() const { return Size(); }
	T SizeSquared() const { return X * X + Y * Y; }
	bool IsZero() const { return X == 0 && Y == 0; }
	bool IsNearlyZero(T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const { return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance; }
	bool ContainsNaN() const { return !std::isfinite(X) || !std::isfinite(Y); }

	// There is no result-if-zero argument: a squared size at or below Tolerance always gives (0,
	// 0), while (3, 4) gives (0.6, 0.8).
	TVector2 GetSafeNormal(T Tolerance = T(UE_SMALL_NUMBER)) const
	{
		const T SquareSum = SizeSquared();
		if (SquareSum > Tolerance)
		{
			const T Scale = T(1) / std::sqrt(SquareSum);
			return TVector2(X * Scale, Y * Scale);
		}
		return TVector2(T(0), T(0));
	}

	// Overwrites itself with GetSafeNormal, so a too-short vector becomes (0, 0) and nothing
	// reports it, unlike TVector::Normalize, which leaves such a vector unchanged and returns
	// false.
	void Normalize(T Tolerance = T(UE_SMALL_NUMBER)) { *this = GetSafeNormal(Tolerance); }

	static T Distance(const TVector2& A, const TVector2& B) { return (A - B).Size(); }
	static T DistSquared(const TVector2& A, const TVector2& B) { return (A - B).SizeSquared(); }

	// Three decimals per component, in the same form as TVector::ToString.
	FString ToString() const { return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), X, Y); }

	// Folds X then Y, so (1, 2) and (2, 1) generally hash differently.
	friend uint32 GetTypeHash(const TVector2& V) { return HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)); }
};

template <typename T> inline const TVector2<T> TVector2<T>::ZeroVector(0, 0);
template <typename T> inline const TVector2<T> TVector2<T>::UnitVector(1, 1);
template <typename T> inline const TVector2<T> TVector2<T>::Unit45Deg(T(0.70710678118654752440), T(0.70710678118654752440));

// Lets the scalar come first, forwarding to V * Scale.
template <typename T, typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
constexpr TVector2<T> operator*(ScalarType Scale, const TVector2<T>& V)
{
	return V * Scale;
}
}

template <>
struct TIsPODType<FVector2D>
{
	enum { Value = true };
};
