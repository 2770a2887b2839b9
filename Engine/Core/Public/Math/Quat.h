// FQuat (UE::Math::TQuat<double>): a rotation quaternion X, Y, Z, W.
//
// Conversions to and from FRotator follow the engine's conventions (degrees; Pitch about Y,
// Yaw about Z, Roll about X; the pole singularity handled at +-90 degrees of pitch).
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Math/Rotator.h"

namespace UE::Math
{
// Stores a rotation of angle A about a unit axis N as X, Y, Z = sin(A/2) * N and W = cos(A/2), so
// only unit-length values describe a pure rotation, and Q and -Q describe the same one.
template <typename T>
struct TQuat
{
	typedef T FReal;

	T X;
	T Y;
	T Z;
	T W;

	static const TQuat Identity;

	/** Left uninitialised, as in the engine (use Identity). */
	TQuat() = default;
	constexpr TQuat(T InX, T InY, T InZ, T InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	// ForceInitToZero gives all four components zero, which is not a rotation; any other
	// EForceInit value gives Identity (0, 0, 0, 1).
	explicit constexpr TQuat(EForceInit ZeroOrNot) : X(0), Y(0), Z(0), W(ZeroOrNot == ForceInitToZero ? T(0) : T(1)) {}
	explicit TQuat(const TRotator<T>& R) { *this = R.Quaternion(); }
	/** Rotation of AngleRad radians around the unit vector Axis. */
	TQuat(const TVector<T>& Axis, T AngleRad)
	{
		// Quaternions encode half the angle. Example: AngleRad = pi about (0, 0, 1) gives
		// sin(pi/2) = 1 and cos(pi/2) = 0, so (0, 0, 1, 0). A non-unit Axis scales X, Y and Z, so
		// the result is not unit length.
		const T HalfAngle = T(0.5) * AngleRad;
		const T S = std::sin(HalfAngle);
		X = S * Axis.X;
		Y = S * Axis.Y;
		Z = S * Axis.Z;
		W = std::cos(HalfAngle);
	}

	template <typename OtherT, std::enable_if_t<!std::is_same_v<T, OtherT>, int> = 0>
	explicit constexpr TQuat(const TQuat<OtherT>& Q) : X(T(Q.X)), Y(T(Q.Y)), Z(T(Q.Z)), W(T(Q.W))
	{
	}

	/** Composition: (A * B) applies B first, then A, as the engine's. */
	TQuat operator*(const TQuat& Q) const
	{
		// Hamilton product with this on the left. Example: Identity * Q gives W = 1 and X = Y = Z
		// = 0, so each component reduces to Q's own and Q comes back unchanged.
		return TQuat(
			W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
			W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
			W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
			W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
	}
	TQuat& operator*=(const TQuat& Q) { *this = *this * Q; return *this; }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	TQuat operator*(ScalarType Scale) const { return TQuat(X * T(Scale), Y * T(Scale), Z * T(Scale), W * T(Scale)); }
	template <typename ScalarType, std::enable_if_t<std::is_arithmetic_v<ScalarType>, int> = 0>
	TQuat operator/(ScalarType Scale) const { const T R = T(1) / T(Scale); return TQuat(X * R, Y * R, Z * R, W * R); }
	TQuat operator+(const TQuat& Q) const { return TQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
	TQuat operator-(const TQuat& Q) const { return TQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
	TQuat operator-() const { return TQuat(-X, -Y, -Z, -W); }
	/** Rotates a vector. */
	TVector<T> operator*(const TVector<T>& V) const { return RotateVector(V); }

	bool operator==(const TQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	bool operator!=(const TQuat& Q) const { return !(*this == Q); }
	/** The same rotation within Tolerance (Q and -Q are the same rotation). */
	bool Equals(const TQuat& Q, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		// Both signs are tried because Q and -Q are the same rotation. Example: (0, 0, 0, 1)
		// against (0, 0, 0, -1) fails bSame but passes bNegated, so both count as identity.
		const bool bSame = FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance
			&& FMath::Abs(Z - Q.Z) <= Tolerance && FMath::Abs(W - Q.W) <= Tolerance;
		const bool bNegated = FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance
			&& FMath::Abs(Z + Q.Z) <= Tolerance && FMath::Abs(W + Q.W) <= Tolerance;
		return bSame || bNegated;
	}
	bool IsIdentity(T Tolerance = T(UE_SMALL_NUMBER)) const { return Equals(Identity, Tolerance); }

	T SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
	T Size() const { return std::sqrt(SizeSquared()); }
	// Compares the squared length with 1, which avoids a square root.
	bool IsNormalized() const { return FMath::Abs(T(1) - SizeSquared()) < T(UE_THRESH_QUAT_NORMALIZED); }
	bool ContainsNaN() const { return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z) || !std::isfinite(W); }

	/** Normalises in place; a (nearly) zero quaternion becomes Identity. */
	void Normalize(T Tolerance = T(UE_SMALL_NUMBER))
	{
		const T SquareSum = SizeSquared();
		// The threshold is tested against the squared length, not the length; below it, for
		// example for an all-zero quaternion, the scale would be huge or infinite, so the rotation
		// falls back to Identity.
		if (SquareSum >= Tolerance)
		{
			const T Scale = T(1) / std::sqrt(SquareSum);
			X *= Scale; Y *= Scale; Z *= Scale; W *= Scale;
		}
		else
		{
			*this = Identity;
		}
	}

	TQuat GetNormalized(T Tolerance = T(UE_SMALL_NUMBER)) const { TQuat Q(*this); Q.Normalize(Tolerance); return Q; }
	/** The inverse of a unit quaternion (its conjugate). */
	TQuat Inverse() const { return TQuat(-X, -Y, -Z, W); }

	// Here ^ is the cross product. Example: Q = (0, 0, s, s) with s = sqrt(1/2) (90 degrees about
	// Z) and V = (1, 0, 0): TT = (0, 2s, 0), TT * W = (0, 1, 0), Q ^ TT = (-1, 0, 0), so the
	// result is (0, 1, 0).
	TVector<T> RotateVector(const TVector<T>& V) const
	{
		// V' = V + 2w(Q x V) + 2Q x (Q x V)
		const TVector<T> Q(X, Y, Z);
		const TVector<T> TT = (Q ^ V) * T(2);
		return V + (TT * W) + (Q ^ TT);
	}
	// Relies on Inverse being the conjugate, so this undoes RotateVector only for unit
	// quaternions.
	TVector<T> UnrotateVector(const TVector<T>& V) const { return Inverse().RotateVector(V); }

	TVector<T> GetAxisX() const { return RotateVector(TVector<T>(1, 0, 0)); }
	TVector<T> GetAxisY() const { return RotateVector(TVector<T>(0, 1, 0)); }
	TVector<T> GetAxisZ() const { return RotateVector(TVector<T>(0, 0, 1)); }
	TVector<T> GetForwardVector() const { return GetAxisX(); }
	TVector<T> GetRightVector() const { return GetAxisY(); }
	TVector<T> GetUpVector() const { return GetAxisZ(); }

	/** The rotation angle in radians. */
	T GetAngle() const { return T(2) * std::acos(FMath::Clamp(W, T(-1), T(1))); }

	// SingularityTest is half the sine of the pitch; past 0.4999995 (pitch within about 0.08
	// degrees of 90), yaw and roll turn the same axis, so pitch is pinned to +-90 and roll is
	// taken from yaw and atan2(X, W). Example: (0, -s, 0, s) gives a test of 0.5, so Pitch = 90,
	// Yaw = atan2(0, 0) = 0 and Roll = 0.
	TRotator<T> Rotator() const
	{
		constexpr T SingularityThreshold = T(0.4999995);
		const T SingularityTest = Z * X - W * Y;
		const T YawY = T(2) * (W * Z + X * Y);
		const T YawX = T(1) - T(2) * (Y * Y + Z * Z);
		const T RadToDeg = T(180.0 / UE_PI);
		TRotator<T> Result;
		if (SingularityTest < -SingularityThreshold)
		{
			Result.Pitch = T(-90);
			Result.Yaw = std::atan2(YawY, YawX) * RadToDeg;
			Result.Roll = TRotator<T>::NormalizeAxis(-Result.Yaw - (T(2) * std::atan2(X, W) * RadToDeg));
		}
		else if (SingularityTest > SingularityThreshold)
		{
			Result.Pitch = T(90);
			Result.Yaw = std::atan2(YawY, YawX) * RadToDeg;
			Result.Roll = TRotator<T>::NormalizeAxis(Result.Yaw - (T(2) * std::atan2(X, W) * RadToDeg));
		}
		else
		{
			// Away from the poles, the pitch is asin of twice the test. For Identity the test is
			// 0, so all three angles come out 0.
			Result.Pitch = std::asin(T(2) * SingularityTest) * RadToDeg;
			Result.Yaw = std::atan2(YawY, YawX) * RadToDeg;
			Result.Roll = std::atan2(T(-2) * (W * X + Y * Z), T(1) - T(2) * (X * X + Y * Y)) * RadToDeg;
		}
		return Result;
	}

	// Goes through Rotator, so pole handling and the (Roll, Pitch, Yaw) order come from there.
	TVector<T> Euler() const { return Rotator().Euler(); }
	static TQuat MakeFromEuler(const TVector<T>& Euler) { return TRotator<T>::MakeFromEuler(Euler).Quaternion(); }
	static TQuat MakeFromRotator(const TRotator<T>& R) { return R.Quaternion(); }

	FString ToString() const { return FString::Printf(TEXT("X=%.9f Y=%.9f Z=%.9f W=%.9f"), X, Y, Z, W); }

	friend uint32 GetTypeHash(const TQuat& Q)
	{
		return HashCombine(HashCombine(GetTypeHash(Q.X), GetTypeHash(Q.Y)), HashCombine(GetTypeHash(Q.Z), GetTypeHash(Q.W)));
	}
};

template <typename T> inline const TQuat<T> TQuat<T>::Identity(0, 0, 0, 1);

// UE_PI / 360 turns degrees into the half angle in radians. Example: Yaw 90 gives SY = CY =
// sqrt(1/2), with SP = SR = 0 and CP = CR = 1, so (0, 0, sqrt(1/2), sqrt(1/2)), the same 90
// degrees about Z as the RotateVector example.
template <typename T>
TQuat<T> TRotator<T>::Quaternion() const
{
	const T HalfDegToRad = T(UE_PI / 360.0);
	const T SP = std::sin(Pitch * HalfDegToRad), CP = std::cos(Pitch * HalfDegToRad);
	const T SY = std::sin(Yaw * HalfDegToRad), CY = std::cos(Yaw * HalfDegToRad);
	const T SR = std::sin(Roll * HalfDegToRad), CR = std::cos(Roll * HalfDegToRad);
	return TQuat<T>(
		CR * SP * SY - SR * CP * CY,
		-CR * SP * CY - SR * CP * SY,
		CR * CP * SY - SR * SP * CY,
		CR * CP * CY + SR * SP * SY);
}

template <typename T>
TRotator<T>::TRotator(const TQuat<T>& Quat)
{
	*this = Quat.Rotator();
}

// Builds a fresh quaternion on every call; when rotating many vectors, converting once with
// Quaternion() costs less.
template <typename T>
TVector<T> TRotator<T>::RotateVector(const TVector<T>& V) const
{
	return Quaternion().RotateVector(V);
}

template <typename T>
TVector<T> TRotator<T>::UnrotateVector(const TVector<T>& V) const
{
	return Quaternion().UnrotateVector(V);
}
}
