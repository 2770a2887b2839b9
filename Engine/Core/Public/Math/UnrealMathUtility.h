// FMath: scalar math helpers with the engine's names and rounding rules.
//
// Float-to-integer conversions (FloorToInt, RoundToInt, TruncToInt, CeilToInt) saturate at the
// limits of the result type and give 0 for NaN, where a plain C++ cast would be undefined. As in
// the engine, the float overloads return int32 and the double overloads int64.
#pragma once

#include "CoreTypes.h"

#include <cmath>
#include <limits>
#include <type_traits>

// Tolerances used as defaults below: the SMALL_NUMBER pair for IsNearlyEqual, IsNearlyZero and
// vector normalisation, UE_KINDA_SMALL_NUMBER for the vector Equals and IsNearlyZero checks. The
// unsuffixed constants are double literals, so templated code converts them, as in T(UE_PI).
#define UE_PI (3.1415926535897932)
#define UE_SMALL_NUMBER (1.e-8f)
#define UE_KINDA_SMALL_NUMBER (1.e-4f)
#define UE_BIG_NUMBER (3.4e+38f)
#define UE_DOUBLE_PI (3.141592653589793238462643383279502884197169399)
#define UE_DOUBLE_SMALL_NUMBER (1.e-8)
#define UE_DOUBLE_KINDA_SMALL_NUMBER (1.e-4)
#define UE_HALF_PI (1.57079632679489661923)
#define UE_TWO_PI (6.28318530717958647692)
#define UE_INV_PI (0.31830988618)
#define UE_EULERS_NUMBER (2.71828182845904523536)
#define UE_DELTA (0.00001f)
// The vector IsNormalized compares |1 - SizeSquared| with UE_THRESH_VECTOR_NORMALIZED, so the
// squared length must lie strictly between 0.99 and 1.01.
#define UE_THRESH_VECTOR_NORMALIZED (0.01f)
#define UE_THRESH_QUAT_NORMALIZED (0.01f)

// The engine's older names, still used widely.
#define PI UE_PI
#define SMALL_NUMBER UE_SMALL_NUMBER
#define KINDA_SMALL_NUMBER UE_KINDA_SMALL_NUMBER
#define BIG_NUMBER UE_BIG_NUMBER
#define DOUBLE_SMALL_NUMBER UE_DOUBLE_SMALL_NUMBER
#define DOUBLE_KINDA_SMALL_NUMBER UE_DOUBLE_KINDA_SMALL_NUMBER
#define HALF_PI UE_HALF_PI
#define MAX_int8 ((int8)0x7f)
#define MAX_uint8 ((uint8)0xff)
#define MAX_int16 ((int16)0x7fff)
#define MAX_uint16 ((uint16)0xffff)
#define MAX_int32 ((int32)0x7fffffff)
#define MIN_int32 ((int32)0x80000000)
#define MAX_uint32 ((uint32)0xffffffff)
#define MAX_int64 ((int64)0x7fffffffffffffff)
#define MIN_int64 ((int64)0x8000000000000000)
#define MAX_uint64 ((uint64)0xffffffffffffffff)
#define MAX_flt (3.402823466e+38F)
#define MAX_dbl (1.7976931348623158e+308)

namespace UE::Math::Private
{
	/** Float to integer, saturating at the limits and 0 for NaN. */
	template <typename IntType, typename FloatType>
	constexpr IntType SaturatingCast(FloatType Value)
	{
		// Value != Value holds only for NaN, so NaN maps to 0 before any range test.
		if (Value != Value)
		{
			return 0;
		}
		// 2^(bits-1) is exact in every float type; compare against it rather than against max().
		constexpr FloatType Limit = FloatType(uint64(1) << (sizeof(IntType) * 8 - 1));
		// Limit is 2147483648 for int32 and 2^63 for int64; anything at or above it, +infinity
		// included, saturates to max, e.g. 3e9f gives 2147483647.
		if (Value >= Limit)
		{
			return std::numeric_limits<IntType>::max();
		}
		// -Limit itself equals min() exactly and falls through to the cast, so only values
		// strictly below it, and -infinity, are clamped.
		if (Value < -Limit)
		{
			return std::numeric_limits<IntType>::min();
		}
		// Inside the range static_cast truncates toward zero, e.g. -2.7 gives -2; callers that
		// need other rounding floor or ceil first.
		return static_cast<IntType>(Value);
	}
}

// Only static members, used as FMath::Name without an instance; float and double overloads let
// each call keep its argument's precision.
struct FMath
{
	// Only operator< is used: when neither argument is less (equal values, or NaN on either side)
	// Max and Min both return B, so Max(NaN, 1.0f) is 1 but Max(1.0f, NaN) is NaN.
	template <typename T>
	static constexpr FORCEINLINE T Max(const T A, const T B) { return (B < A) ? A : B; }
	template <typename T>
	static constexpr FORCEINLINE T Min(const T A, const T B) { return (A < B) ? A : B; }
	template <typename T>
	static constexpr FORCEINLINE T Max3(const T A, const T B, const T C) { return Max(Max(A, B), C); }
	template <typename T>
	static constexpr FORCEINLINE T Min3(const T A, const T B, const T C) { return Min(Min(A, B), C); }
	// The lower bound is tested first; a NaN X fails both tests and yields MaxValue, e.g.
	// Clamp(NaN, -1, 1) is 1.
	template <typename T>
	static constexpr FORCEINLINE T Clamp(const T X, const T MinValue, const T MaxValue)
	{
		return (X < MinValue) ? MinValue : (X < MaxValue) ? X : MaxValue;
	}
	template <typename T>
	static constexpr FORCEINLINE T Abs(const T A) { return (A < T(0)) ? -A : A; }
	template <typename T>
	static constexpr FORCEINLINE T Sign(const T A) { return (A > T(0)) ? T(1) : ((A < T(0)) ? T(-1) : T(0)); }
	template <typename T>
	static constexpr FORCEINLINE T Square(const T A) { return A * A; }
	template <typename T>
	static constexpr FORCEINLINE T Cube(const T A) { return A * A * A; }

	static FORCEINLINE float Sqrt(float Value) { return std::sqrt(Value); }
	static FORCEINLINE double Sqrt(double Value) { return std::sqrt(Value); }
	// A plain reciprocal of std::sqrt; under IEEE floats 0 gives +infinity and a negative input
	// NaN.
	static FORCEINLINE float InvSqrt(float Value) { return 1.0f / std::sqrt(Value); }
	static FORCEINLINE double InvSqrt(double Value) { return 1.0 / std::sqrt(Value); }
	static FORCEINLINE float Pow(float A, float B) { return std::pow(A, B); }
	static FORCEINLINE double Pow(double A, double B) { return std::pow(A, B); }
	static FORCEINLINE float Exp(float Value) { return std::exp(Value); }
	static FORCEINLINE double Exp(double Value) { return std::exp(Value); }
	static FORCEINLINE float Exp2(float Value) { return std::exp2(Value); }
	static FORCEINLINE double Exp2(double Value) { return std::exp2(Value); }
	static FORCEINLINE float Loge(float Value) { return std::log(Value); }
	static FORCEINLINE double Loge(double Value) { return std::log(Value); }
	// Change of base, log(Value) / log(Base): LogX(2, 8) is 3 up to rounding; a Base of 1 makes
	// the divisor 0.
	static FORCEINLINE float LogX(float Base, float Value) { return std::log(Value) / std::log(Base); }
	static FORCEINLINE double LogX(double Base, double Value) { return std::log(Value) / std::log(Base); }
	static FORCEINLINE float Log2(float Value) { return std::log2(Value); }
	static FORCEINLINE double Log2(double Value) { return std::log2(Value); }

	static FORCEINLINE float Sin(float Value) { return std::sin(Value); }
	static FORCEINLINE double Sin(double Value) { return std::sin(Value); }
	static FORCEINLINE float Cos(float Value) { return std::cos(Value); }
	static FORCEINLINE double Cos(double Value) { return std::cos(Value); }
	static FORCEINLINE float Tan(float Value) { return std::tan(Value); }
	static FORCEINLINE double Tan(double Value) { return std::tan(Value); }
	// The clamp turns inputs just past ±1 from rounding, such as 1.0000001f, into asin(1) instead
	// of NaN; a NaN input clamps to 1 as well.
	static FORCEINLINE float Asin(float Value) { return std::asin(Clamp(Value, -1.0f, 1.0f)); }
	static FORCEINLINE double Asin(double Value) { return std::asin(Clamp(Value, -1.0, 1.0)); }
	static FORCEINLINE float Acos(float Value) { return std::acos(Clamp(Value, -1.0f, 1.0f)); }
	static FORCEINLINE double Acos(double Value) { return std::acos(Clamp(Value, -1.0, 1.0)); }
	static FORCEINLINE float Atan(float Value) { return std::atan(Value); }
	static FORCEINLINE double Atan(double Value) { return std::atan(Value); }
	static FORCEINLINE float Atan2(float Y, float X) { return std::atan2(Y, X); }
	static FORCEINLINE double Atan2(double Y, double X) { return std::atan2(Y, X); }
	// Both results are written through the pointers, so both must point at valid storage; T must
	// match in all three arguments.
	template <typename T>
	static FORCEINLINE void SinCos(T* ScalarSin, T* ScalarCos, T Value)
	{
		*ScalarSin = std::sin(Value);
		*ScalarCos = std::cos(Value);
	}

	// Rounding to floating point

	static FORCEINLINE float FloorToFloat(float F) { return std::floor(F); }
	static FORCEINLINE double FloorToDouble(double F) { return std::floor(F); }
	static FORCEINLINE double FloorToFloat(double F) { return std::floor(F); }
	static FORCEINLINE float CeilToFloat(float F) { return std::ceil(F); }
	static FORCEINLINE double CeilToDouble(double F) { return std::ceil(F); }
	static FORCEINLINE double CeilToFloat(double F) { return std::ceil(F); }
	/** Rounds halves up (toward +infinity), as the engine's RoundToFloat. */
	static FORCEINLINE float RoundToFloat(float F) { return std::floor(F + 0.5f); }
	// floor(F + 0.5) sends exact halves upward on both sides of zero: 2.5 gives 3, -2.5 gives -2.
	static FORCEINLINE double RoundToDouble(double F) { return std::floor(F + 0.5); }
	static FORCEINLINE double RoundToFloat(double F) { return std::floor(F + 0.5); }
	static FORCEINLINE float TruncToFloat(float F) { return std::trunc(F); }
	static FORCEINLINE double TruncToDouble(double F) { return std::trunc(F); }
	static FORCEINLINE double TruncToFloat(double F) { return std::trunc(F); }
	/** Rounds halves away from zero: 2.5 -> 3, -2.5 -> -3. */
	static FORCEINLINE float RoundHalfFromZero(float F) { return std::round(F); }
	static FORCEINLINE double RoundHalfFromZero(double F) { return std::round(F); }
	/** Rounds halves toward zero: 2.5 -> 2, -2.5 -> -2. */
	static FORCEINLINE float RoundHalfToZero(float F)
	{
		const float Whole = std::trunc(F);
		// Only a leftover strictly above 0.5 steps one unit away from zero: 2.6 gives 3, -2.7
		// truncates to -2 and then becomes -3, while 2.5 stays 2.
		return std::fabs(F - Whole) > 0.5f ? Whole + (F < 0 ? -1.0f : 1.0f) : Whole;
	}
	static FORCEINLINE double RoundHalfToZero(double F)
	{
		const double Whole = std::trunc(F);
		return std::fabs(F - Whole) > 0.5 ? Whole + (F < 0 ? -1.0 : 1.0) : Whole;
	}
	// nearbyint follows the current floating-point rounding mode; under the default
	// round-to-nearest mode 2.5 gives 2 and 3.5 gives 4.
	static FORCEINLINE float RoundToNearestTiesToEven(float F) { return std::nearbyint(F); }
	static FORCEINLINE double RoundToNearestTiesToEven(double F) { return std::nearbyint(F); }

	// Rounding to integers (saturating; NaN gives 0)

	static FORCEINLINE int32 FloorToInt(float F) { return UE::Math::Private::SaturatingCast<int32>(std::floor(F)); }
	// Each of these rounds in floating point first and only then calls SaturatingCast, so NaN
	// survives floor or ceil and ends as 0; FloorToInt(-1.5) is -2.
	static FORCEINLINE int64 FloorToInt(double F) { return UE::Math::Private::SaturatingCast<int64>(std::floor(F)); }
	static FORCEINLINE int32 FloorToInt32(float F) { return UE::Math::Private::SaturatingCast<int32>(std::floor(F)); }
	static FORCEINLINE int32 FloorToInt32(double F) { return UE::Math::Private::SaturatingCast<int32>(std::floor(F)); }
	static FORCEINLINE int64 FloorToInt64(double F) { return UE::Math::Private::SaturatingCast<int64>(std::floor(F)); }
	// CeilToInt(-1.5f) is -1, and CeilToInt(1e20f) saturates to MAX_int32.
	static FORCEINLINE int32 CeilToInt(float F) { return UE::Math::Private::SaturatingCast<int32>(std::ceil(F)); }
	static FORCEINLINE int64 CeilToInt(double F) { return UE::Math::Private::SaturatingCast<int64>(std::ceil(F)); }
	static FORCEINLINE int32 CeilToInt32(float F) { return UE::Math::Private::SaturatingCast<int32>(std::ceil(F)); }
	static FORCEINLINE int32 CeilToInt32(double F) { return UE::Math::Private::SaturatingCast<int32>(std::ceil(F)); }
	static FORCEINLINE int64 CeilToInt64(double F) { return UE::Math::Private::SaturatingCast<int64>(std::ceil(F)); }
	/** Rounds halves up, as the engine: floor(F + 0.5). */
	static FORCEINLINE int32 RoundToInt(float F) { return FloorToInt(F + 0.5f); }
	// Adds 0.5 and defers to the FloorToInt overload of the same precision, so saturation and NaN
	// handling come from there: RoundToInt(2.5) is 3, RoundToInt(-2.5) is -2.
	static FORCEINLINE int64 RoundToInt(double F) { return FloorToInt(F + 0.5); }
	static FORCEINLINE int32 RoundToInt32(float F) { return FloorToInt32(F + 0.5f); }
	static FORCEINLINE int32 RoundToInt32(double F) { return FloorToInt32(F + 0.5); }
	static FORCEINLINE int64 RoundToInt64(double F) { return FloorToInt64(F + 0.5); }
	// F goes straight to SaturatingCast, so -2.7f gives -2 and 1e10f gives MAX_int32.
	static FORCEINLINE int32 TruncToInt(float F) { return UE::Math::Private::SaturatingCast<int32>(F); }
	static FORCEINLINE int64 TruncToInt(double F) { return UE::Math::Private::SaturatingCast<int64>(F); }
	static FORCEINLINE int32 TruncToInt32(float F) { return UE::Math::Private::SaturatingCast<int32>(F); }
	static FORCEINLINE int32 TruncToInt32(double F) { return UE::Math::Private::SaturatingCast<int32>(F); }
	static FORCEINLINE int64 TruncToInt64(double F) { return UE::Math::Private::SaturatingCast<int64>(F); }

	/** The part after the point, with the sign of Value (Frac is always >= 0). */
	static FORCEINLINE float Fractional(float Value) { return Value - std::trunc(Value); }
	static FORCEINLINE double Fractional(double Value) { return Value - std::trunc(Value); }
	// Frac subtracts the floor, so for -2.25 Frac is 0.75 while Fractional is -0.25.
	static FORCEINLINE float Frac(float Value) { return Value - std::floor(Value); }
	static FORCEINLINE double Frac(double Value) { return Value - std::floor(Value); }
	/** Floating remainder with the sign of X; 0 when Y is (nearly) zero, as the engine. */
	static FORCEINLINE float Fmod(float X, float Y) { return std::fabs(Y) <= 1.e-8f ? 0.0f : std::fmod(X, Y); }
	// Fmod(-7, 3) is -1 and Fmod(7, -3) is 1; a divisor of magnitude at or below 1e-8
	// short-circuits to 0 before std::fmod.
	static FORCEINLINE double Fmod(double X, double Y) { return std::fabs(Y) <= 1.e-8 ? 0.0 : std::fmod(X, Y); }

	static FORCEINLINE bool IsNaN(float F) { return std::isnan(F); }
	static FORCEINLINE bool IsNaN(double F) { return std::isnan(F); }
	static FORCEINLINE bool IsFinite(float F) { return std::isfinite(F); }
	static FORCEINLINE bool IsFinite(double F) { return std::isfinite(F); }

	// The tolerance is absolute, not scaled by the size of A or B; a NaN on either side makes the
	// test false.
	static FORCEINLINE bool IsNearlyEqual(float A, float B, float ErrorTolerance = UE_SMALL_NUMBER) { return std::fabs(A - B) <= ErrorTolerance; }
	static FORCEINLINE bool IsNearlyEqual(double A, double B, double ErrorTolerance = UE_DOUBLE_SMALL_NUMBER) { return std::fabs(A - B) <= ErrorTolerance; }
	static FORCEINLINE bool IsNearlyZero(float Value, float ErrorTolerance = UE_SMALL_NUMBER) { return std::fabs(Value) <= ErrorTolerance; }
	static FORCEINLINE bool IsNearlyZero(double Value, double ErrorTolerance = UE_DOUBLE_SMALL_NUMBER) { return std::fabs(Value) <= ErrorTolerance; }

	// Value & (Value - 1) clears the lowest set bit, leaving 0 only when a single bit was set: 8 &
	// 7 is 0, 6 & 5 is 4. Value > 0 rejects 0 and negatives.
	template <typename T>
	static constexpr FORCEINLINE bool IsPowerOfTwo(T Value) { return Value > 0 && (Value & (Value - 1)) == 0; }
	// For a positive divisor and non-negative dividend, adding Divisor - 1 makes integer division
	// round up: (7 + 2) / 3 is 3, (6 + 2) / 3 is 2.
	template <typename T>
	static constexpr FORCEINLINE T DivideAndRoundUp(T Dividend, T Divisor) { return (Dividend + Divisor - 1) / Divisor; }
	template <typename T>
	static constexpr FORCEINLINE T DivideAndRoundDown(T Dividend, T Divisor) { return Dividend / Divisor; }

	// Alpha is not clamped: 0 gives A, 1 gives B, Lerp(0, 8, 0.25) is 2 and Alpha 1.5 extrapolates
	// to 12.
	template <typename T, typename U>
	static constexpr FORCEINLINE T Lerp(const T& A, const T& B, const U& Alpha) { return T(A + Alpha * (B - A)); }
	template <typename T>
	static constexpr FORCEINLINE T GetRangePct(T MinValue, T MaxValue, T Value)
	{
		// The result is unclamped: (10, 20, 15) gives 0.5 and (10, 20, 25) gives 1.5. An empty
		// range avoids dividing by zero, returning 1 at or above MaxValue and 0 below it.
		const T Divisor = MaxValue - MinValue;
		return Divisor == T(0) ? (Value >= MaxValue ? T(1) : T(0)) : (Value - MinValue) / Divisor;
	}

	template <typename T>
	static constexpr FORCEINLINE T DegreesToRadians(T Degrees) { return Degrees * T(UE_PI / 180.0); }
	template <typename T>
	static constexpr FORCEINLINE T RadiansToDegrees(T Radians) { return Radians * T(180.0 / UE_PI); }

	/** Maps an angle in degrees into (-180, 180]. */
	template <typename T>
	static FORCEINLINE T UnwindDegrees(T A)
	{
		// std::fmod keeps the sign of A, leaving it in (-360, 360); one shift of 360 then lands it
		// in (-180, 180]: 370 gives 10, 200 gives -160, and both 540 and -540 give 180.
		A = std::fmod(A, T(360));
		if (A > T(180)) { A -= T(360); }
		else if (A <= T(-180)) { A += T(360); }
		return A;
	}

	/** Maps an angle in radians into (-PI, PI]. */
	template <typename T>
	static FORCEINLINE T UnwindRadians(T A)
	{
		// The same two steps with 2π; T(UE_PI) is rounded to T, so for float the boundary is the
		// float nearest π.
		A = std::fmod(A, T(UE_TWO_PI));
		if (A > T(UE_PI)) { A -= T(UE_TWO_PI); }
		else if (A <= T(-UE_PI)) { A += T(UE_TWO_PI); }
		return A;
	}

	template <typename T>
	static FORCEINLINE T GridSnap(T Location, T Grid)
	{
		// Rounds to the nearest multiple of Grid, halves upward: with Grid 5, 7 gives floor(9.5 /
		// 5) * 5 = 5, 8 gives 10 and 2.5 gives 5. A zero Grid returns Location unchanged.
		return Grid == T(0) ? Location : std::floor((Location + Grid / T(2)) / Grid) * Grid;
	}
};
