#include "ReflectionJson.h"

#include "JsonWriter.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

namespace
{
	void WriteVector(FHostJsonWriter& Writer, const FVector& InVector)
	{
		Writer.BeginArray();
		Writer.Double(InVector.X);
		Writer.Double(InVector.Y);
		Writer.Double(InVector.Z);
		Writer.EndArray();
	}

	/** Writes the core structs whose reflection lacks members; false for every other struct. */
	bool WriteCoreStruct(FHostJsonWriter& Writer, const UScriptStruct* InStruct, const void* InValue)
	{
		if (InStruct == TBaseStructure<FQualifiedFrameTime>::Get())
		{
			// FFrameTime keeps its sub-frame private, so the reflected struct has no SubFrame member.
			const FQualifiedFrameTime& Time = *static_cast<const FQualifiedFrameTime*>(InValue);
			Writer.BeginObject();
			Writer.Key("Frame");
			Writer.Int(Time.Time.GetFrame().Value);
			Writer.Key("SubFrame");
			Writer.Float(Time.Time.GetSubFrame());
			Writer.Key("Rate");
			Writer.BeginArray();
			Writer.Int(Time.Rate.Numerator);
			Writer.Int(Time.Rate.Denominator);
			Writer.EndArray();
			Writer.EndObject();
			return true;
		}
		if (InStruct == TBaseStructure<FTransform>::Get())
		{
			// FTransform's parts are private in Core; its reflected struct is empty.
			const FTransform& Transform = *static_cast<const FTransform*>(InValue);
			const FQuat Rotation = Transform.GetRotation();
			Writer.BeginObject();
			Writer.Key("Translation");
			WriteVector(Writer, Transform.GetTranslation());
			Writer.Key("Rotation");
			Writer.BeginArray();
			Writer.Double(Rotation.X);
			Writer.Double(Rotation.Y);
			Writer.Double(Rotation.Z);
			Writer.Double(Rotation.W);
			Writer.EndArray();
			Writer.Key("Scale3D");
			WriteVector(Writer, Transform.GetScale3D());
			Writer.EndObject();
			return true;
		}
		if (InStruct == TBaseStructure<FGuid>::Get())
		{
			Writer.String(static_cast<const FGuid*>(InValue)->ToString());
			return true;
		}
		return false;
	}

	void WriteNumber(FHostJsonWriter& Writer, const FNumericProperty* InProperty, const void* InValue)
	{
		if (const UEnum* Enum = InProperty->GetIntPropertyEnum())
		{
			Writer.String(Enum->GetNameStringByValue(InProperty->GetSignedIntPropertyValue(InValue)));
		}
		else if (CastField<FFloatProperty>(InProperty))
		{
			// Written as float, not widened: 2.8f reads back as 2.8, not 2.7999999523162842.
			Writer.Float(*static_cast<const float*>(InValue));
		}
		else if (InProperty->IsFloatingPoint())
		{
			Writer.Double(InProperty->GetFloatingPointPropertyValue(InValue));
		}
		else if (CastField<FByteProperty>(InProperty) || CastField<FUInt16Property>(InProperty)
			|| CastField<FUInt32Property>(InProperty) || CastField<FUInt64Property>(InProperty))
		{
			Writer.UInt(InProperty->GetUnsignedIntPropertyValue(InValue));
		}
		else
		{
			Writer.Int(InProperty->GetSignedIntPropertyValue(InValue));
		}
	}

	void WriteMap(FHostJsonWriter& Writer, const FMapProperty* InProperty, const void* InValue)
	{
		const FScriptMapHelper Map(InProperty, InValue);
		const FProperty* KeyProperty = Map.GetKeyProperty();
		const FProperty* ValueProperty = Map.GetValueProperty();
		const bool bNameKeys = CastField<FNameProperty>(KeyProperty) != nullptr;
		if (bNameKeys || CastField<FStrProperty>(KeyProperty))
		{
			// Keys that are text make the map an object, as StringMetaData reads best.
			Writer.BeginObject();
			for (int32 Index = 0; Index < Map.Num(); ++Index)
			{
				const void* Key = Map.GetKeyPtr(Index);
				Writer.Key(bNameKeys ? static_cast<const FName*>(Key)->ToString() : *static_cast<const FString*>(Key));
				HostReflectionJson::WriteValue(Writer, ValueProperty, Map.GetValuePtr(Index));
			}
			Writer.EndObject();
			return;
		}
		Writer.BeginArray();
		for (int32 Index = 0; Index < Map.Num(); ++Index)
		{
			Writer.BeginArray();
			HostReflectionJson::WriteValue(Writer, KeyProperty, Map.GetKeyPtr(Index));
			HostReflectionJson::WriteValue(Writer, ValueProperty, Map.GetValuePtr(Index));
			Writer.EndArray();
		}
		Writer.EndArray();
	}
}

void HostReflectionJson::WriteStruct(FHostJsonWriter& Writer, const UStruct* InStruct, const void* InData)
{
	Writer.BeginObject();
	for (TFieldIterator<FProperty> It(InStruct); It; ++It)
	{
		Writer.Key(It->GetName());
		WriteValue(Writer, *It, It->ContainerPtrToValuePtr<void>(InData));
	}
	Writer.EndObject();
}

void HostReflectionJson::WriteValue(FHostJsonWriter& Writer, const FProperty* InProperty, const void* InValue)
{
	if (const FBoolProperty* BoolProperty = CastField<FBoolProperty>(InProperty))
	{
		Writer.Bool(BoolProperty->GetPropertyValue(InValue));
	}
	else if (const FNumericProperty* NumericProperty = CastField<FNumericProperty>(InProperty))
	{
		WriteNumber(Writer, NumericProperty, InValue);
	}
	else if (const FEnumProperty* EnumProperty = CastField<FEnumProperty>(InProperty))
	{
		const int64 Value = EnumProperty->GetUnderlyingProperty()->GetSignedIntPropertyValue(InValue);
		Writer.String(EnumProperty->GetEnum()->GetNameStringByValue(Value));
	}
	else if (CastField<FStrProperty>(InProperty))
	{
		Writer.String(*static_cast<const FString*>(InValue));
	}
	else if (CastField<FNameProperty>(InProperty))
	{
		Writer.String(static_cast<const FName*>(InValue)->ToString());
	}
	else if (CastField<FTextProperty>(InProperty))
	{
		Writer.String(static_cast<const FText*>(InValue)->ToString());
	}
	else if (const FStructProperty* StructProperty = CastField<FStructProperty>(InProperty))
	{
		if (!WriteCoreStruct(Writer, StructProperty->Struct, InValue))
		{
			WriteStruct(Writer, StructProperty->Struct, InValue);
		}
	}
	else if (const FArrayProperty* ArrayProperty = CastField<FArrayProperty>(InProperty))
	{
		const FScriptArrayHelper Array(ArrayProperty, InValue);
		Writer.BeginArray();
		for (int32 Index = 0; Index < Array.Num(); ++Index)
		{
			WriteValue(Writer, ArrayProperty->Inner, Array.GetRawPtr(Index));
		}
		Writer.EndArray();
	}
	else if (const FMapProperty* MapProperty = CastField<FMapProperty>(InProperty))
	{
		WriteMap(Writer, MapProperty, InValue);
	}
	else if (const FObjectPropertyBase* ObjectProperty = CastField<FObjectPropertyBase>(InProperty))
	{
		const UObject* Object = ObjectProperty->GetObjectPropertyValue(InValue);
		if (Object)
		{
			Writer.String(Object->GetPathName());
		}
		else
		{
			Writer.Null();
		}
	}
	else
	{
		// A property kind this walk does not know yet: show that something is there rather than skip it.
		Writer.Null();
	}
}
