/*
 * Converts the description records into one JSON object with a classes, a structs and an enums
 * array, holding one member object per type. Each object is built bottom-up: enum entries,
 * properties and parameters first, then the functions and types that contain them. Each string
 * list becomes an array of strings, and each metadata list becomes an object under the key
 * "metadata", keyed by metadata name. The finished object is handed to HostJson for condensed
 * UTF-8 text.
 */
#include "TypeListingJson.h"

#include "HostJson.h"
#include "TypeDescription.h"

namespace
{
	using FJsonValues = TArray<TSharedPtr<FJsonValue>>;

	// An empty list still writes an empty array, so the key is present either way.
	void SetStrings(FJsonObject& Object, const TCHAR* Key, const TArray<FString>& Items)
	{
		FJsonValues Values;
		for (const FString& Item : Items)
		{
			Values.Add(HostJson::String(Item));
		}
		Object.SetArrayField(Key, Values);
	}

	void SetMetaData(FJsonObject& Object, const FMetaDataList& MetaData)
	{
		const TSharedRef<FJsonObject> Members = MakeShared<FJsonObject>();
		for (const TPair<FString, FString>& Pair : MetaData)
		{
			// Keys are set in list order, so the sorted order carries into the object as it is
			// built; a repeated key would replace the earlier value.
			Members->SetStringField(Pair.Key, Pair.Value);
		}
		Object.SetObjectField(TEXT("metadata"), Members);
	}

	TSharedRef<FJsonValue> EntryToJson(const FEnumEntryDesc& Entry)
	{
		const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->SetStringField(TEXT("name"), Entry.Name);
		// SetNumberField takes a double, so the int64 value is converted before it is written.
		Object->SetNumberField(TEXT("value"), double(Entry.Value));
		Object->SetStringField(TEXT("displayName"), Entry.DisplayName);
		return MakeShared<FJsonValueObject>(Object);
	}

	TSharedRef<FJsonValue> PropertyToJson(const FPropertyDesc& Property)
	{
		const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->SetStringField(TEXT("name"), Property.Name);
		Object->SetStringField(TEXT("type"), Property.Type);
		SetStrings(*Object, TEXT("specifiers"), Property.Specifiers);
		SetStrings(*Object, TEXT("flags"), Property.Flags);
		Object->SetStringField(TEXT("category"), Property.Category);
		SetMetaData(*Object, Property.MetaData);
		return MakeShared<FJsonValueObject>(Object);
	}

	TSharedRef<FJsonValue> ParamToJson(const FParamDesc& Param)
	{
		const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->SetStringField(TEXT("name"), Param.Name);
		Object->SetStringField(TEXT("type"), Param.Type);
		Object->SetBoolField(TEXT("const"), Param.bConst);
		Object->SetBoolField(TEXT("ref"), Param.bReference);
		Object->SetBoolField(TEXT("out"), Param.bOut);
		Object->SetBoolField(TEXT("return"), Param.bReturn);
		// No default is null, as an empty default text is not the same thing.
		Object->SetField(TEXT("default"),
			Param.Default.IsSet() ? HostJson::String(Param.Default.GetValue()) : TSharedRef<FJsonValue>(MakeShared<FJsonValueNull>()));
		return MakeShared<FJsonValueObject>(Object);
	}

	TSharedRef<FJsonValue> FunctionToJson(const FFunctionDesc& Function)
	{
		const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->SetStringField(TEXT("name"), Function.Name);
		SetStrings(*Object, TEXT("specifiers"), Function.Specifiers);
		SetStrings(*Object, TEXT("flags"), Function.Flags);
		Object->SetStringField(TEXT("category"), Function.Category);
		Object->SetStringField(TEXT("displayName"), Function.DisplayName);
		SetMetaData(*Object, Function.MetaData);
		FJsonValues Params;
		for (const FParamDesc& Param : Function.Params)
		{
			Params.Add(ParamToJson(Param));
		}
		Object->SetArrayField(TEXT("params"), Params);
		return MakeShared<FJsonValueObject>(Object);
	}

	/** Enums: name, specifiers, metadata, entries; structs add super, flags and properties; classes config and functions. */
	TSharedRef<FJsonValue> TypeToJson(const FTypeDesc& Type)
	{
		const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->SetStringField(TEXT("name"), Type.Name);
		// Only structs and classes get super and flags; every kind gets specifiers and metadata.
		if (Type.Kind != FTypeDesc::EKind::Enum)
		{
			Object->SetStringField(TEXT("super"), Type.Super);
			SetStrings(*Object, TEXT("flags"), Type.Flags);
		}
		SetStrings(*Object, TEXT("specifiers"), Type.Specifiers);
		if (Type.Kind == FTypeDesc::EKind::Class)
		{
			Object->SetStringField(TEXT("config"), Type.ConfigName);
		}
		SetMetaData(*Object, Type.MetaData);
		// Enums return here after their entries, so they never get properties or functions keys.
		if (Type.Kind == FTypeDesc::EKind::Enum)
		{
			FJsonValues Entries;
			for (const FEnumEntryDesc& Entry : Type.Entries)
			{
				Entries.Add(EntryToJson(Entry));
			}
			Object->SetArrayField(TEXT("entries"), Entries);
			return MakeShared<FJsonValueObject>(Object);
		}
		FJsonValues Properties;
		for (const FPropertyDesc& Property : Type.Properties)
		{
			Properties.Add(PropertyToJson(Property));
		}
		Object->SetArrayField(TEXT("properties"), Properties);
		// Structs stop at properties; only classes get a functions array.
		if (Type.Kind == FTypeDesc::EKind::Class)
		{
			FJsonValues Functions;
			for (const FFunctionDesc& Function : Type.Functions)
			{
				Functions.Add(FunctionToJson(Function));
			}
			Object->SetArrayField(TEXT("functions"), Functions);
		}
		return MakeShared<FJsonValueObject>(Object);
	}
}

// Each kind's array comes from scanning all types and matching Kind against the KindKeys index,
// which relies on EKind's order Class, Struct, Enum. Input order is kept within each kind, and a
// kind without types still gets an empty array.
std::string HostTypeListingJson::Write(const TCHAR* InPackageName, const TArray<FTypeDesc>& InTypes)
{
	const TSharedRef<FJsonObject> Listing = MakeShared<FJsonObject>();
	Listing->SetStringField(TEXT("package"), InPackageName);
	static const TCHAR* const KindKeys[] = { TEXT("classes"), TEXT("structs"), TEXT("enums") };
	for (int32 Kind = 0; Kind < int32(UE_ARRAY_COUNT(KindKeys)); ++Kind)
	{
		FJsonValues Types;
		for (const FTypeDesc& Type : InTypes)
		{
			if (int32(Type.Kind) == Kind)
			{
				Types.Add(TypeToJson(Type));
			}
		}
		Listing->SetArrayField(KindKeys[Kind], Types);
	}
	return HostJson::ToCondensedUtf8(Listing);
}
