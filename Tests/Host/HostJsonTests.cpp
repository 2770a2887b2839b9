// The host's JSON output: one condensed line in UTF-8, and no number a JSON reader would refuse.
#include "HostJson.h"
#include "JsonSyntax.h"

#include <gtest/gtest.h>

#include <limits>

TEST(HostJson, WritesOneCondensedLineInUtf8)
{
	const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	// U+00FC, U+20AC and U+1F3A5 (a surrogate pair in UTF-16), a quote and a line break.
	Object->SetStringField(TEXT("text"), TEXT("f\u00FCr \u20AC \U0001F3A5 \"x\"\n"));
	Object->SetField(TEXT("list"), MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{ HostJson::Number(1.5), HostJson::String(TEXT("b")) }));
	const std::string Line = HostJson::ToCondensedUtf8(Object);
	EXPECT_EQ(Line, "{\"text\":\"f\xC3\xBCr \xE2\x82\xAC \xF0\x9F\x8E\xA5 \\\"x\\\"\\n\",\"list\":[1.5,\"b\"]}");
	EXPECT_TRUE(FJsonSyntax::IsValid(Line)) << Line;
}

TEST(HostJson, NonFiniteNumbersAreNull)
{
	const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetField(TEXT("nan"), HostJson::Number(std::numeric_limits<double>::quiet_NaN()));
	Object->SetField(TEXT("up"), HostJson::Number(std::numeric_limits<double>::infinity()));
	Object->SetField(TEXT("down"), HostJson::Number(-std::numeric_limits<double>::infinity()));
	Object->SetField(TEXT("max"), HostJson::Number(std::numeric_limits<double>::max()));
	const std::string Line = HostJson::ToCondensedUtf8(Object);
	EXPECT_EQ(Line, R"({"nan":null,"up":null,"down":null,"max":1.7976931348623157e+308})");
	EXPECT_TRUE(FJsonSyntax::IsValid(Line)) << Line;
}
