#include "Dom/JsonValue.h"

#include "Dom/JsonObject.h"
#include "JsonGlobals.h"

#include <limits>

const TArray<TSharedPtr<FJsonValue>> FJsonValue::EMPTY_ARRAY;
const TSharedPtr<FJsonObject> FJsonValue::EMPTY_OBJECT(new FJsonObject());

namespace
{
	/** Reads Value as a number of type T: in range first, then rounded half away from zero. */
	template <typename T>
	bool TryConvertNumber(const FJsonValue& Value, T& OutNumber)
	{
		double Number;
		if (!Value.TryGetNumber(Number))
		{
			return false;
		}
		// The largest int64 and uint64 round up to 2^63 and 2^64 as doubles, which are out of range:
		// their upper bound is exclusive. NaN fails both comparisons.
		constexpr bool bWide = sizeof(T) == 8;
		const double Lowest = double(std::numeric_limits<T>::min());
		const double Highest = double(std::numeric_limits<T>::max());
		if (!(Number >= Lowest) || (bWide ? !(Number < Highest) : !(Number <= Highest)))
		{
			return false;
		}
		// Rounding can carry a value just under the top of the range past it (127.6 to 128 for int8); the
		// engine then converts as the processor does, wrapping it to the bottom of the range (or to 0 when
		// unsigned). Below 64 bits the rounded value fits an int64, whose narrowing wraps the same way.
		const double Rounded = FMath::RoundHalfFromZero(Number);
		if constexpr (bWide)
		{
			OutNumber = static_cast<T>(Rounded);
		}
		else
		{
			OutNumber = static_cast<T>(static_cast<int64>(Rounded));
		}
		return true;
	}
}

double FJsonValue::AsNumber() const
{
	double Number = 0.0;
	if (!TryGetNumber(Number))
	{
		ErrorMessage(TEXT("Number"));
	}
	return Number;
}

FString FJsonValue::AsString() const
{
	FString String;
	if (!TryGetString(String))
	{
		ErrorMessage(TEXT("String"));
	}
	return String;
}

bool FJsonValue::AsBool() const
{
	bool Bool = false;
	if (!TryGetBool(Bool))
	{
		ErrorMessage(TEXT("Boolean"));
	}
	return Bool;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
	const TArray<TSharedPtr<FJsonValue>>* Array = &EMPTY_ARRAY;
	if (!TryGetArray(Array))
	{
		ErrorMessage(TEXT("Array"));
	}
	return *Array;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
	const TSharedPtr<FJsonObject>* Object = &EMPTY_OBJECT;
	if (!TryGetObject(Object))
	{
		ErrorMessage(TEXT("Object"));
	}
	return *Object;
}

bool FJsonValue::TryGetNumber(float& OutNumber) const
{
	double Number;
	if (TryGetNumber(Number))
	{
		OutNumber = static_cast<float>(Number);
		return true;
	}
	return false;
}

bool FJsonValue::TryGetNumber(int8& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(int16& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(int32& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(int64& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(uint8& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(uint16& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(uint32& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(uint64& OutNumber) const { return TryConvertNumber(*this, OutNumber); }

void FJsonValue::ErrorMessage(const TCHAR* InType) const
{
	// A missing field reads as a null value: reading it is worth a warning, reading a value of another kind an error.
	if (Type == EJson::Null)
	{
		UE_LOG(LogJson, Warning, TEXT("Json Value of type '%s' used as a '%s'."), *GetType(), InType);
	}
	else
	{
		UE_LOG(LogJson, Error, TEXT("Json Value of type '%s' used as a '%s'."), *GetType(), InType);
	}
}

bool FJsonValue::CompareEqual(const FJsonValue& Lhs, const FJsonValue& Rhs)
{
	if (Lhs.Type != Rhs.Type)
	{
		return false;
	}
	switch (Lhs.Type)
	{
	case EJson::None:
	case EJson::Null:
		return true;
	case EJson::String:
		return Lhs.AsString().Equals(Rhs.AsString(), ESearchCase::CaseSensitive);
	case EJson::Number:
		return Lhs.AsNumber() == Rhs.AsNumber();
	case EJson::Boolean:
		return Lhs.AsBool() == Rhs.AsBool();
	case EJson::Array:
	{
		const TArray<TSharedPtr<FJsonValue>>& LhsArray = Lhs.AsArray();
		const TArray<TSharedPtr<FJsonValue>>& RhsArray = Rhs.AsArray();
		if (LhsArray.Num() != RhsArray.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < LhsArray.Num(); ++Index)
		{
			if (LhsArray[Index].IsValid() != RhsArray[Index].IsValid()
				|| (LhsArray[Index].IsValid() && !CompareEqual(*LhsArray[Index], *RhsArray[Index])))
			{
				return false;
			}
		}
		return true;
	}
	case EJson::Object:
	{
		const TSharedPtr<FJsonObject>& LhsObject = Lhs.AsObject();
		const TSharedPtr<FJsonObject>& RhsObject = Rhs.AsObject();
		if (LhsObject.IsValid() != RhsObject.IsValid())
		{
			return false;
		}
		if (!LhsObject.IsValid())
		{
			return true;
		}
		if (LhsObject->Values.Num() != RhsObject->Values.Num())
		{
			return false;
		}
		for (const TPair<FString, TSharedPtr<FJsonValue>>& Member : LhsObject->Values)
		{
			const TSharedPtr<FJsonValue>* Other = RhsObject->Values.Find(Member.Key);
			if (!Other || Member.Value.IsValid() != Other->IsValid()
				|| (Member.Value.IsValid() && !CompareEqual(*Member.Value, **Other)))
			{
				return false;
			}
		}
		return true;
	}
	}
	return false;
}

bool FJsonValueString::TryGetNumber(double& OutNumber) const
{
	if (Value.IsNumeric())
	{
		OutNumber = FCString::Atod(*Value);
		return true;
	}
	return false;
}

// LexFromString of each width: Atoi's prefix of digits, 0 when there is none, and no failure.

bool FJsonValueString::TryGetNumber(int32& OutNumber) const
{
	OutNumber = FCString::Atoi(*Value);
	return true;
}

bool FJsonValueString::TryGetNumber(uint32& OutNumber) const
{
	// Through 64 bits, so that values above the int32 range come through.
	OutNumber = uint32(FCString::Atoi64(*Value));
	return true;
}

bool FJsonValueString::TryGetNumber(int64& OutNumber) const
{
	OutNumber = FCString::Atoi64(*Value);
	return true;
}

bool FJsonValueString::TryGetNumber(uint64& OutNumber) const
{
	// Base 0, as strtoull: "0x" reads hexadecimal and a leading 0 octal.
	OutNumber = FCString::Strtoui64(*Value, nullptr, 0);
	return true;
}

bool FJsonValueNumber::TryGetString(FString& OutString) const
{
	OutString = FString::SanitizeFloat(Value, 0);
	return true;
}
