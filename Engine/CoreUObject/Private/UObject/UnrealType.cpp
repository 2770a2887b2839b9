/*
 * Implements the reflection field layer. FField gives each field an owner, a name, flags and a
 * key-to-string metadata map. FProperty adds construct, destroy and copy operations, which it
 * routes through the value-ops table passed to its constructor. Each typed property writes its
 * value as text and names its C++ type: numbers and booleans directly, enums by enumerator name
 * when the value matches one, objects by path, and structs through their UScriptStruct. Arrays and
 * maps recurse into their inner properties with PPF_Delimited set, so nested strings come out
 * quoted, and they delete those inner properties when they are destroyed.
 */
#include "UObject/UnrealType.h"

#include "UObject/Package.h"

// ---- FFieldClass and FField --------------------------------------------------------------------------

FFieldClass::FFieldClass(const TCHAR* InName, EClassCastFlags InId, FFieldClass* InSuperClass)
	: Name(InName), Id(InId), CastFlags(InSuperClass ? InId | InSuperClass->GetCastFlags() : InId), SuperClass(InSuperClass)
{
}

// A function-local static, built on the first call; with no super class its cast flags are just
// CASTCLASS_FField.
FFieldClass* FField::StaticClass()
{
	static FFieldClass Class(TEXT("Field"), CASTCLASS_FField, nullptr);
	return &Class;
}

FField::FField(FFieldVariant InOwner, const FName& InName, EObjectFlags InFlags)
	: Owner(InOwner), NamePrivate(InName), FlagsPrivate(InFlags)
{
}

FField::~FField() = default;

// Walks up through owning fields until it reaches an object. For a map's value property owned by
// the map property, which a UStruct owns, the loop steps to the map property, then to the struct,
// where IsUObject stops it.
UObject* FField::GetOwnerUObject() const
{
	FFieldVariant Current = Owner;
	while (!Current.IsUObject() && Current.ToField())
	{
		Current = Current.ToField()->GetOwnerVariant();
	}
	return Current.ToUObject();
}

UStruct* FField::GetOwnerStruct() const
{
	UObject* Object = GetOwnerUObject();
	return Object && Object->IsA(UStruct::StaticClass()) ? static_cast<UStruct*>(Object) : nullptr;
}

// A function parameter's owning struct is the UFunction, so it maps to the class declaring the
// function. Otherwise only a UClass owner gives a result, and a script-struct owner yields
// nullptr.
UClass* FField::GetOwnerClass() const
{
	UStruct* Struct = GetOwnerStruct();
	if (Struct && Struct->IsA(UFunction::StaticClass()))
	{
		return static_cast<UFunction*>(Struct)->GetOuterUClass();
	}
	return Struct && Struct->IsA(UClass::StaticClass()) ? static_cast<UClass*>(Struct) : nullptr;
}

namespace
{
	/** What metadata lookups return for a missing key; never destroyed, so it outlives every caller. */
	const FString& EmptyString()
	{
		// The pointer is initialised once, on the first call.
		static const FString* const Empty = new FString();
		return *Empty;
	}
}

// A found value is returned by reference into MetaDataMap, so a later SetMetaData on the same
// field can invalidate it.
const FString& FField::GetMetaData(const TCHAR* Key) const
{
	const FString* Found = FindMetaData(Key);
	return Found ? *Found : EmptyString();
}

const FString& FField::GetMetaData(const FName& Key) const
{
	const FString* Found = FindMetaData(Key);
	return Found ? *Found : EmptyString();
}

// FNAME_Find does not add Key to the name table, so a key never created as a name finds nothing
// instead of growing the table.
const FString* FField::FindMetaData(const TCHAR* Key) const
{
	return MetaDataMap.Find(FName(Key, FNAME_Find));
}

const FString* FField::FindMetaData(const FName& Key) const
{
	return MetaDataMap.Find(Key);
}

// FName(Key) creates the name if it is new. Add replaces the value of a key that is already
// present.
void FField::SetMetaData(const TCHAR* Key, const TCHAR* Value)
{
	MetaDataMap.Add(FName(Key), FString(Value));
}

void FField::SetMetaData(const FName& Key, const FString& Value)
{
	MetaDataMap.Add(Key, Value);
}

// DisplayName metadata wins: a field named bEnabled with DisplayName "Enabled" shows "Enabled",
// and without that metadata it shows "bEnabled".
FText FField::GetDisplayNameText() const
{
	const FString* DisplayName = FindMetaData(TEXT("DisplayName"));
	return FText::FromString(DisplayName ? *DisplayName : GetName());
}

FText FField::GetToolTipText(bool bShortTooltip) const
{
	// ShortToolTip is consulted only when asked for. Otherwise ToolTip is used, and GetMetaData
	// gives an empty string when that is absent too.
	const FString* ShortToolTip = bShortTooltip ? FindMetaData(TEXT("ShortToolTip")) : nullptr;
	return FText::FromString(ShortToolTip ? *ShortToolTip : GetMetaData(TEXT("ToolTip")));
}

IMPLEMENT_FIELD(FProperty, "Property")
IMPLEMENT_FIELD(FNumericProperty, "NumericProperty")
IMPLEMENT_FIELD(FInt8Property, "Int8Property")
IMPLEMENT_FIELD(FInt16Property, "Int16Property")
IMPLEMENT_FIELD(FIntProperty, "IntProperty")
IMPLEMENT_FIELD(FInt64Property, "Int64Property")
IMPLEMENT_FIELD(FUInt16Property, "UInt16Property")
IMPLEMENT_FIELD(FUInt32Property, "UInt32Property")
IMPLEMENT_FIELD(FUInt64Property, "UInt64Property")
IMPLEMENT_FIELD(FFloatProperty, "FloatProperty")
IMPLEMENT_FIELD(FDoubleProperty, "DoubleProperty")
IMPLEMENT_FIELD(FByteProperty, "ByteProperty")
IMPLEMENT_FIELD(FBoolProperty, "BoolProperty")
IMPLEMENT_FIELD(FStrProperty, "StrProperty")
IMPLEMENT_FIELD(FNameProperty, "NameProperty")
IMPLEMENT_FIELD(FTextProperty, "TextProperty")
IMPLEMENT_FIELD(FEnumProperty, "EnumProperty")
IMPLEMENT_FIELD(FStructProperty, "StructProperty")
IMPLEMENT_FIELD(FObjectPropertyBase, "ObjectPropertyBase")
IMPLEMENT_FIELD(FObjectProperty, "ObjectProperty")
IMPLEMENT_FIELD(FClassProperty, "ClassProperty")
IMPLEMENT_FIELD(FArrayProperty, "ArrayProperty")
IMPLEMENT_FIELD(FMapProperty, "MapProperty")

// ---- FProperty ---------------------------------------------------------------------------------------

FProperty::FProperty(FFieldVariant InOwner, const FName& InName, EPropertyFlags InFlags, int32 InOffset, const UECodeGen_Private::FValueOps* InValueOps)
	: FField(InOwner, InName), ElementSize(InValueOps->Size), PropertyFlags(InFlags), Offset_Internal(InOffset), ValueOps(InValueOps)
{
}

void FProperty::InitializeValue(void* Dest) const
{
	ValueOps->Construct(Dest);
}

void FProperty::DestroyValue(void* Dest) const
{
	ValueOps->Destruct(Dest);
}

// Self-copy is skipped, so Copy never receives the same pointer as both Dest and Src.
void FProperty::CopySingleValue(void* Dest, const void* Src) const
{
	if (Dest != Src)
	{
		ValueOps->Copy(Dest, Src);
	}
}

// The typed ExportTextItem_Direct appends to ValueStr rather than replacing it, and this wrapper
// reports success regardless of what it wrote.
bool FProperty::ExportText_Direct(FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	ExportTextItem_Direct(ValueStr, Data, Delta, Parent, PortFlags, ExportRootScope);
	return true;
}

bool FProperty::ExportText_InContainer(int32 Index, FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags,
	UObject* ExportRootScope) const
{
	// Index selects one element of a fixed-size array member. Delta is the defaults container, and
	// it is offset only when present, so a null Delta stays null.
	return ExportText_Direct(ValueStr, ContainerPtrToValuePtr<void>(Data, Index), Delta ? ContainerPtrToValuePtr<void>(Delta, Index) : nullptr,
		Parent, PortFlags, ExportRootScope);
}

namespace UE::CoreUObject::Private
{
	FString NumberToString(int64 Value)
	{
		return FString::Printf(TEXT("%lld"), Value);
	}

	FString NumberToString(uint64 Value)
	{
		return FString::Printf(TEXT("%llu"), Value);
	}

	// %f gives six decimals: 1.5 becomes "1.500000".
	FString NumberToString(double Value)
	{
		return FString::Printf(TEXT("%f"), Value);
	}
}

namespace
{
	/** "text" with quotes, backslashes and line ends escaped, as nested strings are written. */
	void AppendQuoted(FString& ValueStr, const FString& Text)
	{
		// For example, the text say "hi" is written as "say \"hi\"", with the outer quotes added
		// around it.
		ValueStr += TEXT("\"");
		for (const TCHAR Char : Text)
		{
			switch (Char)
			{
			case TEXT('"'): ValueStr += TEXT("\\\""); break;
			case TEXT('\\'): ValueStr += TEXT("\\\\"); break;
			case TEXT('\n'): ValueStr += TEXT("\\n"); break;
			case TEXT('\r'): ValueStr += TEXT("\\r"); break;
			case TEXT('\t'): ValueStr += TEXT("\\t"); break;
			default: ValueStr.AppendChar(Char); break;
			}
		}
		ValueStr += TEXT("\"");
	}

	void AppendText(FString& ValueStr, const FString& Text, int32 PortFlags)
	{
		// Container properties set PPF_Delimited for their elements, so a string holding a comma
		// or parenthesis stays one token. Top-level strings are appended raw.
		if (PortFlags & PPF_Delimited)
		{
			AppendQuoted(ValueStr, Text);
		}
		else
		{
			ValueStr += Text;
		}
	}

	FString CppClassName(const UClass* Class)
	{
		// A null class reads as "UObject". Otherwise the prefix joins the name: a class named
		// Actor with prefix A gives "AActor".
		return Class ? FString(Class->GetPrefixCPP()) + Class->GetName() : FString(TEXT("UObject"));
	}
}

// ---- typed properties --------------------------------------------------------------------------------

FString FByteProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	return Enum ? TEXT("TEnumAsByte<") + Enum->CppType + TEXT(">") : FString(TEXT("uint8"));
}

void FByteProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
	int32 PortFlags, UObject* ExportRootScope) const
{
	// A byte that matches an enumerator is written by name; otherwise it is written as a decimal,
	// so 7 with no enumerator of value 7 writes "7". The cast to uint64 selects the unsigned
	// overload.
	const uint8 Value = *static_cast<const uint8*>(PropertyValue);
	if (Enum && Enum->IsValidEnumValue(Value))
	{
		ValueStr += Enum->GetNameStringByValue(Value);
		return;
	}
	ValueStr += UE::CoreUObject::Private::NumberToString(static_cast<uint64>(Value));
}

void FBoolProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
	int32 PortFlags, UObject* ExportRootScope) const
{
	ValueStr += GetPropertyValue(PropertyValue) ? TEXT("True") : TEXT("False");
}

void FStrProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
	int32 PortFlags, UObject* ExportRootScope) const
{
	AppendText(ValueStr, GetPropertyValue(PropertyValue), PortFlags);
}

void FNameProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
	int32 PortFlags, UObject* ExportRootScope) const
{
	AppendText(ValueStr, GetPropertyValue(PropertyValue).ToString(), PortFlags);
}

void FTextProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
	int32 PortFlags, UObject* ExportRootScope) const
{
	AppendText(ValueStr, GetPropertyValue(PropertyValue).ToString(), PortFlags);
}

FEnumProperty::~FEnumProperty()
{
	// The enum property owns its underlying integer property.
	delete UnderlyingProp;
}

FString FEnumProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	return Enum ? Enum->CppType : FString(TEXT("uint8"));
}

void FEnumProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
	int32 PortFlags, UObject* ExportRootScope) const
{
	// Reading through the underlying property honours the enum's storage width. An unmatched value
	// is written signed, so -1 writes "-1".
	const int64 Value = UnderlyingProp->GetSignedIntPropertyValue(PropertyValue);
	if (Enum && Enum->IsValidEnumValue(Value))
	{
		ValueStr += Enum->GetNameStringByValue(Value);
		return;
	}
	ValueStr += UE::CoreUObject::Private::NumberToString(Value);
}

FString FStructProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	return Struct ? Struct->GetStructCPPName() : FString();
}

void FStructProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
	int32 PortFlags, UObject* ExportRootScope) const
{
	// DefaultValue is handed on unchanged, so the struct decides what to do with the defaults.
	Struct->ExportText(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags, ExportRootScope);
}

void FObjectPropertyBase::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
	int32 PortFlags, UObject* ExportRootScope) const
{
	const UObject* Object = GetObjectPropertyValue(PropertyValue);
	// A null reference writes "None"; any other object writes its full path name.
	ValueStr += Object ? Object->GetPathName() : FString(TEXT("None"));
}

FString FObjectProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	const FString ClassName = CppClassName(PropertyClass);
	// With PropertyClass Actor and prefix A, CPF_TObjectPtr gives "TObjectPtr<AActor>"; without it
	// the result is "AActor*".
	return HasAnyPropertyFlags(CPF_TObjectPtr) ? TEXT("TObjectPtr<") + ClassName + TEXT(">") : ClassName + TEXT("*");
}

FString FClassProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	// The TObjectPtr flag is checked first, so a property that also has CPF_UObjectWrapper reports
	// TObjectPtr<UClass> and does not show its meta class.
	if (HasAnyPropertyFlags(CPF_TObjectPtr))
	{
		return TEXT("TObjectPtr<UClass>");
	}
	if (HasAnyPropertyFlags(CPF_UObjectWrapper))
	{
		return TEXT("TSubclassOf<") + CppClassName(MetaClass) + TEXT(">");
	}
	return TEXT("UClass*");
}

FArrayProperty::FArrayProperty(FFieldVariant InOwner, const FName& InName, EPropertyFlags InFlags, int32 InOffset,
	const UECodeGen_Private::FValueOps* InValueOps, const UECodeGen_Private::FArrayOps* InArrayOps)
	: FProperty(InOwner, InName, InFlags, InOffset, InValueOps), ArrayOps(InArrayOps)
{
}

FArrayProperty::~FArrayProperty()
{
	// The array property owns its element property.
	delete Inner;
}

FString FArrayProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	return TEXT("TArray<") + Inner->GetCPPType() + TEXT(">");
}

void FArrayProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
	int32 PortFlags, UObject* ExportRootScope) const
{
	// Elements are separated by commas with no space. Each element gets a null default, so it is
	// written in full. Two strings a and b give ("a","b").
	FScriptArrayHelper Helper(this, PropertyValue);
	ValueStr += TEXT("(");
	for (int32 Index = 0; Index < Helper.Num(); ++Index)
	{
		ValueStr += Index ? TEXT(",") : TEXT("");
		Inner->ExportTextItem_Direct(ValueStr, Helper.GetRawPtr(Index), nullptr, Parent, PortFlags | PPF_Delimited, ExportRootScope);
	}
	ValueStr += TEXT(")");
}

FMapProperty::FMapProperty(FFieldVariant InOwner, const FName& InName, EPropertyFlags InFlags, int32 InOffset,
	const UECodeGen_Private::FValueOps* InValueOps, const UECodeGen_Private::FMapOps* InMapOps)
	: FProperty(InOwner, InName, InFlags, InOffset, InValueOps), MapOps(InMapOps)
{
}

FMapProperty::~FMapProperty()
{
	delete KeyProp;
	delete ValueProp;
}

// The map takes ownership of both properties; its destructor deletes them.
void FMapProperty::SetKeyValueProperties(FProperty* InKey, FProperty* InValue)
{
	KeyProp = InKey;
	ValueProp = InValue;
}

FString FMapProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	return TEXT("TMap<") + KeyProp->GetCPPType() + TEXT(", ") + ValueProp->GetCPPType() + TEXT(">");
}

void FMapProperty::ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
	int32 PortFlags, UObject* ExportRootScope) const
{
	// Each pair gets its own parentheses, with ", " between key and value. An int-to-string map
	// holding 1 to x writes "(", "(", "1", ", ", "\"x\"", ")", ")", giving ((1, "x")).
	FScriptMapHelper Helper(this, PropertyValue);
	ValueStr += TEXT("(");
	for (int32 Index = 0; Index < Helper.Num(); ++Index)
	{
		ValueStr += Index ? TEXT(",(") : TEXT("(");
		KeyProp->ExportTextItem_Direct(ValueStr, Helper.GetKeyPtr(Index), nullptr, Parent, PortFlags | PPF_Delimited, ExportRootScope);
		ValueStr += TEXT(", ");
		ValueProp->ExportTextItem_Direct(ValueStr, Helper.GetValuePtr(Index), nullptr, Parent, PortFlags | PPF_Delimited, ExportRootScope);
		ValueStr += TEXT(")");
	}
	ValueStr += TEXT(")");
}
