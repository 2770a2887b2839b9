// FJsonObject: the members of a JSON object, by name.
//
// Values keeps the members in the order they were first set (a parsed object: document order);
// setting a name again replaces that member in place, spelling included. Names compare without case,
// as every FString map key does. GetField of a missing member, or of one of another kind, logs a
// warning to LogJson and hands out a null value, so the Get...Field readers then log an error and
// give their default; the TryGet...Field readers return false and log nothing.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonValue.h"
#include "JsonGlobals.h"
#include "Serialization/JsonTypes.h"

class FJsonObject
{
public:
	TMap<FString, TSharedPtr<FJsonValue>> Values;

	/** The member of that name and kind (EJson::None: any kind), or a null value after a warning. */
	template <EJson JsonType>
	TSharedPtr<FJsonValue> GetField(FStringView FieldName) const
	{
		return GetFieldOfType(FieldName, JsonType);
	}

	/** The member of that name, or an invalid pointer. */
	JSON_API TSharedPtr<FJsonValue> TryGetField(FStringView FieldName) const;

	JSON_API bool HasField(FStringView FieldName) const;

	template <EJson JsonType>
	bool HasTypedField(FStringView FieldName) const
	{
		const TSharedPtr<FJsonValue>* Field = FindField(FieldName);
		return Field && (*Field)->Type == JsonType;
	}

	JSON_API void SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value);
	JSON_API void RemoveField(FStringView FieldName);

	JSON_API double GetNumberField(FStringView FieldName) const;
	JSON_API bool TryGetNumberField(FStringView FieldName, double& OutNumber) const;
	JSON_API bool TryGetNumberField(FStringView FieldName, float& OutNumber) const;
	JSON_API bool TryGetNumberField(FStringView FieldName, int8& OutNumber) const;
	JSON_API bool TryGetNumberField(FStringView FieldName, int16& OutNumber) const;
	JSON_API bool TryGetNumberField(FStringView FieldName, int32& OutNumber) const;
	JSON_API bool TryGetNumberField(FStringView FieldName, int64& OutNumber) const;
	JSON_API bool TryGetNumberField(FStringView FieldName, uint8& OutNumber) const;
	JSON_API bool TryGetNumberField(FStringView FieldName, uint16& OutNumber) const;
	JSON_API bool TryGetNumberField(FStringView FieldName, uint32& OutNumber) const;
	JSON_API bool TryGetNumberField(FStringView FieldName, uint64& OutNumber) const;
	JSON_API void SetNumberField(const FString& FieldName, double Number);

	JSON_API FString GetStringField(FStringView FieldName) const;
	JSON_API bool TryGetStringField(FStringView FieldName, FString& OutString) const;
	JSON_API void SetStringField(const FString& FieldName, const FString& StringValue);

	JSON_API bool GetBoolField(FStringView FieldName) const;
	JSON_API bool TryGetBoolField(FStringView FieldName, bool& OutBool) const;
	JSON_API void SetBoolField(const FString& FieldName, bool InValue);

	JSON_API const TArray<TSharedPtr<FJsonValue>>& GetArrayField(FStringView FieldName) const;
	JSON_API bool TryGetArrayField(FStringView FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
	JSON_API void SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array);

	JSON_API const TSharedPtr<FJsonObject>& GetObjectField(FStringView FieldName) const;
	JSON_API bool TryGetObjectField(FStringView FieldName, const TSharedPtr<FJsonObject>*& OutObject) const;
	/** An invalid object sets the member to null. */
	JSON_API void SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& JsonObject);

private:
	/** The member's slot, if it holds a valid value. */
	JSON_API const TSharedPtr<FJsonValue>* FindField(FStringView FieldName) const;
	JSON_API TSharedPtr<FJsonValue> GetFieldOfType(FStringView FieldName, EJson JsonType) const;
};
