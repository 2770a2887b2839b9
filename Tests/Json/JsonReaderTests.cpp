// Copyright Vantrel. All Rights Reserved.

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
	TSharedPtr<FJsonObject> ReadObject(const FString& Text)
	{
		TSharedPtr<FJsonObject> Object;
		FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object);
		return Object;
	}

	FString FromUtf8(const char* Utf8) { return FString(UTF8_TO_TCHAR(Utf8)); }
}

TEST(JsonReader, MembersKeepDocumentOrder)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(TEXT("{\"z\": 1, \"a\": {\"y\": true, \"b\": null}, \"m\": [3, \"x\"]}"));
	ASSERT_TRUE(Object.IsValid());
	TArray<FString> Keys;
	Object->Values.GenerateKeyArray(Keys);
	ASSERT_EQ(Keys.Num(), 3);
	EXPECT_EQ(FTestLog::Narrow(*Keys[0]), "z");
	EXPECT_EQ(FTestLog::Narrow(*Keys[1]), "a");
	EXPECT_EQ(FTestLog::Narrow(*Keys[2]), "m");

	TArray<FString> InnerKeys;
	Object->GetObjectField(TEXT("a"))->Values.GenerateKeyArray(InnerKeys);
	ASSERT_EQ(InnerKeys.Num(), 2);
	EXPECT_EQ(FTestLog::Narrow(*InnerKeys[0]), "y");
	EXPECT_EQ(Object->GetObjectField(TEXT("a"))->Values[TEXT("b")]->Type, EJson::Null);

	const TArray<TSharedPtr<FJsonValue>>& Array = Object->GetArrayField(TEXT("m"));
	ASSERT_EQ(Array.Num(), 2);
	EXPECT_EQ(Array[0]->AsNumber(), 3.0);
	EXPECT_EQ(FTestLog::Narrow(*Array[1]->AsString()), "x");
}

// A repeated name keeps the last value, in the first one's place; names compare without case.
TEST(JsonReader, DuplicateKeysLastValueWinsInFirstPlace)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(TEXT("{\"a\": 1, \"b\": 2, \"A\": 3}"));
	ASSERT_TRUE(Object.IsValid());
	ASSERT_EQ(Object->Values.Num(), 2);
	TArray<FString> Keys;
	Object->Values.GenerateKeyArray(Keys);
	EXPECT_EQ(FTestLog::Narrow(*Keys[0]), "A");
	EXPECT_EQ(Object->GetNumberField(TEXT("a")), 3.0);
}

TEST(JsonReader, RootKindsAndStrictness)
{
	struct FCase
	{
		const char16_t* Text;
		bool bObject;  // Deserialize into an FJsonObject succeeds
		bool bArray;   // ... into a TArray
		bool bValue;   // ... into an FJsonValue
	};
	const FCase Cases[] = {
		{ u"{}", true, false, true },
		{ u"[]", false, true, true },
		{ u" \r\n\t{\"a\": [1]} \r\n\t", true, false, true },  // white space around the root
		{ u"[1, {\"a\": 2}]", false, true, true },
		{ u"", false, false, false },
		{ u"   ", false, false, false },
		{ u"\"text\"", false, false, false },  // the root must be an object or an array
		{ u"5", false, false, false },
		{ u"true", false, false, false },
		{ u"null", false, false, false },
		{ u"{} x", false, false, false },  // trailing garbage
		{ u"{}{}", false, false, false },
		{ u"[1]]", false, false, false },
		{ u"{\"a\": 1", false, false, false },  // unterminated
		{ u"{\"a\": 1,}", false, false, false },
		{ u"{'a': 1}", false, false, false },
		{ u"{a: 1}", false, false, false },
		{ u"[01]", false, false, false },
		{ u"[1.]", false, false, false },
		{ u"[.5]", false, false, false },
		{ u"[+1]", false, false, false },
		{ u"[1,]", false, false, false },  // a comma needs a value after it
		{ u"[,1]", false, false, false },
		{ u"[1}", false, false, false },  // brackets pair up
		{ u"{\"a\": 1]", false, false, false },
		{ u"[nul]", false, false, false },
		{ u"[Infinity]", false, false, false },
		{ u"[\"\\q\"]", false, false, false },  // unknown escape
		{ u"[\"\\u12G4\"]", false, false, false },
		// Beyond strict JSON, as the engine reads (the values are pinned in the engine-behaviour suite).
		{ u"[NaN]", false, true, true },
		{ u"[TRUE, False, nULL]", false, true, true },
		{ u"[\"a\u0001b\"]", false, true, true },  // a raw control character
		{ u"[\"\\ud800\"]", false, true, true },  // a lone surrogate
		{ u"[1e400]", false, true, true },  // beyond a double
	};
	for (const FCase& Case : Cases)
	{
		const FString Text(Case.Text);
		const std::string Shown = FTestLog::Narrow(*Text);

		TSharedPtr<FJsonObject> Object;
		TSharedRef<TJsonReader<TCHAR>> ObjectReader = TJsonReaderFactory<TCHAR>::Create(Text);
		EXPECT_EQ(FJsonSerializer::Deserialize(ObjectReader, Object), Case.bObject) << Shown;
		EXPECT_EQ(Object.IsValid(), Case.bObject) << Shown;

		TArray<TSharedPtr<FJsonValue>> Array;
		EXPECT_EQ(FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Array), Case.bArray) << Shown;

		TSharedPtr<FJsonValue> Value;
		TSharedRef<TJsonReader<TCHAR>> ValueReader = TJsonReaderFactory<TCHAR>::Create(Text);
		EXPECT_EQ(FJsonSerializer::Deserialize(ValueReader, Value), Case.bValue) << Shown;
		EXPECT_EQ(Value.IsValid(), Case.bValue) << Shown;
		// Every malformed text says why; a well-formed root of another kind is no parse error.
		EXPECT_EQ(ValueReader->GetErrorMessage().IsEmpty(), Case.bValue) << Shown;
	}
}

TEST(JsonReader, FailedReadLeavesTheOutputAlone)
{
	TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
	FJsonObject* const Before = Object.Get();
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(TEXT("[1, 2]")), Object));
	EXPECT_EQ(Object.Get(), Before);
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(TEXT("{")), Object));
	EXPECT_EQ(Object.Get(), Before);
}

TEST(JsonReader, AReaderIsSpentByItsRead)
{
	TSharedRef<TJsonReader<TCHAR>> Reader = TJsonReaderFactory<TCHAR>::Create(TEXT("{\"a\": 1}"));
	TSharedPtr<FJsonObject> Object;
	EXPECT_TRUE(FJsonSerializer::Deserialize(Reader, Object));
	TSharedPtr<FJsonObject> Again;
	EXPECT_FALSE(FJsonSerializer::Deserialize(Reader, Again));
	EXPECT_FALSE(Reader->GetErrorMessage().IsEmpty());
}

TEST(JsonReader, Numbers)
{
	struct FCase
	{
		const char16_t* Text;
		double Expected;
	};
	const FCase Cases[] = {
		{ u"0", 0.0 },
		{ u"-5", -5.0 },
		{ u"5600.9", 5600.9 },
		{ u"1e3", 1000.0 },
		{ u"-2.5E-3", -0.0025 },
		{ u"9007199254740993", 9007199254740992.0 },  // integers become doubles
		{ u"-9223372036854775808", -9223372036854775808.0 },
		{ u"18446744073709551615", 18446744073709551616.0 },
		{ u"1e-400", 0.0 },
	};
	for (const FCase& Case : Cases)
	{
		const TSharedPtr<FJsonObject> Object = ReadObject(FString(u"{\"n\": ") + FString(Case.Text) + TEXT("}"));
		ASSERT_TRUE(Object.IsValid()) << FTestLog::Narrow(*FString(Case.Text));
		EXPECT_EQ(Object->Values[TEXT("n")]->Type, EJson::Number);
		EXPECT_EQ(Object->GetNumberField(TEXT("n")), Case.Expected) << FTestLog::Narrow(*FString(Case.Text));
	}
}

TEST(JsonReader, StringsDecodeToUtf16)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(FromUtf8(
		"{\"raw\": \"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80/\", \"escaped\": \"\\u00e9\\u20AC\\ud83d\\ude00\\/\", "
		"\"short\": \"\\\"\\\\\\b\\f\\n\\r\\t\", \"nul\": \"a\\u0000b\", \"\xc3\xa9\": 1}"));
	ASSERT_TRUE(Object.IsValid());
	EXPECT_TRUE(Object->GetStringField(TEXT("raw")).Equals(FString(u"\u00e9\u20ac\U0001F600/"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Object->GetStringField(TEXT("escaped")).Equals(FString(u"\u00e9\u20ac\U0001F600/"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Object->GetStringField(TEXT("short")).Equals(FString(u"\"\\\b\f\n\r\t"), ESearchCase::CaseSensitive));
	const FString Nul = Object->GetStringField(TEXT("nul"));
	ASSERT_EQ(Nul.Len(), 3);
	EXPECT_EQ(Nul[1], TCHAR(0));
	EXPECT_TRUE(Object->HasField(FString(u"\u00e9")));
}

// Invalid UTF-8 never reaches the reader: turning the bytes into an FString replaces each bad
// sequence with U+FFFD. The reader reads the FString's UTF-16 as it stands: a lone surrogate stays.
TEST(JsonReader, InvalidUtf8IsReplacedBeforeParsing)
{
	const TSharedPtr<FJsonObject> FromBytes = ReadObject(FromUtf8("{\"s\": \"a\xff" "b\xc3\"}"));
	ASSERT_TRUE(FromBytes.IsValid());
	EXPECT_TRUE(FromBytes->GetStringField(TEXT("s")).Equals(FString(u"a\uFFFDb\uFFFD"), ESearchCase::CaseSensitive));

	FString LoneSurrogate(TEXT("{\"s\": \"x\"}"));
	LoneSurrogate.GetCharArray()[7] = TCHAR(0xD800);
	const TSharedPtr<FJsonObject> FromSurrogate = ReadObject(LoneSurrogate);
	ASSERT_TRUE(FromSurrogate.IsValid());
	const FString Surrogate = FromSurrogate->GetStringField(TEXT("s"));
	ASSERT_EQ(Surrogate.Len(), 1);
	EXPECT_EQ(Surrogate[0], TCHAR(0xD800));
}

// Nesting costs the reader heap, not stack: a document nested far deeper than a strict parser's limit
// (1,024 in simdjson) reads whole.
TEST(JsonReader, DeepNestingReads)
{
	auto Nested = [](int32 Depth)
	{
		FString Text;
		for (int32 Index = 0; Index < Depth; ++Index)
		{
			Text += TEXT("{\"a\":[");
		}
		for (int32 Index = 0; Index < Depth; ++Index)
		{
			Text += TEXT("]}");
		}
		return Text;
	};

	EXPECT_TRUE(ReadObject(Nested(256)).IsValid());  // 512 levels

	// 4,000 levels; the tree is freed recursively, as the engine's is, so this stays within a test's stack.
	TSharedPtr<FJsonObject> Object;
	TSharedRef<TJsonReader<TCHAR>> Reader = TJsonReaderFactory<TCHAR>::Create(Nested(2000));
	ASSERT_TRUE(FJsonSerializer::Deserialize(Reader, Object));
	EXPECT_TRUE(Reader->GetErrorMessage().IsEmpty());
	int32 Depth = 0;
	for (TSharedPtr<FJsonObject> Level = Object; Level.IsValid(); ++Depth)
	{
		const TArray<TSharedPtr<FJsonValue>>& Inner = Level->GetArrayField(TEXT("a"));
		Level = Inner.IsEmpty() ? nullptr : Inner[0]->AsObject();
	}
	EXPECT_EQ(Depth, 2000);
}

// Each thread parses with a parser of its own: documents read at once on several threads stay apart.
TEST(JsonReader, ThreadsReadIndependently)
{
	constexpr int32 NumThreads = 4;
	constexpr int32 NumDocuments = 200;
	std::atomic<int32> Mismatches = 0;
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		Threads.emplace_back([ThreadIndex, &Mismatches]
		{
			for (int32 Document = 0; Document < NumDocuments; ++Document)
			{
				const int32 Expected = ThreadIndex * NumDocuments + Document;
				FString Text = FString::Printf(TEXT("{\"id\": %d, \"pad\": \"%s\"}"), Expected, *FString::ChrN(Document % 64, 'x'));
				const TSharedPtr<FJsonObject> Object = ReadObject(Text);
				int32 Id = -1;
				if (!Object.IsValid() || !Object->TryGetNumberField(TEXT("id"), Id) || Id != Expected)
				{
					++Mismatches;
				}
			}
		});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	EXPECT_EQ(Mismatches.load(), 0);
}
