// Copyright Vantrel. All Rights Reserved.

#include "TivarUtilities.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
	struct FBcdCase
	{
		uint32 Packed;
		const char16_t* Expected;
	};

	const FBcdCase BcdCases[] = {
		{ 0x12345678u, u"12:34:56:78" },
		{ 0x00000000u, u"00:00:00:00" },
		{ 0x23595929u, u"23:59:59:29" },
		// Digits above 9 are kept: flag bits some cameras set in the tens digits show through.
		{ 0xFFFFFFFFu, u"165:165:165:165" },
		{ 0x80000000u, u"80:00:00:00" },
	};

	struct FTimecodeCase
	{
		const char16_t* Text;
		float Rate;
		int32 ExpectedNumerator;
		int32 ExpectedDenominator;
		int32 ExpectedFrame;
	};

	const FTimecodeCase TimecodeCases[] = {
		{ u"01:00:00:00", 25.0f, 25, 1, 90000 },
		{ u"00:00:01:30", 30.0f, 30, 1, 60 },                  // frames carry into the seconds
		{ u"00:01:00:00", 29.97f, 30000, 1001, 1798 },         // drop frame: 2 per minute
		{ u"00:10:00:00", 29.97f, 30000, 1001, 17982 },        // but not every tenth minute
		{ u"00:01:00:00", 59.94f, 60000, 1001, 3596 },         // drop frame: 4 per minute above 30 fps
		{ u"00:00:01:00", 23.976f, 24000, 1001, 24 },          // NTSC film: 24 frames to the second
		{ u"00:00:00:23", 23.976f, 24000, 1001, 23 },
		{ u"00:01:00:00", 23.976f, 24000, 1001, 1440 },        // no drop frame at 23.976
		{ u"00:00:01:00", 47.952f, 48000, 1001, 48 },
		{ u"00:00:01:00", 23.98f, 24000, 1001, 24 },           // within 0.01 of 23.976
		{ u"00:00:01:00", 24.0f, 24, 1, 24 },
		{ u"00:00:01:00", 30.5f, 30, 1, 30 },                  // other rates truncate toward zero
		{ u"10::20:30:15", 25.0f, 25, 1, ((10 * 60 + 20) * 60 + 30) * 25 + 15 },  // empty piece dropped
		{ u"1a:00:00:00", 25.0f, 25, 1, 90000 },               // a piece reads up to its first non-digit
		{ u"xx:00:01:00", 25.0f, 25, 1, 25 },                  // a piece without digits reads as 0
		{ u"01:00:00:00", 0.5f, 0, 1, 0 },                     // fps of 0: frame 0
		{ u"01:00:00:00", 0.0f, 0, 1, 0 },
		{ u"01:00:00:00", -25.0f, -25, 1, 0 },
		{ u"01:00:00:00", std::numeric_limits<float>::quiet_NaN(), 0, 1, 0 },
		{ u"01:00:00:00", std::numeric_limits<float>::infinity(), 0, 1, 0 },
		// Beyond a 32-bit frame number the result stops at the largest (or smallest) frame.
		{ u"19885:00:00:00", 30.0f, 30, 1, std::numeric_limits<int32>::max() },
		{ u"2147483647:59:59:29", 2.0e9f, 2000000000, 1, std::numeric_limits<int32>::max() },
		{ u"-19885:00:00:00", 30.0f, 30, 1, std::numeric_limits<int32>::min() },
		{ u"19884:00:00:00", 30.0f, 30, 1, 19884 * 3600 * 30 },
	};
}

TEST(Timecode, BcdToSmpteText)
{
	for (const FBcdCase& Case : BcdCases)
	{
		EXPECT_EQ(TivarUtilities::ConvertBcdToSmpteTimecode(static_cast<int32>(Case.Packed)), FString(Case.Expected)) << std::hex << Case.Packed;
	}
}

TEST(Timecode, TextToFrameTime)
{
	for (const FTimecodeCase& Case : TimecodeCases)
	{
		const FQualifiedFrameTime Time = TivarUtilities::timeFromTimecodeString(FString(Case.Text), Case.Rate);
		SCOPED_TRACE(testing::Message() << FTestLog::Narrow(Case.Text) << " at " << Case.Rate);
		EXPECT_EQ(Time.Rate.Numerator, Case.ExpectedNumerator);
		EXPECT_EQ(Time.Rate.Denominator, Case.ExpectedDenominator);
		EXPECT_EQ(Time.Time.GetFrame().Value, Case.ExpectedFrame);
		EXPECT_EQ(Time.Time.GetSubFrame(), 0.0f);
	}
}

// Regression: 23.976 used to become 23/1, so 00:00:00:23 and 00:00:01:00 gave the same frame.
TEST(Timecode, NtscFilmRateKeepsTimecodesApart)
{
	const FQualifiedFrameTime Last = TivarUtilities::timeFromTimecodeString(TEXT("00:00:00:23"), 23.976f);
	const FQualifiedFrameTime Next = TivarUtilities::timeFromTimecodeString(TEXT("00:00:01:00"), 23.976f);
	EXPECT_EQ(Next.Time.GetFrame().Value, Last.Time.GetFrame().Value + 1);
	EXPECT_NEAR(Next.AsSeconds(), 24.0 * 1001.0 / 24000.0, 1e-9);
}

TEST(Timecode, MalformedTextWarnsThreeLinesAndGivesFrameZero)
{
	for (const char16_t* Text : { u"10:20:30", u"10:20:30;15" })
	{
		FTestLog Log;
		const FQualifiedFrameTime Time = TivarUtilities::timeFromTimecodeString(FString(Text), 25.0f);
		EXPECT_EQ(Time.Time.GetFrame().Value, 0);
		EXPECT_EQ(Time.Rate.Numerator, 25);
		ASSERT_EQ(Log.Lines().Num(), 3);
		for (const FTestLog::FLine& Line : Log.Lines())
		{
			EXPECT_EQ(Line.Category, FName(TEXT("LogTemp")));
			EXPECT_EQ(Line.Verbosity, ELogVerbosity::Warning);
		}
		EXPECT_EQ(Log.Lines()[0].Message, FString(TEXT("TC Packet ")) + Text + TEXT(" \n"));
		EXPECT_EQ(Log.Lines()[1].Message, FString(TEXT("TIVAR|Timecode Malformed")));
		EXPECT_EQ(Log.Lines()[2].Message, FString(TEXT("TIVAR|Got 3")));
	}
}

TEST(Timecode, MalformedTextNeverChoosesDropFrame)
{
	const FQualifiedFrameTime Time = TivarUtilities::timeFromTimecodeString(TEXT("01:02"), 29.97f);
	EXPECT_EQ(Time.Rate.Numerator, 30000);
	EXPECT_EQ(Time.Time.GetFrame().Value, 0);
}
