/*
 * Implements the reflection types: fields with a metadata map, structs with a linked property list
 * that drives init, destroy and copy over raw memory, classes with a lazily built default object
 * and function lookup up the super chain, functions that bind their parameter layout, and enums
 * with a name/value table. At the end it builds the eight built-in classes and their package by
 * hand, once. The G*Class pointers are set only by that bootstrap, and each StaticClass accessor
 * runs it before returning its pointer. So the type objects always exist before any object is made
 * the normal way.
 */
#include "UObject/Class.h"

#include "Logging/LogMacros.h"
#include "UObject/ObjectRegistry.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogClass, Log, All);

namespace
{
	/** What metadata lookups return for a missing key; never destroyed, so it outlives every caller. */
	const FString& EmptyString()
	{
		static const FString* const Empty = new FString();
		return *Empty;
	}

	/** The config file every class reads unless it names its own. */
	const TCHAR* const DefaultConfigName = TEXT("Engine");
}

// ---- UField ------------------------------------------------------------------------------------------

UField::UField(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer)
{
}

// Starts with this object itself, so a UClass returns itself. Otherwise it gives the nearest class
// among its outers, or nullptr if the chain has none.
UClass* UField::GetOwnerClass() const
{
	for (const UObject* Object = this; Object; Object = Object->GetOuter())
	{
		if (Object->IsA(UClass::StaticClass()))
		{
			return static_cast<UClass*>(const_cast<UObject*>(Object));
		}
	}
	return nullptr;
}

// Because UClass and UFunction are UStructs and the walk starts at this, a UFunction returns
// itself, not the class that holds it.
UStruct* UField::GetOwnerStruct() const
{
	for (const UObject* Object = this; Object; Object = Object->GetOuter())
	{
		if (Object->IsA(UStruct::StaticClass()))
		{
			return static_cast<UStruct*>(const_cast<UObject*>(Object));
		}
	}
	return nullptr;
}

// Hands back a reference. A missing key gives the shared empty string rather than null, so callers
// need no null check.
const FString& UField::GetMetaData(const TCHAR* Key) const
{
	const FString* Found = FindMetaData(Key);
	return Found ? *Found : EmptyString();
}

const FString& UField::GetMetaData(const FName& Key) const
{
	const FString* Found = FindMetaData(Key);
	return Found ? *Found : EmptyString();
}

const FString* UField::FindMetaData(const TCHAR* Key) const
{
	// FNAME_Find means an unknown key is not added to the global name table just by asking for it.
	return MetaDataMap.Find(FName(Key, FNAME_Find));
}

const FString* UField::FindMetaData(const FName& Key) const
{
	return MetaDataMap.Find(Key);
}

void UField::SetMetaData(const TCHAR* Key, const TCHAR* Value)
{
	// FNAME_Add interns the key, unlike the lookup overload.
	MetaDataMap.Add(FName(Key), FString(Value));
}

void UField::SetMetaData(const FName& Key, const FString& Value)
{
	MetaDataMap.Add(Key, Value);
}

FText UField::GetDisplayNameText() const
{
	const FString* DisplayName = FindMetaData(TEXT("DisplayName"));
	// Without DisplayName metadata the object's own name is shown.
	return FText::FromString(DisplayName ? *DisplayName : GetName());
}

FText UField::GetToolTipText(bool bShortTooltip) const
{
	// ShortToolTip is read only when asked for. Otherwise, or if it is missing, the ToolTip entry
	// is used, which is empty when absent.
	const FString* ShortToolTip = bShortTooltip ? FindMetaData(TEXT("ShortToolTip")) : nullptr;
	return FText::FromString(ShortToolTip ? *ShortToolTip : GetMetaData(TEXT("ToolTip")));
}

// ---- UStruct -----------------------------------------------------------------------------------------

UStruct::UStruct(const FObjectInitializer& ObjectInitializer) : UField(ObjectInitializer)
{
}

// The struct owns its FField chain. Next is read before each delete because the node is gone
// afterwards.
UStruct::~UStruct()
{
	for (FField* Field = ChildProperties; Field;)
	{
		FField* Next = Field->Next;
		delete Field;
		Field = Next;
	}
}

// Inclusive: a struct is a child of itself. A null SomeBase never matches, because the walk stops
// before Struct becomes null.
bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
	for (const UStruct* Struct = this; Struct; Struct = Struct->GetSuperStruct())
	{
		if (Struct == SomeBase)
		{
			return true;
		}
	}
	return false;
}

// Linear search that returns the first match. FName == compares the case-insensitive index and
// number, so "health" finds "Health".
FProperty* UStruct::FindPropertyByName(FName InName) const
{
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		if (It->GetFName() == InName)
		{
			return *It;
		}
	}
	return nullptr;
}

void UStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	// Elements sit Stride bytes apart: with a size of 24, element 2 starts at byte 48.
	const int32 Stride = GetStructureSize();
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		uint8* Instance = static_cast<uint8*>(Dest) + Index * Stride;
		// Bytes are zeroed before each property initialises, so properties whose initialiser
		// writes nothing still start at zero.
		std::memset(Instance, 0, static_cast<size_t>(Stride));
		for (TFieldIterator<FProperty> It(this); It; ++It)
		{
			It->InitializeValue_InContainer(Instance);
		}
	}
}

// Only runs each property's destroy. The memory itself is neither zeroed nor freed.
void UStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
	const int32 Stride = GetStructureSize();
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		uint8* Instance = static_cast<uint8*>(Dest) + Index * Stride;
		for (TFieldIterator<FProperty> It(this); It; ++It)
		{
			It->DestroyValue_InContainer(Instance);
		}
	}
}

void UStruct::AddCppProperty(FProperty* Property)
{
	// Walks to the tail through a pointer-to-link, which also covers the empty list, so properties
	// stay in the order they were added; each add costs O(n).
	FField** Link = &ChildProperties;
	while (*Link)
	{
		Link = &(*Link)->Next;
	}
	*Link = Property;
}

void UStruct::AddChild(UField* Child)
{
	UField** Link = &Children;
	while (*Link)
	{
		Link = &(*Link)->Next;
	}
	*Link = Child;
}

// ---- UScriptStruct -----------------------------------------------------------------------------------

UScriptStruct::UScriptStruct(const FObjectInitializer& ObjectInitializer) : UStruct(ObjectInitializer)
{
}

UScriptStruct::~UScriptStruct()
{
	delete CppStructOps;
}

// Takes ownership of InOps after freeing the old ops. Size and alignment come from the ops only
// when they are non-null; passing null keeps the previous size.
void UScriptStruct::SetCppStructOps(ICppStructOps* InOps)
{
	delete CppStructOps;
	CppStructOps = InOps;
	if (CppStructOps)
	{
		SetPropertiesSize(CppStructOps->GetSize());
		SetMinAlignment(CppStructOps->GetAlignment());
	}
}

// With native ops the memory is not zeroed first; each element is constructed at Index * structure
// size.
void UScriptStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	if (!CppStructOps)
	{
		UStruct::InitializeStruct(Dest, ArrayDim);
		return;
	}
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		CppStructOps->Construct(static_cast<uint8*>(Dest) + Index * GetStructureSize());
	}
}

void UScriptStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
	if (!CppStructOps)
	{
		UStruct::DestroyStruct(Dest, ArrayDim);
		return;
	}
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		CppStructOps->Destruct(static_cast<uint8*>(Dest) + Index * GetStructureSize());
	}
}

// Native ops get the whole element count in one call. Otherwise each element is copied property by
// property at its own offset.
void UScriptStruct::CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim) const
{
	if (CppStructOps)
	{
		CppStructOps->Copy(Dest, Src, ArrayDim);
		return;
	}
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		const int32 Offset = Index * GetStructureSize();
		for (TFieldIterator<FProperty> It(this); It; ++It)
		{
			It->CopyCompleteValue_InContainer(static_cast<uint8*>(Dest) + Offset, static_cast<const uint8*>(Src) + Offset);
		}
	}
}

// Destroys before reinitialising, so Dest must already hold live values; uninitialised memory must
// go through InitializeStruct instead.
void UScriptStruct::ClearScriptStruct(void* Dest, int32 ArrayDim) const
{
	DestroyStruct(Dest, ArrayDim);
	InitializeStruct(Dest, ArrayDim);
}

FString UScriptStruct::GetStructCPPName() const
{
	// The C++ prefix is prepended to the object name, e.g. prefix F and name Vector give FVector.
	return FString(GetPrefixCPP()) + GetName();
}

// Writes "(Name=value,Name=value)", and an empty struct gives "()". Every item is exported with
// PPF_Delimited added to PortFlags.
void UScriptStruct::ExportText(FString& ValueStr, const void* Value, const void* Defaults, UObject* OwnerObject, int32 PortFlags,
	UObject* ExportRootScope, bool bAllowNativeOverride) const
{
	ValueStr += TEXT("(");
	bool bFirst = true;
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		// A comma goes before every item except the first.
		ValueStr += bFirst ? TEXT("") : TEXT(",");
		ValueStr += It->GetName() + TEXT("=");
		It->ExportTextItem_Direct(ValueStr, It->ContainerPtrToValuePtr<void>(Value), nullptr, OwnerObject, PortFlags | PPF_Delimited, ExportRootScope);
		bFirst = false;
	}
	ValueStr += TEXT(")");
}

// ---- UClass ------------------------------------------------------------------------------------------

UClass::UClass(const FObjectInitializer& ObjectInitializer) : UStruct(ObjectInitializer)
{
}

// Builds the default object on first request. The const_cast stores the result as a cache, and
// with bCreateIfNeeded false the call returns nullptr until something has created it.
UObject* UClass::GetDefaultObject(bool bCreateIfNeeded) const
{
	if (!ClassDefaultObject && bCreateIfNeeded)
	{
		// The super's default object comes first, as its constructor may be what ours builds on.
		if (UClass* Super = GetSuperClass())
		{
			// Called only to make sure the super's default object exists; the return value is not
			// needed.
			Super->GetDefaultObject();
		}
		FStaticConstructObjectParameters Params(this);
		Params.Outer = GetOuter();
		// The default object is named Default__ plus the class name, e.g. Default__Actor for class
		// Actor.
		Params.Name = FName(*(FString(TEXT("Default__")) + GetName()));
		Params.SetFlags = EObjectFlags(RF_Public | RF_ClassDefaultObject | RF_ArchetypeObject);
		const_cast<UClass*>(this)->ClassDefaultObject = StaticConstructObjectInternal(Params);
	}
	return ClassDefaultObject;
}

UFunction* UClass::FindFunctionByName(FName InName, EIncludeSuperFlag::Type IncludeSuper) const
{
	// With IncludeSuper the loop climbs to each super class; otherwise the step sets Class to
	// nullptr, so only this class is searched.
	for (const UClass* Class = this; Class; Class = IncludeSuper == EIncludeSuperFlag::IncludeSuper ? Class->GetSuperClass() : nullptr)
	{
		for (UField* Field = Class->Children; Field; Field = Field->Next)
		{
			// Children can hold other field kinds, so a name match that is not a UFunction is
			// skipped.
			if (Field->GetFName() == InName && Field->IsA(UFunction::StaticClass()))
			{
				return static_cast<UFunction*>(Field);
			}
		}
	}
	return nullptr;
}

void UClass::SetCppPrefix(TCHAR InPrefix)
{
	// Only the first character of CppPrefix is written.
	CppPrefix[0] = InPrefix;
}

// ---- UFunction ---------------------------------------------------------------------------------------

UFunction::UFunction(const FObjectInitializer& ObjectInitializer) : UStruct(ObjectInitializer)
{
}

UClass* UFunction::GetOuterUClass() const
{
	UObject* Outer = GetOuter();
	// Null when the function's outer is not a class.
	return Outer && Outer->IsA(UClass::StaticClass()) ? static_cast<UClass*>(Outer) : nullptr;
}

FProperty* UFunction::GetReturnProperty() const
{
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		if (It->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			return *It;
		}
	}
	return nullptr;
}

void UFunction::Invoke(UObject* Obj, FFrame& Stack, RESULT_DECL)
{
	Func(Obj, Stack, RESULT_PARAM);
}

// Recounts from scratch so Bind can be called again. 0xFFFF is the no-return-value marker that
// ProcessEvent tests, so a return offset must fit in 16 bits and must not equal 0xFFFF.
void UFunction::Bind()
{
	NumParms = 0;
	ReturnValueOffset = 0xFFFF;
	for (TFieldIterator<FProperty> It(this); It; ++It)
	{
		if (It->HasAnyPropertyFlags(CPF_Parm))
		{
			++NumParms;
		}
		if (It->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			ReturnValueOffset = static_cast<uint16>(It->GetOffset_ForUFunction());
		}
	}
}

// ---- UEnum -------------------------------------------------------------------------------------------

UEnum::UEnum(const FObjectInitializer& ObjectInitializer) : UField(ObjectInitializer)
{
}

FName UEnum::GetNameByIndex(int32 Index) const
{
	// An out-of-range index gives None.
	return Names.IsValidIndex(Index) ? Names[Index].Key : FName();
}

FString UEnum::GetNameStringByIndex(int32 Index) const
{
	if (!Names.IsValidIndex(Index))
	{
		return FString();
	}
	const FString Full = Names[Index].Key.ToString();
	if (CppForm == ECppForm::Regular)
	{
		return Full;
	}
	// Non-regular forms drop everything up to the last "::": "EColor::Red" gives "Red", and a name
	// without "::" is returned whole.
	const int32 Colons = Full.Find(TEXT("::"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	return Colons == INDEX_NONE ? Full : Full.RightChop(Colons + 2);
}

int64 UEnum::GetValueByIndex(int32 Index) const
{
	// A bad index gives INDEX_NONE (-1), which cannot be told apart from an entry whose value
	// really is -1.
	return Names.IsValidIndex(Index) ? Names[Index].Value : int64(INDEX_NONE);
}

// Returns the first match, so with duplicate values the lowest index wins.
int32 UEnum::GetIndexByValue(int64 InValue) const
{
	for (int32 Index = 0; Index < Names.Num(); ++Index)
	{
		if (Names[Index].Value == InValue)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByName(FName InName) const
{
	return GetIndexByNameString(InName.ToString());
}

int32 UEnum::GetIndexByNameString(const FString& InName) const
{
	for (int32 Index = 0; Index < Names.Num(); ++Index)
	{
		// Accepts both the stored name and the short form, so "EColor::Red" and "Red" find the
		// same entry.
		if (Names[Index].Key.ToString() == InName || GetNameStringByIndex(Index) == InName)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

int64 UEnum::GetValueByName(FName InName) const
{
	return GetValueByIndex(GetIndexByName(InName));
}

int64 UEnum::GetValueByNameString(const FString& InName) const
{
	return GetValueByIndex(GetIndexByNameString(InName));
}

FName UEnum::GetNameByValue(int64 InValue) const
{
	return GetNameByIndex(GetIndexByValue(InValue));
}

FString UEnum::GetNameStringByValue(int64 InValue) const
{
	return GetNameStringByIndex(GetIndexByValue(InValue));
}

FText UEnum::GetDisplayNameTextByIndex(int32 Index) const
{
	const FString DisplayName = GetMetaData(TEXT("DisplayName"), Index);
	return FText::FromString(DisplayName.IsEmpty() ? GetNameStringByIndex(Index) : DisplayName);
}

FText UEnum::GetDisplayNameTextByValue(int64 InValue) const
{
	return GetDisplayNameTextByIndex(GetIndexByValue(InValue));
}

FText UEnum::GetToolTipTextByIndex(int32 Index) const
{
	return FText::FromString(GetMetaData(TEXT("ToolTip"), Index));
}

// INDEX_NONE reads the enum's own metadata. An entry's metadata is stored under "ShortName.Key",
// e.g. "Red.DisplayName", and an invalid index gives an empty string.
FString UEnum::GetMetaData(const TCHAR* Key, int32 NameIndex) const
{
	if (NameIndex == INDEX_NONE)
	{
		return UField::GetMetaData(Key);
	}
	if (!Names.IsValidIndex(NameIndex))
	{
		return FString();
	}
	return UField::GetMetaData(*(GetNameStringByIndex(NameIndex) + TEXT(".") + Key));
}

bool UEnum::HasMetaData(const TCHAR* Key, int32 NameIndex) const
{
	if (NameIndex == INDEX_NONE)
	{
		return UField::HasMetaData(Key);
	}
	return Names.IsValidIndex(NameIndex) && UField::HasMetaData(*(GetNameStringByIndex(NameIndex) + TEXT(".") + Key));
}

// Starts at 0, so an empty enum or one with only negative values reports 0.
int64 UEnum::GetMaxEnumValue() const
{
	int64 Max = 0;
	for (const TPair<FName, int64>& Entry : Names)
	{
		Max = std::max(Max, Entry.Value);
	}
	return Max;
}

bool UEnum::ContainsExistingMax() const
{
	// Only the last entry is checked, by its short name, e.g. "EColor_MAX".
	return Names.Num() > 0 && GetNameStringByIndex(Names.Num() - 1).EndsWith(TEXT("_MAX"));
}

// InNames is copied, not changed. Example: EColor in namespaced form with values 0, 1 and 2 gains
// "EColor::EColor_MAX" = 3; an empty list gains a MAX entry of 0, because Max starts at -1. The
// result is always true.
bool UEnum::SetEnums(TArray<TPair<FName, int64>>& InNames, ECppForm InCppForm, EEnumFlags InFlags, bool bAddMaxKeyIfMissing)
{
	Names = InNames;
	CppForm = InCppForm;
	EnumFlags = InFlags;
	if (bAddMaxKeyIfMissing && !ContainsExistingMax())
	{
		int64 Max = -1;
		for (const TPair<FName, int64>& Entry : Names)
		{
			Max = std::max(Max, Entry.Value);
		}
		const FString MaxName = GetName() + TEXT("_MAX");
		const FString FullName = CppForm == ECppForm::Regular ? MaxName : GetName() + TEXT("::") + MaxName;
		Names.Emplace(FName(*FullName), Max + 1);
	}
	return true;
}

// ---- the built-in classes ----------------------------------------------------------------------------

namespace
{
	UClass* GObjectClass = nullptr;
	UClass* GFieldClass = nullptr;
	UClass* GStructClass = nullptr;
	UClass* GScriptStructClass = nullptr;
	UClass* GClassClass = nullptr;
	UClass* GFunctionClass = nullptr;
	UClass* GEnumClass = nullptr;
	UClass* GPackageClass = nullptr;

	// One row per built-in class. Singleton is where the built class is stored. Super points at
	// another row's slot and is read only after every class exists, so table order does not have
	// to put supers first.
	struct FIntrinsicClass
	{
		UClass** Singleton;
		const TCHAR* Name;
		UClass** Super;
		int32 Size;
		int32 Alignment;
		UClass::ClassConstructorType Constructor;
		EClassFlags Flags;
	};

	/**
	 * The classes the object system is made of. They are built by hand, in one go, because building any
	 * of them the normal way needs the others (an object's class is a UClass, whose class is itself).
	 */
	void CreateIntrinsicClasses()
	{
		const FIntrinsicClass Classes[] = {
			{ &GObjectClass, TEXT("Object"), nullptr, sizeof(UObject), alignof(UObject), &UObject::__DefaultConstructor, CLASS_None },
			{ &GFieldClass, TEXT("Field"), &GObjectClass, sizeof(UField), alignof(UField), &UField::__DefaultConstructor, CLASS_Abstract },
			{ &GStructClass, TEXT("Struct"), &GFieldClass, sizeof(UStruct), alignof(UStruct), &UStruct::__DefaultConstructor, CLASS_None },
			{ &GScriptStructClass, TEXT("ScriptStruct"), &GStructClass, sizeof(UScriptStruct), alignof(UScriptStruct), &UScriptStruct::__DefaultConstructor, CLASS_None },
			{ &GClassClass, TEXT("Class"), &GStructClass, sizeof(UClass), alignof(UClass), &UClass::__DefaultConstructor, CLASS_None },
			{ &GFunctionClass, TEXT("Function"), &GStructClass, sizeof(UFunction), alignof(UFunction), &UFunction::__DefaultConstructor, CLASS_None },
			{ &GEnumClass, TEXT("Enum"), &GFieldClass, sizeof(UEnum), alignof(UEnum), &UEnum::__DefaultConstructor, CLASS_None },
			{ &GPackageClass, TEXT("Package"), &GObjectClass, sizeof(UPackage), alignof(UPackage), &UPackage::__DefaultConstructor, CLASS_None },
		};
		constexpr EObjectFlags ClassObjectFlags = EObjectFlags(RF_Public | RF_Standalone | RF_MarkAsNative);
		auto Construct = [](int32 Size, UObject* Outer, const TCHAR* Name, EObjectFlags Flags, UClass::ClassConstructorType Constructor) {
			// Every bootstrap object is allocated and indexed with the alignment of
			// std::max_align_t; each entry's Alignment is only recorded on the class.
			const int32 Alignment = static_cast<int32>(alignof(std::max_align_t));
			void* Memory = FUObjectArrayAccess::AllocateObjectMemory(Size, Alignment);
			const int32 Index = FObjectRegistry::Get().AllocateIndex(Alignment);
			// The class argument is null because no UClass exists yet; SetClass fills it in after
			// all classes are built.
			return FUObjectArrayAccess::ConstructInPlace(Memory, nullptr, Outer, FName(Name), Flags, Index, Constructor);
		};

		// The package is built first so every class can have it as its outer.
		UPackage* Package = static_cast<UPackage*>(
			Construct(sizeof(UPackage), nullptr, TEXT("/Script/CoreUObject"), RF_Public, &UPackage::__DefaultConstructor));
		Package->SetPackageFlags(PKG_CompiledIn);
		// First pass: each entry is sized as a UClass, because these objects are classes, not
		// instances of the types they describe.
		for (const FIntrinsicClass& Entry : Classes)
		{
			*Entry.Singleton = static_cast<UClass*>(Construct(sizeof(UClass), Package, Entry.Name, ClassObjectFlags, &UClass::__DefaultConstructor));
		}
		// Second pass, now that GClassClass exists: every class's class becomes Class, Class
		// itself included.
		FUObjectArrayAccess::SetClass(Package, GPackageClass);
		for (const FIntrinsicClass& Entry : Classes)
		{
			UClass* Class = *Entry.Singleton;
			FUObjectArrayAccess::SetClass(Class, GClassClass);
			Class->SetSuperStruct(Entry.Super ? *Entry.Super : nullptr);
			Class->SetPropertiesSize(Entry.Size);
			Class->SetMinAlignment(Entry.Alignment);
			Class->ClassConstructor = Entry.Constructor;
			Class->ClassFlags = Entry.Flags | CLASS_Native | CLASS_Intrinsic | CLASS_Constructed | CLASS_RequiredAPI;
			Class->ClassConfigName = FName(DefaultConfigName);
		}
	}
}

void UE::CoreUObject::Private::EnsureIntrinsicClasses()
{
	// The comma expression runs CreateIntrinsicClasses once. C++ makes function-local static
	// initialisation thread-safe, so concurrent first callers wait for it to finish.
	static const bool bCreated = (CreateIntrinsicClasses(), true);
	(void)bCreated;
}

// Each StaticClass accessor runs the bootstrap first, so the first call for any of these types
// builds all eight.
#define IMPLEMENT_INTRINSIC_CLASS(TClass, Singleton) \
	UClass* TClass::GetPrivateStaticClass() \
	{ \
		UE::CoreUObject::Private::EnsureIntrinsicClasses(); \
		return Singleton; \
	}

IMPLEMENT_INTRINSIC_CLASS(UObject, GObjectClass)
IMPLEMENT_INTRINSIC_CLASS(UField, GFieldClass)
IMPLEMENT_INTRINSIC_CLASS(UStruct, GStructClass)
IMPLEMENT_INTRINSIC_CLASS(UScriptStruct, GScriptStructClass)
IMPLEMENT_INTRINSIC_CLASS(UClass, GClassClass)
IMPLEMENT_INTRINSIC_CLASS(UFunction, GFunctionClass)
IMPLEMENT_INTRINSIC_CLASS(UEnum, GEnumClass)
IMPLEMENT_INTRINSIC_CLASS(UPackage, GPackageClass)
