// Feeds arbitrary bytes to the Json reader as the WebSocket sources do (a text message, UTF-8, made
// into an FString), then checks what a successful read promises:
// - the root is an object or an array, and a failed read says why;
// - reading into an FJsonObject succeeds exactly when the root is an object, with the same members;
// - both layouts write the value without fault, and, when every number in it is finite, each text reads
//   back to an equal value (the writer prints NaN and the infinities as printf does, which reads back as
//   NaN, never equal to itself, or not at all);
// - writing and reading the condensed layout reaches a fixed point after one round, so member order,
//   numbers and escapes survive the trip. (Not at once: -0.0 is written "-0", which reads back as 0.)
// The reader takes any depth, but freeing the tree it builds recurses, as in the engine: texts nested
// deeper than MaxReadDepth are left alone (the sources refuse such a text before reading it). Writing and
// comparing recurse too, so those checks run on documents nested no deeper than MaxCheckedDepth.

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
	// 1 MiB, the size of a large WebSocket message; longer inputs reach nothing new.
	constexpr size_t MaxInputSize = 1 << 20;

	// Ten times a strict parser's usual limit, well within what freeing the tree takes of the stack.
	constexpr int32 MaxReadDepth = 10000;

	// Deep enough to pass every strict parser's usual limit, shallow enough for the recursive checks.
	constexpr int32 MaxCheckedDepth = 1500;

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

	// The deepest nesting of objects and arrays outside strings; a rough bound is enough here.
	int32 NestingDepth(const FString& Text)
	{
		int32 Depth = 0;
		int32 Deepest = 0;
		bool bInString = false;
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			const TCHAR Char = Text[Index];
			if (bInString)
			{
				Index += Char == TEXT('\\') ? 1 : 0;
				bInString = Char != TEXT('"');
			}
			else if (Char == TEXT('"'))
			{
				bInString = true;
			}
			else if (Char == TEXT('{') || Char == TEXT('['))
			{
				Deepest = FMath::Max(Deepest, ++Depth);
			}
			else if (Char == TEXT('}') || Char == TEXT(']'))
			{
				--Depth;
			}
		}
		return Deepest;
	}

	bool AllNumbersFinite(const FJsonValue& Value)
	{
		switch (Value.Type)
		{
		case EJson::Number:
			return std::isfinite(Value.AsNumber());
		case EJson::Array:
			for (const TSharedPtr<FJsonValue>& Element : Value.AsArray())
			{
				if (Element.IsValid() && !AllNumbersFinite(*Element))
				{
					return false;
				}
			}
			return true;
		case EJson::Object:
			for (const TPair<FString, TSharedPtr<FJsonValue>>& Member : Value.AsObject()->Values)
			{
				if (Member.Value.IsValid() && !AllNumbersFinite(*Member.Value))
				{
					return false;
				}
			}
			return true;
		default:
			return true;
		}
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
	const int32 Depth = NestingDepth(Text);
	if (Depth > MaxReadDepth)
	{
		return 0;
	}

	const TSharedPtr<FJsonValue> Value = Read(Text);
	if (Depth > MaxCheckedDepth)
	{
		return 0;
	}
	TSharedPtr<FJsonObject> Object;
	const bool bObject = FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object);
	if (!Value.IsValid())
	{
		Require(!bObject);
		return 0;
	}
	Require(Value->Type == EJson::Object || Value->Type == EJson::Array);
	Require(bObject == (Value->Type == EJson::Object));
	const bool bFinite = AllNumbersFinite(*Value);
	Require(!bObject || Object->Values.Num() == Value->AsObject()->Values.Num());
	Require(!bObject || !bFinite || FJsonValue::CompareEqual(*Value, FJsonValueObject(Object)));

	const FString Pretty = Write<TPrettyJsonPrintPolicy<TCHAR>>(Value);
	const FString Condensed = Write<TCondensedJsonPrintPolicy<TCHAR>>(Value);
	if (!bFinite)
	{
		return 0;
	}
	const TSharedPtr<FJsonValue> FromPretty = Read(Pretty);
	Require(FromPretty.IsValid() && FJsonValue::CompareEqual(*Value, *FromPretty));

	const TSharedPtr<FJsonValue> FromCondensed = Read(Condensed);
	Require(FromCondensed.IsValid() && FJsonValue::CompareEqual(*Value, *FromCondensed));
	const FString SecondRound = Write<TCondensedJsonPrintPolicy<TCHAR>>(FromCondensed);
	const TSharedPtr<FJsonValue> FromSecondRound = Read(SecondRound);
	Require(FromSecondRound.IsValid());
	Require(Write<TCondensedJsonPrintPolicy<TCHAR>>(FromSecondRound).Equals(SecondRound, ESearchCase::CaseSensitive));
	return 0;
}
