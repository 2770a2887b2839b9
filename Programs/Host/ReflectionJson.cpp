/*
 * Turns reflected engine values into Json DOM values by walking their properties. ValueToJson
 * dispatches on the property's class and recurses through arrays, maps and structs. Structs are
 * first offered to CoreStructToJson, which writes three core types from their C++ members. Any
 * other struct goes to StructToJson, which iterates its properties and calls ValueToJson on each
 * value's address. Numbers become doubles through HostJson::Number.
 */
#include "ReflectionJson.h"

#include "HostJson.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

namespace
{
	using FJsonValues = TArray<TSharedPtr<FJsonValue>>;

	TSharedRef<FJsonValue> ArrayOf(FJsonValues&& Values)
	{
		return MakeShared<FJsonValueArray>(MoveTemp(Values));
	}

	TSharedRef<FJsonValue> ObjectOf(const TSharedRef<FJsonObject>& Object)
	{
		return MakeShared<FJsonValueObject>(Object);
	}

	TSharedRef<FJsonValue> VectorToJson(const FVector& InVector)
	{
		return ArrayOf({ HostJson::Number(InVector.X), HostJson::Number(InVector.Y), HostJson::Number(InVector.Z) });
	}

	/** The core structs whose reflection lacks members; null for every other struct. */
	TSharedPtr<FJsonValue> CoreStructToJson(const UScriptStruct* InStruct, const void* InValue)
	{
		// Each struct is matched by pointer identity against the engine's registered base
		// structure.
		if (InStruct == TBaseStructure<FQualifiedFrameTime>::Get())
		{
			// FFrameTime keeps its sub-frame private, so the reflected struct has no SubFrame member.
			const FQualifiedFrameTime& Time = *static_cast<const FQualifiedFrameTime*>(InValue);
			const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
			// Frame and sub-frame are read through FFrameTime's accessors. The rate becomes
			// [numerator, denominator], e.g. [24, 1] for 24 frames per second.
			Object->SetField(TEXT("Frame"), HostJson::Number(Time.Time.GetFrame().Value));
			Object->SetField(TEXT("SubFrame"), HostJson::Number(Time.Time.GetSubFrame()));
			Object->SetField(TEXT("Rate"), ArrayOf({ HostJson::Number(Time.Rate.Numerator), HostJson::Number(Time.Rate.Denominator) }));
			return ObjectOf(Object);
		}
		if (InStruct == TBaseStructure<FTransform>::Get())
		{
			// FTransform's parts are private in Core; its reflected struct is empty.
			const FTransform& Transform = *static_cast<const FTransform*>(InValue);
			const FQuat Rotation = Transform.GetRotation();
			const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
			Object->SetField(TEXT("Translation"), VectorToJson(Transform.GetTranslation()));
			Object->SetField(TEXT("Rotation"),
				ArrayOf({ HostJson::Number(Rotation.X), HostJson::Number(Rotation.Y), HostJson::Number(Rotation.Z), HostJson::Number(Rotation.W) }));
			Object->SetField(TEXT("Scale3D"), VectorToJson(Transform.GetScale3D()));
			return ObjectOf(Object);
		}
		if (InStruct == TBaseStructure<FGuid>::Get())
		{
			// FGuid's default ToString format.
			return HostJson::String(static_cast<const FGuid*>(InValue)->ToString());
		}
		return TSharedPtr<FJsonValue>();
	}

	TSharedRef<FJsonValue> NumberToJson(const FNumericProperty* InProperty, const void* InValue)
	{
		// An integer property tied to an enum, such as a byte enum, is shown by its enumerator
		// name rather than its number.
		if (const UEnum* Enum = InProperty->GetIntPropertyEnum())
		{
			return HostJson::String(Enum->GetNameStringByValue(InProperty->GetSignedIntPropertyValue(InValue)));
		}
		if (InProperty->IsFloatingPoint())
		{
			// A float is widened to double: 2.8f shows as 2.7999999523162842, the value it really holds.
			return HostJson::Number(InProperty->GetFloatingPointPropertyValue(InValue));
		}
		// Unsigned kinds are read as unsigned, so a uint32 above 2^31 does not turn negative.
		// Converting to double rounds values above 2^53.
		if (CastField<FByteProperty>(InProperty) || CastField<FUInt16Property>(InProperty) || CastField<FUInt32Property>(InProperty)
			|| CastField<FUInt64Property>(InProperty))
		{
			return HostJson::Number(double(InProperty->GetUnsignedIntPropertyValue(InValue)));
		}
		// Signed values are widened to int64 first; like the unsigned ones, values above 2^53 in
		// magnitude are rounded by the conversion to double.
		return HostJson::Number(double(InProperty->GetSignedIntPropertyValue(InValue)));
	}

	TSharedRef<FJsonValue> MapToJson(const FMapProperty* InProperty, const void* InValue)
	{
		const FScriptMapHelper Map(InProperty, InValue);
		const FProperty* KeyProperty = Map.GetKeyProperty();
		const FProperty* ValueProperty = Map.GetValueProperty();
		// Name and string keys become object member names. Names are converted with ToString.
		const bool bNameKeys = CastField<FNameProperty>(KeyProperty) != nullptr;
		if (bNameKeys || CastField<FStrProperty>(KeyProperty))
		{
			// Keys that are text make the map an object, as StringMetaData reads best.
			const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
			for (int32 Index = 0; Index < Map.Num(); ++Index)
			{
				const void* Key = Map.GetKeyPtr(Index);
				Object->SetField(bNameKeys ? static_cast<const FName*>(Key)->ToString() : *static_cast<const FString*>(Key),
					HostReflectionJson::ValueToJson(ValueProperty, Map.GetValuePtr(Index)));
			}
			return ObjectOf(Object);
		}
		// Any other key type becomes a [key, value] pair. For example, an int-to-string map {3:
		// "a"} gives [[3, "a"]].
		FJsonValues Pairs;
		for (int32 Index = 0; Index < Map.Num(); ++Index)
		{
			Pairs.Add(ArrayOf({ HostReflectionJson::ValueToJson(KeyProperty, Map.GetKeyPtr(Index)),
				HostReflectionJson::ValueToJson(ValueProperty, Map.GetValuePtr(Index)) }));
		}
		return ArrayOf(MoveTemp(Pairs));
	}
}

TSharedRef<FJsonObject> HostReflectionJson::StructToJson(const UStruct* InStruct, const void* InData)
{
	const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	for (TFieldIterator<FProperty> It(InStruct); It; ++It)
	{
		// ContainerPtrToValuePtr adds the property's offset, because ValueToJson expects the
		// value's own address.
		Object->SetField(It->GetName(), ValueToJson(*It, It->ContainerPtrToValuePtr<void>(InData)));
	}
	return Object;
}

TSharedRef<FJsonValue> HostReflectionJson::ValueToJson(const FProperty* InProperty, const void* InValue)
{
	if (const FBoolProperty* BoolProperty = CastField<FBoolProperty>(InProperty))
	{
		// GetPropertyValue applies the bool property's byte and mask, so bitfield bools read
		// correctly.
		return MakeShared<FJsonValueBoolean>(BoolProperty->GetPropertyValue(InValue));
	}
	// FEnumProperty is not a numeric property, so it falls through to the next test and is read
	// through its underlying integer property.
	if (const FNumericProperty* NumericProperty = CastField<FNumericProperty>(InProperty))
	{
		return NumberToJson(NumericProperty, InValue);
	}
	if (const FEnumProperty* EnumProperty = CastField<FEnumProperty>(InProperty))
	{
		const int64 Value = EnumProperty->GetUnderlyingProperty()->GetSignedIntPropertyValue(InValue);
		return HostJson::String(EnumProperty->GetEnum()->GetNameStringByValue(Value));
	}
	if (CastField<FStrProperty>(InProperty))
	{
		return HostJson::String(*static_cast<const FString*>(InValue));
	}
	if (CastField<FNameProperty>(InProperty))
	{
		return HostJson::String(static_cast<const FName*>(InValue)->ToString());
	}
	if (CastField<FTextProperty>(InProperty))
	{
		return HostJson::String(static_cast<const FText*>(InValue)->ToString());
	}
	if (const FStructProperty* StructProperty = CastField<FStructProperty>(InProperty))
	{
		// The core structs are checked before the generic walk, which would otherwise give empty
		// or incomplete objects for them.
		if (const TSharedPtr<FJsonValue> Core = CoreStructToJson(StructProperty->Struct, InValue))
		{
			return Core.ToSharedRef();
		}
		return ObjectOf(StructToJson(StructProperty->Struct, InValue));
	}
	if (const FArrayProperty* ArrayProperty = CastField<FArrayProperty>(InProperty))
	{
		const FScriptArrayHelper Array(ArrayProperty, InValue);
		FJsonValues Elements;
		Elements.Reserve(Array.Num());
		for (int32 Index = 0; Index < Array.Num(); ++Index)
		{
			// Each element is found through the array helper's raw pointer and converted with the
			// inner property.
			Elements.Add(ValueToJson(ArrayProperty->Inner, Array.GetRawPtr(Index)));
		}
		return ArrayOf(MoveTemp(Elements));
	}
	if (const FMapProperty* MapProperty = CastField<FMapProperty>(InProperty))
	{
		return MapToJson(MapProperty, InValue);
	}
	if (const FObjectPropertyBase* ObjectProperty = CastField<FObjectPropertyBase>(InProperty))
	{
		const UObject* Object = ObjectProperty->GetObjectPropertyValue(InValue);
		// A null object reference becomes JSON null; any other object becomes its full path name.
		return Object ? HostJson::String(Object->GetPathName()) : TSharedRef<FJsonValue>(MakeShared<FJsonValueNull>());
	}
	// A property kind this walk does not know yet: show that something is there rather than skip it.
	return MakeShared<FJsonValueNull>();
}
