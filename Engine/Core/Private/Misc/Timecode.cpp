/*
 * Converts timecodes between hour, minute, second and frame fields and a single frame count at a
 * given frame rate, in plain or drop-frame numbering. Both directions count whole frames per
 * second from FramesPerSecond and, in drop-frame numbering, subtract or restore the labels that
 * numbering skips. Field arithmetic goes through the wrapping helpers, so out-of-range values wrap
 * instead of overflowing. A rate without a positive frame count yields zero in both directions.
 */
#include "Misc/Timecode.h"

namespace
{
	/** 32-bit signed arithmetic that wraps instead of being undefined on overflow. */
	int32 Wrap(int64 Value) { return int32(uint32(uint64(Value))); }
	// Example: Add(INT32_MAX, 1) computes 2147483648 in int64 and wraps it to INT32_MIN.
	int32 Add(int32 A, int32 B) { return Wrap(int64(A) + int64(B)); }
	int32 Sub(int32 A, int32 B) { return Wrap(int64(A) - int64(B)); }
	int32 Mul(int32 A, int32 B) { return Wrap(int64(A) * int64(B)); }

	/** Whole frames per second, rounded up (30 for 29.97), saturated to int32. */
	int32 FramesPerSecond(const FFrameRate& InFrameRate)
	{
		// A zero denominator has no rate, so callers get 0 and return a zero result.
		if (InFrameRate.Denominator == 0)
		{
			return 0;
		}
		return FMath::CeilToInt32(InFrameRate.AsDecimal());
	}

	/** Timecodes skipped each minute (but every tenth) in drop-frame numbering. */
	int32 DroppedPerMinute(int32 FramesInSecond)
	{
		// Up to 30 whole frames per second (29.97 rounds to 30) two labels drop; above that, as at
		// 59.94 rounding to 60, four.
		return FramesInSecond <= 30 ? 2 : 4;
	}
}

FTimecode::FTimecode(double InSeconds, const FFrameRate& InFrameRate, bool bInDropFrame)
{
	*this = FromFrameNumber(InFrameRate.AsFrameNumber(InSeconds), InFrameRate, bInDropFrame);
}

FFrameNumber FTimecode::ToFrameNumber(const FFrameRate& InFrameRate) const
{
	const int32 FramesInSecond = FramesPerSecond(InFrameRate);
	if (FramesInSecond <= 0)
	{
		return FFrameNumber(0);
	}
	const int32 FramesInMinute = Mul(FramesInSecond, 60);
	const int32 FramesInHour = Mul(FramesInMinute, 60);

	// Carry overflowing fields into the larger units first (truncating division).
	int32 SafeSeconds = Add(Seconds, Frames / FramesInSecond);
	// Example at 30 fps: Frames 45 adds 45 / 30 = 1 second and leaves 15 frames; a negative field
	// carries with its sign, so -45 gives -1 second and -15 frames.
	const int32 SafeFrames = Frames % FramesInSecond;
	int32 SafeMinutes = Add(Minutes, SafeSeconds / 60);
	SafeSeconds = SafeSeconds % 60;
	const int32 SafeHours = Add(Hours, SafeMinutes / 60);
	SafeMinutes = SafeMinutes % 60;

	int32 TotalFrames = Add(Add(Add(Mul(SafeHours, FramesInHour), Mul(SafeMinutes, FramesInMinute)), Mul(SafeSeconds, FramesInSecond)), SafeFrames);
	// Example at 29.97: 00:01:00;02 gives 60 * 30 + 2 = 1802 nominal frames; one minute that is
	// not a tenth drops 2 labels, so the result is 1800.
	if (bDropFrameFormat)
	{
		const int32 TotalMinutes = Add(Mul(SafeHours, 60), SafeMinutes);
		TotalFrames = Sub(TotalFrames, Mul(DroppedPerMinute(FramesInSecond), Sub(TotalMinutes, TotalMinutes / 10)));
	}
	return FFrameNumber(TotalFrames);
}

FTimecode FTimecode::FromFrameNumber(const FFrameNumber& InFrameNumber, const FFrameRate& InFrameRate, bool bInDropFrame)
{
	const int32 FramesInSecond = FramesPerSecond(InFrameRate);
	if (FramesInSecond <= 0)
	{
		return FTimecode(0, 0, 0, 0, bInDropFrame);
	}
	const int64 FramesInMinute = int64(FramesInSecond) * 60;
	const int64 FramesInHour = FramesInMinute * 60;

	const bool bNegative = InFrameNumber.Value < 0;
	// Negated in int64 so the most negative frame number cannot overflow; the sign is reapplied to
	// every field below.
	int64 Frame = bNegative ? -int64(InFrameNumber.Value) : int64(InFrameNumber.Value);
	if (bInDropFrame)
	{
		// Put back the numbers drop-frame counting skips, so plain division yields the fields.
		const int64 Dropped = DroppedPerMinute(FramesInSecond);
		// Inverse of ToFrameNumber's subtraction. At 29.97 a ten-minute block holds 18000 - 18 =
		// 17982 frames and each later minute 1798; frame 1800 has remainder 1800, so (1800 - 2) /
		// 1798 = 1 minute's 2 labels are added back, giving 1802, which divides into 00:01:00;02.
		const int64 FramesInTenMinutes = FramesInMinute * 10 - Dropped * 9;
		const int64 FramesInDropMinute = FramesInMinute - Dropped;
		const int64 TenMinuteBlocks = Frame / FramesInTenMinutes;
		const int64 Remainder = Frame % FramesInTenMinutes;
		Frame += Dropped * 9 * TenMinuteBlocks;
		// Remainders up to Dropped fall in the block's first minute, which skips nothing.
		if (Remainder > Dropped)
		{
			Frame += Dropped * ((Remainder - Dropped) / FramesInDropMinute);
		}
	}

	const int64 Sign = bNegative ? -1 : 1;
	// With negative input every field comes out zero or negative.
	const int32 NewHours = Wrap(Sign * (Frame / FramesInHour));
	const int32 NewMinutes = Wrap(Sign * ((Frame / FramesInMinute) % 60));
	const int32 NewSeconds = Wrap(Sign * ((Frame / FramesInSecond) % 60));
	const int32 NewFrames = Wrap(Sign * (Frame % FramesInSecond));
	return FTimecode(NewHours, NewMinutes, NewSeconds, NewFrames, bInDropFrame);
}

bool FTimecode::IsDropFormatTimecodeSupported(const FFrameRate& InFrameRate)
{
	// Only these two exact rates qualify; whole rates such as 30 or 60 do not.
	const FFrameRate Rate2997(30000, 1001);
	const FFrameRate Rate5994(60000, 1001);
	return InFrameRate == Rate2997 || InFrameRate == Rate5994;
}

FString FTimecode::ToString(bool bForceSignDisplay) const
{
	// Any negative field puts one leading '-' on the whole text, and magnitudes are taken in int64
	// so INT32_MIN prints too; drop-frame uses ';' before the frames, e.g. "-00:01:00;02".
	const bool bHasNegative = Hours < 0 || Minutes < 0 || Seconds < 0 || Frames < 0;
	const TCHAR* Sign = bHasNegative ? TEXT("-") : (bForceSignDisplay ? TEXT("+") : TEXT(""));
	const auto Magnitude = [](int32 Value) { return Value < 0 ? -int64(Value) : int64(Value); };
	return FString::Printf(TEXT("%s%02lld:%02lld:%02lld%c%02lld"), Sign, Magnitude(Hours), Magnitude(Minutes), Magnitude(Seconds),
		bDropFrameFormat ? TCHAR(';') : TCHAR(':'), Magnitude(Frames));
}
