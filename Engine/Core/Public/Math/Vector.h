// FVector (UE::Math::TVector<double>): a 3D vector of X, Y, Z.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

namespace UE::Math
{
// Three plain fields; arithmetic operators act per component, while ^ gives the cross product and
// | the dot product.
template <typename T>
struct TVector
{
	typedef T FReal;

	T X;
	T Y;
	T Z;

	// As defined below the struct, Forward is +X, Right is +Y and Up is +Z, with Backward, Left
	// and Down their negations.
	static const TVector ZeroVector;
	static const TVector OneVector;
	static const TVector UpVector;
	static const TVector DownVector;
	static const TVector ForwardVector;
	static const TVector BackwardVector;
	static const TVector RightVector;
	static const TVector LeftVector;
	static const TVector XAxisVector;
	static const TVector YAxisVector;
	static const TVector ZAxisVector;

	/** Left uninitialised, as in the engine (use ZeroVector or ForceInit for zero). */
	TVector() = default;
	// explicit, so a lone scalar never turns into a vector implicitly; all three components get
	// InF.
	explicit constexpr TVector(T InF) : X(InF), Y(InF), Z(InF) {}
	constexpr TVector(T InX, T InY, T InZ) : X(InX), Y(InY), Z(InZ) {}
	explicit constexpr TVector(EForceInit) : X(0), Y(0), Z(0) {}
	explicit TVector(const TVector2<T>& V, T InZ);

	/** Converts between float and double vectors. */
	template <typename OtherT, std::enable_if_t<!std::is_same_v<T, OtherT>, int> = 0>
	explicit constexpr TVector(const TVector<OtherT>& V) : X(T(V.X)), Y(T(V.Y)), Z(T(V.Z))
	{
	}

	constexpr TVector operator+(const TVector& V) const { return TVector(X + V.X, Y + V.Y, Z + V.Z); }
	constexpr TVector operator-(const TVector& V) const { return TVector(X - V.X, Y - V.Y, Z - V.Z); }
	constexpr TVector operator*(const TVector& V) const { return TVector(X * V.X, Y * V.Y, Z * V.Z); }
	constexpr TVector operator/(const TVector& V) const { return TVector(X / V.X, Y / V.Y, Z / V.Z); }
	// The arithmetic-type constraint keeps these scalar overloads from matching vector arguments;
	// the scalar is converted to T before use.
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	constexpr TVector operator*(ScalarType Scale) const { return TVector(X * T(Scale), Y * T(Scale), Z * T(Scale)); }
	// Multiplies by one reciprocal instead of dividing each component; a zero Scale makes the
	// reciprocal infinite.
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	constexpr TVector operator/(ScalarType Scale) const { const T RScale = T(1) / T(Scale); return TVector(X * RScale, Y * RScale, Z * RScale); }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	constexpr TVector operator+(ScalarType Bias) const { return TVector(X + T(Bias), Y + T(Bias), Z + T(Bias)); }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	constexpr TVector operator-(ScalarType Bias) const { return TVector(X - T(Bias), Y - T(Bias), Z - T(Bias)); }
	constexpr TVector operator-() const { return TVector(-X, -Y, -Z); }

	TVector& operator+=(const TVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
	TVector& operator-=(const TVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
	TVector& operator*=(const TVector& V) { X *= V.X; Y *= V.Y; Z *= V.Z; return *this; }
	TVector& operator/=(const TVector& V) { X /= V.X; Y /= V.Y; Z /= V.Z; return *this; }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	TVector& operator*=(ScalarType Scale) { X *= T(Scale); Y *= T(Scale); Z *= T(Scale); return *this; }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	TVector& operator/=(ScalarType Scale) { const T RScale = T(1) / T(Scale); X *= RScale; Y *= RScale; Z *= RScale; return *this; }

	/** Cross product. */
	constexpr TVector operator^(const TVector& V) const
	{
		// Right-handed: ForwardVector ^ RightVector = (0*0 - 0*1, 0*0 - 1*0, 1*1 - 0*0), which is
		// UpVector.
		return TVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X);
	}
	/** Dot product. */
	constexpr T operator|(const TVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
	// ^ and | bind more loosely than comparisons and arithmetic, so expressions such as (A | B) >
	// 0 need the parentheses.
	static constexpr TVector CrossProduct(const TVector& A, const TVector& B) { return A ^ B; }
	static constexpr T DotProduct(const TVector& A, const TVector& B) { return A | B; }
	constexpr TVector Cross(const TVector& V) const { return *this ^ V; }
	constexpr T Dot(const TVector& V) const { return *this | V; }

	// Exact comparison; a NaN component makes a vector unequal even to itself.
	constexpr bool operator==(const TVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
	constexpr bool operator!=(const TVector& V) const { return !(*this == V); }
	// Each axis is tested on its own, so the tolerance bounds a box: (0, 0, 0) and (1e-4, 1e-4,
	// 1e-4) compare equal under the default although they are about 1.7e-4 apart.
	bool Equals(const TVector& V, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance;
	}
	bool AllComponentsEqual(T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(X - Y) <= Tolerance && FMath::Abs(X - Z) <= Tolerance && FMath::Abs(Y - Z) <= Tolerance;
	}

	// Chooses the field by branching instead of offsetting from X; checkf stops any index outside
	// 0..2.
	T& operator[](int32 Index)
	{
		checkf(Index >= 0 && Index < 3, TEXT("Vector component index %d out of range"), Index);
		return Index == 0 ? X : (Index == 1 ? Y : Z);
	}
	T operator[](int32 Index) const
	{
		checkf(Index >= 0 && Index < 3, TEXT("Vector component index %d out of range"), Index);
		return Index == 0 ? X : (Index == 1 ? Y : Z);
	}

	void Set(T InX, T InY, T InZ) { X = InX; Y = InY; Z = InZ; }
	T GetMax() const { return FMath::Max3(X, Y, Z); }
	T GetMin() const { return FMath::Min3(X, Y, Z); }
	// Compares magnitudes, so for (-5, 2, 3) GetAbsMax is 5 while GetMax is 3.
	T GetAbsMax() const { return FMath::Max3(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	TVector GetAbs() const { return TVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	// Size of (3, 4, 0) is 5; SizeSquared skips the square root when only comparing lengths.
	T Size() const { return std::sqrt(X * X + Y * Y + Z * Z); }
	T Length() const { return Size(); }
	T SizeSquared() const { return X * X + Y * Y + Z * Z; }
	T SquaredLength() const { return SizeSquared(); }
	T Size2D() const { return std::sqrt(X * X + Y * Y); }
	T SizeSquared2D() const { return X * X + Y * Y; }
	bool IsZero() const { return X == 0 && Y == 0 && Z == 0; }
	bool IsNearlyZero(T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
	}
	// The squared length is tested, so lengths from about 0.995 to 1.005 count as normalised.
	bool IsNormalized() const { return FMath::Abs(T(1) - SizeSquared()) < T(UE_THRESH_VECTOR_NORMALIZED); }
	// std::isfinite also fails on infinities, so an infinite component returns true too.
	bool ContainsNaN() const { return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z); }

	/** Normalises in place if the size is above the tolerance; returns whether it did. */
	bool Normalize(T Tolerance = T(UE_SMALL_NUMBER))
	{
		// Tolerance is compared with the squared size: (3, 4, 0) has 25 and is scaled by 1/5 to
		// (0.6, 0.8, 0), while a vector at or under the tolerance is left unchanged and false
		// returned.
		const T SquareSum = SizeSquared();
		if (SquareSum > Tolerance)
		{
			const T Scale = T(1) / std::sqrt(SquareSum);
			X *= Scale; Y *= Scale; Z *= Scale;
			return true;
		}
		return false;
	}

	/** The unit vector, or ResultIfZero when the vector is too short to normalise. */
	TVector GetSafeNormal(T Tolerance = T(UE_SMALL_NUMBER), const TVector& ResultIfZero = ZeroVector) const
	{
		const T SquareSum = SizeSquared();
		// An exactly unit input is returned as it is, skipping the square root.
		if (SquareSum == T(1))
		{
			return *this;
		}
		// Only a squared size strictly below Tolerance yields ResultIfZero; one equal to it is
		// still normalised.
		if (SquareSum < Tolerance)
		{
			return ResultIfZero;
		}
		const T Scale = T(1) / std::sqrt(SquareSum);
		return TVector(X * Scale, Y * Scale, Z * Scale);
	}

	// There is no length check: a zero vector makes Scale infinite and each component 0 times
	// infinity, which is NaN.
	TVector GetUnsafeNormal() const { const T Scale = T(1) / Size(); return TVector(X * Scale, Y * Scale, Z * Scale); }

	static T Dist(const TVector& A, const TVector& B) { return (A - B).Size(); }
	static T Distance(const TVector& A, const TVector& B) { return Dist(A, B); }
	static T DistSquared(const TVector& A, const TVector& B) { return (A - B).SizeSquared(); }

	TRotator<T> Rotation() const;
	TRotator<T> ToOrientationRotator() const;

	// %3.3f keeps three decimals, so a round trip through InitFromString drops any finer
	// precision.
	FString ToString() const { return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), X, Y, Z); }

	/** Reads "X=.. Y=.. Z=.." as ToString writes it; false if a component is missing. */
	bool InitFromString(const FString& InSourceString)
	{
		// Each label is searched for separately and without case, so label order in the text
		// doesn't matter; At + 2 skips the two-character label before Atod. Components are staged
		// here, so a failed search leaves the vector unchanged.
		T Values[3];
		const TCHAR* Labels[3] = {TEXT("X="), TEXT("Y="), TEXT("Z=")};
		for (int32 Index = 0; Index < 3; ++Index)
		{
			const int32 At = InSourceString.Find(Labels[Index], ESearchCase::IgnoreCase);
			if (At == INDEX_NONE)
			{
				return false;
			}
			Values[Index] = T(FCString::Atod(*InSourceString + At + 2));
		}
		X = Values[0]; Y = Values[1]; Z = Values[2];
		return true;
	}

	friend uint32 GetTypeHash(const TVector& V)
	{
		// Folds the component hashes in X, Y, Z order, so swapping components generally changes
		// the hash.
		return HashCombine(HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)), GetTypeHash(V.Z));
	}
};

// Inline static members give one definition shared by every translation unit.
template <typename T> inline const TVector<T> TVector<T>::ZeroVector(0, 0, 0);
template <typename T> inline const TVector<T> TVector<T>::OneVector(1, 1, 1);
template <typename T> inline const TVector<T> TVector<T>::UpVector(0, 0, 1);
template <typename T> inline const TVector<T> TVector<T>::DownVector(0, 0, -1);
template <typename T> inline const TVector<T> TVector<T>::ForwardVector(1, 0, 0);
template <typename T> inline const TVector<T> TVector<T>::BackwardVector(-1, 0, 0);
template <typename T> inline const TVector<T> TVector<T>::RightVector(0, 1, 0);
template <typename T> inline const TVector<T> TVector<T>::LeftVector(0, -1, 0);
template <typename T> inline const TVector<T> TVector<T>::XAxisVector(1, 0, 0);
template <typename T> inline const TVector<T> TVector<T>::YAxisVector(0, 1, 0);
template <typename T> inline const TVector<T> TVector<T>::ZAxisVector(0, 0, 1);

template <typename T, typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
constexpr TVector<T> operator*(ScalarType Scale, const TVector<T>& V)
{
	// Lets the scalar come first, so 2 * V equals V * 2.
	return V * Scale;
}
}

template <>
struct TIsPODType<FVector3d>
{
	enum { Value = true };
};

#include "Math/Vector2D.h"

namespace UE::Math
{
// X and Y come from the 2D vector and Z from InZ; the body sits here, after Vector2D.h is
// included, where TVector2's members are visible.
template <typename T>
TVector<T>::TVector(const TVector2<T>& V, T InZ) : X(V.X), Y(V.Y), Z(InZ)
{
}
}

#include "Math/Rotator.h"
