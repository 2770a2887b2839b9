// FRotator (UE::Math::TRotator<double>): Pitch, Yaw, Roll in degrees.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

namespace UE::Math
{
template <typename T>
struct TRotator
{
	typedef T FReal;

	/** Around the right axis (looking up and down), degrees. */
	T Pitch;
	/** Around the up axis (turning left and right), degrees. */
	T Yaw;
	/** Around the forward axis (tilting the head), degrees. */
	T Roll;

	static const TRotator ZeroRotator;

	/** Left uninitialised, as in the engine. */
	TRotator() = default;
	// Puts the same angle on all three axes.
	explicit constexpr TRotator(T InF) : Pitch(InF), Yaw(InF), Roll(InF) {}
	constexpr TRotator(T InPitch, T InYaw, T InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
	explicit constexpr TRotator(EForceInit) : Pitch(0), Yaw(0), Roll(0) {}
	explicit TRotator(const TQuat<T>& Quat);

	template <typename OtherT, std::enable_if_t<!std::is_same_v<T, OtherT>, int> = 0>
	explicit constexpr TRotator(const TRotator<OtherT>& R) : Pitch(T(R.Pitch)), Yaw(T(R.Yaw)), Roll(T(R.Roll))
	{
	}

	// Adds per axis without wrapping; 350 + 20 yaw gives 370 until Normalize or ClampAxis is
	// applied.
	constexpr TRotator operator+(const TRotator& R) const { return TRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
	constexpr TRotator operator-(const TRotator& R) const { return TRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	constexpr TRotator operator*(ScalarType Scale) const { return TRotator(Pitch * T(Scale), Yaw * T(Scale), Roll * T(Scale)); }
	TRotator& operator+=(const TRotator& R) { Pitch += R.Pitch; Yaw += R.Yaw; Roll += R.Roll; return *this; }
	TRotator& operator-=(const TRotator& R) { Pitch -= R.Pitch; Yaw -= R.Yaw; Roll -= R.Roll; return *this; }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	TRotator& operator*=(ScalarType Scale) { Pitch *= T(Scale); Yaw *= T(Scale); Roll *= T(Scale); return *this; }

	constexpr bool operator==(const TRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
	constexpr bool operator!=(const TRotator& R) const { return !(*this == R); }

	/** Equal up to Tolerance degrees on every axis, after wrapping (so 0 equals 360). */
	bool Equals(const TRotator& R, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		// Wrapping the difference makes the sides of the +-180 seam compare close. Example: yaw
		// 179 against -179 gives 358, which NormalizeAxis turns into -2, so the two are equal
		// within a tolerance of 2.
		return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance
			&& FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
	}

	// Compares exactly after wrapping, so 360 and -720 count as zero but 0.001 does not;
	// IsNearlyZero allows a tolerance.
	bool IsZero() const { return ClampAxis(Pitch) == 0 && ClampAxis(Yaw) == 0 && ClampAxis(Roll) == 0; }
	bool IsNearlyZero(T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(NormalizeAxis(Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw)) <= Tolerance
			&& FMath::Abs(NormalizeAxis(Roll)) <= Tolerance;
	}
	bool ContainsNaN() const { return !std::isfinite(Pitch) || !std::isfinite(Yaw) || !std::isfinite(Roll); }

	/** Angle into [0, 360). */
	static T ClampAxis(T Angle)
	{
		// std::fmod keeps the sign of Angle, so a negative remainder needs 360 added. Example: -90
		// gives -90, then 270; 725 gives 5.
		Angle = std::fmod(Angle, T(360));
		if (Angle < T(0))
		{
			Angle += T(360);
		}
		return Angle;
	}

	/** Angle into (-180, 180]. */
	static T NormalizeAxis(T Angle)
	{
		// Example: 270 wraps to 270 and then becomes -90; 180 and -180 both come out as 180, so
		// the range is (-180, 180].
		Angle = ClampAxis(Angle);
		if (Angle > T(180))
		{
			Angle -= T(360);
		}
		return Angle;
	}

	void Normalize()
	{
		Pitch = NormalizeAxis(Pitch);
		Yaw = NormalizeAxis(Yaw);
		Roll = NormalizeAxis(Roll);
	}

	TRotator GetNormalized() const { TRotator R(*this); R.Normalize(); return R; }
	TRotator GetDenormalized() const { return TRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)); }
	// Goes through a quaternion, so the result is not simply the negated angles and gets the pole
	// handling of Rotator.
	TRotator GetInverse() const { return Quaternion().Inverse().Rotator(); }

	TQuat<T> Quaternion() const;
	/** The unit direction this rotation points X at. */
	TVector<T> Vector() const
	{
		// Roll does not affect the direction. Example: Pitch 0, Yaw 90 gives (0, 1, 0); Pitch 90
		// gives (0, 0, 1) whatever the yaw.
		const T CP = std::cos(FMath::DegreesToRadians(Pitch)), SP = std::sin(FMath::DegreesToRadians(Pitch));
		const T CY = std::cos(FMath::DegreesToRadians(Yaw)), SY = std::sin(FMath::DegreesToRadians(Yaw));
		return TVector<T>(CP * CY, CP * SY, SP);
	}
	/** (Roll, Pitch, Yaw) as X, Y, Z, as the engine's Euler(). */
	TVector<T> Euler() const { return TVector<T>(Roll, Pitch, Yaw); }
	// Undoes Euler(): X goes to Roll, Y to Pitch and Z to Yaw.
	static TRotator MakeFromEuler(const TVector<T>& Euler) { return TRotator(Euler.Y, Euler.Z, Euler.X); }
	TVector<T> RotateVector(const TVector<T>& V) const;
	TVector<T> UnrotateVector(const TVector<T>& V) const;

	FString ToString() const { return FString::Printf(TEXT("P=%f Y=%f R=%f"), Pitch, Yaw, Roll); }

	friend uint32 GetTypeHash(const TRotator& R)
	{
		return HashCombine(HashCombine(GetTypeHash(R.Pitch), GetTypeHash(R.Yaw)), GetTypeHash(R.Roll));
	}
};

template <typename T> inline const TRotator<T> TRotator<T>::ZeroRotator(0, 0, 0);

// Roll is always 0. Example: (0, 0, 1) gives Yaw = atan2(0, 0) = 0 and Pitch = 90; the zero vector
// gives all zeros.
template <typename T>
TRotator<T> TVector<T>::Rotation() const
{
	const T YawDeg = FMath::RadiansToDegrees(std::atan2(Y, X));
	const T PitchDeg = FMath::RadiansToDegrees(std::atan2(Z, std::sqrt(X * X + Y * Y)));
	return TRotator<T>(PitchDeg, YawDeg, T(0));
}

template <typename T>
TRotator<T> TVector<T>::ToOrientationRotator() const
{
	return Rotation();
}
}

#include "Math/Quat.h"
