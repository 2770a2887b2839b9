// FTimecode: SMPTE hours, minutes, seconds and frames, with optional drop-frame counting.
//
// Frame arithmetic is 32-bit signed with wrap-around (the engine's int32 arithmetic, without the
// undefined behaviour): absurd field values give a wrapped frame number, never a crash.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Misc/FrameNumber.h"
#include "Misc/FrameRate.h"
#include "Templates/TypeHash.h"

struct FTimecode
{
	int32 Hours = 0;
	int32 Minutes = 0;
	int32 Seconds = 0;
	int32 Frames = 0;
	/** Count frames with drop-frame numbering (29.97 / 59.94 fps) and print ';' before the frames. */
	bool bDropFrameFormat = false;

	FTimecode() = default;
	FTimecode(int32 InHours, int32 InMinutes, int32 InSeconds, int32 InFrames, bool bInDropFrame)
		: Hours(InHours), Minutes(InMinutes), Seconds(InSeconds), Frames(InFrames), bDropFrameFormat(bInDropFrame)
	{
	}
	/** The timecode of a time in seconds at a rate. */
	CORE_API FTimecode(double InSeconds, const FFrameRate& InFrameRate, bool bInDropFrame);

	/** The frame number this timecode names at the rate (0 when the rate has no whole frames per second). */
	CORE_API FFrameNumber ToFrameNumber(const FFrameRate& InFrameRate) const;
	CORE_API static FTimecode FromFrameNumber(const FFrameNumber& InFrameNumber, const FFrameRate& InFrameRate, bool bInDropFrame);
	static FTimecode FromFrameNumber(const FFrameNumber& InFrameNumber, const FFrameRate& InFrameRate)
	{
		return FromFrameNumber(InFrameNumber, InFrameRate, UseDropFormatTimecode(InFrameRate));
	}

	double ToTimespanSeconds(const FFrameRate& InFrameRate) const { return InFrameRate.AsSeconds(FFrameTime(ToFrameNumber(InFrameRate))); }

	/** Drop-frame numbering exists for 29.97 and 59.94 fps. */
	CORE_API static bool IsDropFormatTimecodeSupported(const FFrameRate& InFrameRate);
	static bool UseDropFormatTimecode(const FFrameRate& InFrameRate) { return IsDropFormatTimecodeSupported(InFrameRate); }

	/** "HH:MM:SS:FF" ("HH:MM:SS;FF" for drop frame); a leading '-' if any field is negative. */
	CORE_API FString ToString(bool bForceSignDisplay = false) const;

	friend bool operator==(const FTimecode& A, const FTimecode& B)
	{
		return A.Hours == B.Hours && A.Minutes == B.Minutes && A.Seconds == B.Seconds && A.Frames == B.Frames;
	}
	friend bool operator!=(const FTimecode& A, const FTimecode& B) { return !(A == B); }

	friend uint32 GetTypeHash(const FTimecode& T)
	{
		return HashCombine(HashCombine(GetTypeHash(T.Hours), GetTypeHash(T.Minutes)), HashCombine(GetTypeHash(T.Seconds), GetTypeHash(T.Frames)));
	}
};
