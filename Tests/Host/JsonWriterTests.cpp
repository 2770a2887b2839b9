// The host's JSON writer: escaping, structure, and numbers that read back exactly.
#include "JsonSyntax.h"
#include "JsonWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace
{
	// Runs AppendQuoted on an empty string, so the result is exactly the quoted form of the input.
	std::string Quoted(std::string_view Utf8)
	{
		std::string Out;
		FHostJsonWriter::AppendQuoted(Out, Utf8);
		return Out;
	}
}

TEST(HostJson, EscapesQuotesBackslashesAndControlCharacters)
{
	struct FCase
	{
		std::string_view Input;
		const char* Expected;
	};
	const FCase Cases[] = {
		{ "plain", R"("plain")" },
		{ "say \"hi\"", R"("say \"hi\"")" },
		{ "C:\\path\\", R"("C:\\path\\")" },
		{ "a\nb\rc\td", R"("a\nb\rc\td")" },
		{ "\b\f", R"("\b\f")" },
		{ std::string_view("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")" },
		// The solidus and DEL need no escape; UTF-8 passes through byte for byte.
		{ "/\x7f", "\"/\x7f\"" },
		{ "f\xC3\xBCr \xE2\x82\xAC", "\"f\xC3\xBCr \xE2\x82\xAC\"" },
	};
	for (const FCase& Case : Cases)
	{
		const std::string Text = Quoted(Case.Input);
		EXPECT_EQ(Text, Case.Expected);
		// Beyond matching the expected text, each result must parse as one JSON string.
		EXPECT_TRUE(FJsonSyntax::IsValid(Text)) << Text;
	}
}

TEST(HostJson, WritesEngineStringsAsUtf8)
{
	FHostJsonWriter Writer;
	// U+00FC, U+20AC and U+1F3A5 (a surrogate pair in UTF-16).
	Writer.String(FString(TEXT("f\u00FCr \u20AC \U0001F3A5 \"x\"")));
	// The surrogate pair for U+1F3A5 becomes one four-byte UTF-8 sequence, not two encoded halves,
	// and the inner quotes gain backslashes.
	EXPECT_EQ(Writer.GetText(), "\"f\xC3\xBCr \xE2\x82\xAC \xF0\x9F\x8E\xA5 \\\"x\\\"\"");
}

TEST(HostJson, PlacesCommasBetweenMembersAndElements)
{
	FHostJsonWriter Writer;
	Writer.BeginObject();
	Writer.Key("a");
	Writer.BeginArray();
	Writer.Int(1);
	// Neither extreme is clipped: 2^64-1 comes out in full. The minimum 64-bit value is written as
	// -9223372036854775807 - 1 because 9223372036854775808 does not fit a long long literal.
	Writer.UInt(18446744073709551615ull);
	Writer.BeginObject();
	Writer.EndObject();
	Writer.BeginArray();
	Writer.EndArray();
	Writer.BeginObject();
	Writer.Key("b");
	Writer.Null();
	Writer.Key("c");
	Writer.Bool(false);
	Writer.EndObject();
	Writer.EndArray();
	Writer.Key(FString(TEXT("d\"")));
	Writer.Int(-9223372036854775807ll - 1);
	Writer.EndObject();
	// A comma appears only between siblings, never after an opening bracket. Nested empty
	// containers still count as one element each.
	EXPECT_EQ(Writer.GetText(), R"({"a":[1,18446744073709551615,{},[],{"b":null,"c":false}],"d\"":-9223372036854775808})");
	EXPECT_TRUE(FJsonSyntax::IsValid(Writer.GetText()));

	// After Reset the earlier text is gone, and the first element gets no comma.
	Writer.Reset();
	Writer.BeginArray();
	Writer.String("again");
	Writer.EndArray();
	EXPECT_EQ(Writer.GetText(), R"(["again"])");
}

TEST(HostJson, FloatsAreShortestAndReadBackExactly)
{
	struct FCase
	{
		float Value;
		const char* Expected;
	};
	// Integral values lose their ".0", and 16777216 (2^24) stays exact.
	const FCase Cases[] = {
		{ 0.0f, "0" },
		{ -0.0f, "-0" },
		{ 2.8f, "2.8" },
		{ 1.777778f, "1.777778" },
		{ 100000.0f, "100000" },
		{ 5600.0f, "5600" },
		{ -1.0f, "-1" },
		{ 0.1f, "0.1" },
		{ 2.828427f, "2.828427" },
		{ 16777216.0f, "16777216" },
		// Plain from 1e-6 up to 1e21, with an exponent outside.
		{ 1e20f, "100000000000000000000" },
		{ 1e21f, "1e+21" },
		{ 2.5e-7f, "2.5e-07" },
		{ FLT_MAX, "3.4028235e+38" },
		{ FLT_MIN, "1.1754944e-38" },
		{ std::numeric_limits<float>::denorm_min(), "1e-45" },
	};
	for (const FCase& Case : Cases)
	{
		const std::string Text = FHostJsonWriter::FormatFloat(Case.Value);
		EXPECT_EQ(Text, Case.Expected);
		EXPECT_TRUE(FJsonSyntax::IsValid(Text)) << Text;
		// Bits are compared, not values, so -0 must read back negative. Each text must also parse
		// by strtof to the very float it came from.
		EXPECT_EQ(std::bit_cast<uint32>(std::strtof(Text.c_str(), nullptr)), std::bit_cast<uint32>(Case.Value)) << Text;
	}

	// Any finite float, not only the chosen ones, reads back to the same bits.
	std::mt19937 Random(20240611);
	for (int Index = 0; Index < 200000; ++Index)
	{
		// Random bit patterns reach every exponent, sign and denormal. NaN and infinity are
		// skipped because they are written as null.
		const float Value = std::bit_cast<float>(static_cast<uint32>(Random()));
		if (!std::isfinite(Value))
		{
			continue;
		}
		const std::string Text = FHostJsonWriter::FormatFloat(Value);
		// ASSERT ends the test at the first mismatch instead of reporting up to 200000 failures.
		ASSERT_EQ(std::bit_cast<uint32>(std::strtof(Text.c_str(), nullptr)), std::bit_cast<uint32>(Value)) << Text;
		ASSERT_TRUE(FJsonSyntax::IsValid(Text)) << Text;
	}
}

TEST(HostJson, DoublesAreShortestAndReadBackExactly)
{
	EXPECT_EQ(FHostJsonWriter::FormatDouble(0.1), "0.1");
	EXPECT_EQ(FHostJsonWriter::FormatDouble(12.5), "12.5");
	// Widening 2.8f to double keeps the float's inexact value, so seventeen significant digits are
	// the shortest that read back.
	EXPECT_EQ(FHostJsonWriter::FormatDouble(double(2.8f)), "2.799999952316284");
	EXPECT_EQ(FHostJsonWriter::FormatDouble(DBL_MAX), "1.7976931348623157e+308");

	std::mt19937_64 Random(20240611);
	for (int Index = 0; Index < 200000; ++Index)
	{
		const double Value = std::bit_cast<double>(static_cast<uint64>(Random()));
		if (!std::isfinite(Value))
		{
			continue;
		}
		const std::string Text = FHostJsonWriter::FormatDouble(Value);
		ASSERT_EQ(std::bit_cast<uint64>(std::strtod(Text.c_str(), nullptr)), std::bit_cast<uint64>(Value)) << Text;
		ASSERT_TRUE(FJsonSyntax::IsValid(Text)) << Text;
	}
}

TEST(HostJson, NonFiniteNumbersAreNull)
{
	FHostJsonWriter Writer;
	Writer.BeginArray();
	Writer.Float(std::numeric_limits<float>::quiet_NaN());
	Writer.Float(std::numeric_limits<float>::infinity());
	Writer.Float(-std::numeric_limits<float>::infinity());
	Writer.Double(std::numeric_limits<double>::quiet_NaN());
	Writer.Double(-std::numeric_limits<double>::infinity());
	Writer.EndArray();
	// Each non-finite value, of either width and either sign, becomes null, and the commas stay in
	// place.
	EXPECT_EQ(Writer.GetText(), "[null,null,null,null,null]");
}
