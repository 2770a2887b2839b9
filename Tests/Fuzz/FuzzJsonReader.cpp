// Feeds arbitrary bytes to the Json reader as the WebSocket sources do (a text message, UTF-8, made
// into an FString), then checks what a successful read promises:
// - the root is an object or an array, and a failed read says why;
// - reading into an FJsonObject succeeds exactly when the root is an object;
// - both layouts write the value without fault, and each text reads back to an equal value;
// - writing and reading the condensed layout reaches a fixed point after one round, so member
//   order, numbers and escapes survive the trip. (Not at once: a -0.0 is written "-0", which the
//   parser reads as the integer 0.)

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include <cstddef>
#include <cstdint>

namespace
{
	// 1 MiB, the size of a large WebSocket message; longer inputs reach nothing new.
	constexpr size_t MaxInputSize = 1 << 20;

	void Require(bool bCondition)
	{
		if (!bCondition)
		{
			__builtin_trap();
		}
	}

	TSharedPtr<FJsonValue> Read(const FString& Text)
	{
		TSharedPtr<FJsonValue> Value;
		TSharedRef<TJsonReader<TCHAR>> Reader = TJsonReaderFactory<TCHAR>::Create(Text);
		const bool bRead = FJsonSerializer::Deserialize(Reader, Value);
		Require(bRead == Reader->GetErrorMessage().IsEmpty());
		return bRead ? Value : nullptr;
	}

	template <class PrintPolicy>
	FString Write(const TSharedPtr<FJsonValue>& Value)
	{
		FString Text;
		Require(FJsonSerializer::Serialize(Value, FString(), TJsonWriterFactory<TCHAR, PrintPolicy>::Create(&Text)));
		return Text;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > MaxInputSize)
	{
		return 0;
	}
	const FUTF8ToTCHAR Converted(reinterpret_cast<const ANSICHAR*>(Data), int32(Size));
	const FString Text(Converted.Length(), Converted.Get());

	const TSharedPtr<FJsonValue> Value = Read(Text);
	TSharedPtr<FJsonObject> Object;
	const bool bObject = FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object);
	if (!Value.IsValid())
	{
		Require(!bObject);
		return 0;
	}
	Require(Value->Type == EJson::Object || Value->Type == EJson::Array);
	Require(bObject == (Value->Type == EJson::Object));
	Require(!bObject || FJsonValue::CompareEqual(*Value, FJsonValueObject(Object)));

	const FString Pretty = Write<TPrettyJsonPrintPolicy<TCHAR>>(Value);
	const TSharedPtr<FJsonValue> FromPretty = Read(Pretty);
	Require(FromPretty.IsValid() && FJsonValue::CompareEqual(*Value, *FromPretty));

	const FString Condensed = Write<TCondensedJsonPrintPolicy<TCHAR>>(Value);
	const TSharedPtr<FJsonValue> FromCondensed = Read(Condensed);
	Require(FromCondensed.IsValid() && FJsonValue::CompareEqual(*Value, *FromCondensed));
	const FString SecondRound = Write<TCondensedJsonPrintPolicy<TCHAR>>(FromCondensed);
	const TSharedPtr<FJsonValue> FromSecondRound = Read(SecondRound);
	Require(FromSecondRound.IsValid());
	Require(Write<TCondensedJsonPrintPolicy<TCHAR>>(FromSecondRound).Equals(SecondRound, ESearchCase::CaseSensitive));
	return 0;
}
