// The reflected types: UField, UStruct, UScriptStruct, UClass, UFunction and UEnum, and
// TBaseStructure<T> for the engine's core structs.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Internationalization/Text.h"
#include "Math/MathFwd.h"
#include "Templates/Tuple.h"
#include "UObject/Object.h"
#include "UObject/Stack.h"

#include <type_traits>

class FField;
class FProperty;
class UStruct;

/** Whether a lookup also searches the super classes. */
namespace EIncludeSuperFlag
{
	enum Type
	{
		ExcludeSuper,
		IncludeSuper,
	};
}

/** A reflected type or function: carries the editor's metadata (Category, ToolTip, DisplayName ...). */
class COREUOBJECT_API UField : public UObject
{
	DECLARE_CLASS(UField, UObject, CLASS_Abstract, CASTCLASS_None, TEXT("/Script/CoreUObject"), NO_API)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UField)

public:
	UField(const FObjectInitializer& ObjectInitializer);

	/** The next field of the owning struct, in declaration order. */
	UField* Next = nullptr;

	UClass* GetOwnerClass() const;
	UStruct* GetOwnerStruct() const;

	/** The value for Key, or an empty string when there is none. */
	const FString& GetMetaData(const TCHAR* Key) const;
	const FString& GetMetaData(const FName& Key) const;
	const FString* FindMetaData(const TCHAR* Key) const;
	const FString* FindMetaData(const FName& Key) const;
	bool HasMetaData(const TCHAR* Key) const { return FindMetaData(Key) != nullptr; }
	bool HasMetaData(const FName& Key) const { return FindMetaData(Key) != nullptr; }
	void SetMetaData(const TCHAR* Key, const TCHAR* Value);
	void SetMetaData(const FName& Key, const FString& Value);
	const TMap<FName, FString>& GetMetaDataMap() const { return MetaDataMap; }

	/** "DisplayName" metadata, or the name. */
	FText GetDisplayNameText() const;
	/** "ToolTip" metadata, or empty. */
	FText GetToolTipText(bool bShortTooltip = false) const;

private:
	TMap<FName, FString> MetaDataMap;
};

/** A type with properties: the base of script structs, classes and functions. */
class COREUOBJECT_API UStruct : public UField
{
	DECLARE_CLASS(UStruct, UField, CLASS_None, CASTCLASS_None, TEXT("/Script/CoreUObject"), NO_API)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UStruct)

public:
	UStruct(const FObjectInitializer& ObjectInitializer);
	virtual ~UStruct() override;

	UStruct* GetSuperStruct() const { return SuperStruct; }
	void SetSuperStruct(UStruct* NewSuperStruct) { SuperStruct = NewSuperStruct; }
	bool IsChildOf(const UStruct* SomeBase) const;
	template <class T>
	bool IsChildOf() const
	{
		return IsChildOf(T::StaticClass());
	}

	/** Bytes of one instance (sizeof of the C++ type). */
	int32 GetPropertiesSize() const { return PropertiesSize; }
	int32 GetMinAlignment() const { return MinAlignment; }
	int32 GetStructureSize() const { return PropertiesSize; }
	void SetPropertiesSize(int32 NewSize) { PropertiesSize = NewSize; }
	void SetMinAlignment(int32 NewAlignment) { MinAlignment = NewAlignment; }

	/** A property of this struct or of a super struct. */
	FProperty* FindPropertyByName(FName InName) const;

	/** Constructs ArrayDim values at Dest: each property gets its C++ default (zero for numbers). */
	virtual void InitializeStruct(void* Dest, int32 ArrayDim = 1) const;
	virtual void DestroyStruct(void* Dest, int32 ArrayDim = 1) const;

	/** "F" for structs, "U"/"A" for classes: the letter the C++ name starts with. */
	virtual const TCHAR* GetPrefixCPP() const { return TEXT("F"); }

	/** This struct's own properties in declaration order (TFieldIterator adds the super's). */
	FField* ChildProperties = nullptr;
	/** This struct's own functions (UClass), in declaration order. */
	UField* Children = nullptr;

	/** Appends a property; the struct owns it from now on. */
	void AddCppProperty(FProperty* Property);
	/** Appends a function. */
	void AddChild(UField* Child);

protected:
	UStruct* SuperStruct = nullptr;
	int32 PropertiesSize = 0;
	int32 MinAlignment = 1;
};

/** A USTRUCT: creates, copies and destroys instances through the C++ type's own operations. */
class COREUOBJECT_API UScriptStruct : public UStruct
{
	DECLARE_CLASS(UScriptStruct, UStruct, CLASS_None, CASTCLASS_None, TEXT("/Script/CoreUObject"), NO_API)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UScriptStruct)

public:
	/** The C++ operations of a struct type, captured by the generated code. */
	struct ICppStructOps
	{
		ICppStructOps(int32 InSize, int32 InAlignment) : Size(InSize), Alignment(InAlignment) {}
		virtual ~ICppStructOps() = default;

		virtual bool HasZeroConstructor() const = 0;
		virtual void Construct(void* Dest) = 0;
		virtual bool HasDestructor() const = 0;
		virtual void Destruct(void* Dest) = 0;
		virtual bool HasCopy() const = 0;
		virtual bool Copy(void* Dest, const void* Src, int32 ArrayDim) = 0;

		int32 GetSize() const { return Size; }
		int32 GetAlignment() const { return Alignment; }

	private:
		int32 Size;
		int32 Alignment;
	};

	template <class CPPSTRUCT>
	struct TCppStructOps final : public ICppStructOps
	{
		TCppStructOps() : ICppStructOps(sizeof(CPPSTRUCT), alignof(CPPSTRUCT)) {}

		bool HasZeroConstructor() const override { return std::is_trivially_default_constructible_v<CPPSTRUCT>; }
		void Construct(void* Dest) override { ::new (Dest) CPPSTRUCT(); }
		bool HasDestructor() const override { return !std::is_trivially_destructible_v<CPPSTRUCT>; }
		void Destruct(void* Dest) override { static_cast<CPPSTRUCT*>(Dest)->~CPPSTRUCT(); }
		bool HasCopy() const override { return !std::is_trivially_copy_assignable_v<CPPSTRUCT>; }
		bool Copy(void* Dest, const void* Src, int32 ArrayDim) override
		{
			for (int32 Index = 0; Index < ArrayDim; ++Index)
			{
				static_cast<CPPSTRUCT*>(Dest)[Index] = static_cast<const CPPSTRUCT*>(Src)[Index];
			}
			return true;
		}
	};

	UScriptStruct(const FObjectInitializer& ObjectInitializer);
	virtual ~UScriptStruct() override;

	EStructFlags StructFlags = STRUCT_NoFlags;

	ICppStructOps* GetCppStructOps() const { return CppStructOps; }
	/** Takes ownership of the operations and sizes the struct after them. */
	void SetCppStructOps(ICppStructOps* InOps);

	virtual void InitializeStruct(void* Dest, int32 ArrayDim = 1) const override;
	virtual void DestroyStruct(void* Dest, int32 ArrayDim = 1) const override;
	void CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const;
	/** Resets instances to their defaults. */
	void ClearScriptStruct(void* Dest, int32 ArrayDim = 1) const;

	/** "F" and the name: the C++ type name. */
	FString GetStructCPPName() const;

	/** Appends an instance as text, "(Name=Value,...)" with every property (FProperty::ExportTextItem_Direct). */
	void ExportText(FString& ValueStr, const void* Value, const void* Defaults, UObject* OwnerObject, int32 PortFlags,
		UObject* ExportRootScope, bool bAllowNativeOverride = true) const;

private:
	ICppStructOps* CppStructOps = nullptr;
};

/** A UCLASS: the type of objects, with its constructor, default object, config name and functions. */
class COREUOBJECT_API UClass : public UStruct
{
	DECLARE_CLASS(UClass, UStruct, CLASS_None, CASTCLASS_None, TEXT("/Script/CoreUObject"), NO_API)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UClass)

public:
	typedef void (*ClassConstructorType)(const FObjectInitializer&);

	UClass(const FObjectInitializer& ObjectInitializer);

	/** Builds an instance in memory the object system allocated. */
	ClassConstructorType ClassConstructor = nullptr;
	EClassFlags ClassFlags = CLASS_None;
	/** The configuration file the class reads ("Engine" unless the class says config=...). */
	FName ClassConfigName;
	/** Made on first GetDefaultObject(). */
	UObject* ClassDefaultObject = nullptr;

	UClass* GetSuperClass() const { return static_cast<UClass*>(GetSuperStruct()); }
	EClassFlags GetClassFlags() const { return ClassFlags; }
	bool HasAnyClassFlags(EClassFlags FlagsToCheck) const { return (ClassFlags & FlagsToCheck) != 0; }
	bool HasAllClassFlags(EClassFlags FlagsToCheck) const { return (ClassFlags & FlagsToCheck) == FlagsToCheck; }
	FName GetConfigName() const { return ClassConfigName; }

	/** The class default object ("Default__<Name>" in the class's package); abstract classes have one too. */
	UObject* GetDefaultObject(bool bCreateIfNeeded = true) const;
	template <class T>
	T* GetDefaultObject() const
	{
		return static_cast<T*>(GetDefaultObject());
	}

	/** A function of this class (or, by default, of a super class) by name. */
	UFunction* FindFunctionByName(FName InName, EIncludeSuperFlag::Type IncludeSuper = EIncludeSuperFlag::IncludeSuper) const;

	virtual const TCHAR* GetPrefixCPP() const override { return CppPrefix; }
	void SetCppPrefix(TCHAR InPrefix);

private:
	TCHAR CppPrefix[2] = { TEXT('U'), 0 };
};

/** A UFUNCTION: its parameters are its properties (CPF_Parm), the return value last. */
class COREUOBJECT_API UFunction : public UStruct
{
	DECLARE_CLASS(UFunction, UStruct, CLASS_None, CASTCLASS_None, TEXT("/Script/CoreUObject"), NO_API)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UFunction)

public:
	UFunction(const FObjectInitializer& ObjectInitializer);

	EFunctionFlags FunctionFlags = FUNC_None;
	uint8 NumParms = 0;
	/** Bytes of the parameter block ProcessEvent expects. */
	uint16 ParmsSize = 0;
	/** Offset of the return value in the parameter block, MAX_uint16 when there is none. */
	uint16 ReturnValueOffset = 0xFFFF;

	UClass* GetOuterUClass() const;
	FProperty* GetReturnProperty() const;
	bool HasAnyFunctionFlags(EFunctionFlags FlagsToCheck) const { return (FunctionFlags & FlagsToCheck) != 0; }
	bool HasAllFunctionFlags(EFunctionFlags FlagsToCheck) const { return (FunctionFlags & FlagsToCheck) == FlagsToCheck; }

	FNativeFuncPtr GetNativeFunc() const { return Func; }
	void SetNativeFunc(FNativeFuncPtr InFunc) { Func = InFunc; }

	/** Runs the native thunk with the frame; the result goes to RESULT_PARAM. */
	void Invoke(UObject* Obj, FFrame& Stack, RESULT_DECL);

	/** Counts the parameters and finds the return value once the properties are in place. */
	void Bind();

private:
	FNativeFuncPtr Func = nullptr;
};

/** A UENUM: enumerator names (qualified for enum classes), values and per-enumerator metadata. */
class COREUOBJECT_API UEnum : public UField
{
	DECLARE_CLASS(UEnum, UField, CLASS_None, CASTCLASS_None, TEXT("/Script/CoreUObject"), NO_API)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UEnum)

public:
	/** How the enumerators are spelled in C++. */
	enum class ECppForm
	{
		Regular,    // enum E { A };      names "A"
		Namespaced, // namespace E { enum Type { A }; }: names "E::A"
		EnumClass,  // enum class E { A }; names "E::A"
	};

	UEnum(const FObjectInitializer& ObjectInitializer);

	/** The C++ type name, such as "ELiveLinkSourceType". */
	FString CppType;

	/**
	 * The number of enumerators, including the "<Enum>_MAX" entry the engine appends after the declared
	 * ones (so a one-enumerator enum reports 2; editors show the first NumEnums() - 1).
	 */
	int32 NumEnums() const { return Names.Num(); }
	/** The full name: "ELiveLinkSourceType::RedRcp" for enum classes. */
	FName GetNameByIndex(int32 Index) const;
	/** The name without the enum prefix: "RedRcp". */
	FString GetNameStringByIndex(int32 Index) const;
	int64 GetValueByIndex(int32 Index) const;
	int32 GetIndexByValue(int64 InValue) const;
	/** Accepts the full or the short name. */
	int32 GetIndexByName(FName InName) const;
	int32 GetIndexByNameString(const FString& InName) const;
	/** INDEX_NONE when there is no such enumerator. */
	int64 GetValueByName(FName InName) const;
	int64 GetValueByNameString(const FString& InName) const;
	FName GetNameByValue(int64 InValue) const;
	FString GetNameStringByValue(int64 InValue) const;
	/** The "DisplayName" metadata of the enumerator, or its short name. */
	FText GetDisplayNameTextByIndex(int32 Index) const;
	FText GetDisplayNameTextByValue(int64 InValue) const;
	FText GetToolTipTextByIndex(int32 Index) const;

	/** Metadata of the enum (NameIndex INDEX_NONE) or of one enumerator ("<Short>.<Key>"). */
	FString GetMetaData(const TCHAR* Key, int32 NameIndex = INDEX_NONE) const;
	bool HasMetaData(const TCHAR* Key, int32 NameIndex = INDEX_NONE) const;

	int64 GetMaxEnumValue() const;
	bool IsValidEnumValue(int64 InValue) const { return GetIndexByValue(InValue) != INDEX_NONE; }
	/** True: a "<Enum>_MAX" entry is always the last one. */
	bool ContainsExistingMax() const;
	ECppForm GetCppForm() const { return CppForm; }
	EEnumFlags GetEnumFlags() const { return EnumFlags; }
	bool HasAnyEnumFlags(EEnumFlags InFlags) const { return EnumHasAnyFlags(EnumFlags, InFlags); }

	/** Sets the enumerators; appends "<Enum>_MAX" (one above the largest value) when it is missing. */
	bool SetEnums(TArray<TPair<FName, int64>>& InNames, ECppForm InCppForm, EEnumFlags InFlags = EEnumFlags::None, bool bAddMaxKeyIfMissing = true);

private:
	TArray<TPair<FName, int64>> Names;
	ECppForm CppForm = ECppForm::Regular;
	EEnumFlags EnumFlags = EEnumFlags::None;
};

/** The class default object of T, read-only: the values new instances start from. */
template <class T>
const T* GetDefault()
{
	return static_cast<const T*>(T::StaticClass()->GetDefaultObject());
}

template <class T>
T* GetMutableDefault()
{
	return static_cast<T*>(T::StaticClass()->GetDefaultObject());
}

/**
 * The UScriptStruct of an engine core struct (FGuid, FVector ...), which has no StaticStruct() of
 * its own. Only the specialisations below exist.
 */
template <typename T>
struct TBaseStructure;

struct FGuid;
struct FFrameRate;
struct FFrameNumber;
struct FFrameTime;
struct FQualifiedFrameTime;

#define UE_DECLARE_CORE_BASE_STRUCTURE(Type) \
	template <> \
	struct TBaseStructure<Type> \
	{ \
		COREUOBJECT_API static UScriptStruct* Get(); \
	};

UE_DECLARE_CORE_BASE_STRUCTURE(FGuid)
UE_DECLARE_CORE_BASE_STRUCTURE(FVector)
UE_DECLARE_CORE_BASE_STRUCTURE(FVector2D)
UE_DECLARE_CORE_BASE_STRUCTURE(FRotator)
UE_DECLARE_CORE_BASE_STRUCTURE(FQuat)
UE_DECLARE_CORE_BASE_STRUCTURE(FTransform)
UE_DECLARE_CORE_BASE_STRUCTURE(FColor)
UE_DECLARE_CORE_BASE_STRUCTURE(FLinearColor)
UE_DECLARE_CORE_BASE_STRUCTURE(FFrameRate)
UE_DECLARE_CORE_BASE_STRUCTURE(FFrameNumber)
UE_DECLARE_CORE_BASE_STRUCTURE(FFrameTime)
UE_DECLARE_CORE_BASE_STRUCTURE(FQualifiedFrameTime)

#undef UE_DECLARE_CORE_BASE_STRUCTURE
