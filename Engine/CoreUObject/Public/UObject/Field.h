// FField: the base of properties. Properties are not objects: a struct owns its properties, and a
// container property (array, map, enum) owns its inner ones.
#pragma once

#include "CoreTypes.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

class FField;
class UStruct;

/** The class of a field: its name ("IntProperty") and the cast bits of it and its bases. */
class COREUOBJECT_API FFieldClass
{
public:
	FFieldClass(const TCHAR* InName, EClassCastFlags InId, FFieldClass* InSuperClass);
	UE_NONCOPYABLE(FFieldClass)

	FName GetFName() const { return Name; }
	FString GetName() const { return Name.ToString(); }
	/** The one cast bit of this class. */
	EClassCastFlags GetId() const { return Id; }
	/** The cast bits of this class and all its bases. */
	EClassCastFlags GetCastFlags() const { return CastFlags; }
	FFieldClass* GetSuperClass() const { return SuperClass; }
	bool IsChildOf(const FFieldClass* InClass) const { return (CastFlags & InClass->GetId()) != 0; }

private:
	FName Name;
	EClassCastFlags Id;
	EClassCastFlags CastFlags;
	FFieldClass* SuperClass;
};

/** What owns a field: a struct (a UObject) or a container property. */
class FFieldVariant
{
public:
	FFieldVariant() = default;
	FFieldVariant(UObject* InObject) : Object(InObject) {}
	FFieldVariant(FField* InField) : Field(InField) {}

	bool IsUObject() const { return Object != nullptr; }
	bool IsValid() const { return Object || Field; }
	UObject* ToUObject() const { return Object; }
	FField* ToField() const { return Field; }

private:
	UObject* Object = nullptr;
	FField* Field = nullptr;
};

/** The class members each field class declares; IMPLEMENT_FIELD in a .cpp defines StaticClass(). */
#define DECLARE_FIELD(TClass, TSuperClass, TCastFlag) \
public: \
	typedef TSuperClass Super; \
	typedef TClass ThisClass; \
	static FFieldClass* StaticClass(); \
	static constexpr EClassCastFlags StaticClassCastFlagsPrivate() { return TCastFlag; } \
	virtual FFieldClass* GetClass() const override { return StaticClass(); }

#define IMPLEMENT_FIELD(TClass, TName) \
	FFieldClass* TClass::StaticClass() \
	{ \
		static FFieldClass Class(TEXT(TName), TClass::StaticClassCastFlagsPrivate(), TClass::Super::StaticClass()); \
		return &Class; \
	}

class COREUOBJECT_API FField
{
public:
	typedef FField ThisClass;

	FField(FFieldVariant InOwner, const FName& InName, EObjectFlags InFlags = RF_NoFlags);
	virtual ~FField();
	UE_NONCOPYABLE(FField)

	static FFieldClass* StaticClass();
	static constexpr EClassCastFlags StaticClassCastFlagsPrivate() { return CASTCLASS_FField; }
	virtual FFieldClass* GetClass() const { return StaticClass(); }

	bool IsA(const FFieldClass* FieldType) const { return GetClass()->IsChildOf(FieldType); }
	template <typename T>
	bool IsA() const
	{
		return (GetClass()->GetCastFlags() & T::StaticClassCastFlagsPrivate()) != 0;
	}

	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	/** The name as written in C++ (the same as GetName here). */
	FString GetAuthoredName() const { return GetName(); }

	FFieldVariant GetOwnerVariant() const { return Owner; }
	UObject* GetOwnerUObject() const;
	/** The struct the field belongs to, through any owning container properties. */
	UStruct* GetOwnerStruct() const;
	UClass* GetOwnerClass() const;

	/** The next field of the owner, in declaration order. */
	FField* Next = nullptr;

	// Metadata (Category, ToolTip, DisplayName ...)

	/** The value for Key, or an empty string when there is none. */
	const FString& GetMetaData(const TCHAR* Key) const;
	const FString& GetMetaData(const FName& Key) const;
	const FString* FindMetaData(const TCHAR* Key) const;
	const FString* FindMetaData(const FName& Key) const;
	bool HasMetaData(const TCHAR* Key) const { return FindMetaData(Key) != nullptr; }
	bool HasMetaData(const FName& Key) const { return FindMetaData(Key) != nullptr; }
	void SetMetaData(const TCHAR* Key, const TCHAR* Value);
	void SetMetaData(const FName& Key, const FString& Value);
	const TMap<FName, FString>* GetMetaDataMap() const { return &MetaDataMap; }

	/** "DisplayName" metadata, or the name. */
	FText GetDisplayNameText() const;
	/** "ToolTip" metadata, or empty. */
	FText GetToolTipText(bool bShortTooltip = false) const;

protected:
	FFieldVariant Owner;
	FName NamePrivate;
	EObjectFlags FlagsPrivate;

private:
	TMap<FName, FString> MetaDataMap;
};

/** Field as a T when it is one (or derives from one), else nullptr. */
template <typename FieldType>
FieldType* CastField(FField* Src)
{
	return Src && Src->IsA<FieldType>() ? static_cast<FieldType*>(Src) : nullptr;
}

template <typename FieldType>
const FieldType* CastField(const FField* Src)
{
	return Src && Src->IsA<FieldType>() ? static_cast<const FieldType*>(Src) : nullptr;
}

template <typename FieldType>
FieldType* CastFieldChecked(FField* Src)
{
	FieldType* Result = CastField<FieldType>(Src);
	check(Result);
	return Result;
}

template <typename FieldType>
const FieldType* CastFieldChecked(const FField* Src)
{
	const FieldType* Result = CastField<FieldType>(Src);
	check(Result);
	return Result;
}

template <typename FieldType>
FieldType* ExactCastField(FField* Src)
{
	return Src && Src->GetClass() == FieldType::StaticClass() ? static_cast<FieldType*>(Src) : nullptr;
}
