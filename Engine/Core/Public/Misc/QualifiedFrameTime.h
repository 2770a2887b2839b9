// FQualifiedFrameTime: a frame time together with the rate it is counted at.
#pragma once

#include "CoreTypes.h"
#include "Misc/FrameRate.h"
#include "Misc/FrameTime.h"
#include "Misc/Timecode.h"

struct FQualifiedFrameTime
{
	FFrameTime Time;
	FFrameRate Rate;

	/** Frame 0 at the default rate (60 fps). */
	FQualifiedFrameTime() = default;
	FQualifiedFrameTime(const FFrameTime& InTime, const FFrameRate& InRate) : Time(InTime), Rate(InRate) {}
	FQualifiedFrameTime(const FTimecode& InTimecode, const FFrameRate& InRate) : Time(InTimecode.ToFrameNumber(InRate)), Rate(InRate) {}

	/** The time in seconds. */
	double AsSeconds() const { return Rate.AsSeconds(Time); }
	/** The same time at another rate. */
	FFrameTime ConvertTo(FFrameRate DesiredRate) const { return FFrameRate::TransformTime(Time, Rate, DesiredRate); }
	FTimecode ToTimecode() const { return FTimecode::FromFrameNumber(Time.FrameNumber, Rate); }

	friend bool operator==(const FQualifiedFrameTime& A, const FQualifiedFrameTime& B)
	{
		return A.Time == B.Time && A.Rate.Numerator == B.Rate.Numerator && A.Rate.Denominator == B.Rate.Denominator;
	}
	friend bool operator!=(const FQualifiedFrameTime& A, const FQualifiedFrameTime& B) { return !(A == B); }
};
