// FJsonValue: one JSON value of any kind, and its six concrete kinds.
//
// The As... readers log an error to LogJson when the value cannot be read as asked, and give a
// default (0, "", false, an empty array, a valid empty object). The TryGet... readers return false
// and log nothing. Conversions across kinds follow the engine: a number reads as a bool (non-zero)
// and as a string; a bool reads as the number 1 or 0 and as "true" / "false"; a string reads as a
// number when it is numeric (optional sign, digits, at most one '.') and as a bool by FString::ToBool.
// Integer reads of a number check the range first, then round half away from zero. Integer reads of a
// string in the four widths int32, uint32, int64 and uint64 are LexFromString's instead, and never fail:
// "800.6" reads as 800 and "abc" as 0 (the narrower widths read the string as a number first).
#pragma once

#include "CoreMinimal.h"
#include "Serialization/JsonTypes.h"

class FJsonObject;
class FJsonSerializer;

class FJsonValue
{
public:
	JSON_API double AsNumber() const;
	JSON_API FString AsString() const;
	JSON_API bool AsBool() const;
	JSON_API const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
	JSON_API const TSharedPtr<FJsonObject>& AsObject() const;

	virtual bool TryGetNumber(double& OutNumber) const { return false; }
	JSON_API virtual bool TryGetNumber(float& OutNumber) const;
	JSON_API virtual bool TryGetNumber(int8& OutNumber) const;
	JSON_API virtual bool TryGetNumber(int16& OutNumber) const;
	JSON_API virtual bool TryGetNumber(int32& OutNumber) const;
	JSON_API virtual bool TryGetNumber(int64& OutNumber) const;
	JSON_API virtual bool TryGetNumber(uint8& OutNumber) const;
	JSON_API virtual bool TryGetNumber(uint16& OutNumber) const;
	JSON_API virtual bool TryGetNumber(uint32& OutNumber) const;
	JSON_API virtual bool TryGetNumber(uint64& OutNumber) const;
	virtual bool TryGetString(FString& OutString) const { return false; }
	virtual bool TryGetBool(bool& OutBool) const { return false; }
	virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const { return false; }
	virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const { return false; }

	bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

	/** The kind of this value. */
	EJson Type;

	// Stand-in additions: used by the tests and the fuzz target (the engine has the same function).
	/** Same kind and equal contents; object members compare by key, whatever their order. */
	static JSON_API bool CompareEqual(const FJsonValue& Lhs, const FJsonValue& Rhs);

protected:
	/** What a failed AsArray / AsObject hands out. */
	static JSON_API const TArray<TSharedPtr<FJsonValue>> EMPTY_ARRAY;
	static JSON_API const TSharedPtr<FJsonObject> EMPTY_OBJECT;

	FJsonValue() : Type(EJson::None) {}
	virtual ~FJsonValue() = default;

	/** The kind's name, for the error line of a failed As... read. */
	virtual FString GetType() const = 0;

	/** Logs that this value was read as InType, which it cannot be: a Warning for a null value, else an Error. */
	JSON_API void ErrorMessage(const TCHAR* InType) const;
};

class FJsonValueString : public FJsonValue
{
public:
	explicit FJsonValueString(const FString& InString) : Value(InString) { Type = EJson::String; }
	explicit FJsonValueString(FString&& InString) : Value(MoveTemp(InString)) { Type = EJson::String; }

	virtual bool TryGetString(FString& OutString) const override
	{
		OutString = Value;
		return true;
	}
	using FJsonValue::TryGetNumber;
	JSON_API virtual bool TryGetNumber(double& OutNumber) const override;
	JSON_API virtual bool TryGetNumber(int32& OutNumber) const override;
	JSON_API virtual bool TryGetNumber(uint32& OutNumber) const override;
	JSON_API virtual bool TryGetNumber(int64& OutNumber) const override;
	JSON_API virtual bool TryGetNumber(uint64& OutNumber) const override;
	virtual bool TryGetBool(bool& OutBool) const override
	{
		OutBool = Value.ToBool();
		return true;
	}

protected:
	FString Value;

	virtual FString GetType() const override { return TEXT("String"); }

	// The serializer writes the text without copying it.
	friend class FJsonSerializer;
};

class FJsonValueNumber : public FJsonValue
{
public:
	explicit FJsonValueNumber(double InNumber) : Value(InNumber) { Type = EJson::Number; }

	using FJsonValue::TryGetNumber;
	virtual bool TryGetNumber(double& OutNumber) const override
	{
		OutNumber = Value;
		return true;
	}
	virtual bool TryGetBool(bool& OutBool) const override
	{
		OutBool = Value != 0.0;
		return true;
	}
	JSON_API virtual bool TryGetString(FString& OutString) const override;

protected:
	double Value;

	virtual FString GetType() const override { return TEXT("Number"); }
};

class FJsonValueBoolean : public FJsonValue
{
public:
	explicit FJsonValueBoolean(bool InBool) : Value(InBool) { Type = EJson::Boolean; }

	using FJsonValue::TryGetNumber;
	virtual bool TryGetNumber(double& OutNumber) const override
	{
		OutNumber = Value ? 1.0 : 0.0;
		return true;
	}
	virtual bool TryGetString(FString& OutString) const override
	{
		OutString = Value ? TEXT("true") : TEXT("false");
		return true;
	}
	virtual bool TryGetBool(bool& OutBool) const override
	{
		OutBool = Value;
		return true;
	}

protected:
	bool Value;

	virtual FString GetType() const override { return TEXT("Boolean"); }
};

class FJsonValueArray : public FJsonValue
{
public:
	explicit FJsonValueArray(const TArray<TSharedPtr<FJsonValue>>& InArray) : Value(InArray) { Type = EJson::Array; }
	explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>>&& InArray) : Value(MoveTemp(InArray)) { Type = EJson::Array; }

	virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override
	{
		OutArray = &Value;
		return true;
	}

protected:
	TArray<TSharedPtr<FJsonValue>> Value;

	virtual FString GetType() const override { return TEXT("Array"); }

	// Deserializing into a TArray moves the parsed elements out.
	friend class FJsonSerializer;
};

class FJsonValueObject : public FJsonValue
{
public:
	explicit FJsonValueObject(TSharedPtr<FJsonObject> InObject) : Value(MoveTemp(InObject)) { Type = EJson::Object; }

	virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override
	{
		OutObject = &Value;
		return true;
	}

protected:
	TSharedPtr<FJsonObject> Value;

	virtual FString GetType() const override { return TEXT("Object"); }
};

class FJsonValueNull : public FJsonValue
{
public:
	FJsonValueNull() { Type = EJson::Null; }

protected:
	virtual FString GetType() const override { return TEXT("Null"); }
};
