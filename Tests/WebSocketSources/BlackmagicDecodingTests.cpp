// Copyright Vantrel. All Rights Reserved.

// Blackmagic camera-control message texts to camera values, on texts alone.

#include "BlackmagicMessageDecoder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
	// Converts the UTF-8 texts the tests write as narrow literals into the engine string type
	// Decode takes.
	FString Text(const std::string& Utf8)
	{
		return FString(UTF8_TO_TCHAR(Utf8.c_str()));
	}

	// Value is pasted in raw, so it must already be JSON text; for example Event("/video/iso",
	// "{\"iso\":800}") gives
	// {"type":"event","data":{"action":"propertyValueChanged","property":"/video/iso","value":{"iso":800}}}.
	std::string Event(const std::string& Property, const std::string& Value, const std::string& Type = "event", const std::string& Action = "propertyValueChanged")
	{
		return "{\"type\":\"" + Type + "\",\"data\":{\"action\":\"" + Action + "\",\"property\":\"" + Property + "\",\"value\":" + Value + "}}";
	}

	// One row of the property table; Name becomes the test's name through the lambda after the
	// table, so each must be unique and usable as an identifier.
	struct FPropertyCase
	{
		const char* Name;
		const char* Property;
		const char* Value;
		// Null when the value object must store nothing.
		float FCameraData::* Field;
		float Expected;
	};

	class BlackmagicDecoding : public ::testing::TestWithParam<FPropertyCase> {};
}

TEST_P(BlackmagicDecoding, PropertyChangeStoresItsField)
{
	const FPropertyCase& Case = GetParam();
	FCameraData Data;
	// Decode answers true for every row, including those that store nothing, so the stored fields
	// alone show what a row did.
	ASSERT_TRUE(FBlackmagicMessageDecoder::Decode(Text(Event(Case.Property, Case.Value)), Data));
	if (Case.Field != nullptr)
	{
		EXPECT_FLOAT_EQ(Data.*Case.Field, Case.Expected);
	}
	else
	{
		// A default-built value is the reference for "stored nothing": every float field and the
		// timecode must still equal it.
		const FCameraData Fresh;
		for (float FCameraData::* Field : { &FCameraData::focusNear, &FCameraData::focusFar, &FCameraData::zoom, &FCameraData::aperture,
				&FCameraData::recordStatus, &FCameraData::iso, &FCameraData::shutterSpeed, &FCameraData::colorTemperature, &FCameraData::tint })
		{
			EXPECT_EQ(Data.*Field, Fresh.*Field);
		}
		EXPECT_EQ(Data.timecode, Fresh.timecode);
	}
}

INSTANTIATE_TEST_SUITE_P(PropertyTable, BlackmagicDecoding, ::testing::Values(
	FPropertyCase{ "FocusInCapitals", "/LENS/FOCUS", "{\"normalised\":0.25}", &FCameraData::focusFar, 0.25f },
	// Beyond the float range the value is clamped, never undefined.
	FPropertyCase{ "FocusBeyondFloatRange", "/lens/focus", "{\"normalised\":-1e300}", &FCameraData::focusNear, -std::numeric_limits<float>::max() },
	FPropertyCase{ "ZoomWithoutNormalised", "/lens/zoom", "{\"focalLength\":35}", nullptr, 0.0f },
	FPropertyCase{ "Zoom", "/lens/zoom", "{\"focalLength\":35,\"normalised\":0.4}", &FCameraData::zoom, 35.0f },
	FPropertyCase{ "IrisWithoutAutoExposure", "/lens/iris", "{\"apertureNumber\":2.8,\"apertureStop\":3.0}", nullptr, 0.0f },
	FPropertyCase{ "Iris", "/lens/iris", "{\"apertureNumber\":2.8,\"apertureStop\":3.0,\"continuousApertureAutoExposure\":false}", &FCameraData::aperture, 3.0f },
	FPropertyCase{ "Recording", "/transports/0/record", "{\"recording\":true}", &FCameraData::recordStatus, 1.0f },
	FPropertyCase{ "RecordingOfAnotherKind", "/transports/0/record", "{\"recording\":[true]}", nullptr, 0.0f },
	FPropertyCase{ "Iso", "/video/iso", "{\"iso\":800}", &FCameraData::iso, 800.0f },
	FPropertyCase{ "IsoBeyond32Bits", "/video/iso", "{\"iso\":1e12}", nullptr, 0.0f },
	// An integer rounds half away from zero first, then must fit 32 bits; a numeric text counts as its number.
	FPropertyCase{ "IsoAtTheTopOf32Bits", "/video/iso", "{\"iso\":2147483647.4}", &FCameraData::iso, 2147483647.0f },
	FPropertyCase{ "IsoRoundingPast32Bits", "/video/iso", "{\"iso\":2147483647.5}", nullptr, 0.0f },
	FPropertyCase{ "IsoAsNumericText", "/video/iso", "{\"iso\":\"800.6\"}", &FCameraData::iso, 801.0f },
	FPropertyCase{ "ShutterAngle", "/video/shutter", "{\"shutterAngle\":172.8,\"continuousShutterAutoExposure\":false}", &FCameraData::shutterSpeed, 172.8f },
	FPropertyCase{ "ShutterSpeedPreferred", "/video/shutter", "{\"shutterSpeed\":50,\"shutterAngle\":180,\"continuousShutterAutoExposure\":true}", &FCameraData::shutterSpeed, 50.0f },
	FPropertyCase{ "ShutterSpeedWithoutAutoExposure", "/video/shutter", "{\"shutterSpeed\":50}", nullptr, 0.0f },
	FPropertyCase{ "WhiteBalance", "/video/whiteBalance", "{\"whiteBalance\":5600}", &FCameraData::colorTemperature, 5600.0f },
	FPropertyCase{ "WhiteBalanceTint", "/video/WHITEBALANCETINT", "{\"whiteBalanceTint\":-10}", &FCameraData::tint, -10.0f },
	FPropertyCase{ "UnknownPath", "/video/gain", "{\"iso\":800}", nullptr, 0.0f }),
	[](const ::testing::TestParamInfo<FPropertyCase>& Info) { return std::string(Info.param.Name); });

// One normalised focus value goes into both the near and the far field.
TEST(BlackmagicDecodingMessages, FocusSetsNearAndFar)
{
	FCameraData Data;
	ASSERT_TRUE(FBlackmagicMessageDecoder::Decode(Text(Event("/lens/focus", "{\"normalised\":0.25}")), Data));
	EXPECT_FLOAT_EQ(Data.focusNear, 0.25f);
	EXPECT_FLOAT_EQ(Data.focusFar, 0.25f);
}

// 16909060 is 0x01020304. Read byte by byte from the top, as two BCD digits each, it gives hours
// 01, minutes 02, seconds 03 and frames 04.
TEST(BlackmagicDecodingMessages, TimecodeIsPackedBcd)
{
	FCameraData Data;
	ASSERT_TRUE(FBlackmagicMessageDecoder::Decode(Text(Event("/transports/0/timecode", "{\"timecode\":16909060}")), Data));
	EXPECT_EQ(Data.timecode, TEXT("01:02:03:04"));
}

// Each member of values is decoded as if its path had sent a change event. The bare number 4300 is
// not an object and is skipped. The empty object for the tint path stores nothing, so tint keeps
// its default.
TEST(BlackmagicDecodingMessages, SubscribeResponseStoresEachObjectMember)
{
	FCameraData Data;
	const std::string Response =
		"{\"type\":\"Response\",\"data\":{\"action\":\"SUBSCRIBE\",\"success\":true,\"values\":{"
		"\"/video/iso\":{\"iso\":1250},"
		"\"/video/whiteBalance\":4300,"
		"\"/lens/zoom\":{\"focalLength\":50,\"normalised\":0.5},"
		"\"/video/whiteBalanceTint\":{}}}}";
	ASSERT_TRUE(FBlackmagicMessageDecoder::Decode(Text(Response), Data));
	EXPECT_FLOAT_EQ(Data.iso, 1250.0f);
	EXPECT_FLOAT_EQ(Data.zoom, 50.0f);
	EXPECT_EQ(Data.colorTemperature, 0.0f) << "a member that is not an object is skipped";
	EXPECT_EQ(Data.tint, 0.0f);
}

// Each text is one JSON object but is not a decodable change. The cases cover: no type, a
// subscribe answer with success false or missing, unsubscribe, another type, another action, a
// value that is no object, data as an array, and no property. All decode to true with ISO
// untouched.
TEST(BlackmagicDecodingMessages, OnlyEventsAndSuccessfulSubscribeAnswersDecode)
{
	const std::string Cases[] = {
		"{}",
		"{\"type\":\"response\",\"data\":{\"action\":\"subscribe\",\"success\":false,\"values\":{\"/video/iso\":{\"iso\":1250}}}}",
		"{\"type\":\"response\",\"data\":{\"action\":\"subscribe\",\"values\":{\"/video/iso\":{\"iso\":1250}}}}",
		"{\"type\":\"response\",\"data\":{\"action\":\"unsubscribe\",\"success\":true,\"values\":{\"/video/iso\":{\"iso\":1250}}}}",
		Event("/video/iso", "{\"iso\":1250}", "notification"),
		Event("/video/iso", "{\"iso\":1250}", "event", "propertyAdded"),
		Event("/video/iso", "1250"),
		"{\"type\":\"event\",\"data\":[]}",
		"{\"type\":\"event\",\"data\":{\"action\":\"propertyValueChanged\",\"value\":{\"iso\":1250}}}",
	};
	for (const std::string& Case : Cases)
	{
		FCameraData Data;
		EXPECT_TRUE(FBlackmagicMessageDecoder::Decode(Text(Case), Data)) << Case;
		EXPECT_EQ(Data.iso, 0.0f) << Case;
	}
}

// False only comes back when the text does not parse as a single JSON object: empty, an array,
// plain words, a truncated object, or null.
TEST(BlackmagicDecodingMessages, TextThatIsNotOneObjectIsRejected)
{
	for (const char* Case : { "", "[]", "no json", "{\"type\":\"event\"", "null" })
	{
		FCameraData Data;
		EXPECT_FALSE(FBlackmagicMessageDecoder::Decode(Text(Case), Data)) << Case;
	}
}

// Every number a property stores, starting from values that are not zero: a text that is no number, NaN and the
// infinities the engine's reader makes of numbers beyond the double range store nothing at all.
TEST(BlackmagicDecodingMessages, NumbersThatAreNotNumbersStoreNothing)
{
	// Values and Paths pair up by index, and the loop counts Paths, so both arrays must keep the
	// same length and order. Each Values entry holds exactly one % for the replace below.
	const char* Values[] = {
		"{\"normalised\":%}",
		"{\"focalLength\":%,\"normalised\":0.5}",
		"{\"apertureNumber\":4,\"apertureStop\":%,\"continuousApertureAutoExposure\":false}",
		"{\"iso\":%}",
		"{\"shutterSpeed\":%,\"continuousShutterAutoExposure\":false}",
		"{\"shutterAngle\":%,\"continuousShutterAutoExposure\":false}",
		"{\"whiteBalance\":%}",
		"{\"whiteBalanceTint\":%}",
		"{\"timecode\":%}",
	};
	const char* Paths[] = {
		"/lens/focus", "/lens/zoom", "/lens/iris", "/video/iso", "/video/shutter", "/video/shutter", "/video/whiteBalance",
		"/video/whiteBalanceTint", "/transports/0/timecode",
	};
	// Quoted non-numbers, several NaN spellings, 1e400 and -1e400 beyond the double range, an
	// empty string, null, an array and an object.
	const char* NotNumbers[] = { "\"abc\"", "NaN", "-NaN", "-nan(ind)", "1e400", "-1e400", "\"\"", "null", "[]", "{}" };

	// Every field starts at 7 rather than the default zero, so a decoder that wrongly wrote zero
	// would be caught.
	FCameraData Start;
	for (float FCameraData::* Field : { &FCameraData::focusNear, &FCameraData::focusFar, &FCameraData::zoom, &FCameraData::aperture,
			&FCameraData::iso, &FCameraData::shutterSpeed, &FCameraData::colorTemperature, &FCameraData::tint })
	{
		Start.*Field = 7.0f;
	}
	Start.timecode = TEXT("start");

	for (int32 Row = 0; Row < int32(UE_ARRAY_COUNT(Paths)); ++Row)
	{
		for (const char* NotNumber : NotNumbers)
		{
			std::string Value = Values[Row];
			// The first % in the row's template is replaced with the non-number, forming that
			// row's value object.
			Value.replace(Value.find('%'), 1, NotNumber);
			const std::string Message = Event(Paths[Row], Value);
			FCameraData Data = Start;
			ASSERT_TRUE(FBlackmagicMessageDecoder::Decode(Text(Message), Data)) << Message;
			for (float FCameraData::* Field : { &FCameraData::focusNear, &FCameraData::focusFar, &FCameraData::zoom, &FCameraData::aperture,
					&FCameraData::iso, &FCameraData::shutterSpeed, &FCameraData::colorTemperature, &FCameraData::tint })
			{
				EXPECT_EQ(Data.*Field, 7.0f) << Message;
			}
			EXPECT_EQ(Data.timecode, TEXT("start")) << Message;
		}
	}
}

// The optional third argument reports whether the text is a camera message at all. The type event
// or response counts in any letter case, even with empty data. Other types and objects without a
// type do not.
TEST(BlackmagicDecodingMessages, TellsACameraMessageFromAnother)
{
	struct FCase
	{
		std::string Text;
		bool bCameraMessage;
	};
	const FCase Cases[] = {
		{ Event("/video/iso", "{\"iso\":800}"), true },
		{ Event("/video/gain", "{}", "EVENT"), true },
		{ "{\"type\":\"Response\",\"data\":{}}", true },
		{ "{\"type\":\"rcp_cur_int\",\"id\":\"ISO\",\"cur\":{\"val\":800}}", false },
		{ "{\"jsonrpc\":\"2.0\"}", false },
		{ "{}", false },
	};
	for (const FCase& Case : Cases)
	{
		FCameraData Data;
		// Starting the flag at the opposite of the expected answer proves Decode writes it on
		// every call, not only when it differs.
		bool bCameraMessage = !Case.bCameraMessage;
		ASSERT_TRUE(FBlackmagicMessageDecoder::Decode(Text(Case.Text), Data, bCameraMessage)) << Case.Text;
		EXPECT_EQ(bCameraMessage, Case.bCameraMessage) << Case.Text;
	}
}

// The engine's reader takes any depth but frees what it built recursively: a text nested deeper than a camera
// nests is refused before it is read, however deep (here far beyond what the stack would take).
TEST(BlackmagicDecodingMessages, DeeplyNestedTextIsRefusedUnread)
{
	// 200000 opening brackets followed by as many closing ones. Decode refuses this by counting
	// depth before parsing, so the engine's recursive teardown never sees it.
	const std::string Deep = "{\"type\":\"event\",\"x\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
	FCameraData Data;
	EXPECT_FALSE(FBlackmagicMessageDecoder::Decode(Text(Deep), Data));

	// Brackets inside strings do not count.
	const std::string Quoted = Event("/video/iso", "{\"iso\":640,\"note\":\"" + std::string(100, '[') + "\\\"\"}");
	// The note string holds 100 opening brackets and an escaped quote. The depth count must skip
	// string contents and honour the escape to find where the string ends; ISO 640 is still
	// stored.
	ASSERT_TRUE(FBlackmagicMessageDecoder::Decode(Text(Quoted), Data)) << Quoted;
	EXPECT_EQ(Data.iso, 640.0f);
}
