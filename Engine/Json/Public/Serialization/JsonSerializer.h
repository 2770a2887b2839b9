// FJsonSerializer: documents to values (Deserialize) and values to text (Serialize).
//
// Deserialize reads the whole document of a reader. Its root must be an object or an array; asking
// for an object when the root is an array fails, and so does the reverse; a FJsonValue takes either.
// On failure the out-parameter is left as it was and the reader's GetErrorMessage says why (a root of
// the wrong kind is no parse error, so the message stays empty). Members keep their document order;
// a repeated name keeps the last value in the first one's place. Every number becomes a double.
//
// Serialize writes members in the object's order, every number through the writer's double format,
// and closes the writer unless asked not to; it then returns what Close() returned.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonTypes.h"
#include "Serialization/JsonWriter.h"

class FJsonSerializer
{
public:
	template <class CharType>
	static bool Deserialize(const TSharedRef<TJsonReader<CharType>>& Reader, TSharedPtr<FJsonObject>& OutObject)
	{
		return Deserialize(*Reader, OutObject);
	}

	template <class CharType>
	static bool Deserialize(TJsonReader<CharType>& Reader, TSharedPtr<FJsonObject>& OutObject)
	{
		TSharedPtr<FJsonValue> Root;
		const TSharedPtr<FJsonObject>* Object = nullptr;
		if (!Reader.ReadRoot(Root) || !Root->TryGetObject(Object))
		{
			return false;
		}
		OutObject = *Object;
		return true;
	}

	template <class CharType>
	static bool Deserialize(const TSharedRef<TJsonReader<CharType>>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray)
	{
		return Deserialize(*Reader, OutArray);
	}

	template <class CharType>
	static bool Deserialize(TJsonReader<CharType>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray)
	{
		TSharedPtr<FJsonValue> Root;
		if (!Reader.ReadRoot(Root) || Root->Type != EJson::Array)
		{
			return false;
		}
		// The root is ours alone: take its elements instead of copying them.
		OutArray = MoveTemp(static_cast<FJsonValueArray&>(*Root).Value);
		return true;
	}

	template <class CharType>
	static bool Deserialize(const TSharedRef<TJsonReader<CharType>>& Reader, TSharedPtr<FJsonValue>& OutValue)
	{
		return Deserialize(*Reader, OutValue);
	}

	template <class CharType>
	static bool Deserialize(TJsonReader<CharType>& Reader, TSharedPtr<FJsonValue>& OutValue)
	{
		TSharedPtr<FJsonValue> Root;
		if (!Reader.ReadRoot(Root))
		{
			return false;
		}
		OutValue = MoveTemp(Root);
		return true;
	}

	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedRef<FJsonObject>& Object, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		return Serialize(Object, *Writer, bCloseWriter);
	}

	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedRef<FJsonObject>& Object, TJsonWriter<CharType, PrintPolicy>& Writer, bool bCloseWriter = true)
	{
		Writer.WriteObjectStart();
		WriteMembers(*Object, Writer);
		Writer.WriteObjectEnd();
		return !bCloseWriter || Writer.Close();
	}

	template <class CharType, class PrintPolicy>
	static bool Serialize(const TArray<TSharedPtr<FJsonValue>>& Array, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		return Serialize(Array, *Writer, bCloseWriter);
	}

	template <class CharType, class PrintPolicy>
	static bool Serialize(const TArray<TSharedPtr<FJsonValue>>& Array, TJsonWriter<CharType, PrintPolicy>& Writer, bool bCloseWriter = true)
	{
		Writer.WriteArrayStart();
		WriteElements(Array, Writer);
		Writer.WriteArrayEnd();
		return !bCloseWriter || Writer.Close();
	}

	/** A value under Identifier, or on its own when Identifier is empty. */
	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedPtr<FJsonValue>& Value, const FString& Identifier, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		return Serialize(Value, Identifier, *Writer, bCloseWriter);
	}

	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedPtr<FJsonValue>& Value, const FString& Identifier, TJsonWriter<CharType, PrintPolicy>& Writer, bool bCloseWriter = true)
	{
		if (Value.IsValid())
		{
			WriteValue(*Value, FStringView(Identifier), !Identifier.IsEmpty(), Writer);
		}
		return !bCloseWriter || Writer.Close();
	}

private:
	// The depth of a parsed document is bounded by the parser, so these recursions are too.

	template <class CharType, class PrintPolicy>
	static void WriteMembers(const FJsonObject& Object, TJsonWriter<CharType, PrintPolicy>& Writer)
	{
		for (const TPair<FString, TSharedPtr<FJsonValue>>& Member : Object.Values)
		{
			if (Member.Value.IsValid())
			{
				WriteValue(*Member.Value, FStringView(Member.Key), true, Writer);
			}
		}
	}

	template <class CharType, class PrintPolicy>
	static void WriteElements(const TArray<TSharedPtr<FJsonValue>>& Array, TJsonWriter<CharType, PrintPolicy>& Writer)
	{
		for (const TSharedPtr<FJsonValue>& Element : Array)
		{
			if (Element.IsValid())
			{
				WriteValue(*Element, FStringView(), false, Writer);
			}
		}
	}

	template <class CharType, class PrintPolicy>
	static void WriteValue(const FJsonValue& Value, FStringView Identifier, bool bHasIdentifier, TJsonWriter<CharType, PrintPolicy>& Writer)
	{
		switch (Value.Type)
		{
		case EJson::None:
			break;
		case EJson::Null:
			bHasIdentifier ? Writer.WriteNull(Identifier) : Writer.WriteNull();
			break;
		case EJson::String:
			if (const FJsonValueString* String = dynamic_cast<const FJsonValueString*>(&Value))
			{
				bHasIdentifier ? Writer.WriteValue(Identifier, FStringView(String->Value)) : Writer.WriteValue(FStringView(String->Value));
			}
			else
			{
				const FString Text = Value.AsString();
				bHasIdentifier ? Writer.WriteValue(Identifier, FStringView(Text)) : Writer.WriteValue(FStringView(Text));
			}
			break;
		case EJson::Number:
			bHasIdentifier ? Writer.WriteValue(Identifier, Value.AsNumber()) : Writer.WriteValue(Value.AsNumber());
			break;
		case EJson::Boolean:
			bHasIdentifier ? Writer.WriteValue(Identifier, Value.AsBool()) : Writer.WriteValue(Value.AsBool());
			break;
		case EJson::Array:
			bHasIdentifier ? Writer.WriteArrayStart(Identifier) : Writer.WriteArrayStart();
			WriteElements(Value.AsArray(), Writer);
			Writer.WriteArrayEnd();
			break;
		case EJson::Object:
		{
			const TSharedPtr<FJsonObject>& Object = Value.AsObject();
			bHasIdentifier ? Writer.WriteObjectStart(Identifier) : Writer.WriteObjectStart();
			if (Object.IsValid())
			{
				WriteMembers(*Object, Writer);
			}
			Writer.WriteObjectEnd();
			break;
		}
		}
	}
};
