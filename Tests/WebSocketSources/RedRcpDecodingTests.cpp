// Copyright Vantrel. All Rights Reserved.

// RCP2 message texts to camera values, on texts alone.

#include "RedRcpMessageDecoder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
	FString Text(const std::string& Utf8)
	{
		return FString(UTF8_TO_TCHAR(Utf8.c_str()));
	}

	// Builds an RCP2 current-value message with Value spliced in unquoted, so a case can pass any
	// JSON token ("NaN", "\"abc\"", "1e300") as the val; Type defaults to the integer message
	// type.
	std::string CurInt(const std::string& Id, const std::string& Value, const std::string& Type = "rcp_cur_int")
	{
		return "{\"type\":\"" + Type + "\",\"id\":\"" + Id + "\",\"cur\":{\"val\":" + Value + "}}";
	}

	// Field is a pointer to a member of FCameraData, so one parameterized test can check whichever
	// field an id writes; Expected is the value after the decoder's conversion.
	struct FIntegerCase
	{
		const char* Id;
		const char* Value;
		float FCameraData::* Field;
		float Expected;
	};

	class RedRcpDecoding : public ::testing::TestWithParam<FIntegerCase> {};
}

TEST_P(RedRcpDecoding, IntegerParameterStoresItsConversion)
{
	const FIntegerCase& Case = GetParam();
	FCameraData Data;
	FRedRcpMessage Message;
	// Decode returns true once the text parses as one object; Data keeps the camera's values,
	// while Message describes only this message.
	ASSERT_TRUE(FRedRcpMessageDecoder::Decode(Text(CurInt(Case.Id, Case.Value)), Data, Message));
	EXPECT_FLOAT_EQ(Data.*Case.Field, Case.Expected) << Case.Id << " " << Case.Value;
	EXPECT_FALSE(Message.bIsConfig);
}

// The rows show each id's conversion: APERTURE 28 becomes 2.8 (tenths), EXPOSURE_ANGLE 180000
// becomes 180 (thousandths), COLOR_TEMPERATURE 5600.9 becomes 5600 (cut, not rounded), and TINT
// -2.7 is cut to -2 and then divided by 1000, giving -0.002; "iso" in lower case reaches the same
// field as "ISO".
INSTANTIATE_TEST_SUITE_P(Conversions, RedRcpDecoding, ::testing::Values(
	FIntegerCase{ "ISO", "800", &FCameraData::iso, 800.0f },
	FIntegerCase{ "iso", "1600", &FCameraData::iso, 1600.0f },
	FIntegerCase{ "COLOR_TEMPERATURE", "5600.9", &FCameraData::colorTemperature, 5600.0f },
	FIntegerCase{ "FOCUS_DIST_NEAR", "1000", &FCameraData::focusNear, 1000.0f },
	FIntegerCase{ "FOCUS_DIST_FAR", "3000", &FCameraData::focusFar, 3000.0f },
	FIntegerCase{ "APERTURE", "28", &FCameraData::aperture, 2.8f },
	FIntegerCase{ "LENS_FOCAL_LENGTH", "35", &FCameraData::zoom, 35.0f },
	FIntegerCase{ "EXPOSURE_ANGLE", "180000", &FCameraData::shutterSpeed, 180.0f },
	FIntegerCase{ "GENLOCK_STATE", "1", &FCameraData::genlockStatus, 1.0f },
	FIntegerCase{ "TINT", "-2.7", &FCameraData::tint, -0.002f },
	FIntegerCase{ "RECORD_STATE", "1", &FCameraData::recordStatus, 1.0f },
	// Beyond 32 bits the value is clamped, never undefined.
	FIntegerCase{ "ISO", "1e300", &FCameraData::iso, static_cast<float>(std::numeric_limits<int32>::max()) },
	FIntegerCase{ "ISO", "-1e300", &FCameraData::iso, static_cast<float>(std::numeric_limits<int32>::min()) }));

TEST(RedRcpDecodingMessages, TypeAndIdIgnoreCase)
{
	FCameraData Data;
	FRedRcpMessage Message;
	ASSERT_TRUE(FRedRcpMessageDecoder::Decode(Text(CurInt("iso", "640", "RCP_CUR_INT")), Data, Message));
	EXPECT_FLOAT_EQ(Data.iso, 640.0f);

	// A config message sets only bIsConfig and needs no id or value.
	ASSERT_TRUE(FRedRcpMessageDecoder::Decode(Text("{\"type\":\"RCP_Config\"}"), Data, Message));
	EXPECT_TRUE(Message.bIsConfig);
}

// Camera id and timecode texts are reported through Message's flags and strings and leave Data
// untouched.
TEST(RedRcpDecodingMessages, StringParametersShapeOnlyTheirFrame)
{
	FCameraData Data;
	FRedRcpMessage Message;
	ASSERT_TRUE(FRedRcpMessageDecoder::Decode(Text("{\"type\":\"rcp_cur_str\",\"id\":\"camera_id\",\"display\":{\"str\":\"A001\"}}"), Data, Message));
	EXPECT_TRUE(Message.bHasCameraId);
	EXPECT_EQ(Message.CameraId, TEXT("A001"));
	EXPECT_FALSE(Message.bHasTimecode);

	ASSERT_TRUE(FRedRcpMessageDecoder::Decode(Text("{\"type\":\"rcp_cur_str\",\"id\":\"TIMECODE\",\"display\":{\"str\":\"01:02:03:04\"}}"), Data, Message));
	EXPECT_TRUE(Message.bHasTimecode);
	EXPECT_EQ(Message.Timecode, TEXT("01:02:03:04"));
	// Message is reused from the call before, so this shows Decode clears its result before
	// filling it.
	EXPECT_FALSE(Message.bHasCameraId) << "a message's result starts empty";

	// Neither is stored in the camera's values.
	EXPECT_EQ(Data.cameraName, FCameraData().cameraName);
	EXPECT_EQ(Data.timecode, FCameraData().timecode);
}

// Each case is still one JSON object, so Decode succeeds, but a missing type, id, cur object or
// val, an id sent with the wrong message type, or an unknown type stores nothing and sets no flag.
TEST(RedRcpDecodingMessages, IncompleteOrForeignMessagesChangeNothing)
{
	const char* Cases[] = {
		"{}",
		"{\"id\":\"ISO\",\"cur\":{\"val\":800}}",
		"{\"type\":\"rcp_cur_int\",\"id\":\"ISO\"}",
		"{\"type\":\"rcp_cur_int\",\"id\":\"ISO\",\"cur\":5}",
		"{\"type\":\"rcp_cur_int\",\"id\":\"ISO\",\"cur\":{}}",
		"{\"type\":\"rcp_cur_int\",\"id\":\"ISO\",\"cur\":{\"val\":null}}",
		"{\"type\":\"rcp_cur_int\",\"cur\":{\"val\":800}}",
		"{\"type\":\"rcp_cur_int\",\"id\":\"CAMERA_ID\",\"cur\":{\"val\":800}}",
		"{\"type\":\"rcp_cur_str\",\"id\":\"CAMERA_ID\"}",
		"{\"type\":\"rcp_cur_str\",\"id\":\"CAMERA_ID\",\"display\":{}}",
		"{\"type\":\"rcp_cur_str\",\"id\":\"ISO\",\"display\":{\"str\":\"800\"}}",
		"{\"type\":\"rcp_other\",\"id\":\"ISO\",\"cur\":{\"val\":800}}",
	};
	for (const char* Case : Cases)
	{
		// A fresh Data per case means iso 0 proves this message wrote nothing.
		FCameraData Data;
		FRedRcpMessage Message;
		EXPECT_TRUE(FRedRcpMessageDecoder::Decode(Text(Case), Data, Message)) << Case;
		EXPECT_EQ(Data.iso, 0.0f) << Case;
		EXPECT_FALSE(Message.bIsConfig || Message.bHasCameraId || Message.bHasTimecode) << Case;
	}
}

TEST(RedRcpDecodingMessages, TextThatIsNotOneObjectIsRejected)
{
	// Empty text, arrays (even of an object), text that is no JSON, an unclosed object, two
	// objects and a bare number all return false.
	const char* Cases[] = { "", "[]", "[{\"type\":\"rcp_config\"}]", "not json", "{\"type\":\"rcp_config\"", "{} {}", "42" };
	for (const char* Case : Cases)
	{
		FCameraData Data;
		FRedRcpMessage Message;
		EXPECT_FALSE(FRedRcpMessageDecoder::Decode(Text(Case), Data, Message)) << Case;
	}
}

// Data accumulates across calls: the second message writes only focusFar and leaves the focusNear
// from the first in place.
TEST(RedRcpDecodingMessages, ValuesPersistBetweenMessages)
{
	FCameraData Data;
	FRedRcpMessage Message;
	ASSERT_TRUE(FRedRcpMessageDecoder::Decode(Text(CurInt("FOCUS_DIST_NEAR", "1000")), Data, Message));
	ASSERT_TRUE(FRedRcpMessageDecoder::Decode(Text(CurInt("FOCUS_DIST_FAR", "3000")), Data, Message));
	EXPECT_FLOAT_EQ(Data.focusNear, 1000.0f);
	EXPECT_FLOAT_EQ(Data.focusFar, 3000.0f);
}

// "val" as the engine's reader gives it: a text that is no number, NaN and the infinities it makes of numbers
// beyond the double range store nothing; a numeric text counts as its number.
TEST(RedRcpDecodingMessages, ValuesThatAreNotNumbersStoreNothing)
{
	struct FCase
	{
		const char* Value;
		// What iso holds after the message; 7 means the seeded value was left as it was.
		float Stored;
	};
	const FCase Cases[] = {
		{ "\"abc\"", 7.0f },
		{ "NaN", 7.0f },
		{ "-NaN", 7.0f },
		{ "-NAN(ind)", 7.0f },
		{ "1e400", 7.0f },
		{ "-1e400", 7.0f },
		{ "\"\"", 7.0f },
		{ "null", 7.0f },
		{ "[]", 7.0f },
		{ "\"800.6\"", 800.0f },  // a numeric text counts as its number
		{ "true", 1.0f },  // and a bool as 1, by the engine's conversions
	};
	for (const FCase& Case : Cases)
	{
		FCameraData Data;
		// Seeding a nonzero value tells a skipped store apart from a store of 0.
		Data.iso = 7.0f;
		FRedRcpMessage Message;
		const std::string Json = CurInt("ISO", Case.Value);
		ASSERT_TRUE(FRedRcpMessageDecoder::Decode(Text(Json), Data, Message)) << Json;
		EXPECT_EQ(Data.iso, Case.Stored) << Json;
	}
}

// The cases show that a type beginning with rcp, in any case, marks an RCP2 message, while another
// type or no type does not, even though each decodes.
TEST(RedRcpDecodingMessages, TellsAnRcp2MessageFromAnother)
{
	struct FCase
	{
		const char* Text;
		bool bRcp;
	};
	const FCase Cases[] = {
		{ "{\"type\":\"rcp_cur_int\",\"id\":\"ISO\",\"cur\":{\"val\":800}}", true },
		{ "{\"type\":\"RCP_CONFIG\"}", true },
		{ "{\"type\":\"rcp_notify\"}", true },
		{ "{\"type\":\"event\",\"data\":{}}", false },
		{ "{\"jsonrpc\":\"2.0\"}", false },
		{ "{}", false },
	};
	for (const FCase& Case : Cases)
	{
		FCameraData Data;
		FRedRcpMessage Message;
		ASSERT_TRUE(FRedRcpMessageDecoder::Decode(Text(Case.Text), Data, Message)) << Case.Text;
		EXPECT_EQ(Message.bIsRcpMessage, Case.bRcp) << Case.Text;
	}
}

// The engine's reader takes any depth but frees what it built recursively: a text nested deeper than a camera
// nests is refused before it is read.
TEST(RedRcpDecodingMessages, DeeplyNestedTextIsRefusedUnread)
{
	// The outer object is one level and each '[' adds one more, so Depth 15 gives 16 levels and
	// Depth 16 gives 17.
	auto Nested = [](int Depth)
	{
		return "{\"type\":\"rcp_cur_int\",\"id\":\"ISO\",\"cur\":{\"val\":800},\"x\":" + std::string(Depth, '[') + std::string(Depth, ']') + "}";
	};
	FCameraData Data;
	FRedRcpMessage Message;
	EXPECT_TRUE(FRedRcpMessageDecoder::Decode(Text(Nested(15)), Data, Message)) << "16 levels";
	EXPECT_EQ(Data.iso, 800.0f);
	// Data is reset so that iso staying 0 shows the refused texts stored nothing, even though they
	// carry a valid val of 800.
	Data = FCameraData();
	EXPECT_FALSE(FRedRcpMessageDecoder::Decode(Text(Nested(16)), Data, Message)) << "17 levels";
	// Two hundred thousand levels are refused by the same depth limit, without being read.
	EXPECT_FALSE(FRedRcpMessageDecoder::Decode(Text(Nested(200000)), Data, Message));
	EXPECT_EQ(Data.iso, 0.0f);
}
