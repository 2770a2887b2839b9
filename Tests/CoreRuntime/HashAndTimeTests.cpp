/*
 * Checks the engine's MD5, date and timespan types against fixed expected values. The MD5 tests
 * run the RFC 1321 cases whole, byte by byte and through HashAnsiString, and compare lowercase hex
 * digests. The date tests go from calendar fields to ticks and back, then check formatting,
 * arithmetic, Unix timestamps and the local clock. The timespan test checks tick conversions and
 * text. Engine strings are narrowed with ToStd from the shared helpers before they are compared.
 */
#include "CoreMinimal.h"
#include "Misc/DateTime.h"
#include "Misc/SecureHash.h"
#include "Misc/Timespan.h"

#include "CoreRuntimeTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace CoreRuntimeTests;

namespace
{
	struct FMd5Case
	{
		const char* Message;
		const char* Digest;
	};

	// The test suite of RFC 1321, appendix A.5.
	const FMd5Case Rfc1321Cases[] = {
		{"", "d41d8cd98f00b204e9800998ecf8427e"},
		{"a", "0cc175b9c0f1b6a831c399e269772661"},
		{"abc", "900150983cd24fb0d6963f7d28e17f72"},
		{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
		{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
		{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
		{"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
	};

	// Each byte gives two lowercase digits, high nibble first, so 0xd4 becomes "d4" and the 16
	// bytes become the 32-character form the cases use.
	std::string HexOf(const uint8 (&Digest)[16])
	{
		static constexpr char HexDigits[] = "0123456789abcdef";
		std::string Hex;
		for (uint8 Byte : Digest)
		{
			Hex.push_back(HexDigits[Byte >> 4]);
			Hex.push_back(HexDigits[Byte & 0x0F]);
		}
		return Hex;
	}

	// Copies each byte into its own UTF-16 unit, which keeps ASCII text as it is; HashAnsiString
	// takes this wide form.
	FString Widen(const char* Ascii)
	{
		std::u16string Wide(Ascii, Ascii + std::strlen(Ascii));
		return FString(Wide.c_str());
	}
}

TEST(CoreRuntimeMD5, Rfc1321TestSuite)
{
	for (const FMd5Case& Case : Rfc1321Cases)
	{
		SCOPED_TRACE(Case.Message);
		const uint8* Bytes = reinterpret_cast<const uint8*>(Case.Message);
		const uint64 Length = std::strlen(Case.Message);

		FMD5 Whole;
		Whole.Update(Bytes, Length);
		uint8 Digest[16];
		Whole.Final(Digest);
		EXPECT_EQ(HexOf(Digest), Case.Digest);

		// Fed one byte at a time, split across Update calls, the digest is the same.
		FMD5 Pieces;
		for (uint64 Index = 0; Index < Length; ++Index)
		{
			Pieces.Update(Bytes + Index, 1);
		}
		Pieces.Final(Digest);
		EXPECT_EQ(HexOf(Digest), Case.Digest);

		// HashAnsiString returns the hex digest as text, checked against the same lowercase
		// string.
		EXPECT_EQ(ToStd(FMD5::HashAnsiString(*Widen(Case.Message))), Case.Digest);
	}
}

TEST(CoreRuntimeMD5, FinalStartsANewMessageAndCopiesCarryState)
{
	FMD5 Md5;
	Md5.Update(reinterpret_cast<const uint8*>("ab"), 2);
	// The copy carries the state after "ab", so adding "c" gives the digest of "abc".
	FMD5 Copy(Md5);
	Copy.Update(reinterpret_cast<const uint8*>("c"), 1);
	uint8 Digest[16];
	Copy.Final(Digest);
	EXPECT_EQ(HexOf(Digest), "900150983cd24fb0d6963f7d28e17f72");

	// After Final the object holds an empty message, so a second Final yields the digest of the
	// empty string.
	Md5.Final(Digest);
	Md5.Final(Digest);
	EXPECT_EQ(HexOf(Digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(CoreRuntimeMD5, HashAnsiStringTurnsNonAnsiCharactersIntoQuestionMarks)
{
	// The test expects the accented character to become '?' before hashing, so both strings give
	// the same digest.
	EXPECT_EQ(FMD5::HashAnsiString(TEXT("pass\u00e9")), FMD5::HashAnsiString(TEXT("pass?")));
	EXPECT_EQ(ToStd(FMD5::HashAnsiString(TEXT("?"))), "d1457b72c3fb323a2671125aef3eab5d");
}

TEST(CoreRuntimeDateTime, KnownDatesHaveTheirTicksAndFields)
{
	struct FCase
	{
		int32 Year, Month, Day, Hour, Minute, Second, Millisecond;
		int64 Ticks;
		const char* Iso8601;
		EDayOfWeek DayOfWeek;
		int32 DayOfYear;
	};
	// Ticks as counted since 0001-01-01 by every calendar with this origin (the Unix epoch is 621355968000000000).
	const FCase Cases[] = {
		{1, 1, 1, 0, 0, 0, 0, 0, "0001-01-01T00:00:00.000Z", EDayOfWeek::Monday, 1},
		{1970, 1, 1, 0, 0, 0, 0, 621355968000000000, "1970-01-01T00:00:00.000Z", EDayOfWeek::Thursday, 1},
		{2000, 1, 1, 0, 0, 0, 0, 630822816000000000, "2000-01-01T00:00:00.000Z", EDayOfWeek::Saturday, 1},
		{2024, 2, 29, 13, 45, 7, 89, 638448111070890000, "2024-02-29T13:45:07.089Z", EDayOfWeek::Thursday, 60},
		{2023, 12, 31, 23, 59, 59, 999, 638396639999990000, "2023-12-31T23:59:59.999Z", EDayOfWeek::Sunday, 365},
		{9999, 12, 31, 23, 59, 59, 999, 3155378975999990000, "9999-12-31T23:59:59.999Z", EDayOfWeek::Friday, 365},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Iso8601);
		// For 2024-02-29 13:45:07.089 the ticks are 621355968000000000 + 1709214307 s × 10^7 + 89
		// ms × 10^4 = 638448111070890000, and the day of year is 31 + 29 = 60.
		const FDateTime Date(Case.Year, Case.Month, Case.Day, Case.Hour, Case.Minute, Case.Second, Case.Millisecond);
		EXPECT_EQ(Date.GetTicks(), Case.Ticks);
		EXPECT_EQ(ToStd(Date.ToIso8601()), Case.Iso8601);

		const FDateTime FromTicks(Case.Ticks);
		EXPECT_EQ(FromTicks.GetYear(), Case.Year);
		EXPECT_EQ(FromTicks.GetMonth(), Case.Month);
		EXPECT_EQ(FromTicks.GetDay(), Case.Day);
		EXPECT_EQ(FromTicks.GetHour(), Case.Hour);
		EXPECT_EQ(FromTicks.GetMinute(), Case.Minute);
		EXPECT_EQ(FromTicks.GetSecond(), Case.Second);
		EXPECT_EQ(FromTicks.GetMillisecond(), Case.Millisecond);
		EXPECT_EQ(FromTicks.GetDayOfWeek(), Case.DayOfWeek);
		EXPECT_EQ(FromTicks.GetDayOfYear(), Case.DayOfYear);
		EXPECT_TRUE(FDateTime::Validate(Case.Year, Case.Month, Case.Day, Case.Hour, Case.Minute, Case.Second, Case.Millisecond));
	}
}

TEST(CoreRuntimeDateTime, FormattingArithmeticAndClock)
{
	const FDateTime Date(2024, 2, 29, 13, 45, 7, 89);
	EXPECT_EQ(ToStd(Date.ToString()), "2024.02.29-13.45.07");
	// Going by the expected text, %y is the two-digit year, %D the day of year padded to three
	// digits, %h the 12-hour hour, %a am or pm, and %% a percent sign.
	EXPECT_EQ(ToStd(Date.ToString(TEXT("%y/%D %h%a %%"))), "24/060 01pm %");
	EXPECT_EQ(Date.GetTimeOfDay(), FTimespan(0, 13, 45, 7, 89000000));
	EXPECT_EQ(Date.GetDate(), FDateTime(2024, 2, 29));
	// Eleven hours after 13:45 crosses midnight at the end of the leap day into March 1.
	EXPECT_EQ(Date + FTimespan(11, 0, 0), FDateTime(2024, 3, 1, 0, 45, 7, 89));
	EXPECT_EQ(FDateTime(2024, 3, 1) - FDateTime(2024, 2, 28), FTimespan(2, 0, 0, 0));
	EXPECT_LT(FDateTime(2024, 2, 28), Date);

	EXPECT_EQ(FDateTime::FromUnixTimestamp(0), FDateTime(1970, 1, 1));
	EXPECT_EQ(Date.ToUnixTimestamp(), 1709214307);
	// Half a second before the epoch is expected as -1, not 0, so the conversion rounds toward
	// earlier time.
	EXPECT_EQ(FDateTime(1969, 12, 31, 23, 59, 59, 500).ToUnixTimestamp(), -1);

	EXPECT_FALSE(FDateTime::Validate(2023, 2, 29, 0, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(2024, 13, 1, 0, 0, 0, 0));
	EXPECT_TRUE(FDateTime::IsLeapYear(2000));
	EXPECT_FALSE(FDateTime::IsLeapYear(1900));

	// Local time differs from UTC by a zone offset: at most 14 hours, in whole quarter hours.
	const FDateTime Utc = FDateTime::UtcNow();
	const FDateTime Local = FDateTime::Now();
	const FTimespan Offset = Local - Utc;
	EXPECT_LE(std::abs(Offset.GetTotalHours()), 14.1);
	const double QuarterHours = Offset.GetTotalMinutes() / 15.0;
	// Rounds the quarter-hour count to the nearest whole number, with halves going away from zero;
	// the 0.01 tolerance allows 0.15 minutes, or 9 seconds, between the two clock reads.
	EXPECT_NEAR(QuarterHours, double(int64(QuarterHours + (QuarterHours >= 0 ? 0.5 : -0.5))), 0.01);
	EXPECT_GT(Utc.GetYear(), 2020);
}

TEST(CoreRuntimeTimespan, ConstructionConversionAndText)
{
	// A tick is 100 ns, so 0.1 s gives 10^6 ticks and 1.5 ms gives 15000.
	EXPECT_EQ(FTimespan::FromSeconds(0.1).GetTicks(), 1000000);
	EXPECT_EQ(FTimespan::FromMilliseconds(1.5).GetTicks(), 15000);
	EXPECT_EQ(FTimespan(1, 2, 3).GetTotalSeconds(), 3723.0);
	EXPECT_EQ(FTimespan(0, 0, 2).GetTotalMilliseconds(), 2000.0);
	EXPECT_EQ(FTimespan::Zero().GetTicks(), 0);
	EXPECT_EQ(FTimespan(1, 0, 0) + FTimespan(0, 30, 0), FTimespan::FromMinutes(90));
	EXPECT_EQ(-FTimespan(0, 0, 1), FTimespan(-ETimespan::TicksPerSecond));
	EXPECT_EQ(FTimespan(0, 0, 1) * 2.5, FTimespan::FromSeconds(2.5));
	EXPECT_EQ(ETimespan::TicksPerSecond, 10000000);

	struct FCase
	{
		FTimespan Span;
		const char* Text;
	};
	// In every case the expected text carries a sign and milliseconds, and it carries a day count
	// only when the span reaches one day.
	const FCase Cases[] = {
		{FTimespan(1, 2, 3), "+01:02:03.000"},
		{-FTimespan::FromSeconds(1.5), "-00:00:01.500"},
		{FTimespan(1, 0, 0, 0), "+1.00:00:00.000"},
		{FTimespan::Zero(), "+00:00:00.000"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(ToStd(Case.Span.ToString()), Case.Text);
	}
}
