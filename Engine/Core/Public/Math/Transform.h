// FTransform (UE::Math::TTransform<double>): rotation, translation and 3D scale.
//
// The rotation is kept as given (SetRotation does not normalise), as in the engine.
// Applying a transform to a point scales, then rotates, then translates.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

namespace UE::Math
{
// Keeps the rotation as a quaternion, so angles read back through Rotator() may differ from those
// passed in (a yaw of 370 comes back as 10).
template <typename T>
struct TTransform
{
	typedef T FReal;

	static const TTransform Identity;

	// Default construction yields the identity transform, unlike TQuat and TRotator, which stay
	// uninitialised.
	TTransform() : Rotation(0, 0, 0, 1), Translation(0, 0, 0), Scale3D(1, 1, 1) {}
	explicit TTransform(const TVector<T>& InTranslation) : Rotation(0, 0, 0, 1), Translation(InTranslation), Scale3D(1, 1, 1) {}
	explicit TTransform(const TQuat<T>& InRotation) : Rotation(InRotation), Translation(0, 0, 0), Scale3D(1, 1, 1) {}
	explicit TTransform(const TRotator<T>& InRotation) : Rotation(InRotation.Quaternion()), Translation(0, 0, 0), Scale3D(1, 1, 1) {}
	TTransform(const TQuat<T>& InRotation, const TVector<T>& InTranslation, const TVector<T>& InScale3D = TVector<T>(1, 1, 1))
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
	{
	}
	TTransform(const TRotator<T>& InRotation, const TVector<T>& InTranslation, const TVector<T>& InScale3D = TVector<T>(1, 1, 1))
		: Rotation(InRotation.Quaternion()), Translation(InTranslation), Scale3D(InScale3D)
	{
	}

	template <typename OtherT, std::enable_if_t<!std::is_same_v<T, OtherT>, int> = 0>
	explicit TTransform(const TTransform<OtherT>& Other)
		: Rotation(Other.GetRotation()), Translation(Other.GetTranslation()), Scale3D(Other.GetScale3D())
	{
	}

	TVector<T> GetLocation() const { return Translation; }
	TVector<T> GetTranslation() const { return Translation; }
	TQuat<T> GetRotation() const { return Rotation; }
	TVector<T> GetScale3D() const { return Scale3D; }
	TRotator<T> Rotator() const { return Rotation.Rotator(); }

	void SetLocation(const TVector<T>& Origin) { Translation = Origin; }
	void SetTranslation(const TVector<T>& NewTranslation) { Translation = NewTranslation; }
	// A non-unit quaternion is stored as is; it then also scales the vectors it rotates, and
	// IsValid returns false.
	void SetRotation(const TQuat<T>& NewRotation) { Rotation = NewRotation; }
	void SetScale3D(const TVector<T>& NewScale3D) { Scale3D = NewScale3D; }
	void SetComponents(const TQuat<T>& InRotation, const TVector<T>& InTranslation, const TVector<T>& InScale3D)
	{
		Rotation = InRotation;
		Translation = InTranslation;
		Scale3D = InScale3D;
	}
	void SetIdentity() { *this = TTransform(); }
	void AddToTranslation(const TVector<T>& Delta) { Translation += Delta; }
	void NormalizeRotation() { Rotation.Normalize(); }
	bool IsRotationNormalized() const { return Rotation.IsNormalized(); }
	bool ContainsNaN() const { return Rotation.ContainsNaN() || Translation.ContainsNaN() || Scale3D.ContainsNaN(); }
	// A scale of zero still counts as valid; only the components being finite and the rotation
	// being unit length are checked.
	bool IsValid() const { return !ContainsNaN() && Rotation.IsNormalized(); }

	// Example: scale (2, 2, 2), 90 degrees about Z and translation (10, 0, 0) take (1, 0, 0) to
	// (2, 0, 0), then to (0, 2, 0), then to (10, 2, 0).
	TVector<T> TransformPosition(const TVector<T>& V) const { return Rotation.RotateVector(Scale3D * V) + Translation; }
	TVector<T> TransformPositionNoScale(const TVector<T>& V) const { return Rotation.RotateVector(V) + Translation; }
	TVector<T> TransformVector(const TVector<T>& V) const { return Rotation.RotateVector(Scale3D * V); }
	TVector<T> TransformVectorNoScale(const TVector<T>& V) const { return Rotation.RotateVector(V); }
	TQuat<T> TransformRotation(const TQuat<T>& Q) const { return Rotation * Q; }
	TVector<T> InverseTransformPosition(const TVector<T>& V) const
	{
		// Undoes TransformPosition in reverse order: subtract the translation, unrotate, then
		// divide by the scale per component.
		return Rotation.UnrotateVector(V - Translation) / Scale3D;
	}
	TVector<T> InverseTransformVector(const TVector<T>& V) const { return Rotation.UnrotateVector(V) / Scale3D; }

	/** The inverse transform (exact for uniform scale). */
	TTransform Inverse() const
	{
		const TQuat<T> InvRotation = Rotation.Inverse();
		// Example: identity rotation, scale 2 and translation (10, 0, 0) give InvScale 0.5 and
		// InvTranslation (-5, 0, 0), so 12 maps back to 12 * 0.5 - 5 = 1.
		const TVector<T> InvScale(T(1) / Scale3D.X, T(1) / Scale3D.Y, T(1) / Scale3D.Z);
		const TVector<T> InvTranslation = InvRotation.RotateVector(InvScale * -Translation);
		return TTransform(InvRotation, InvTranslation, InvScale);
	}

	/** A * B: first A, then B (as the engine's FTransform multiplication). */
	TTransform operator*(const TTransform& B) const
	{
		TTransform Result;
		// B * Rotation applies this rotation first and then B's; the scales multiply per
		// component.
		Result.Rotation = B.Rotation * Rotation;
		Result.Scale3D = Scale3D * B.Scale3D;
		// This transform's translation is carried through B. Example: this translates by (1, 0,
		// 0), and B has scale 2 and translation (0, 5, 0), so the result translates by (2, 5, 0).
		Result.Translation = B.Rotation.RotateVector(B.Scale3D * Translation) + B.Translation;
		return Result;
	}

	bool Equals(const TTransform& Other, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		// Uses TQuat::Equals, so rotations stored as Q and -Q compare equal.
		return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance)
			&& Scale3D.Equals(Other.Scale3D, Tolerance);
	}

	FString ToString() const
	{
		// Prints translation, then rotation as Pitch, Yaw, Roll in degrees, then scale, separated
		// by '|'.
		const TRotator<T> R = Rotator();
		return FString::Printf(TEXT("%f,%f,%f|%f,%f,%f|%f,%f,%f"), Translation.X, Translation.Y, Translation.Z,
			R.Pitch, R.Yaw, R.Roll, Scale3D.X, Scale3D.Y, Scale3D.Z);
	}

private:
	TQuat<T> Rotation;
	TVector<T> Translation;
	TVector<T> Scale3D;
};

template <typename T> inline const TTransform<T> TTransform<T>::Identity = TTransform<T>();
}
