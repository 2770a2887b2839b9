// FFrameTime: a frame number plus a sub-frame fraction in [0, 1).
#pragma once

#include "CoreTypes.h"
#include "Math/UnrealMathUtility.h"
#include "Misc/FrameNumber.h"

// SubFrame is private. It is set only by the clamping constructor and through FromDecimal, so it
// stays in [0, MaxSubframe]. A negative time is stored as the frame below plus a positive
// fraction: -0.25 frames is frame -1 with sub-frame 0.75.
struct FFrameTime
{
	/** The largest sub-frame below 1.0 in single precision. */
	static constexpr float MaxSubframe = 0.99999994f;

	FFrameNumber FrameNumber;

	constexpr FFrameTime() = default;
	// A whole frame; SubFrame keeps its default of 0.
	constexpr FFrameTime(int32 InFrameNumber) : FrameNumber(InFrameNumber) {}
	constexpr FFrameTime(FFrameNumber InFrameNumber) : FrameNumber(InFrameNumber) {}
	/** InSubFrame is kept within [0, MaxSubframe]. */
	constexpr FFrameTime(FFrameNumber InFrameNumber, float InSubFrame)
		: FrameNumber(InFrameNumber), SubFrame(InSubFrame < 0.0f ? 0.0f : (InSubFrame > MaxSubframe ? MaxSubframe : InSubFrame))
	{
	}

	constexpr FFrameNumber GetFrame() const { return FrameNumber; }
	constexpr float GetSubFrame() const { return SubFrame; }

	FFrameNumber FloorToFrame() const { return FrameNumber; }
	// Any non-zero fraction moves up one frame: 4 + 0.01 gives 5.
	FFrameNumber CeilToFrame() const { return SubFrame == 0.0f ? FrameNumber : FFrameNumber(FrameNumber.Value + 1); }
	// A half rounds up: 2 + 0.5 gives 3, and -0.5 (stored as -1 + 0.5) gives 0.
	FFrameNumber RoundToFrame() const { return SubFrame < 0.5f ? FrameNumber : FFrameNumber(FrameNumber.Value + 1); }

	/** The time as one number of frames (frame + sub-frame). */
	double AsDecimal() const { return double(FrameNumber.Value) + double(SubFrame); }

	static FFrameTime FromDecimal(double InDecimalFrame)
	{
		// Floor, not truncation, keeps the fraction non-negative: -1.25 floors to -2, which leaves
		// a sub-frame of 0.75.
		const double Floor = std::floor(InDecimalFrame);
		const int32 NewFrame = UE::Math::Private::SaturatingCast<int32>(Floor);
		float NewSubFrame = float(InDecimalFrame - Floor);
		if (NewSubFrame > MaxSubframe)
		{
			NewSubFrame = MaxSubframe; // rounding in the float conversion must not reach a whole frame
		}
		return FFrameTime(FFrameNumber(NewFrame), NewSubFrame);
	}

	friend bool operator==(FFrameTime A, FFrameTime B) { return A.FrameNumber == B.FrameNumber && A.SubFrame == B.SubFrame; }
	friend bool operator!=(FFrameTime A, FFrameTime B) { return !(A == B); }
	friend bool operator<(FFrameTime A, FFrameTime B)
	{
		// Because the sub-frame is always normalised, ordering by frame first and then by
		// sub-frame matches ordering by AsDecimal.
		return A.FrameNumber != B.FrameNumber ? A.FrameNumber < B.FrameNumber : A.SubFrame < B.SubFrame;
	}
	friend bool operator>(FFrameTime A, FFrameTime B) { return B < A; }
	friend bool operator<=(FFrameTime A, FFrameTime B) { return !(B < A); }
	friend bool operator>=(FFrameTime A, FFrameTime B) { return !(A < B); }
	// Arithmetic goes through double and FromDecimal, which renormalises the result: 1.75 + 0.5 =
	// 2.25 gives frame 2, sub-frame 0.25.
	friend FFrameTime operator+(FFrameTime A, FFrameTime B) { return FromDecimal(A.AsDecimal() + B.AsDecimal()); }
	friend FFrameTime operator-(FFrameTime A, FFrameTime B) { return FromDecimal(A.AsDecimal() - B.AsDecimal()); }
	// -(1 + 0.25) becomes -1.25, which is stored as frame -2 with sub-frame 0.75.
	friend FFrameTime operator-(FFrameTime A) { return FromDecimal(-A.AsDecimal()); }
	friend FFrameTime operator*(FFrameTime A, double Scalar) { return FromDecimal(A.AsDecimal() * Scalar); }
	friend FFrameTime operator/(FFrameTime A, double Scalar) { return FromDecimal(A.AsDecimal() / Scalar); }
	FFrameTime& operator+=(FFrameTime B) { return *this = *this + B; }
	FFrameTime& operator-=(FFrameTime B) { return *this = *this - B; }

	// Equality compares both fields exactly, so the hash combines both, and equal times hash
	// equally.
	friend uint32 GetTypeHash(FFrameTime A) { return HashCombine(GetTypeHash(A.FrameNumber), GetTypeHash(A.SubFrame)); }

private:
	float SubFrame = 0.0f;
};
