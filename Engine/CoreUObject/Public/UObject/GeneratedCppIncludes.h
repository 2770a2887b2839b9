// What every `.gen.cpp` includes first: the object system and the UECodeGen_Private tables through
// which generated code describes its types. The tables are constant data (constexpr in the generated
// code); the Construct* functions turn them into UClass/UScriptStruct/UEnum objects on first use.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Templates/SubclassOf.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Package.h"
#include "UObject/ScriptMacros.h"
#include "UObject/UnrealType.h"

#include <cstddef>
#include <new>
#include <type_traits>

namespace UECodeGen_Private
{
	/** Which property class a FPropertyParams becomes. */
	enum class EPropertyGenFlags : uint8
	{
		Int8, Int16, Int, Int64, Byte, UInt16, UInt32, UInt64,
		Float, Double, Bool,
		Str, Name, Text,
		Enum, Struct, Object, Class, Array, Map,
	};

	/** One metadata pair, UTF-8 as written in the header. */
	struct FMetaDataPairParam
	{
		const char* NameUTF8;
		const char* ValueUTF8;
	};

	/** One property of a struct, class or function, or the inner property of a container or enum. */
	struct FPropertyParams
	{
		const char* NameUTF8 = nullptr;
		EPropertyGenFlags GenFlags = EPropertyGenFlags::Int;
		EPropertyFlags PropertyFlags = CPF_None;
		int32 Offset = 0;
		const FValueOps* ValueOps = nullptr;
		/** Enum and TEnumAsByte properties. */
		UEnum* (*EnumFunc)() = nullptr;
		/** Struct properties. */
		UScriptStruct* (*StructFunc)() = nullptr;
		/** Object properties: the class pointed to; class properties: UClass. */
		UClass* (*ClassFunc)() = nullptr;
		/** Class properties: the class the value must derive from. */
		UClass* (*MetaClassFunc)() = nullptr;
		/** Array element, map key, or enum underlying property. */
		const FPropertyParams* Inner = nullptr;
		/** Map value property. */
		const FPropertyParams* ValueProp = nullptr;
		const FArrayOps* ArrayOps = nullptr;
		const FMapOps* MapOps = nullptr;
		const FMetaDataPairParam* MetaData = nullptr;
		int32 NumMetaData = 0;
	};

	struct FFunctionParams
	{
		const char* NameUTF8 = nullptr;
		EFunctionFlags FunctionFlags = FUNC_None;
		FNativeFuncPtr NativeFunc = nullptr;
		/** sizeof and alignof of the parameter block (0 and 1 without parameters). */
		int32 ParmsSize = 0;
		int32 ParmsAlignment = 1;
		const FPropertyParams* const* Properties = nullptr;
		int32 NumProperties = 0;
		const FMetaDataPairParam* MetaData = nullptr;
		int32 NumMetaData = 0;
	};

	struct FClassParams
	{
		/** The name without its prefix letter ("VantrelDataTranslator"). */
		const char* NameUTF8 = nullptr;
		/** 'U' or 'A'. */
		char CppPrefix = 'U';
		const TCHAR* PackageName = nullptr;
		UClass* (*SuperClassFunc)() = nullptr;
		EClassFlags ClassFlags = CLASS_None;
		/** nullptr: the super class's config name. */
		const char* ConfigNameUTF8 = nullptr;
		int32 PropertiesSize = 0;
		int32 Alignment = 1;
		UClass::ClassConstructorType ClassConstructor = nullptr;
		const FPropertyParams* const* Properties = nullptr;
		int32 NumProperties = 0;
		const FFunctionParams* const* Functions = nullptr;
		int32 NumFunctions = 0;
		const FMetaDataPairParam* MetaData = nullptr;
		int32 NumMetaData = 0;
	};

	struct FStructParams
	{
		/** The name without its prefix letter ("VantrelValues"). */
		const char* NameUTF8 = nullptr;
		const TCHAR* PackageName = nullptr;
		UScriptStruct* (*SuperFunc)() = nullptr;
		UScriptStruct::ICppStructOps* (*NewStructOps)() = nullptr;
		EStructFlags StructFlags = STRUCT_NoFlags;
		const FPropertyParams* const* Properties = nullptr;
		int32 NumProperties = 0;
		const FMetaDataPairParam* MetaData = nullptr;
		int32 NumMetaData = 0;
	};

	struct FEnumeratorParam
	{
		/** As UEnum names it: "E::A" for enum classes, "A" for plain enums. */
		const char* NameUTF8;
		int64 Value;
	};

	struct FEnumParams
	{
		const char* NameUTF8 = nullptr;
		const TCHAR* PackageName = nullptr;
		const FEnumeratorParam* Enumerators = nullptr;
		int32 NumEnumerators = 0;
		UEnum::ECppForm CppForm = UEnum::ECppForm::Regular;
		EEnumFlags EnumFlags = EEnumFlags::None;
		/** Enum metadata and, keyed "<Enumerator>.<Key>", enumerator metadata. */
		const FMetaDataPairParam* MetaData = nullptr;
		int32 NumMetaData = 0;
	};

	/**
	 * Build the reflected type into OutSingleton unless it is already there. OutSingleton is set as soon
	 * as the object exists, before its properties, so types that refer to each other can be built.
	 */
	COREUOBJECT_API void ConstructUClass(UClass*& OutSingleton, const FClassParams& Params);
	COREUOBJECT_API void ConstructUScriptStruct(UScriptStruct*& OutSingleton, const FStructParams& Params);
	COREUOBJECT_API void ConstructUEnum(UEnum*& OutSingleton, const FEnumParams& Params);

	/** A header's types, handed to CoreUObject by a static object when the library loads. */
	class COREUOBJECT_API FRegisterCompiledInInfo
	{
	public:
		FRegisterCompiledInInfo(const TCHAR* InPackageName, UEnum* (*const* InEnums)(), size_t InNumEnums,
			UScriptStruct* (*const* InStructs)(), size_t InNumStructs, UClass* (*const* InClasses)(), size_t InNumClasses);
		/** A library unloaded before its types were built takes its registration back. */
		~FRegisterCompiledInInfo();
		UE_NONCOPYABLE(FRegisterCompiledInInfo)

		const TCHAR* PackageName;
		UEnum* (*const* Enums)();
		size_t NumEnums;
		UScriptStruct* (*const* Structs)();
		size_t NumStructs;
		UClass* (*const* Classes)();
		size_t NumClasses;
	};

	template <typename T>
	inline constexpr FValueOps TValueOps = {
		sizeof(T),
		alignof(T),
		[](void* Dest) { ::new (Dest) T(); },
		[](void* Dest) { static_cast<T*>(Dest)->~T(); },
		[](void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); },
	};

	template <typename ArrayType>
	inline constexpr FArrayOps TArrayOps = {};

	template <typename ElementType, typename AllocatorType>
	inline constexpr FArrayOps TArrayOps<TArray<ElementType, AllocatorType>> = {
		[](const void* Array) -> int32 { return static_cast<const TArray<ElementType, AllocatorType>*>(Array)->Num(); },
		[](void* Array) -> void* { return static_cast<TArray<ElementType, AllocatorType>*>(Array)->GetData(); },
		[](void* Array, int32 NewNum) { static_cast<TArray<ElementType, AllocatorType>*>(Array)->SetNum(NewNum); },
	};

	template <typename MapType>
	inline constexpr FMapOps TMapOps = {};

	template <typename KeyType, typename ValueType, typename SetAllocator, typename KeyFuncs>
	inline constexpr FMapOps TMapOps<TMap<KeyType, ValueType, SetAllocator, KeyFuncs>> = {
		[](const void* Map) -> int32 { return static_cast<const TMap<KeyType, ValueType, SetAllocator, KeyFuncs>*>(Map)->Num(); },
		[](void* Map, int32 Index) -> void* { return &static_cast<TMap<KeyType, ValueType, SetAllocator, KeyFuncs>*>(Map)->begin()[Index].Key; },
		[](void* Map, int32 Index) -> void* { return &static_cast<TMap<KeyType, ValueType, SetAllocator, KeyFuncs>*>(Map)->begin()[Index].Value; },
		[](void* Map, const void* Key, const void* Value) {
			static_cast<TMap<KeyType, ValueType, SetAllocator, KeyFuncs>*>(Map)->Add(*static_cast<const KeyType*>(Key), *static_cast<const ValueType*>(Value));
		},
		[](void* Map) { static_cast<TMap<KeyType, ValueType, SetAllocator, KeyFuncs>*>(Map)->Empty(); },
	};

	/** The integer property kind of an enum's underlying type. */
	template <typename T>
	struct TIntegralGenFlags
	{
		static constexpr EPropertyGenFlags Value =
			std::is_same_v<T, int8> ? EPropertyGenFlags::Int8
			: std::is_same_v<T, int16> ? EPropertyGenFlags::Int16
			: std::is_same_v<T, int32> ? EPropertyGenFlags::Int
			: std::is_same_v<T, int64> ? EPropertyGenFlags::Int64
			: std::is_same_v<T, uint8> ? EPropertyGenFlags::Byte
			: std::is_same_v<T, uint16> ? EPropertyGenFlags::UInt16
			: std::is_same_v<T, uint32> ? EPropertyGenFlags::UInt32
			: std::is_same_v<T, uint64> ? EPropertyGenFlags::UInt64
			: sizeof(T) == 1 ? (std::is_signed_v<T> ? EPropertyGenFlags::Int8 : EPropertyGenFlags::Byte)
			: sizeof(T) == 2 ? (std::is_signed_v<T> ? EPropertyGenFlags::Int16 : EPropertyGenFlags::UInt16)
			: sizeof(T) == 4 ? (std::is_signed_v<T> ? EPropertyGenFlags::Int : EPropertyGenFlags::UInt32)
			: (std::is_signed_v<T> ? EPropertyGenFlags::Int64 : EPropertyGenFlags::UInt64);
	};

	/** The UScriptStruct of T: its StaticStruct() when it is a USTRUCT, TBaseStructure for core structs. */
	template <typename T>
	UScriptStruct* StaticStructOf()
	{
		if constexpr (requires { T::StaticStruct(); })
		{
			return T::StaticStruct();
		}
		else
		{
			return TBaseStructure<T>::Get();
		}
	}

	template <typename T>
	UScriptStruct::ICppStructOps* NewStructOps()
	{
		return new UScriptStruct::TCppStructOps<T>();
	}
}
