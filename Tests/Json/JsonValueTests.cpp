// Copyright Vantrel. All Rights Reserved.

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
	// Every kind of member the conversions below read.
	TSharedRef<FJsonObject> MakeSample()
	{
		TSharedPtr<FJsonObject> Object;
		const bool bRead = FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(TEXT(
			"{\"number\": 5600.9, \"zero\": 0, \"text\": \"rcp\", \"numeric\": \"-12.5\", \"yes\": \"Yes\", \"true\": true,"
			" \"false\": false, \"null\": null, \"array\": [1], \"object\": {\"a\": 1}}")), Object);
		// ASSERT_* needs a void function, so a failed read is only flagged here before
		// ToSharedRef.
		EXPECT_TRUE(bRead);
		return Object.ToSharedRef();
	}

	// The LogJson lines, as "Verbosity: message".
	std::vector<std::string> JsonLines(const FTestLog& Log)
	{
		std::vector<std::string> Lines;
		// Keeps only LogJson lines, so output from other categories during a test does not disturb
		// the expected lists.
		for (const FTestLog::FLine& Line : Log.Lines())
		{
			if (Line.Category == FName(TEXT("LogJson")))
			{
				// Any verbosity other than Warning or Error becomes "Other: ", so an unexpected
				// level shows up as a mismatch instead of passing.
				Lines.push_back(std::string(Line.Verbosity == ELogVerbosity::Warning ? "Warning: " : Line.Verbosity == ELogVerbosity::Error ? "Error: " : "Other: ")
					+ FTestLog::Narrow(*Line.Message));
			}
		}
		return Lines;
	}
}

// A missing member logs the engine's warning and reads as the default; the reader then warns that a
// null was read as the kind asked for.
TEST(JsonObject, GetOfMissingFieldWarnsAndGivesDefaults)
{
	const TSharedRef<FJsonObject> Object = MakeSample();
	FTestLog Log;

	EXPECT_EQ(Object->GetNumberField(TEXT("missing")), 0.0);
	EXPECT_TRUE(Object->GetStringField(TEXT("missing")).IsEmpty());
	EXPECT_FALSE(Object->GetBoolField(TEXT("missing")));
	EXPECT_EQ(Object->GetArrayField(TEXT("missing")).Num(), 0);
	// Held by const reference. The getter gives back a valid empty object rather than null, as the
	// next two checks show.
	const TSharedPtr<FJsonObject>& Empty = Object->GetObjectField(TEXT("missing"));
	ASSERT_TRUE(Empty.IsValid());
	EXPECT_EQ(Empty->Values.Num(), 0);
	// With EJson::None any kind is accepted. A missing field still comes back as a Null value and
	// logs only the not-found warning, the last expected line.
	EXPECT_EQ(Object->GetField<EJson::None>(TEXT("missing"))->Type, EJson::Null);

	// Each typed getter logs two warnings in this order: the field is missing, then a Null was
	// used as the kind it asked for. Five getters give ten lines.
	const std::vector<std::string> Expected = {
		"Warning: Field missing was not found.", "Warning: Json Value of type 'Null' used as a 'Number'.",
		"Warning: Field missing was not found.", "Warning: Json Value of type 'Null' used as a 'String'.",
		"Warning: Field missing was not found.", "Warning: Json Value of type 'Null' used as a 'Boolean'.",
		"Warning: Field missing was not found.", "Warning: Json Value of type 'Null' used as a 'Array'.",
		"Warning: Field missing was not found.", "Warning: Json Value of type 'Null' used as a 'Object'.",
		"Warning: Field missing was not found.",
	};
	EXPECT_EQ(JsonLines(Log), Expected);
}

// GetArrayField and GetObjectField ask for their kind; the scalar getters take any kind that converts.
TEST(JsonObject, GetOfWrongKindWarns)
{
	const TSharedRef<FJsonObject> Object = MakeSample();
	FTestLog Log;

	// A Number field asked for as an object still yields a valid empty object, just as a missing
	// field does.
	const TSharedPtr<FJsonObject>& NotAnObject = Object->GetObjectField(TEXT("number"));
	ASSERT_TRUE(NotAnObject.IsValid());
	EXPECT_EQ(NotAnObject->Values.Num(), 0);
	EXPECT_EQ(Object->GetArrayField(TEXT("object")).Num(), 0);
	// A non-numeric string read as a number gives 0.0 and logs an Error rather than a Warning.
	// There is no wrong-type line, because the scalar getter accepts strings.
	EXPECT_EQ(Object->GetNumberField(TEXT("text")), 0.0);
	// HasTypedField only checks, so these two calls add nothing to the expected log.
	EXPECT_FALSE(Object->HasTypedField<EJson::Object>(TEXT("number")));
	EXPECT_TRUE(Object->HasTypedField<EJson::Number>(TEXT("number")));

	const std::vector<std::string> Expected = {
		"Warning: Field number is of the wrong type.", "Warning: Json Value of type 'Null' used as a 'Object'.",
		"Warning: Field object is of the wrong type.", "Warning: Json Value of type 'Null' used as a 'Array'.",
		"Error: Json Value of type 'String' used as a 'Number'.",
	};
	EXPECT_EQ(JsonLines(Log), Expected);
}

TEST(JsonObject, TryGetFormsLogNothing)
{
	const TSharedRef<FJsonObject> Object = MakeSample();
	FTestLog Log;

	double Number;
	int32 Integer;
	FString String;
	bool Bool;
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	const TSharedPtr<FJsonObject>* Nested = nullptr;
	// A missing field and an explicit null fail alike in every Try form, and none of them logs.
	for (const TCHAR* Name : { TEXT("missing"), TEXT("null") })
	{
		EXPECT_FALSE(Object->TryGetNumberField(Name, Number));
		// The same call with an int32 output takes the integer overload.
		EXPECT_FALSE(Object->TryGetNumberField(Name, Integer));
		EXPECT_FALSE(Object->TryGetStringField(Name, String));
		EXPECT_FALSE(Object->TryGetBoolField(Name, Bool));
		EXPECT_FALSE(Object->TryGetArrayField(Name, Array));
		EXPECT_FALSE(Object->TryGetObjectField(Name, Nested));
	}
	EXPECT_FALSE(Object->TryGetField(TEXT("missing")).IsValid());
	EXPECT_FALSE(Object->HasField(TEXT("missing")));
	// Wrong kinds fail silently too: text read as a number, an array as an object, and an object
	// as an array.
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("text"), Number));
	EXPECT_FALSE(Object->TryGetObjectField(TEXT("array"), Nested));
	EXPECT_FALSE(Object->TryGetArrayField(TEXT("object"), Array));

	ASSERT_TRUE(Object->TryGetObjectField(TEXT("object"), Nested));
	EXPECT_EQ((*Nested)->GetNumberField(TEXT("a")), 1.0);
	ASSERT_TRUE(Object->TryGetArrayField(TEXT("array"), Array));
	EXPECT_EQ(Array->Num(), 1);
	EXPECT_TRUE(JsonLines(Log).empty());
}

TEST(JsonObject, FieldNamesCompareWithoutCase)
{
	const TSharedRef<FJsonObject> Object = MakeSample();
	FString Text;
	// "TEXT" finds the member stored as "text", and "Object" finds "object".
	EXPECT_TRUE(Object->TryGetStringField(TEXT("TEXT"), Text));
	EXPECT_EQ(FTestLog::Narrow(*Text), "rcp");
	EXPECT_TRUE(Object->HasField(TEXT("Object")));
}

// Integer reads: in range first, then rounded half away from zero.
TEST(JsonValue, IntegerReadsCheckRangeThenRound)
{
	struct FCase
	{
		double Number;
		bool bInt8, bUint8, bInt32, bUint32, bInt64, bUint64;
		int64 Expected;  // where the read succeeds
	};
	// Each row holds the number, whether each of the six integer reads succeeds, and the value
	// wherever int32 or int64 succeeds. 2.5 rounds to 3 and -2.5 to -3, half away from zero. -0.4
	// would round to 0, but unsigned reads fail because the range check sees -0.4 first. Likewise
	// 255.4 exceeds 255 before rounding, so the uint8 read fails.
	const FCase Cases[] = {
		{ 5600.9, false, false, true, true, true, true, 5601 },
		{ 2.5, true, true, true, true, true, true, 3 },
		{ -2.5, true, false, true, false, true, false, -3 },
		{ -0.4, true, false, true, false, true, false, 0 },        // below an unsigned range before rounding
		{ 254.6, false, true, true, true, true, true, 255 },
		{ 255.4, false, false, true, true, true, true, 255 },      // above uint8 before rounding
		{ -127.6, true, false, true, false, true, false, -128 },
		{ -128.4, false, false, true, false, true, false, -128 },  // below int8 before rounding
		{ 2147483647.0, false, false, true, true, true, true, 2147483647 },
		{ 1e12, false, false, false, false, true, true, 1000000000000 },
		{ -1e12, false, false, false, false, true, false, -1000000000000 },
		{ 9223372036854775807.0, false, false, false, false, false, true, 0 },  // 2^63: just past int64
		{ 18446744073709551615.0, false, false, false, false, false, false, 0 },  // 2^64
	};
	for (const FCase& Case : Cases)
	{
		const FJsonValueNumber Number(Case.Number);
		const FJsonValue& Value = Number;  // the integer reads live on the base, as in the engine
		int8 Int8 = 0;
		uint8 Uint8 = 0;
		int32 Int32 = 0;
		uint32 Uint32 = 0;
		int64 Int64 = 0;
		uint64 Uint64 = 0;
		EXPECT_EQ(Value.TryGetNumber(Int8), Case.bInt8) << Case.Number;
		EXPECT_EQ(Value.TryGetNumber(Uint8), Case.bUint8) << Case.Number;
		EXPECT_EQ(Value.TryGetNumber(Int32), Case.bInt32) << Case.Number;
		EXPECT_EQ(Value.TryGetNumber(Uint32), Case.bUint32) << Case.Number;
		EXPECT_EQ(Value.TryGetNumber(Int64), Case.bInt64) << Case.Number;
		EXPECT_EQ(Value.TryGetNumber(Uint64), Case.bUint64) << Case.Number;
		// Values are compared only where that read succeeded.
		if (Case.bInt32)
		{
			EXPECT_EQ(Int32, Case.Expected) << Case.Number;
		}
		if (Case.bInt64)
		{
			EXPECT_EQ(Int64, Case.Expected) << Case.Number;
		}
	}

	const FJsonValueNumber NotANumber(std::numeric_limits<double>::quiet_NaN());
	int32 Int32 = 7;
	// NaN fails even a signed read and leaves the output's earlier 7 untouched.
	EXPECT_FALSE(static_cast<const FJsonValue&>(NotANumber).TryGetNumber(Int32));
	EXPECT_EQ(Int32, 7);
}

// Reads across kinds, as the engine converts them.
TEST(JsonValue, ConversionsAcrossKinds)
{
	const TSharedRef<FJsonObject> Object = MakeSample();
	FTestLog Log;

	struct FCase
	{
		const TCHAR* Field;
		bool bNumber;
		double Number;
		bool bString;
		const char* String;
		bool bBool;
		bool Bool;
	};
	// Each row holds the field, then the number, string and bool results with their values.
	// Strings read as bools here, with "Yes" giving true and "rcp" false. Numbers read as true
	// when non-zero.
	const FCase Cases[] = {
		{ TEXT("number"), true, 5600.9, true, "5600.9", true, true },
		{ TEXT("zero"), true, 0.0, true, "0", true, false },
		{ TEXT("true"), true, 1.0, true, "true", true, true },
		{ TEXT("false"), true, 0.0, true, "false", true, false },
		{ TEXT("numeric"), true, -12.5, true, "-12.5", true, true },  // a numeric string reads as its number
		{ TEXT("text"), false, 0.0, true, "rcp", true, false },
		{ TEXT("yes"), false, 0.0, true, "Yes", true, true },
		{ TEXT("null"), false, 0.0, false, "", false, false },
		{ TEXT("array"), false, 0.0, false, "", false, false },
		{ TEXT("object"), false, 0.0, false, "", false, false },
	};
	for (const FCase& Case : Cases)
	{
		const std::string Name = FTestLog::Narrow(Case.Field);
		double Number = 0.0;
		FString String;
		bool Bool = false;
		EXPECT_EQ(Object->TryGetNumberField(Case.Field, Number), Case.bNumber) << Name;
		// This is compared even when the read fails, so a failed read must leave Number at its
		// initial 0.0.
		EXPECT_EQ(Number, Case.Number) << Name;
		EXPECT_EQ(Object->TryGetStringField(Case.Field, String), Case.bString) << Name;
		EXPECT_EQ(FTestLog::Narrow(*String), Case.String) << Name;
		EXPECT_EQ(Object->TryGetBoolField(Case.Field, Bool), Case.bBool) << Name;
		EXPECT_EQ(Bool, Case.Bool) << Name;
	}
	// Reads across kinds through the Try forms log nothing, even the failing ones.
	EXPECT_TRUE(JsonLines(Log).empty());
}

TEST(JsonObject, SettersReplaceInPlace)
{
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetStringField(TEXT("a"), TEXT("x"));
	Object->SetNumberField(TEXT("b"), 1);
	// Setting "a" again replaces its value but keeps its first place, so the keys stay in the
	// order a, b, c.
	Object->SetBoolField(TEXT("a"), true);
	// A null object pointer is stored as a Null value rather than dropped, so "c" still counts as
	// a member.
	Object->SetObjectField(TEXT("c"), nullptr);

	TArray<FString> Keys;
	Object->Values.GenerateKeyArray(Keys);
	ASSERT_EQ(Keys.Num(), 3);
	EXPECT_EQ(FTestLog::Narrow(*Keys[0]), "a");
	EXPECT_EQ(Object->Values[TEXT("a")]->Type, EJson::Boolean);
	EXPECT_EQ(Object->Values[TEXT("c")]->Type, EJson::Null);

	// Removal also matches without case, so "A" removes "a" and two members remain.
	Object->RemoveField(TEXT("A"));
	EXPECT_FALSE(Object->HasField(TEXT("a")));
	EXPECT_EQ(Object->Values.Num(), 2);
}
