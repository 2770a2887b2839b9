// The Json module as the engine's behaves: its reader takes more than strict JSON (NaN, literals in any
// case, numbers beyond the double range, raw control characters, lone surrogates, any depth); integer reads
// of a string are LexFromString's and never fail; reading a null value as another kind is only a warning.
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "LogCapture.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
	TSharedPtr<FJsonValue> ReadOne(const FString& ArrayText)
	{
		TArray<TSharedPtr<FJsonValue>> Values;
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(ArrayText), Values) || Values.Num() != 1)
		{
			return nullptr;
		}
		return Values[0];
	}
}

TEST(JsonBehaviour, ReaderTakesNaNAndNumbersBeyondTheDoubleRange)
{
	struct FCase
	{
		const char16_t* Text;
		double Expected;  // NaN: any NaN
	};
	const double Infinity = std::numeric_limits<double>::infinity();
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	const FCase Cases[] = {
		{ u"[NaN]", NaN },
		{ u"[nan]", NaN },
		{ u"[-NaN]", NaN },
		{ u"[-nan(ind)]", NaN },
		{ u"[-NAN(IND)]", NaN },
		{ u"[1e400]", Infinity },
		{ u"[-1e400]", -Infinity },
		{ u"[1E+309]", Infinity },
		{ u"[18446744073709551616]", 18446744073709551616.0 },
	};
	for (const FCase& Case : Cases)
	{
		const std::string Shown = FTestLog::Narrow(Case.Text);
		const TSharedPtr<FJsonValue> Value = ReadOne(FString(Case.Text));
		ASSERT_TRUE(Value.IsValid()) << Shown;
		ASSERT_EQ(Value->Type, EJson::Number) << Shown;
		const double Number = Value->AsNumber();
		if (std::isnan(Case.Expected))
		{
			EXPECT_TRUE(std::isnan(Number)) << Shown;
		}
		else
		{
			EXPECT_EQ(Number, Case.Expected) << Shown;
		}
	}
	// 5.5 reads no infinity by name.
	EXPECT_FALSE(ReadOne(TEXT("[Infinity]")).IsValid());
	EXPECT_FALSE(ReadOne(TEXT("[inf]")).IsValid());
}

TEST(JsonBehaviour, ReaderTakesLiteralsInAnyCase)
{
	const TSharedPtr<FJsonObject> Object = [] {
		TSharedPtr<FJsonObject> Read;
		FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(TEXT("{\"a\": TRUE, \"b\": False, \"c\": nULL, \"d\": tRuE}")), Read);
		return Read;
	}();
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Object->Values[TEXT("a")]->Type, EJson::Boolean);
	EXPECT_TRUE(Object->GetBoolField(TEXT("a")));
	EXPECT_FALSE(Object->GetBoolField(TEXT("b")));
	EXPECT_EQ(Object->Values[TEXT("c")]->Type, EJson::Null);
	EXPECT_TRUE(Object->GetBoolField(TEXT("d")));
	EXPECT_FALSE(ReadOne(TEXT("[truth]")).IsValid());
}

TEST(JsonBehaviour, ReaderKeepsControlCharactersAndLoneSurrogates)
{
	FString Raw(TEXT("[\"a_b\\tc\"]"));
	Raw.GetCharArray()[3] = TCHAR(0x01);  // a raw control character inside the string
	const TSharedPtr<FJsonValue> Control = ReadOne(Raw);
	ASSERT_TRUE(Control.IsValid());
	EXPECT_TRUE(Control->AsString().Equals(FString(u"a\u0001b\tc"), ESearchCase::CaseSensitive));

	const TSharedPtr<FJsonValue> Surrogates = ReadOne(TEXT("[\"\\ud800x\\udc00\\uD83D\\uDE00\"]"));
	ASSERT_TRUE(Surrogates.IsValid());
	const FString Text = Surrogates->AsString();
	ASSERT_EQ(Text.Len(), 5);
	EXPECT_EQ(Text[0], TCHAR(0xD800));
	EXPECT_EQ(Text[1], TCHAR('x'));
	EXPECT_EQ(Text[2], TCHAR(0xDC00));
	EXPECT_EQ(Text[3], TCHAR(0xD83D));
	EXPECT_EQ(Text[4], TCHAR(0xDE00));
}

// No depth limit: the reader keeps its own stack. 5,000 levels is five times a strict parser's usual limit.
TEST(JsonBehaviour, ReaderTakesAnyDepth)
{
	constexpr int32 Depth = 5000;
	FString Text = FString::ChrN(Depth, TEXT('[')) + FString::ChrN(Depth, TEXT(']'));
	TArray<TSharedPtr<FJsonValue>> Outer;
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Outer));
	int32 Levels = 1;
	for (const TArray<TSharedPtr<FJsonValue>>* Level = &Outer; !Level->IsEmpty(); ++Levels)
	{
		Level = &(*Level)[0]->AsArray();
	}
	EXPECT_EQ(Levels, Depth);
}

// FJsonValueString's int32, uint32, int64 and uint64 reads are LexFromString: Atoi's leading number, 0 for
// none, and true whatever the text. The double read checks that the text is numeric; the narrower integer
// widths read through it.
TEST(JsonBehaviour, IntegerReadsOfAStringNeverFail)
{
	struct FCase
	{
		const TCHAR* Text;
		int32 Int32;
		int64 Int64;
		uint32 Uint32;
		uint64 Uint64;
		bool bDouble;
	};
	const FCase Cases[] = {
		{ TEXT("abc"), 0, 0, 0, 0, false },
		{ TEXT("800.6"), 800, 800, 800, 800, true },
		{ TEXT("-12"), -12, -12, uint32(-12), uint64(-12), true },
		{ TEXT(" 42x"), 42, 42, 42, 42, false },
		{ TEXT(""), 0, 0, 0, 0, false },
		{ TEXT("4294967295"), std::numeric_limits<int32>::max(), 4294967295, 4294967295u, 4294967295u, true },
		{ TEXT("010"), 10, 10, 10, 8, true },  // uint64 reads with base 0: octal
		{ TEXT("0x10"), 0, 0, 0, 16, false },
	};
	for (const FCase& Case : Cases)
	{
		const std::string Shown = FTestLog::Narrow(Case.Text);
		const FJsonValueString String{FString(Case.Text)};
		const FJsonValue& Value = String;
		int32 Int32 = 7;
		int64 Int64 = 7;
		uint32 Uint32 = 7;
		uint64 Uint64 = 7;
		EXPECT_TRUE(Value.TryGetNumber(Int32)) << Shown;
		EXPECT_TRUE(Value.TryGetNumber(Int64)) << Shown;
		EXPECT_TRUE(Value.TryGetNumber(Uint32)) << Shown;
		EXPECT_TRUE(Value.TryGetNumber(Uint64)) << Shown;
		// The stand-in's Atoi clamps where the platform's may wrap; 4294967295 is the row that shows it.
		EXPECT_EQ(Int32, Case.Int32) << Shown;
		EXPECT_EQ(Int64, Case.Int64) << Shown;
		EXPECT_EQ(Uint32, Case.Uint32) << Shown;
		EXPECT_EQ(Uint64, Case.Uint64) << Shown;

		double Double = 0.0;
		int8 Int8 = 0;
		EXPECT_EQ(Value.TryGetNumber(Double), Case.bDouble) << Shown;
		EXPECT_EQ(Value.TryGetNumber(Int8), Case.bDouble && Double >= -128.0 && Double <= 127.0) << Shown;
	}

	// Through an object, as a decoder reads a field.
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetStringField(TEXT("iso"), TEXT("abc"));
	int32 Iso = 800;
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("iso"), Iso));
	EXPECT_EQ(Iso, 0);
}

// ErrorMessage, which every Get...Field logs for a field that is missing or of another kind: a Warning when the
// value read is null (a missing field reads as one), an Error otherwise.
TEST(JsonBehaviour, ReadingANullAsAnotherKindWarns)
{
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetField(TEXT("null"), MakeShared<FJsonValueNull>());
	Object->SetStringField(TEXT("text"), TEXT("rcp"));
	FTestLog Log;

	EXPECT_EQ(Object->GetNumberField(TEXT("null")), 0.0);
	EXPECT_EQ(Object->GetNumberField(TEXT("missing")), 0.0);
	EXPECT_EQ(Object->GetNumberField(TEXT("text")), 0.0);

	std::vector<std::pair<ELogVerbosity::Type, std::string>> Lines;
	for (const FTestLog::FLine& Line : Log.Lines())
	{
		if (Line.Category == FName(TEXT("LogJson")))
		{
			Lines.emplace_back(Line.Verbosity, FTestLog::Narrow(*Line.Message));
		}
	}
	const std::vector<std::pair<ELogVerbosity::Type, std::string>> Expected = {
		{ ELogVerbosity::Warning, "Json Value of type 'Null' used as a 'Number'." },
		{ ELogVerbosity::Warning, "Field missing was not found." },
		{ ELogVerbosity::Warning, "Json Value of type 'Null' used as a 'Number'." },
		{ ELogVerbosity::Error, "Json Value of type 'String' used as a 'Number'." },
	};
	EXPECT_EQ(Lines, Expected);
}
