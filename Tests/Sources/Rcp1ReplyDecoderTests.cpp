// Copyright Vantrel. All Rights Reserved.

// RCP1 on bytes alone: lines cut out of the byte stream by the framer, then fields, ids and conversions.

#include "LogCapture.h"
#include "Rcp1LineFramer.h"
#include "Rcp1Protocol.h"
#include "Rcp1ReplyDecoder.h"
#include "SourceTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace SourceTest;

namespace
{
	// What the source starts the name with for every packet that holds a whole line.
	const FString SubjectName = TEXT("RED@127.0.0.1:1111");

	// Feeds reads as the RCP1 source does: each line is applied as it completes; a read that completed
	// at least one line is pushed, its name starting from the subject name.
	struct FDecodedReplies
	{
		FRcp1LineFramer Framer;
		FCameraData CameraData;
		FString TimecodeText = TEXT("0:0:0:0");
		FString NameText;
		int32 Pushes = 0;

		void Read(const std::string& Bytes)
		{
			bool bAnyLine = false;
			FString Name = SubjectName;
			Framer.Feed(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()), [&](const FString& Line)
			{
				bAnyLine = true;
				Rcp1ReplyDecoder::ApplyReplyLine(Line, CameraData, TimecodeText, Name);
			});
			if (bAnyLine)
			{
				NameText = Name;
				++Pushes;
			}
		}
	};

	// The lines one read completes.
	std::vector<std::string> FeedLines(FRcp1LineFramer& Framer, const std::string& Bytes)
	{
		std::vector<std::string> Lines;
		Framer.Feed(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()),
			[&](const FString& Line) { Lines.push_back(Narrow(Line)); });
		return Lines;
	}

	// Values in single precision, as the camera's integer units scale: SHANGLE 180000 is 180.00002, not 180.
	struct FExpected
	{
		float Iso = 0.0f;
		float ColorTemperature = 0.0f;
		float FocusNear = 0.0f;
		float FocusFar = 0.0f;
		float ShutterSpeed = 0.0f;
		float Genlock = 0.0f;
		float Tint = 0.0f;
		float Record = 0.0f;
		float Aperture = 0.0f;
		float Zoom = 0.0f;
		const char* Timecode = "0:0:0:0";
		// Null: no packet held a whole line, so nothing set the name.
		const char* Name = nullptr;
		int32 Pushes = 1;
	};

	struct FReplyCase
	{
		const char* Name;
		// One AppendBytes call each, in order.
		std::vector<std::string> Reads;
		FExpected Expected;
	};

	const FReplyCase ReplyCases[] = {
		{"IdMatchedWithoutCase", {"#$EXT:G:iso:800\n"}, {.Iso = 800.0f, .Name = "EXT"}},
		{"IntegersStoredAsFloat", {"#$EXT:G:COLTMP:5600\n#$EXT:G:GENLOC:1\n#$EXT:G:RECORD:2\n"},
			{.ColorTemperature = 5600.0f, .Genlock = 1.0f, .Record = 2.0f, .Name = "EXT"}},
		{"ShutterAngleInThousandths", {"#$EXT:G:SHANGLE:180000\n"}, {.ShutterSpeed = 180.00002f, .Name = "EXT"}},
		{"TintInThousandths", {"#$EXT:G:TINT:1000\n"}, {.Tint = 1.0f, .Name = "EXT"}},
		{"ApertureInTenths", {"#$EXT:G:APRTR:56\n"}, {.Aperture = 5.5999999f, .Name = "EXT"}},
		{"FocalLengthInHundredths", {"#$EXT:G:FLENGTH:5000\n"}, {.Zoom = 50.0f, .Name = "EXT"}},
		{"FocusFarIsNearAndNearIsFar", {"#$EXT:G:FOCUSF:1000\n#$EXT:G:FOCUSN:3000\n"},
			{.FocusNear = 1000.0f, .FocusFar = 3000.0f, .Name = "EXT"}},
		{"PackedTimecode", {"#$EXT:G:POSTTC:16909060\n"}, {.Timecode = "01:02:03:04", .Name = "EXT"}},
		// 0x1_01020304: the bits above the low four bytes carry nothing.
		{"PackedTimecodeHighBitsIgnored", {"#$EXT:G:POSTTC:4311876356\n"}, {.Timecode = "01:02:03:04", .Name = "EXT"}},
		{"ThreeFieldsSetOnlyTheName", {"#$EXT:G:ISO\n"}, {.Name = "EXT"}},
		{"KnownIdWithoutValueKeepsTheValue", {"#$EXT:G:ISO:800\n", "#$EXT:G:ISO\n"}, {.Iso = 800.0f, .Name = "EXT", .Pushes = 2}},
		{"TwoFieldsIgnored", {"ISO:800\n"}, {.Name = "RED@127.0.0.1:1111"}},
		{"OnlyLineFeedsKeepTheSubjectName", {"\n\n"}, {.Name = "RED@127.0.0.1:1111"}},
		{"HeaderNotTested", {"X:Y:ISO:400\n"}, {.Iso = 400.0f, .Name = "X"}},
		{"HeaderPrefixRemovedWithoutCase", {"#$cam:G:ISO:400\n"}, {.Iso = 400.0f, .Name = "cam"}},
		{"NameFromTheLastLine", {"#$A:G:ISO:400\n#$B:G:TINT:2000\n"}, {.Iso = 400.0f, .Tint = 2.0f, .Name = "B"}},
		{"UnknownIdChangesNoValue", {"#$EXT:G:WHITEBAL:5\n"}, {.Name = "EXT"}},
		{"ValueWithoutNumberGivesZero", {"#$EXT:G:ISO:800\n", "#$EXT:G:ISO:auto\n"}, {.Name = "EXT", .Pushes = 2}},
		{"IntegerReadsDigitsAsFarAsTheyGo", {"#$EXT:G:ISO: -12x5\n"}, {.Iso = -12.0f, .Name = "EXT"}},
		{"CarriageReturnLineFeed", {"#$EXT:G:ISO:800\r\n#$EXT:G:TINT:500\r\n"}, {.Iso = 800.0f, .Tint = 0.5f, .Name = "EXT"}},
		{"ZeroBytePaddingIgnored", {std::string("#$EXT:G:IS\0\0O:800\n\0\0\0", 21)}, {.Iso = 800.0f, .Name = "EXT"}},
		{"NoLineFeedPushesNothing", {"#$EXT:G:ISO:800"}, {.Pushes = 0}},
		{"SplitLineCompletedByTheNextRead", {"#$EXT:G:ISO:8", "00\n"}, {.Iso = 800.0f, .Name = "EXT"}},
		{"SplitAfterACompleteLine", {"#$EXT:G:TINT:1000\n#$EXT:G:ISO:8", "00\n"},
			{.Iso = 800.0f, .Tint = 1.0f, .Name = "EXT", .Pushes = 2}},
		{"LineFeedAfterCarriageReturnInTheNextRead", {"#$EXT:G:ISO:800\r", "\n"}, {.Iso = 800.0f, .Name = "EXT"}},
	};
}

TEST(Rcp1ReplyDecoder, RepliesDecode)
{
	for (const FReplyCase& Case : ReplyCases)
	{
		SCOPED_TRACE(Case.Name);
		FDecodedReplies Replies;
		for (const std::string& Read : Case.Reads)
		{
			Replies.Read(Read);
		}

		const FExpected& Expected = Case.Expected;
		EXPECT_EQ(Replies.CameraData.iso, Expected.Iso);
		EXPECT_EQ(Replies.CameraData.colorTemperature, Expected.ColorTemperature);
		EXPECT_EQ(Replies.CameraData.focusNear, Expected.FocusNear);
		EXPECT_EQ(Replies.CameraData.focusFar, Expected.FocusFar);
		EXPECT_EQ(Replies.CameraData.shutterSpeed, Expected.ShutterSpeed);
		EXPECT_EQ(Replies.CameraData.genlockStatus, Expected.Genlock);
		EXPECT_EQ(Replies.CameraData.tint, Expected.Tint);
		EXPECT_EQ(Replies.CameraData.recordStatus, Expected.Record);
		EXPECT_EQ(Replies.CameraData.aperture, Expected.Aperture);
		EXPECT_EQ(Replies.CameraData.zoom, Expected.Zoom);
		EXPECT_EQ(Narrow(Replies.TimecodeText), Expected.Timecode);
		EXPECT_EQ(Narrow(Replies.NameText), Expected.Name != nullptr ? Expected.Name : "");
		EXPECT_EQ(Replies.Pushes, Expected.Pushes);
	}
}

TEST(Rcp1LineFramer, RunawayLineIsDroppedAndLogged)
{
	FTestLog Log;
	FRcp1LineFramer Framer;

	// A line of exactly the limit still waits for its line feed.
	const std::string AtLimit(Rcp1Protocol::MaxPendingLineLength, 'A');
	EXPECT_TRUE(FeedLines(Framer, AtLimit).empty());
	EXPECT_EQ(Log.CountContaining(TEXT("dropped")), 0);
	const std::vector<std::string> Completed = FeedLines(Framer, "\n");
	ASSERT_EQ(Completed.size(), 1u);
	EXPECT_EQ(Completed[0], AtLimit);

	// One character more and it is dropped whole, with the rest of it up to its line feed, even
	// when that rest looks like a reply: it is still the runaway line.
	EXPECT_TRUE(FeedLines(Framer, std::string(Rcp1Protocol::MaxPendingLineLength + 1, 'B')).empty());
	EXPECT_EQ(Log.CountContaining(TEXT("dropped")), 1);
	EXPECT_TRUE(FeedLines(Framer, ":G:ISO:5\n").empty());

	EXPECT_EQ(FeedLines(Framer, "#$EXT:G:ISO:800\n"), std::vector<std::string>({ "#$EXT:G:ISO:800" }));
}

// Regression: a runaway tail after the read's last line feed was kept past the limit and glued to the next line.
TEST(Rcp1LineFramer, RunawayLineAfterALineFeedIsDropped)
{
	FTestLog Log;
	FRcp1LineFramer Framer;

	EXPECT_EQ(FeedLines(Framer, "#$EXT:G:TINT:1000\n" + std::string(Rcp1Protocol::MaxPendingLineLength + 1, 'B')),
		std::vector<std::string>({ "#$EXT:G:TINT:1000" }));
	EXPECT_EQ(Log.CountContaining(TEXT("dropped")), 1);

	// A runaway line ended within one read is dropped as well, reply-like end and all.
	EXPECT_TRUE(FeedLines(Framer, std::string(Rcp1Protocol::MaxPendingLineLength + 10, 'C') + "#$EXT:G:ISO:5\n").empty());
	EXPECT_EQ(FeedLines(Framer, "#$EXT:G:ISO:800\n"), std::vector<std::string>({ "#$EXT:G:ISO:800" }));
}

// Lines come out one at a time, in order, the moment their line feed arrives; padding is no part of them.
TEST(Rcp1LineFramer, LinesComeOutOneAtATime)
{
	FRcp1LineFramer Framer;
	EXPECT_EQ(FeedLines(Framer, std::string("#$A:G:ISO:1\n\n#$B:G:IS\0O:2\n#$C", 29)),
		std::vector<std::string>({ "#$A:G:ISO:1", "", "#$B:G:ISO:2" }));
	EXPECT_EQ(FeedLines(Framer, ":G:ISO:3\n"), std::vector<std::string>({ "#$C:G:ISO:3" }));
}

// Regression: "nan", "inf", "-inf" and "1e999" reached Live Link as values that are not finite.
TEST(Rcp1ReplyDecoder, DecimalsThatAreNotFiniteAreNotStored)
{
	const char* const DecimalIds[] = { "FOCUSF", "FOCUSN", "SHANGLE", "TINT", "APRTR", "FLENGTH" };
	const char* const NotFinite[] = { "nan", "NaN", "-nan", "inf", "-inf", "INF", "infinity", "1e999", "-1e39", "0x1p200" };
	for (const char* Id : DecimalIds)
	{
		for (const char* Text : NotFinite)
		{
			SCOPED_TRACE(::testing::Message() << Id << ":" << Text);
			FCameraData CameraData;
			FString Timecode, Name;
			const FString Good = FString::Printf(TEXT("#$EXT:G:%hs:1000"), Id);
			const FString Bad = FString::Printf(TEXT("#$EXT:G:%hs:%hs"), Id, Text);
			ASSERT_TRUE(Rcp1ReplyDecoder::ApplyReplyLine(Good, CameraData, Timecode, Name));
			const FCameraData Before = CameraData;

			EXPECT_FALSE(Rcp1ReplyDecoder::ApplyReplyLine(Bad, CameraData, Timecode, Name));
			for (const float Value : { CameraData.focusNear, CameraData.focusFar, CameraData.shutterSpeed, CameraData.tint, CameraData.aperture, CameraData.zoom })
			{
				EXPECT_TRUE(FMath::IsFinite(Value));
			}
			EXPECT_EQ(CameraData.focusNear, Before.focusNear);
			EXPECT_EQ(CameraData.focusFar, Before.focusFar);
			EXPECT_EQ(CameraData.shutterSpeed, Before.shutterSpeed);
			EXPECT_EQ(CameraData.tint, Before.tint);
			EXPECT_EQ(CameraData.aperture, Before.aperture);
			EXPECT_EQ(CameraData.zoom, Before.zoom);
			EXPECT_EQ(Narrow(Name), "EXT") << "the line still names the frame";
		}
	}

	// Integers never overflow to anything but a finite value; the largest finite float still goes through.
	FCameraData CameraData;
	FString Timecode, Name;
	EXPECT_TRUE(Rcp1ReplyDecoder::ApplyReplyLine(TEXT("#$EXT:G:ISO:99999999999999999999"), CameraData, Timecode, Name));
	EXPECT_EQ(CameraData.iso, 2147483648.0f);
	EXPECT_TRUE(Rcp1ReplyDecoder::ApplyReplyLine(TEXT("#$EXT:G:FOCUSF:3.4028234e38"), CameraData, Timecode, Name));
	EXPECT_EQ(CameraData.focusNear, std::numeric_limits<float>::max());
}

// A peer that is not an RCP1 camera shows itself by bytes that no text holds before its first line of text.
TEST(Rcp1LineFramer, BytesNoTextHoldsBeforeTheFirstLineAreNotRcp1)
{
	const struct
	{
		const char* Name;
		std::string Stream;
		bool bRcp1;
		std::vector<std::string> Lines;
	} Cases[] = {
		{"an ARRI camera's greeting", std::string("\0\0\0\0\x01\x01\0\x87", 8), false, {}},
		{"an ARRI variable event, whose length byte is a line feed", std::string("\0\0\0\x0A\x01\x01\0\0\0\x04\0\x53", 12), false, {""}},
		{"escape before any text", "\x1B[0m#$EXT:G:ISO:800\n", false, {}},
		{"DEL before any text", "\x7F\n", false, {}},
		{"tabs, vertical tabs, form feeds and carriage returns are text", "\t\v\f\r#$EXT:G:ISO:800\r\n", true, {"\t\v\f\r#$EXT:G:ISO:800\r"}},
		{"a control byte after a line of text is read as a character", "#$EXT:G:ISO:800\n\x01#$EXT:G:ISO:400\n", true, {"#$EXT:G:ISO:800", "\x01#$EXT:G:ISO:400"}},
		{"bytes above 127 are text", "#$EXT:G:ISO:\xB0\n", true, {"#$EXT:G:ISO:\xB0"}},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The same whatever the cuts: whole, and a byte at a time.
		for (const bool bByteAtATime : { false, true })
		{
			FRcp1LineFramer Framer;
			std::vector<std::string> Lines;
			bool bLastResult = true;
			const size_t Step = bByteAtATime ? 1 : std::max<size_t>(Case.Stream.size(), 1);
			for (size_t Offset = 0; Offset < Case.Stream.size(); Offset += Step)
			{
				bLastResult = Framer.Feed(reinterpret_cast<const uint8*>(Case.Stream.data()) + Offset, int32(std::min(Step, Case.Stream.size() - Offset)),
					[&](const FString& Line) { Lines.push_back(std::string(TCHAR_TO_UTF8(*Line))); });
			}
			EXPECT_EQ(Framer.IsRcp1(), Case.bRcp1);
			EXPECT_EQ(bLastResult, Case.bRcp1);
			if (Case.bRcp1)
			{
				EXPECT_EQ(Lines.size(), Case.Lines.size());
			}
			else
			{
				EXPECT_EQ(Lines, Case.Lines);
				// Nothing later comes out, however RCP1 it looks.
				EXPECT_TRUE(FeedLines(Framer, "#$EXT:G:ISO:800\n").empty());
			}
		}
	}
}
