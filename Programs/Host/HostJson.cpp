/*
 * Builds Json-module values for the host and writes whole objects through the condensed writer,
 * converting the TCHAR text it produces into a UTF-8 std::string.
 */
#include "HostJson.h"

#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include <cmath>

std::string HostJson::ToCondensedUtf8(const TSharedRef<FJsonObject>& Object)
{
	FString Text;
	FJsonSerializer::Serialize(Object, TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text));
	// The length comes from the converter, so the string holds exactly the converted bytes.
	const FTCHARToUTF8 Utf8(*Text, Text.Len());
	return std::string(Utf8.Get(), size_t(Utf8.Length()));
}

TSharedRef<FJsonValue> HostJson::Number(double Value)
{
	if (!std::isfinite(Value))
	{
		return MakeShared<FJsonValueNull>();
	}
	return MakeShared<FJsonValueNumber>(Value);
}

TSharedRef<FJsonValue> HostJson::String(const FString& Value)
{
	return MakeShared<FJsonValueString>(Value);
}
