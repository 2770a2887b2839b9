// UObject: the base of every reflected class.
//
// Objects are made by NewObject (UObjectGlobals.h) and live in the global object array until they are
// destroyed. There is no garbage collector that looks for references: an object is destroyed when
// someone marks it (MarkAsGarbage or ConditionalBeginDestroy) and CollectGarbage() runs, or at once by
// DestroyObject(). Weak object pointers see a marked or destroyed object as gone.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"
#include "UObject/UObjectGlobals.h"

class UWorld;

class COREUOBJECT_API UObject
{
	DECLARE_CLASS(UObject, UObject, CLASS_None, CASTCLASS_None, TEXT("/Script/CoreUObject"), NO_API)
	DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UObject)

public:
	/** Both constructors take the object's identity from the FObjectInitializer being run. */
	UObject();
	UObject(const FObjectInitializer& ObjectInitializer);
	UObject(FVTableHelper& Helper);
	virtual ~UObject();

	UObject(UObject&&) = delete;
	UObject(const UObject&) = delete;

	// Identity

	UClass* GetClass() const { return ClassPrivate; }
	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	void GetName(FString& OutName) const { NamePrivate.ToString(OutName); }
	UObject* GetOuter() const { return OuterPrivate; }
	/** The package the object lives in (the outermost object). */
	UPackage* GetPackage() const;
	UPackage* GetOutermost() const { return GetPackage(); }
	UObject* GetOutermostObject() const;
	/** "/Script/Module.Class", "/Script/Module.Class:Function", "/Engine/Transient.Object_0". */
	FString GetPathName(const UObject* StopOuter = nullptr) const;
	/** The class name, a blank and the path name: "Class /Script/Module.Foo". */
	FString GetFullName(const UObject* StopOuter = nullptr) const;
	/** Index in the global object array; unique among living objects. */
	uint32 GetUniqueID() const { return static_cast<uint32>(InternalIndex); }
	/** The nearest outer of the class Target, or nullptr. */
	UObject* GetTypedOuter(const UClass* Target) const;
	template <typename T>
	T* GetTypedOuter() const
	{
		return static_cast<T*>(GetTypedOuter(T::StaticClass()));
	}
	/** Whether SomeOuter is in this object's chain of outers. */
	bool IsIn(const UObject* SomeOuter) const;

	bool IsA(const UClass* SomeBase) const;
	template <typename T>
	bool IsA() const
	{
		return IsA(T::StaticClass());
	}

	// Flags

	EObjectFlags GetFlags() const { return ObjectFlags; }
	void SetFlags(EObjectFlags NewFlags) { ObjectFlags |= NewFlags; }
	void ClearFlags(EObjectFlags FlagsToClear) { ObjectFlags &= ~FlagsToClear; }
	bool HasAnyFlags(EObjectFlags FlagsToCheck) const { return (ObjectFlags & FlagsToCheck) != 0; }
	bool HasAllFlags(EObjectFlags FlagsToCheck) const { return (ObjectFlags & FlagsToCheck) == FlagsToCheck; }
	/** A class default object or other archetype, rather than an instance. */
	bool IsTemplate(EObjectFlags TemplateTypes = EObjectFlags(RF_ArchetypeObject | RF_ClassDefaultObject)) const;

	bool HasAnyInternalFlags(EInternalObjectFlags FlagsToCheck) const;
	bool IsRooted() const { return HasAnyInternalFlags(EInternalObjectFlags::RootSet); }
	void AddToRoot();
	void RemoveFromRoot();
	/** Marks the object for destruction: IsValid() and weak pointers see it as gone from now on. */
	void MarkAsGarbage();
	void ClearGarbage();
	bool IsGarbage() const { return HasAnyInternalFlags(EInternalObjectFlags::Garbage); }
	/** The object is registered in the object array and has a class. */
	bool IsValidLowLevel() const;

	// Lifetime

	/** Called after the constructor of the most derived class has run. */
	virtual void PostInitProperties();
	/** First stage of destruction; the object may still be used by code that holds it. */
	virtual void BeginDestroy();
	/** Last call before the destructor. */
	virtual void FinishDestroy();
	/** Runs BeginDestroy once and marks the object as garbage; the next CollectGarbage() frees it. */
	bool ConditionalBeginDestroy();

	/** The world the object belongs to; objects outside the engine's world model have none. */
	virtual UWorld* GetWorld() const { return nullptr; }

	// Reflection

	/**
	 * Calls a reflected function on this object as a Blueprint would: Parms points at the function's
	 * parameter block (UFunction::ParmsSize bytes laid out as its properties say); outputs and the
	 * return value are written back into it. Static functions are called on the class default object.
	 */
	virtual void ProcessEvent(UFunction* Function, void* Parms);
	/** The reflected function of this object's class (or a super class) with that name, or nullptr. */
	UFunction* FindFunction(FName InName) const;
	UFunction* FindFunctionChecked(FName InName) const;
	/** The object new instances of this class copy their defaults from: the class default object. */
	UObject* GetArchetype() const;

private:
	friend class FObjectInitializer;
	friend struct FUObjectArrayAccess;

	void InitFromCurrentInitializer();

	EObjectFlags ObjectFlags = RF_NoFlags;
	int32 InternalIndex = INDEX_NONE;
	UClass* ClassPrivate = nullptr;
	FName NamePrivate;
	UObject* OuterPrivate = nullptr;
};

/** Not null, registered and not marked for destruction. */
COREUOBJECT_API bool IsValid(const UObject* Test);

#include "UObject/Package.h"
#include "UObject/ObjectPtr.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Templates/Casts.h"
