// Copyright Vantrel. All Rights Reserved.

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	using FCondensedWriterFactory = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>;

	// Serializes Object with the default writer factory, which produces the tab-indented CRLF
	// layout, and narrows the text for comparison. InitialIndent goes straight to the factory. A
	// failed Serialize is recorded as a test failure, but whatever text was written is still
	// returned.
	std::string WritePretty(const TSharedRef<FJsonObject>& Object, int32 InitialIndent = 0)
	{
		FString Text;
		// Serialize is called without its close flag here. The text is already in place
		// afterwards, so this overload closes the writer itself; compare the explicit false in
		// TextReachesTheStringOnlyOnClose.
		EXPECT_TRUE(FJsonSerializer::Serialize(Object, TJsonWriterFactory<>::Create(&Text, InitialIndent)));
		return FTestLog::Narrow(*Text);
	}

	// Same as WritePretty but with the condensed print policy, so the output has no spaces or line
	// breaks.
	std::string WriteCondensed(const TSharedRef<FJsonObject>& Object)
	{
		FString Text;
		EXPECT_TRUE(FJsonSerializer::Serialize(Object, FCondensedWriterFactory::Create(&Text)));
		return FTestLog::Narrow(*Text);
	}

	// Shared by the pretty and condensed golden tests. The result is a "type" string and a "data"
	// object holding "action" and a nine-entry "properties" array, with members in the order they
	// are set.
	TSharedRef<FJsonObject> MakeBlackmagicSubscribeRequest()
	{
		TArray<TSharedPtr<FJsonValue>> Properties;
		// The array keeps the order of this list, which the golden texts depend on.
		for (const TCHAR* Path : { TEXT("/lens/focus"), TEXT("/lens/iris"), TEXT("/lens/zoom"), TEXT("/transports/0/record"),
				 TEXT("/transports/0/timecode"), TEXT("/video/iso"), TEXT("/video/shutter"), TEXT("/video/whiteBalance"),
				 TEXT("/video/whiteBalanceTint") })
		{
			Properties.Add(MakeShared<FJsonValueString>(FString(Path)));
		}
		TSharedRef<FJsonObject> Data = MakeShared<FJsonObject>();
		Data->SetStringField(TEXT("action"), TEXT("subscribe"));
		Data->SetArrayField(TEXT("properties"), Properties);
		TSharedRef<FJsonObject> Request = MakeShared<FJsonObject>();
		Request->SetStringField(TEXT("type"), TEXT("request"));
		Request->SetObjectField(TEXT("data"), Data);
		return Request;
	}
}

// The requests the camera sources send, byte for byte: the layout is part of what the cameras accept.
TEST(JsonWriter, RcpConfigRequestGolden)
{
	// Whole numbers come out without a decimal point ("1", "0"). The pretty layout puts one tab
	// per level, ": " after each name, "," before each line break, and no line break after the
	// closing brace.
	TSharedRef<FJsonObject> Request = MakeShared<FJsonObject>();
	Request->SetStringField(TEXT("type"), TEXT("rcp_config"));
	Request->SetNumberField(TEXT("strings_decoded"), 1);
	Request->SetNumberField(TEXT("json_minified"), 1);
	Request->SetNumberField(TEXT("include_cacheable_flags"), 0);
	Request->SetStringField(TEXT("encoding_type"), TEXT("html"));

	EXPECT_EQ(WritePretty(Request),
		"{\r\n"
		"\t\"type\": \"rcp_config\",\r\n"
		"\t\"strings_decoded\": 1,\r\n"
		"\t\"json_minified\": 1,\r\n"
		"\t\"include_cacheable_flags\": 0,\r\n"
		"\t\"encoding_type\": \"html\"\r\n"
		"}");
}

TEST(JsonWriter, RcpGetRequestGolden)
{
	TSharedRef<FJsonObject> Request = MakeShared<FJsonObject>();
	Request->SetStringField(TEXT("type"), TEXT("rcp_get"));
	Request->SetStringField(TEXT("id"), TEXT("ISO"));

	EXPECT_EQ(WritePretty(Request), "{\r\n\t\"type\": \"rcp_get\",\r\n\t\"id\": \"ISO\"\r\n}");
}

TEST(JsonWriter, BlackmagicSubscribeRequestGolden)
{
	// An object-valued member opens its brace on a line of its own at the member's indent. An
	// array of strings opens on the member's line and puts each string on its own line.
	EXPECT_EQ(WritePretty(MakeBlackmagicSubscribeRequest()),
		"{\r\n"
		"\t\"type\": \"request\",\r\n"
		"\t\"data\":\r\n"
		"\t{\r\n"
		"\t\t\"action\": \"subscribe\",\r\n"
		"\t\t\"properties\": [\r\n"
		"\t\t\t\"/lens/focus\",\r\n"
		"\t\t\t\"/lens/iris\",\r\n"
		"\t\t\t\"/lens/zoom\",\r\n"
		"\t\t\t\"/transports/0/record\",\r\n"
		"\t\t\t\"/transports/0/timecode\",\r\n"
		"\t\t\t\"/video/iso\",\r\n"
		"\t\t\t\"/video/shutter\",\r\n"
		"\t\t\t\"/video/whiteBalance\",\r\n"
		"\t\t\t\"/video/whiteBalanceTint\"\r\n"
		"\t\t]\r\n"
		"\t}\r\n"
		"}");
}

TEST(JsonWriter, CondensedLayoutHasNoWhiteSpace)
{
	// No whitespace anywhere, nested containers included.
	EXPECT_EQ(WriteCondensed(MakeBlackmagicSubscribeRequest()),
		"{\"type\":\"request\",\"data\":{\"action\":\"subscribe\",\"properties\":[\"/lens/focus\",\"/lens/iris\",\"/lens/zoom\","
		"\"/transports/0/record\",\"/transports/0/timecode\",\"/video/iso\",\"/video/shutter\",\"/video/whiteBalance\","
		"\"/video/whiteBalanceTint\"]}}");

	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	// A number, a bool and a null in one array check the short value forms.
	Object->SetArrayField(TEXT("n"), { MakeShared<FJsonValueNumber>(1), MakeShared<FJsonValueBoolean>(true), MakeShared<FJsonValueNull>() });
	Object->SetArrayField(TEXT("e"), {});
	Object->SetObjectField(TEXT("o"), MakeShared<FJsonObject>());
	// Empty containers come out as "[]" and "{}".
	EXPECT_EQ(WriteCondensed(Object), "{\"n\":[1,true,null],\"e\":[],\"o\":{}}");
}

TEST(JsonWriter, NumbersUseSeventeenSignificantDigits)
{
	struct FCase
	{
		double Number;
		const char* Expected;
	};
	// The expected texts follow C's %.17g rule. 12345678901234567 has decimal exponent 16, below
	// the precision of 17, so it stays in plain digits, rounded to the nearest double ...568. 1e17
	// has exponent 17, which is not below 17, so it switches to "1e+17". 1e-7 has exponent -7,
	// below -4, so it also takes exponent form. -0.0 keeps its sign.
	const FCase Cases[] = {
		{ 35.0, "35" },
		{ 0.0, "0" },
		{ -0.0, "-0" },
		{ -3.0, "-3" },
		{ 0.1, "0.10000000000000001" },
		{ double(2.8f), "2.7999999523162842" },  // a float widened on its way into SetNumberField
		{ 5600.9, "5600.8999999999996" },
		{ 9007199254740993.0, "9007199254740992" },  // 2^53 + 1 is no double
		{ 12345678901234567.0, "12345678901234568" },
		{ 1e17, "1e+17" },
		{ 1e20, "1e+20" },
		{ 1e-7, "9.9999999999999995e-08" },
	};
	for (const FCase& Case : Cases)
	{
		TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->SetNumberField(TEXT("n"), Case.Number);
		// Streaming Expected names the failing case in the message.
		EXPECT_EQ(WriteCondensed(Object), std::string("{\"n\":") + Case.Expected + "}") << Case.Expected;
	}
}

TEST(JsonWriter, StringEscapes)
{
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	// Quote, backslash, slash, the short escapes, other control characters, DEL and non-ASCII.
	Object->SetStringField(TEXT("s\"k"), FString(u"\"\\/\n\t\b\f\r\u0001\u001f\u007f\u00e9\u20ac\U0001F600"));
	EXPECT_EQ(WriteCondensed(Object),
		"{\"s\\\"k\":\"\\\"\\\\/\\n\\t\\b\\f\\r\\u0001\\u001f\x7f\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}");
}

TEST(JsonWriter, PrettyLayouts)
{
	struct FCase
	{
		const char* Name;
		TSharedRef<FJsonObject> Object;
		const char* Expected;
	};

	TSharedRef<FJsonObject> ArrayOfObjects = MakeShared<FJsonObject>();
	{
		TSharedRef<FJsonObject> First = MakeShared<FJsonObject>();
		First->SetNumberField(TEXT("b"), 1);
		ArrayOfObjects->SetArrayField(TEXT("a"), { MakeShared<FJsonValueObject>(First), MakeShared<FJsonValueObject>(MakeShared<FJsonObject>()) });
	}
	TSharedRef<FJsonObject> ShortValues = MakeShared<FJsonObject>();
	ShortValues->SetArrayField(TEXT("a"), { MakeShared<FJsonValueNumber>(1), MakeShared<FJsonValueNumber>(2.5), MakeShared<FJsonValueBoolean>(false), MakeShared<FJsonValueNull>() });
	ShortValues->SetBoolField(TEXT("b"), true);
	ShortValues->SetField(TEXT("c"), MakeShared<FJsonValueNull>());
	TSharedRef<FJsonObject> Empties = MakeShared<FJsonObject>();
	Empties->SetArrayField(TEXT("a"), {});
	Empties->SetObjectField(TEXT("o"), MakeShared<FJsonObject>());
	TSharedRef<FJsonObject> NestedArrays = MakeShared<FJsonObject>();
	NestedArrays->SetArrayField(TEXT("a"), { MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{ MakeShared<FJsonValueNumber>(1) }),
												MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{}) });

	// An empty root object still breaks the line between its braces. An empty array stays inline
	// as "[]", but an empty object member takes the full brace-on-its-own-line form. Arrays of
	// scalars stay on one line with spaces inside the brackets. Arrays of arrays or objects put
	// each element on its own line one tab deeper.
	const FCase Cases[] = {
		{ "empty root object", MakeShared<FJsonObject>(), "{\r\n}" },
		{ "array of objects", ArrayOfObjects, "{\r\n\t\"a\": [\r\n\t\t{\r\n\t\t\t\"b\": 1\r\n\t\t},\r\n\t\t{\r\n\t\t}\r\n\t]\r\n}" },
		{ "short values", ShortValues, "{\r\n\t\"a\": [ 1, 2.5, false, null ],\r\n\t\"b\": true,\r\n\t\"c\": null\r\n}" },
		{ "empty array and object", Empties, "{\r\n\t\"a\": [],\r\n\t\"o\":\r\n\t{\r\n\t}\r\n}" },
		{ "nested arrays", NestedArrays, "{\r\n\t\"a\": [\r\n\t\t[ 1 ],\r\n\t\t[]\r\n\t]\r\n}" },
	};
	for (const FCase& Case : Cases)
	{
		// The case name identifies which layout failed.
		EXPECT_EQ(WritePretty(Case.Object), Case.Expected) << Case.Name;
	}
}

TEST(JsonWriter, InitialIndentShiftsEverythingButTheOpeningBrace)
{
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetNumberField(TEXT("a"), 1);
	// With an initial indent of 2, the member sits at 2 + 1 = 3 tabs and the closing brace at 2,
	// while the opening brace gets none.
	EXPECT_EQ(WritePretty(Object, 2), "{\r\n\t\t\t\"a\": 1\r\n\t\t}");
}

TEST(JsonWriter, MembersKeepTheOrderTheyWereFirstSet)
{
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetNumberField(TEXT("z"), 1);
	Object->SetNumberField(TEXT("a"), 2);
	Object->SetNumberField(TEXT("Z"), 3);  // names compare without case: replaces "z" in its place
	// "Z" takes over the slot of "z", ahead of "a", with the new spelling and value.
	EXPECT_EQ(WriteCondensed(Object), "{\"Z\":3,\"a\":2}");
}

TEST(JsonWriter, TextReachesTheStringOnlyOnClose)
{
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetNumberField(TEXT("a"), 1);
	FString Text = TEXT("previous");
	TSharedRef<TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>> Writer = FCondensedWriterFactory::Create(&Text);

	// With false, Serialize leaves the writer open, so nothing reaches Text yet.
	EXPECT_TRUE(FJsonSerializer::Serialize(Object, Writer, false));
	EXPECT_EQ(FTestLog::Narrow(*Text), "previous");
	// Close both finishes the document and overwrites the string's previous contents.
	EXPECT_TRUE(Writer->Close());
	EXPECT_EQ(FTestLog::Narrow(*Text), "{\"a\":1}");  // replaced, not appended
}

TEST(JsonWriter, CloseFailsWhileAContainerIsOpen)
{
	FString Text;
	TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Text);
	Writer->WriteObjectStart();
	Writer->WriteArrayStart(TEXT("a"));
	Writer->WriteValue(1);
	// Close refuses while the array and object are open. The refusal does not stop the writer from
	// being finished and closed afterwards.
	EXPECT_FALSE(Writer->Close());
	Writer->WriteArrayEnd();
	Writer->WriteObjectEnd();
	EXPECT_TRUE(Writer->Close());
	// The text shows nothing written before the failed Close was lost.
	EXPECT_EQ(FTestLog::Narrow(*Text), "{\r\n\t\"a\": [ 1 ]\r\n}");
}

TEST(JsonWriter, SerializesArraysAndValuesAtTheRoot)
{
	FString Text;
	const TArray<TSharedPtr<FJsonValue>> Array = { MakeShared<FJsonValueString>(FString(TEXT("x"))), MakeShared<FJsonValueNumber>(2) };
	// The array overload writes a root array with no enclosing object.
	EXPECT_TRUE(FJsonSerializer::Serialize(Array, FCondensedWriterFactory::Create(&Text)));
	EXPECT_EQ(FTestLog::Narrow(*Text), "[\"x\",2]");

	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetStringField(TEXT("k"), TEXT("v"));
	// The value overload writes the object held by the value as the root. It reuses Text, which
	// the check below shows is replaced rather than appended to.
	EXPECT_TRUE(FJsonSerializer::Serialize(TSharedPtr<FJsonValue>(MakeShared<FJsonValueObject>(Object)), FString(), FCondensedWriterFactory::Create(&Text)));
	EXPECT_EQ(FTestLog::Narrow(*Text), "{\"k\":\"v\"}");
}
