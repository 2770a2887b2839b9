/*
 * Tests value types: GUID creation, text forms and parsing; FColor byte layout, hex and linear
 * conversion; timecode to frame number and back, including drop-frame; frame rates and qualified
 * times; FMath rounding and clamping; rotator, quaternion, transform and vector math; and the
 * check, verify and ensure macros. The table-driven tests keep their rows in FTimecodeCase and
 * FRoundingCase and print each row's name or value on failure.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CoreGuid, NewGuidsAreValidAndDistinct)
{
	TSet<FGuid> Seen;
	// Every new GUID must be valid, and the set must end with 1000 entries, so no two GUIDs are
	// equal.
	for (int32 Index = 0; Index < 1000; ++Index)
	{
		const FGuid Guid = FGuid::NewGuid();
		ASSERT_TRUE(Guid.IsValid());
		Seen.Add(Guid);
	}
	EXPECT_EQ(Seen.Num(), 1000);
	FGuid Guid = FGuid::NewGuid();
	Guid.Invalidate();
	EXPECT_FALSE(Guid.IsValid());
}

TEST(CoreGuid, EveryTextFormRoundTrips)
{
	// The four 32-bit parts print in order as hex digits, so each format below can be compared
	// exactly.
	const FGuid Guid(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210);
	EXPECT_TRUE(Guid.ToString().Equals(TEXT("0123456789ABCDEFFEDCBA9876543210"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Guid.ToString(EGuidFormats::DigitsWithHyphens).Equals(TEXT("01234567-89AB-CDEF-FEDC-BA9876543210"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Guid.ToString(EGuidFormats::DigitsWithHyphensInBraces).Equals(TEXT("{01234567-89AB-CDEF-FEDC-BA9876543210}"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Guid.ToString(EGuidFormats::UniqueObjectGuid).Equals(TEXT("01234567-89ABCDEF-FEDCBA98-76543210"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Guid.ToString(EGuidFormats::HexValuesInBraces).Equals(
		TEXT("{0x01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32,0x10}}"), ESearchCase::CaseSensitive));

	const EGuidFormats Formats[] = {EGuidFormats::Digits, EGuidFormats::DigitsLower, EGuidFormats::DigitsWithHyphens,
		EGuidFormats::DigitsWithHyphensLower, EGuidFormats::DigitsWithHyphensInBraces,
		EGuidFormats::DigitsWithHyphensInParentheses, EGuidFormats::HexValuesInBraces, EGuidFormats::UniqueObjectGuid};
	for (const EGuidFormats Format : Formats)
	{
		FGuid Parsed;
		// Parse must accept every format and ParseExact the matching one; the format's number is
		// printed on failure.
		EXPECT_TRUE(FGuid::Parse(Guid.ToString(Format), Parsed)) << int32(Format);
		EXPECT_EQ(Parsed, Guid) << int32(Format);
		EXPECT_TRUE(FGuid::ParseExact(Guid.ToString(Format), Format, Parsed)) << int32(Format);
	}

	// A failed parse must leave the output GUID as it was.
	FGuid Untouched(1, 2, 3, 4);
	// The inputs rejected below are 31 digits, a G that is not hex, and a + where a hyphen
	// belongs.
	EXPECT_FALSE(FGuid::Parse(TEXT("0123456789ABCDEFFEDCBA987654321"), Untouched)); // 31 digits
	EXPECT_FALSE(FGuid::Parse(TEXT("0123456789ABCDEFFEDCBA987654321G"), Untouched));
	EXPECT_FALSE(FGuid::Parse(TEXT("01234567+89AB-CDEF-FEDC-BA9876543210"), Untouched));
	EXPECT_EQ(Untouched, FGuid(1, 2, 3, 4));
	// Constructing from a string that does not parse gives an invalid GUID.
	EXPECT_FALSE(FGuid(FString(TEXT("junk"))).IsValid());
	// GUIDs order by their parts; here the fourth part decides.
	EXPECT_TRUE(FGuid(1, 0, 0, 0) < FGuid(1, 0, 0, 1));
}

TEST(CoreColor, LayoutHexAndConversions)
{
	const FColor Color(0x12, 0x34, 0x56, 0x78);
	// Reading the raw bytes checks the order of the members in memory.
	const uint8* Bytes = reinterpret_cast<const uint8*>(&Color);
	EXPECT_EQ(Bytes[0], 0x56); // B, G, R, A in memory, as the engine
	EXPECT_EQ(Bytes[2], 0x12);
	// Packed ARGB puts A in the high byte: 0x78, then R 0x12, G 0x34 and B 0x56.
	EXPECT_EQ(Color.ToPackedARGB(), 0x78123456u);
	EXPECT_TRUE(Color.ToHex().Equals(TEXT("12345678"), ESearchCase::CaseSensitive));
	EXPECT_EQ(FColor::FromHex(TEXT("#12345678")), Color);
	// A three-digit form widens each digit to two, so F80 becomes FF, 88, 00, compared against
	// FColor's default alpha.
	EXPECT_EQ(FColor::FromHex(TEXT("F80")), FColor(0xFF, 0x88, 0x00));
	// Input that does not parse yields transparent black instead of an error.
	EXPECT_EQ(FColor::FromHex(TEXT("nothex")), FColor(0, 0, 0, 0));
	EXPECT_EQ(FColor::Orange, FColor(243, 156, 18));
	EXPECT_EQ(FColor::Yellow, FColor(255, 255, 0));
	for (const FColor& Named : {FColor::White, FColor::Black, FColor::Red, FColor::Cyan, FColor(17, 128, 240)})
	{
		// A round trip to linear and back with sRGB conversion must return the same bytes.
		EXPECT_EQ(FLinearColor(Named).ToFColor(true), Named);
	}
	// 128 goes through the sRGB curve rather than 128/255, giving about 0.216.
	EXPECT_NEAR(FLinearColor(FColor(128, 128, 128)).R, 0.2158605f, 1e-5f);
}

// One table row: a timecode, a rate and the frame number ToFrameNumber must return; Name labels
// failures.
struct FTimecodeCase
{
	const char* Name;
	FTimecode Timecode;
	FFrameRate Rate;
	int32 ExpectedFrame;
};

TEST(CoreTimecode, ToFrameNumberCarriesAndDropsFrames)
{
	// Worked rows: one hour at 25 is 3600 × 25 = 90000, and 1 s + 30 frames at 30 is 60.
	// Drop-frame at 29.97 skips two numbers per minute except every tenth minute, so one minute is
	// 1800 − 2 = 1798, ten minutes 18000 − 18 = 17982, and one hour 108000 − 108 = 107892. At
	// 59.94, one minute is 3600 − 4 = 3596.
	const FFrameRate Rate2997(30000, 1001);
	// More rows: 23.976 counts 24 frames per second and 0.5 fps counts 1, so 1:02 plus 3 frames is
	// 62 + 3 = 65. 61 minutes at 25 is 91500. A zero, negative or zero-denominator rate gives 0,
	// and −1 s gives −25.
	const FTimecodeCase Cases[] = {
		{"one hour at 25", FTimecode(1, 0, 0, 0, false), FFrameRate(25, 1), 90000},
		{"frames carry into seconds", FTimecode(0, 0, 1, 30, false), FFrameRate(30, 1), 60},
		{"one minute drop frame", FTimecode(0, 1, 0, 0, true), Rate2997, 1798},
		{"ten minutes drop frame", FTimecode(0, 10, 0, 0, true), Rate2997, 17982},
		{"one hour drop frame", FTimecode(1, 0, 0, 0, true), Rate2997, 107892},
		{"fractional rate rounds up", FTimecode(0, 0, 1, 0, false), FFrameRate(24000, 1001), 24},
		{"minutes carry into hours", FTimecode(0, 61, 0, 0, false), FFrameRate(25, 1), 91500},
		{"59.94 drops four", FTimecode(0, 1, 0, 0, true), FFrameRate(60000, 1001), 3596},
		{"half a frame per second rounds up to one", FTimecode(0, 1, 2, 3, false), FFrameRate(1, 2), 65},
		{"negative rate", FTimecode(1, 2, 3, 4, false), FFrameRate(uint32(-25), 1), 0},
		{"invalid rate", FTimecode(1, 2, 3, 4, false), FFrameRate(25, 0), 0},
		{"zero rate", FTimecode(1, 2, 3, 4, false), FFrameRate(0, 1), 0},
		{"negative fields", FTimecode(0, 0, -1, 0, false), FFrameRate(25, 1), -25},
		// Absurd fields wrap in 32 bits instead of being undefined: 2147483647 * 3600 * 25 mod 2^32.
		{"overflowing hours wrap", FTimecode(INT32_MAX, 0, 0, 0, false), FFrameRate(25, 1), int32(uint32(uint64(2147483647) * 90000u))},
	};
	for (const FTimecodeCase& Case : Cases)
	{
		EXPECT_EQ(Case.Timecode.ToFrameNumber(Case.Rate).Value, Case.ExpectedFrame) << Case.Name;
	}
}

TEST(CoreTimecode, FromFrameNumberInvertsToFrameNumber)
{
	const FFrameRate Rates[] = {FFrameRate(24, 1), FFrameRate(25, 1), FFrameRate(30000, 1001), FFrameRate(60000, 1001)};
	for (const FFrameRate& Rate : Rates)
	{
		// Drop-frame numbering is used wherever the rate supports it.
		const bool bDropFrame = FTimecode::IsDropFormatTimecodeSupported(Rate);
		// Stepping by 37 up to 200000 crosses many minute boundaries, covering the skipped numbers
		// at each rate.
		for (int32 Frame = 0; Frame < 200000; Frame += 37)
		{
			const FTimecode Timecode = FTimecode::FromFrameNumber(FFrameNumber(Frame), Rate, bDropFrame);
			ASSERT_EQ(Timecode.ToFrameNumber(Rate).Value, Frame) << TCHAR_TO_UTF8(*Timecode.ToString()) << " at " << Rate.Numerator;
			if (bDropFrame)
			{
				// Drop-frame numbering skips frames 0 and 1 (0-3 at 59.94) of every minute but each tenth.
				ASSERT_FALSE(Timecode.Seconds == 0 && Timecode.Frames < (Rate.Numerator > 30000 ? 4 : 2) && Timecode.Minutes % 10 != 0);
			}
		}
	}
	EXPECT_TRUE(FTimecode(1, 2, 3, 4, false).ToString().Equals(TEXT("01:02:03:04")));
	// Drop-frame timecodes separate the frames with a semicolon.
	EXPECT_TRUE(FTimecode(1, 2, 3, 4, true).ToString().Equals(TEXT("01:02:03;04")));
	// A negative time prints with a leading minus.
	EXPECT_TRUE(FTimecode(0, 0, -1, 0, false).ToString().Equals(TEXT("-00:00:01:00")));
}

TEST(CoreFrameTime, RatesAndQualifiedTimes)
{
	const FFrameRate Rate2997(30000, 1001);
	EXPECT_EQ(Rate2997.Numerator, 30000);
	EXPECT_EQ(Rate2997.Denominator, 1001);
	EXPECT_TRUE(Rate2997.IsValid());
	EXPECT_FALSE(FFrameRate(25, 0).IsValid());
	EXPECT_DOUBLE_EQ(Rate2997.AsDecimal(), 30000.0 / 1001.0);
	EXPECT_DOUBLE_EQ(Rate2997.AsInterval(), 1001.0 / 30000.0);
	// The default frame rate is 60/1, and rates compare by value, so 50/2 equals 25/1.
	EXPECT_EQ(FFrameRate(), FFrameRate(60, 1));
	EXPECT_EQ(FFrameRate(50, 2), FFrameRate(25, 1));

	const FQualifiedFrameTime Time(FFrameTime(FFrameNumber(1798), 0.0f), Rate2997);
	EXPECT_DOUBLE_EQ(Time.AsSeconds(), 1798.0 * 1001.0 / 30000.0);
	const FQualifiedFrameTime WithSubFrame(FFrameTime(FFrameNumber(10), 0.5f), FFrameRate(25, 1));
	// 10.5 frames at 25 fps is 10.5 / 25 = 0.42 s.
	EXPECT_DOUBLE_EQ(WithSubFrame.AsSeconds(), 0.42);
	EXPECT_EQ(WithSubFrame.Time.GetFrame().Value, 10);
	EXPECT_FLOAT_EQ(WithSubFrame.Time.GetSubFrame(), 0.5f);
	// At 50 fps the same time is 21 frames.
	EXPECT_EQ(WithSubFrame.ConvertTo(FFrameRate(50, 1)).GetFrame().Value, 21);
	// Built from a timecode, the time is that timecode's frame number, 1798 as in the drop-frame
	// table.
	EXPECT_EQ(FQualifiedFrameTime(FTimecode(0, 1, 0, 0, true), Rate2997).Time.GetFrame().Value, 1798);
	EXPECT_EQ(FQualifiedFrameTime().AsSeconds(), 0.0);

	const FFrameTime FromDecimal = FFrameTime::FromDecimal(-1.25);
	// FromDecimal floors toward minus infinity: −1.25 becomes frame −2 plus a sub-frame of 0.75.
	EXPECT_EQ(FromDecimal.GetFrame().Value, -2);
	EXPECT_FLOAT_EQ(FromDecimal.GetSubFrame(), 0.75f);
	// 1.99 s × 25 = 49.75, floored to 49.
	EXPECT_EQ(FFrameRate(25, 1).AsFrameNumber(1.99).Value, 49);
}

struct FRoundingCase
{
	double Value;
	double HalfFromZero;
	int64 RoundToInt;
	int64 Floor;
	int64 Ceil;
	int64 Trunc;
};

TEST(CoreMath, RoundingRules)
{
	// RoundHalfFromZero takes −2.5 to −3 while RoundToInt takes it to −2, so RoundToInt rounds
	// halves upward. Values beyond int64 saturate to INT64_MAX or INT64_MIN.
	const FRoundingCase Cases[] = {
		{2.5, 3.0, 3, 2, 3, 2},
		{-2.5, -3.0, -2, -3, -2, -2},
		{29.97, 30.0, 30, 29, 30, 29},
		{-0.4, -0.0, 0, -1, 0, 0},
		{1e30, 1e30, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX},
		{-1e30, -1e30, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN},
	};
	for (const FRoundingCase& Case : Cases)
	{
		EXPECT_EQ(FMath::RoundHalfFromZero(Case.Value), Case.HalfFromZero) << Case.Value;
		EXPECT_EQ(FMath::RoundToInt(Case.Value), Case.RoundToInt) << Case.Value;
		EXPECT_EQ(FMath::FloorToInt(Case.Value), Case.Floor) << Case.Value;
		EXPECT_EQ(FMath::CeilToInt(Case.Value), Case.Ceil) << Case.Value;
		EXPECT_EQ(FMath::TruncToInt(Case.Value), Case.Trunc) << Case.Value;
	}
	EXPECT_EQ(FMath::TruncToInt(29.97f), 29);
	// NaN truncates to 0 and 3e9 floors to INT32_MAX: float conversions saturate rather than
	// overflow.
	EXPECT_EQ(FMath::TruncToInt(std::numeric_limits<float>::quiet_NaN()), 0);
	EXPECT_EQ(FMath::FloorToInt(3e9f), INT32_MAX);
	// 29.97 rounds to 30, so the product is exactly 30000.
	EXPECT_EQ(FMath::RoundHalfFromZero(29.97f) * 1000.0f, 30000.0f);
	EXPECT_EQ(FMath::Clamp(5, 0, 3), 3);
	EXPECT_EQ(FMath::Max(2, 7), 7);
	EXPECT_EQ(FMath::Sign(-3.0), -1.0);
	EXPECT_DOUBLE_EQ(FMath::Fmod(7.5, 2.0), 1.5);
	// Fmod by zero gives 0 rather than NaN.
	EXPECT_EQ(FMath::Fmod(1.0, 0.0), 0.0);
	EXPECT_TRUE(FMath::IsNearlyEqual(0.1 + 0.2, 0.3));
	EXPECT_TRUE(FMath::IsNearlyZero(1e-9));
	EXPECT_FALSE(FMath::IsFinite(std::numeric_limits<double>::infinity()));
}

TEST(CoreMath, RotatorQuaternionRoundTrip)
{
	const FRotator Rotators[] = {FRotator(10, 20, 30), FRotator(-45, 170, -90), FRotator(89, -120, 15), FRotator(0, 0, 0)};
	for (const FRotator& Rotator : Rotators)
	{
		const FQuat Quat = Rotator.Quaternion();
		// A quaternion made from a rotator must have unit length, and converting it back must
		// return the same angles within 1e-6.
		EXPECT_NEAR(Quat.Size(), 1.0, 1e-9);
		EXPECT_TRUE(Quat.Rotator().Equals(Rotator, 1e-6)) << TCHAR_TO_UTF8(*Quat.Rotator().ToString()) << " vs " << TCHAR_TO_UTF8(*Rotator.ToString());
	}
	// Yaw 90 turns X into Y.
	const FVector Turned = FRotator(0, 90, 0).RotateVector(FVector(1, 0, 0));
	EXPECT_TRUE(Turned.Equals(FVector(0, 1, 0), 1e-9));
	// Pitch at the pole.
	EXPECT_NEAR(FRotator(90, 0, 0).Quaternion().Rotator().Pitch, 90.0, 1e-9);
	EXPECT_TRUE(FQuat::Identity.Rotator().IsNearlyZero());
	// Multiplying by the identity leaves the quaternion unchanged.
	EXPECT_TRUE((FQuat::Identity * FQuat(FVector(0, 0, 1), UE_PI / 2)).Equals(FQuat(FVector(0, 0, 1), UE_PI / 2)));
}

TEST(CoreMath, TransformsKeepTheirPartsAndCompose)
{
	const FQuat Unnormalised(0, 0, 2, 0);
	FTransform Transform(Unnormalised, FVector(1, 2, 3));
	EXPECT_EQ(Transform.GetRotation(), Unnormalised); // kept as given
	EXPECT_EQ(Transform.GetLocation(), FVector(1, 2, 3));
	// Scale defaults to one when it is not given.
	EXPECT_EQ(Transform.GetScale3D(), FVector::OneVector);
	EXPECT_TRUE(FTransform::Identity.GetRotation().Equals(FQuat::Identity));

	const FTransform Move(FVector(10, 0, 0));
	const FTransform Turn(FRotator(0, 90, 0), FVector::ZeroVector, FVector(2, 2, 2));
	const FVector Point(1, 0, 0);
	// Move * Turn applies Move first and then Turn, matching the nested calls.
	EXPECT_TRUE((Move * Turn).TransformPosition(Point).Equals(Turn.TransformPosition(Move.TransformPosition(Point)), 1e-9));
	// Both InverseTransformPosition and Inverse undo the turn with scale 2.
	EXPECT_TRUE(Turn.InverseTransformPosition(Turn.TransformPosition(Point)).Equals(Point, 1e-9));
	EXPECT_TRUE(Turn.Inverse().TransformPosition(Turn.TransformPosition(Point)).Equals(Point, 1e-9));

	// ^ is the cross product and | the dot product: 4 + 10 + 18 = 32.
	EXPECT_EQ(FVector(1, 0, 0) ^ FVector(0, 1, 0), FVector(0, 0, 1));
	EXPECT_EQ(FVector(1, 2, 3) | FVector(4, 5, 6), 32.0);
	EXPECT_TRUE(FVector(3, 4, 0).GetSafeNormal().Equals(FVector(0.6, 0.8, 0)));
	// GetSafeNormal of the zero vector returns zero instead of dividing by zero.
	EXPECT_EQ(FVector::ZeroVector.GetSafeNormal(), FVector::ZeroVector);
	EXPECT_EQ(FVector2D::UnitVector, FVector2D(1, 1));
	// ToString prints three decimals per component.
	EXPECT_TRUE(FVector(1, 2, 3).ToString().Equals(TEXT("X=1.000 Y=2.000 Z=3.000")));
}

TEST(CoreAssertion, FailedCheckReportsWhereAndWhyThenAborts)
{
	// The death message must carry the file and line, the failed expression and the formatted
	// message; the regex escapes the + in the expression.
	EXPECT_DEATH(checkf(1 + 1 == 3, TEXT("sum was %d for %s"), 2, TEXT("camera")),
		"MiscTypesTests.cpp:[0-9]+: Assertion failed: 1 \\+ 1 == 3.*sum was 2 for camera");
	EXPECT_DEATH(check(false), "Assertion failed: false");
	int32 Evaluations = 0;
	// verify must evaluate its expression exactly once.
	verify(++Evaluations == 1);
	EXPECT_EQ(Evaluations, 1);
}

TEST(CoreAssertion, EnsureYieldsFalseAndReportsOncePerSite)
{
	// stderr is captured so the ensure reports can be searched afterwards.
	testing::internal::CaptureStderr();
	int32 Failures = 0;
	for (int32 Attempt = 0; Attempt < 3; ++Attempt)
	{
		// ensureMsgf returns the condition's value, false on each attempt here, but reports only
		// the first failure at this site: "attempt 0" appears and "attempt 1" does not.
		if (!ensureMsgf(Attempt < 0, TEXT("attempt %d"), Attempt))
		{
			++Failures;
		}
	}
	// An ensure that passes returns true and prints nothing.
	EXPECT_TRUE(ensure(Failures == 3));
	const std::string Output = testing::internal::GetCapturedStderr();
	EXPECT_EQ(Failures, 3);
	EXPECT_NE(Output.find("Ensure condition failed: Attempt < 0"), std::string::npos);
	EXPECT_NE(Output.find("attempt 0"), std::string::npos);
	EXPECT_EQ(Output.find("attempt 1"), std::string::npos);
}
