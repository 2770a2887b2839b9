// Properties: the typed descriptions of reflected members and parameters, CastField, the array and
// map helpers, and TFieldIterator over a struct's properties or a class's functions.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Internationalization/Text.h"
#include "UObject/Class.h"
#include "UObject/Field.h"
#include "UObject/ObjectPtr.h"

#include <type_traits>
#include <vector>

/** How ExportText writes values: Delimited quotes strings and names, as nested values need. */
enum EPropertyPortFlags : uint32
{
	// Port flags are bit values OR-ed together into the int32 PortFlags of ExportText; 0 asks for
	// no special formatting.
	PPF_None = 0x00000000u,
	// Only strings and names react to this bit; number exports ignore PortFlags entirely, so a
	// number never gets quotes.
	PPF_Delimited = 0x00000002u,
};

namespace UECodeGen_Private
{
	/** Construct, destroy and copy one value of a property's C++ type; the generated code supplies it. */
	struct FValueOps
	{
		// Size and Alignment describe the C++ type the property stands for; GetMinAlignment
		// returns Alignment as is.
		int32 Size;
		int32 Alignment;
		// These are plain function pointers, so one property class can handle any C++ type.
		// Construct works on raw memory at Dest. Destruct must run before that memory is reused or
		// freed when the type owns memory, as FString does.
		void (*Construct)(void* Dest);
		void (*Destruct)(void* Dest);
		void (*Copy)(void* Dest, const void* Src);
	};

	/** Size and element access of a TArray, whatever its element type. */
	struct FArrayOps
	{
		// Each function takes the address of the TArray object itself, not of its element data.
		int32 (*Num)(const void* Array);
		// The returned pointer can move when the array grows, which is why
		// FScriptArrayHelper::GetRawPtr asks for it again on every call.
		void* (*GetData)(void* Array);
		// FScriptArrayHelper::EmptyValues calls this with 0 to clear the array.
		void (*Resize)(void* Array, int32 NewNum);
	};

	/** Size, pair access (in insertion order) and growth of a TMap, whatever its types. */
	struct FMapOps
	{
		int32 (*Num)(const void* Map);
		// Index is a position in insertion order from 0 to Num()-1. GetKey and GetValue with the
		// same Index belong to the same pair.
		void* (*GetKey)(void* Map, int32 Index);
		void* (*GetValue)(void* Map, int32 Index);
		// Key and Value must point at values already of the map's key and value types.
		void (*Add)(void* Map, const void* Key, const void* Value);
		void (*Empty)(void* Map);
	};
}

// A property describes a value but holds none. It keeps an offset and type operations and is
// applied to a container address the caller supplies, so one property serves every instance of its
// struct and every call of its function.
class COREUOBJECT_API FProperty : public FField
{
	DECLARE_FIELD(FProperty, FField, CASTCLASS_FProperty)

public:
	// Only the InValueOps pointer is stored, so the ops table must outlive the property;
	// GetMinAlignment dereferences it.
	FProperty(FFieldVariant InOwner, const FName& InName, EPropertyFlags InFlags, int32 InOffset, const UECodeGen_Private::FValueOps* InValueOps);

	/** Always 1: static arrays are not reflected here. */
	int32 ArrayDim = 1;
	/** sizeof of the C++ type. */
	int32 ElementSize = 0;
	// CPF_ bits; SetPropertyFlags ORs bits in and ClearPropertyFlags masks them out, so each call
	// touches only the bits it is given.
	EPropertyFlags PropertyFlags = CPF_None;

	/** Offset of the value inside its container (struct, object or parameter block). */
	int32 GetOffset_ForInternal() const { return Offset_Internal; }
	// All three offset getters return the same Offset_Internal, so callers may use whichever name
	// fits their context.
	int32 GetOffset_ForDebug() const { return Offset_Internal; }
	int32 GetOffset_ForUFunction() const { return Offset_Internal; }
	// ArrayDim is 1, so this equals ElementSize: 4 for an int32, 8 for a double.
	int32 GetSize() const { return ArrayDim * ElementSize; }
	// Reads through ValueOps, so it needs the ops pointer the constructor stored.
	int32 GetMinAlignment() const { return ValueOps->Alignment; }

	EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }
	// With FlagsToCheck A|B, HasAny is true if either bit is set and HasAll only if both are; with
	// FlagsToCheck 0, HasAny is false and HasAll is true.
	bool HasAnyPropertyFlags(EPropertyFlags FlagsToCheck) const { return (PropertyFlags & FlagsToCheck) != 0; }
	bool HasAllPropertyFlags(EPropertyFlags FlagsToCheck) const { return (PropertyFlags & FlagsToCheck) == FlagsToCheck; }
	void SetPropertyFlags(EPropertyFlags NewFlags) { PropertyFlags |= NewFlags; }
	void ClearPropertyFlags(EPropertyFlags FlagsToClear) { PropertyFlags &= ~FlagsToClear; }

	/** The address of this property's value inside ContainerPtr. */
	template <typename ValueType>
	ValueType* ContainerPtrToValuePtr(void* ContainerPtr, int32 ArrayIndex = 0) const
	{
		// Plain byte arithmetic: with Offset_Internal 8, ElementSize 4 and ArrayIndex 0 the value
		// sits at Container+8. There is no bounds check, and since ArrayDim is 1, any ArrayIndex
		// other than 0 steps past this property's value.
		return reinterpret_cast<ValueType*>(static_cast<uint8*>(ContainerPtr) + Offset_Internal + ElementSize * ArrayIndex);
	}
	template <typename ValueType>
	const ValueType* ContainerPtrToValuePtr(const void* ContainerPtr, int32 ArrayIndex = 0) const
	{
		// Same arithmetic as the overload above; keeping const means a const container only yields
		// read-only values.
		return reinterpret_cast<const ValueType*>(static_cast<const uint8*>(ContainerPtr) + Offset_Internal + ElementSize * ArrayIndex);
	}

	/** The C++ type: "int32", "FString", "TArray<float>", "TSubclassOf<UFoo>" ... */
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const = 0;

	/** Constructs the value at Dest with its C++ default (zero for numbers). */
	void InitializeValue(void* Dest) const;
	// The _InContainer forms add the offset first, while the plain forms take the value's own
	// address. Passing a container to a plain form, or a value to an _InContainer form, lands on
	// the wrong bytes.
	void InitializeValue_InContainer(void* Container) const { InitializeValue(ContainerPtrToValuePtr<void>(Container)); }
	// Destroying a value that was never constructed, or destroying it twice, is undefined for
	// owning types such as FString.
	void DestroyValue(void* Dest) const;
	void DestroyValue_InContainer(void* Container) const { DestroyValue(ContainerPtrToValuePtr<void>(Container)); }
	void CopySingleValue(void* Dest, const void* Src) const;
	// ArrayDim is 1, so the complete value is the single element and this simply forwards.
	void CopyCompleteValue(void* Dest, const void* Src) const { CopySingleValue(Dest, Src); }
	void CopyCompleteValue_InContainer(void* Dest, const void* Src) const
	{
		// Dest and Src are both containers of the owning type; the same offset is applied to each.
		CopySingleValue(ContainerPtrToValuePtr<void>(Dest), ContainerPtrToValuePtr<void>(Src));
	}

	/**
	 * Appends the value at PropertyValue as text, in the editor's copy format: numbers plainly (floats
	 * with six decimals), bools True/False, enums by short name, structs (A=1,B=2), arrays (1,2), maps
	 * ((K,V),(K,V)), objects by path or None. PPF_Delimited quotes strings and names.
	 */
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const = 0;
	// Data is the value's own address; ExportText_InContainer takes the container address together
	// with an Index instead.
	bool ExportText_Direct(FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags,
		UObject* ExportRootScope = nullptr) const;
	bool ExportText_InContainer(int32 Index, FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags,
		UObject* ExportRootScope = nullptr) const;

	const UECodeGen_Private::FValueOps* GetValueOps() const { return ValueOps; }

private:
	// Set from InOffset at construction; the class offers no setter, so the offset stays fixed for
	// the property's lifetime.
	int32 Offset_Internal;
	const UECodeGen_Private::FValueOps* ValueOps;
};

/** Typed access to a property whose value is a TCppType. */
template <typename InTCppType, class TInPropertyBaseClass>
class TProperty : public TInPropertyBaseClass
{
public:
	// Callers use TCppType to name the value's type without knowing the property class.
	typedef InTCppType TCppType;
	using TInPropertyBaseClass::TInPropertyBaseClass;

	// These static accessors take the value's address, not the container's, and cast it without
	// any check, so A must really hold a TCppType.
	static const TCppType& GetPropertyValue(const void* A) { return *static_cast<const TCppType*>(A); }
	static TCppType* GetPropertyValuePtr(void* A) { return static_cast<TCppType*>(A); }
	static const TCppType* GetPropertyValuePtr(const void* A) { return static_cast<const TCppType*>(A); }
	// Uses assignment, so A must already hold a constructed value.
	static void SetPropertyValue(void* A, const TCppType& Value) { *static_cast<TCppType*>(A) = Value; }
	// Value-initialised: 0 for numbers, false for bool, an empty FString for strings.
	static TCppType GetDefaultPropertyValue() { return TCppType(); }

	// Returns a copy of the value. Use GetPropertyValuePtr_InContainer below to change the value
	// in place.
	TCppType GetPropertyValue_InContainer(const void* Container, int32 ArrayIndex = 0) const
	{
		return *this->template ContainerPtrToValuePtr<TCppType>(Container, ArrayIndex);
	}
	TCppType* GetPropertyValuePtr_InContainer(void* Container, int32 ArrayIndex = 0) const
	{
		return this->template ContainerPtrToValuePtr<TCppType>(Container, ArrayIndex);
	}
	// Assigns into the existing value, so the container must already be constructed.
	void SetPropertyValue_InContainer(void* Container, const TCppType& Value, int32 ArrayIndex = 0) const
	{
		*this->template ContainerPtrToValuePtr<TCppType>(Container, ArrayIndex) = Value;
	}
};

/** Numbers: read and write them as integers or doubles whatever their exact type. */
class COREUOBJECT_API FNumericProperty : public FProperty
{
	DECLARE_FIELD(FNumericProperty, FProperty, CASTCLASS_FNumericProperty)

public:
	using FProperty::FProperty;

	// Integer is the default here; TProperty_Numeric overrides both from type traits of its C++
	// type.
	virtual bool IsFloatingPoint() const { return false; }
	virtual bool IsInteger() const { return true; }
	/** The enum a byte property wraps (TEnumAsByte), else nullptr. */
	virtual UEnum* GetIntPropertyEnum() const { return nullptr; }
	// True only when the override returns an enum; FByteProperty's override does so once its Enum
	// field is set.
	bool IsEnum() const { return GetIntPropertyEnum() != nullptr; }

	// Implemented by TProperty_Numeric with static_cast, so conversions follow C++ rules rather
	// than clamping.
	virtual void SetIntPropertyValue(void* Data, int64 Value) const = 0;
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const = 0;
	// Reading a uint64 above INT64_MAX through the signed getter yields a negative number. Callers
	// pick signed or unsigned by checking the property's type.
	virtual int64 GetSignedIntPropertyValue(const void* Data) const = 0;
	virtual uint64 GetUnsignedIntPropertyValue(const void* Data) const = 0;
	virtual double GetFloatingPointPropertyValue(const void* Data) const = 0;
	virtual FString GetNumericPropertyValueToString(const void* Data) const = 0;
};

namespace UE::CoreUObject::Private
{
	/** Text of a number as the editor writes it: integers in decimal, floats with "%f". */
	COREUOBJECT_API FString NumberToString(int64 Value);
	// TProperty_Numeric casts each value to exactly one of these three overloads, which rules out
	// any ambiguity.
	COREUOBJECT_API FString NumberToString(uint64 Value);
	COREUOBJECT_API FString NumberToString(double Value);

	template <typename T>
	constexpr const TCHAR* NumericCppTypeName()
	{
		// Chosen at compile time. Any type not matched above falls through to "double", so only
		// the nine listed types get their own name.
		if constexpr (std::is_same_v<T, int8>) return TEXT("int8");
		else if constexpr (std::is_same_v<T, int16>) return TEXT("int16");
		else if constexpr (std::is_same_v<T, int32>) return TEXT("int32");
		else if constexpr (std::is_same_v<T, int64>) return TEXT("int64");
		else if constexpr (std::is_same_v<T, uint8>) return TEXT("uint8");
		else if constexpr (std::is_same_v<T, uint16>) return TEXT("uint16");
		else if constexpr (std::is_same_v<T, uint32>) return TEXT("uint32");
		else if constexpr (std::is_same_v<T, uint64>) return TEXT("uint64");
		else if constexpr (std::is_same_v<T, float>) return TEXT("float");
		else return TEXT("double");
	}
}

// Implements every FNumericProperty converter once for all arithmetic types, with static_cast in
// each direction.
template <typename InTCppType>
class TProperty_Numeric : public TProperty<InTCppType, FNumericProperty>
{
public:
	typedef InTCppType TCppType;
	using TProperty<InTCppType, FNumericProperty>::TProperty;

	// Compile-time traits: for float, IsFloatingPoint is true and IsInteger is false.
	virtual bool IsFloatingPoint() const override { return std::is_floating_point_v<TCppType>; }
	virtual bool IsInteger() const override { return std::is_integral_v<TCppType>; }

	// Out-of-range values wrap: SetIntPropertyValue(300) on a uint8 stores 44, which is 300 minus
	// 256.
	virtual void SetIntPropertyValue(void* Data, int64 Value) const override { *static_cast<TCppType*>(Data) = static_cast<TCppType>(Value); }
	// On an integer property the double is truncated toward zero: 2.9 stores 2 and -2.9 stores -2.
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const override { *static_cast<TCppType*>(Data) = static_cast<TCppType>(Value); }
	// On a float property this truncates as well: 2.9 reads as 2.
	virtual int64 GetSignedIntPropertyValue(const void* Data) const override { return static_cast<int64>(*static_cast<const TCppType*>(Data)); }
	virtual uint64 GetUnsignedIntPropertyValue(const void* Data) const override { return static_cast<uint64>(*static_cast<const TCppType*>(Data)); }
	virtual double GetFloatingPointPropertyValue(const void* Data) const override { return static_cast<double>(*static_cast<const TCppType*>(Data)); }

	// The branch is picked per type at compile time. Unsigned values above INT64_MAX therefore
	// print as positive, and floats go through the "%f" form, so 1.5f gives "1.500000".
	virtual FString GetNumericPropertyValueToString(const void* Data) const override
	{
		const TCppType Value = *static_cast<const TCppType*>(Data);
		if constexpr (std::is_floating_point_v<TCppType>)
		{
			return UE::CoreUObject::Private::NumberToString(static_cast<double>(Value));
		}
		else if constexpr (std::is_signed_v<TCppType>)
		{
			return UE::CoreUObject::Private::NumberToString(static_cast<int64>(Value));
		}
		else
		{
			return UE::CoreUObject::Private::NumberToString(static_cast<uint64>(Value));
		}
	}

	// Both arguments are ignored; the name comes from NumericCppTypeName alone.
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override
	{
		return UE::CoreUObject::Private::NumericCppTypeName<TCppType>();
	}

	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override
	{
		// Appends rather than overwriting ValueStr; DefaultValue, Parent and PortFlags play no
		// part.
		ValueStr += GetNumericPropertyValueToString(PropertyValue);
	}
};

// Each generated class is TProperty_Numeric plus its own DECLARE_FIELD cast class, so the classes
// stay distinct types even when their behaviour is identical.
#define UE_DECLARE_NUMERIC_PROPERTY(TClass, TCppType) \
	class COREUOBJECT_API TClass : public TProperty_Numeric<TCppType> \
	{ \
		DECLARE_FIELD(TClass, TProperty_Numeric<TCppType>, CASTCLASS_##TClass) \
	public: \
		using TProperty_Numeric<TCppType>::TProperty_Numeric; \
	};

// uint8 is not listed here: FByteProperty below handles it and adds the optional enum.
UE_DECLARE_NUMERIC_PROPERTY(FInt8Property, int8)
UE_DECLARE_NUMERIC_PROPERTY(FInt16Property, int16)
UE_DECLARE_NUMERIC_PROPERTY(FIntProperty, int32)
UE_DECLARE_NUMERIC_PROPERTY(FInt64Property, int64)
UE_DECLARE_NUMERIC_PROPERTY(FUInt16Property, uint16)
UE_DECLARE_NUMERIC_PROPERTY(FUInt32Property, uint32)
UE_DECLARE_NUMERIC_PROPERTY(FUInt64Property, uint64)
UE_DECLARE_NUMERIC_PROPERTY(FFloatProperty, float)
UE_DECLARE_NUMERIC_PROPERTY(FDoubleProperty, double)

#undef UE_DECLARE_NUMERIC_PROPERTY

/** uint8, or an enum stored in a byte (TEnumAsByte<E>). */
class COREUOBJECT_API FByteProperty : public TProperty_Numeric<uint8>
{
	DECLARE_FIELD(FByteProperty, TProperty_Numeric<uint8>, CASTCLASS_FByteProperty)

public:
	using TProperty_Numeric<uint8>::TProperty_Numeric;

	/** The wrapped enum, or nullptr for a plain byte. */
	UEnum* Enum = nullptr;

	// A non-null Enum makes IsEnum true, and the value is still stored as a single uint8.
	virtual UEnum* GetIntPropertyEnum() const override { return Enum; }
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	// With Enum set, the byte is written as the enum's short name; without it, it is written as a
	// plain number.
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
};

/** A native bool. */
class COREUOBJECT_API FBoolProperty : public TProperty<bool, FProperty>
{
	DECLARE_FIELD(FBoolProperty, FProperty, CASTCLASS_FBoolProperty)

public:
	using TProperty<bool, FProperty>::TProperty;

	/** Always true: bitfield bools are not reflected here. */
	bool IsNativeBool() const { return true; }

	// Fixed text, since this bool is never a bitfield.
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("bool"); }
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
};

// The value is an FString object stored in place, so ContainerPtrToValuePtr<FString> returns that
// object itself.
class COREUOBJECT_API FStrProperty : public TProperty<FString, FProperty>
{
	DECLARE_FIELD(FStrProperty, FProperty, CASTCLASS_FStrProperty)

public:
	using TProperty<FString, FProperty>::TProperty;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("FString"); }
	// Quotes are added only when PortFlags contains PPF_Delimited.
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
};

class COREUOBJECT_API FNameProperty : public TProperty<FName, FProperty>
{
	DECLARE_FIELD(FNameProperty, FProperty, CASTCLASS_FNameProperty)

public:
	using TProperty<FName, FProperty>::TProperty;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("FName"); }
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
};

class COREUOBJECT_API FTextProperty : public TProperty<FText, FProperty>
{
	DECLARE_FIELD(FTextProperty, FProperty, CASTCLASS_FTextProperty)

public:
	using TProperty<FText, FProperty>::TProperty;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("FText"); }
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
};

/** An enum with its own storage (enum class E : uint8); the underlying property reads the number. */
class COREUOBJECT_API FEnumProperty : public FProperty
{
	DECLARE_FIELD(FEnumProperty, FProperty, CASTCLASS_FEnumProperty)

public:
	using FProperty::FProperty;
	// Declared because this property owns UnderlyingProp, as SetUnderlyingProperty states.
	virtual ~FEnumProperty() override;

	UEnum* GetEnum() const { return Enum; }
	void SetEnum(UEnum* InEnum) { Enum = InEnum; }
	// Use this property's numeric getters and setters to read or write the enum's integer value.
	FNumericProperty* GetUnderlyingProperty() const { return UnderlyingProp; }
	/** Takes ownership. */
	void SetUnderlyingProperty(FNumericProperty* InProperty) { UnderlyingProp = InProperty; }

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override;

private:
	UEnum* Enum = nullptr;
	// Stays null until SetUnderlyingProperty is called, so check it before use during setup.
	FNumericProperty* UnderlyingProp = nullptr;
};

class COREUOBJECT_API FStructProperty : public FProperty
{
	DECLARE_FIELD(FStructProperty, FProperty, CASTCLASS_FStructProperty)

public:
	using FProperty::FProperty;

	// Describes the layout of the value; when reading nested members, the value's address serves
	// as the container for Struct's properties.
	UScriptStruct* Struct = nullptr;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
};

/** A pointer to an object (raw, TObjectPtr or the UClass* of a TSubclassOf: all one pointer wide). */
class COREUOBJECT_API FObjectPropertyBase : public FProperty
{
	DECLARE_FIELD(FObjectPropertyBase, FProperty, CASTCLASS_FObjectPropertyBase)

public:
	using FProperty::FProperty;

	/** The class the pointer is declared with. */
	UClass* PropertyClass = nullptr;

	// Reads the one pointer stored at the address. This works for a raw pointer, a TObjectPtr
	// (whose only member is a T*) and a TSubclassOf alike.
	UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const { return *static_cast<UObject* const*>(PropertyValueAddress); }
	// Stores Value as given; checking it against PropertyClass is up to the caller.
	void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const { *static_cast<UObject**>(PropertyValueAddress) = Value; }
	UObject* GetObjectPropertyValue_InContainer(const void* Container, int32 ArrayIndex = 0) const
	{
		// Adds the offset, then reads the pointer exactly as GetObjectPropertyValue does.
		return GetObjectPropertyValue(ContainerPtrToValuePtr<void>(Container, ArrayIndex));
	}
	void SetObjectPropertyValue_InContainer(void* Container, UObject* Value, int32 ArrayIndex = 0) const
	{
		SetObjectPropertyValue(ContainerPtrToValuePtr<void>(Container, ArrayIndex), Value);
	}

	// A null pointer is written as None, and any other object as its path.
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override;
};

class COREUOBJECT_API FObjectProperty : public FObjectPropertyBase
{
	DECLARE_FIELD(FObjectProperty, FObjectPropertyBase, CASTCLASS_FObjectProperty)

public:
	using FObjectPropertyBase::FObjectPropertyBase;

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
};

/** A UClass* or TSubclassOf<MetaClass>. */
class COREUOBJECT_API FClassProperty : public FObjectProperty
{
	DECLARE_FIELD(FClassProperty, FObjectProperty, CASTCLASS_FClassProperty)

public:
	using FObjectProperty::FObjectProperty;

	/** The class the value must be, or derive from. */
	UClass* MetaClass = nullptr;

	// Produces the TSubclassOf<...> form shown in FProperty::GetCPPType's comment, built from
	// MetaClass.
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
};

class COREUOBJECT_API FArrayProperty : public FProperty
{
	DECLARE_FIELD(FArrayProperty, FProperty, CASTCLASS_FArrayProperty)

public:
	// Takes an FArrayOps table in addition to the value ops; its pointer is stored, so it must
	// outlive the property.
	FArrayProperty(FFieldVariant InOwner, const FName& InName, EPropertyFlags InFlags, int32 InOffset,
		const UECodeGen_Private::FValueOps* InValueOps, const UECodeGen_Private::FArrayOps* InArrayOps);
	// Declared because Inner is owned by this property.
	virtual ~FArrayProperty() override;

	/** The element property (owned). */
	FProperty* Inner = nullptr;

	const UECodeGen_Private::FArrayOps* GetArrayOps() const { return ArrayOps; }

	// Builds the text from Inner's type, for example "TArray<float>".
	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	// Each element is exported through Inner, and the results are joined as (1,2).
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override;

private:
	const UECodeGen_Private::FArrayOps* ArrayOps;
};

class COREUOBJECT_API FMapProperty : public FProperty
{
	DECLARE_FIELD(FMapProperty, FProperty, CASTCLASS_FMapProperty)

public:
	// As with arrays, the FMapOps pointer is stored and must outlive the property.
	FMapProperty(FFieldVariant InOwner, const FName& InName, EPropertyFlags InFlags, int32 InOffset,
		const UECodeGen_Private::FValueOps* InValueOps, const UECodeGen_Private::FMapOps* InMapOps);
	virtual ~FMapProperty() override;

	FProperty* GetKeyProperty() const { return KeyProp; }
	FProperty* GetValueProperty() const { return ValueProp; }
	/** Takes ownership of both. */
	void SetKeyValueProperties(FProperty* InKey, FProperty* InValue);
	const UECodeGen_Private::FMapOps* GetMapOps() const { return MapOps; }

	virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
	// Writes each pair in insertion order as ((K,V),(K,V)), using the key and value properties.
	virtual void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
		int32 PortFlags, UObject* ExportRootScope = nullptr) const override;

private:
	FProperty* KeyProp = nullptr;
	FProperty* ValueProp = nullptr;
	const UECodeGen_Private::FMapOps* MapOps;
};

/** Reads and resizes the TArray an FArrayProperty describes. */
class FScriptArrayHelper
{
public:
	// InArray is the TArray's own address (the property's value, not its container). The const is
	// cast away so one helper can both read and resize; resizing an array that is truly const is
	// undefined.
	FScriptArrayHelper(const FArrayProperty* InProperty, const void* InArray)
		: Property(InProperty), Array(const_cast<void*>(InArray))
	{
	}

	// Asks the ops on every call, so the count is current after Resize.
	int32 Num() const { return Property->GetArrayOps()->Num(Array); }
	// With Num 3, indices 0 to 2 are valid, while -1 and 3 are not.
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	/** The element at Index (elements are contiguous, Inner->ElementSize apart). */
	uint8* GetRawPtr(int32 Index = 0) const
	{
		// With Inner->ElementSize 4 and Index 2 the element starts 8 bytes into the data. There is
		// no bounds check.
		return static_cast<uint8*>(Property->GetArrayOps()->GetData(Array)) + Index * Property->Inner->ElementSize;
	}
	/** Grows with default-constructed elements or shrinks. */
	void Resize(int32 NewNum) { Property->GetArrayOps()->Resize(Array, NewNum); }
	// Grows by one and returns the new element's index: for an array of 3 it resizes to 4 and
	// returns 3, ready for GetRawPtr(3).
	int32 AddValue()
	{
		const int32 Index = Num();
		Resize(Index + 1);
		return Index;
	}
	void EmptyValues() { Resize(0); }

private:
	// Neither pointer is owned: the property and the array must both outlive the helper.
	const FArrayProperty* Property;
	void* Array;
};

/** Reads and grows the TMap an FMapProperty describes; pairs keep their insertion order. */
class FScriptMapHelper
{
public:
	// InMap is the TMap's own address; the const is cast away so AddPair and EmptyValues work
	// through the same helper.
	FScriptMapHelper(const FMapProperty* InProperty, const void* InMap)
		: Property(InProperty), Map(const_cast<void*>(InMap))
	{
	}

	int32 Num() const { return Property->GetMapOps()->Num(Map); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	// Index follows insertion order, so GetKeyPtr(i) and GetValuePtr(i) point into the same pair.
	uint8* GetKeyPtr(int32 Index) const { return static_cast<uint8*>(Property->GetMapOps()->GetKey(Map, Index)); }
	uint8* GetValuePtr(int32 Index) const { return static_cast<uint8*>(Property->GetMapOps()->GetValue(Map, Index)); }
	// Key and Value point at values of the key and value property types, for example two ints for
	// a TMap<int32,int32>.
	void AddPair(const void* Key, const void* Value) { Property->GetMapOps()->Add(Map, Key, Value); }
	void EmptyValues() { Property->GetMapOps()->Empty(Map); }
	// These pass straight through to the FMapProperty, which keeps ownership.
	FProperty* GetKeyProperty() const { return Property->GetKeyProperty(); }
	FProperty* GetValueProperty() const { return Property->GetValueProperty(); }

private:
	const FMapProperty* Property;
	void* Map;
};

namespace EFieldIteratorFlags
{
	enum SuperClassFlags
	{
		// ExcludeSuper is 0, so a default-initialised flag means "own fields only".
		ExcludeSuper = 0,
		IncludeSuper,
	};
}

/**
 * The properties (T derived from FField) or functions (T derived from UField) of a struct, super
 * structs first when IncludeSuper, each struct's own in declaration order.
 */
template <class T>
class TFieldIterator
{
	// Selects the linked list to walk: property iterators follow FField links through
	// ChildProperties, and function iterators follow UField links through Children.
	static constexpr bool bIsProperty = std::is_base_of_v<FField, T>;
	using FLink = std::conditional_t<bIsProperty, FField, UField>;

public:
	explicit TFieldIterator(const UStruct* InStruct, EFieldIteratorFlags::SuperClassFlags InSuperClassFlags = EFieldIteratorFlags::IncludeSuper)
	{
		// Walks from InStruct up through its supers, inserting each at the front, so the chain
		// ends up root first: for C deriving from B deriving from A it is [A, B, C]. With
		// ExcludeSuper the loop stops after InStruct, and a null InStruct leaves the chain empty.
		for (const UStruct* Struct = InStruct; Struct; Struct = InSuperClassFlags == EFieldIteratorFlags::IncludeSuper ? Struct->GetSuperStruct() : nullptr)
		{
			Chain.insert(Chain.begin(), Struct);
		}
		// ChainIndex -1 together with a null Current makes Advance begin with the first field of
		// Chain[0].
		ChainIndex = -1;
		Current = nullptr;
		// The iterator already rests on the first match after construction, or is false when no
		// field matches.
		Advance();
	}

	explicit operator bool() const { return Current != nullptr; }
	bool operator!() const { return Current == nullptr; }
	T* operator*() const { return static_cast<T*>(Current); }
	T* operator->() const { return static_cast<T*>(Current); }
	TFieldIterator& operator++()
	{
		Advance();
		return *this;
	}
	/** The struct the current field belongs to. */
	const UStruct* GetStruct() const { return ChainIndex >= 0 && ChainIndex < int32(Chain.size()) ? Chain[ChainIndex] : nullptr; }

private:
	static FLink* FirstOf(const UStruct* Struct)
	{
		if constexpr (bIsProperty)
		{
			return Struct->ChildProperties;
		}
		else
		{
			return Struct->Children;
		}
	}

	// Subclasses count as matches, so TFieldIterator<FNumericProperty> also yields FIntProperty
	// and FFloatProperty fields.
	static bool Matches(FLink* Link)
	{
		if constexpr (bIsProperty)
		{
			return Link->template IsA<T>();
		}
		else
		{
			return Link->IsA(T::StaticClass());
		}
	}

	void Advance()
	{
		// Steps past the current field. During construction Current is null, so the loop below
		// goes straight to loading the first struct.
		Current = Current ? Current->Next : nullptr;
		while (true)
		{
			// Skips fields of other kinds within the current struct.
			while (Current && !Matches(Current))
			{
				Current = Current->Next;
			}
			// Stops on a match, or at the last struct with Current null, and a null Current is
			// what marks the end.
			if (Current || ChainIndex + 1 >= int32(Chain.size()))
			{
				return;
			}
			// Moves to the next struct in root-to-derived order, so super fields come before the
			// derived struct's own.
			Current = FirstOf(Chain[++ChainIndex]);
		}
	}

	std::vector<const UStruct*> Chain;
	int32 ChainIndex;
	// Null marks the end; both operator bool and the range sentinel compare against it.
	FLink* Current;
};

/** `for (FProperty* Property : TFieldRange<FProperty>(Struct))`. */
template <class T>
struct TFieldRange
{
	struct FSentinel
	{
	};

	explicit TFieldRange(const UStruct* InStruct, EFieldIteratorFlags::SuperClassFlags InSuperClassFlags = EFieldIteratorFlags::IncludeSuper)
		: Iterator(InStruct, InSuperClassFlags)
	{
	}

	// Returns a copy of the stored iterator, chain included, so each range-for starts fresh and
	// the range can be walked more than once.
	TFieldIterator<T> begin() const { return Iterator; }
	FSentinel end() const { return {}; }

	// Comparing with the sentinel only tests the iterator's bool, so the loop ends exactly when
	// Current becomes null.
	friend bool operator!=(const TFieldIterator<T>& It, FSentinel) { return static_cast<bool>(It); }
	friend bool operator==(const TFieldIterator<T>& It, FSentinel) { return !It; }

private:
	TFieldIterator<T> Iterator;
};

/** How a property was changed in the editor; a drag sends Interactive changes, then a final ValueSet. */
namespace EPropertyChangeType
{
	// The values are single bits, so a change type can be tested with &, for example ChangeType &
	// Interactive.
	typedef uint32 Type;

	inline constexpr Type Unspecified = 1 << 0;
	inline constexpr Type ArrayAdd = 1 << 1;
	inline constexpr Type ArrayRemove = 1 << 2;
	inline constexpr Type ArrayClear = 1 << 3;
	inline constexpr Type ValueSet = 1 << 4;
	inline constexpr Type Duplicate = 1 << 5;
	// Lets a handler skip costly work during a drag and do it on the final ValueSet.
	inline constexpr Type Interactive = 1 << 6;
	inline constexpr Type Redirected = 1 << 7;
	inline constexpr Type ArrayMove = 1 << 8;
	inline constexpr Type ToggleEditable = 1 << 9;
}

/** What the editor reports after a property of an object changed. */
struct FPropertyChangedEvent
{
	// MemberProperty starts equal to Property, which is right for a change to a top-level member;
	// for a change nested in a struct, call SetActiveMemberProperty afterwards.
	explicit FPropertyChangedEvent(FProperty* InProperty, EPropertyChangeType::Type InChangeType = EPropertyChangeType::Unspecified)
		: Property(InProperty)
		, MemberProperty(InProperty)
		, ChangeType(InChangeType)
	{
	}

	void SetActiveMemberProperty(FProperty* InActiveMemberProperty) { MemberProperty = InActiveMemberProperty; }

	/** The property that changed, possibly nested inside a struct */
	FProperty* Property;

	/** The member of the object that holds the change */
	FProperty* MemberProperty;

	EPropertyChangeType::Type ChangeType;

	// Stays INDEX_NONE unless the sender sets it.
	int32 ObjectIteratorIndex = INDEX_NONE;
};
