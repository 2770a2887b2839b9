// Making, finding and destroying objects: NewObject, FindObject, packages, the object initializer.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Templates/Function.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"
#include "UObject/UObjectHash.h"

/** The package for objects that belong nowhere in particular ("/Engine/Transient"). */
COREUOBJECT_API UPackage* GetTransientPackage();

namespace UE::CoreUObject::Private
{
	/** GetTransientPackage() as a UObject*, for default arguments where UPackage is not yet complete. */
	COREUOBJECT_API UObject* GetTransientPackageAsObject();
	/** Class is Base or derives from it; logs an error when not. NewObject<T> checks its class with it. */
	COREUOBJECT_API bool CheckNewObjectClass(const UClass* Class, const UClass* Base);
}

/** The top-level package of that name, made on first use. Script packages ("/Script/<Module>") are flagged compiled-in. */
COREUOBJECT_API UPackage* CreatePackage(const TCHAR* PackageName);
/** A package by name, or nullptr. InOuter must be nullptr: packages are top level here. */
COREUOBJECT_API UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName);

/**
 * Finds an object by class and name. With an outer, Name is a name (or a dotted path) inside it; without,
 * Name is a full path such as "/Script/VantrelLiveLink.VantrelDataTranslator". Class may be nullptr.
 */
COREUOBJECT_API UObject* StaticFindObject(const UClass* Class, UObject* InOuter, const TCHAR* Name, bool ExactClass = false);
/** Finds an object by name directly inside InOuter (nullptr for top-level packages). */
COREUOBJECT_API UObject* StaticFindObjectFast(const UClass* Class, UObject* InOuter, FName InName, bool ExactClass = false);
/** The first object of the class with that short name, wherever it lives. */
COREUOBJECT_API UObject* StaticFindFirstObject(const UClass* Class, const TCHAR* Name);

/** A name not yet used inside Outer: "<ClassName>_<N>" (or "<BaseName>_<N>"). */
COREUOBJECT_API FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName = NAME_None);

/**
 * Frees every object marked as garbage (MarkAsGarbage, ConditionalBeginDestroy), together with the
 * objects inside them, unless they carry one of KeepFlags or are rooted. There is no reference search:
 * objects nobody marked stay alive.
 */
COREUOBJECT_API void CollectGarbage(EObjectFlags KeepFlags = RF_NoFlags, bool bPerformFullPurge = true);

/** Destroys one object (and the objects inside it) now: BeginDestroy, FinishDestroy, destructor, free. */
COREUOBJECT_API void DestroyObject(UObject* Object);

/**
 * Builds the reflected types that loaded libraries have registered but nobody has asked for yet, so that
 * their packages list them. Lookups (FindObject, GetObjectsWithOuter, TObjectIterator ...) call it first.
 */
COREUOBJECT_API void ProcessNewlyLoadedUObjects(FName Package = NAME_None, bool bCanProcessNewlyLoadedObjects = true);

/** An empty type whose constructor marks the vtable-helper constructors of UObject classes. */
class FVTableHelper
{
public:
	FVTableHelper() = default;
};

/**
 * The identity of the object under construction. NewObject makes one, allocates the object's memory and
 * runs the class constructor with it; UObject's constructor takes class, outer, name and flags from it.
 */
class COREUOBJECT_API FObjectInitializer
{
public:
	UE_NONCOPYABLE(FObjectInitializer)
	~FObjectInitializer();

	/** The memory of the object being constructed. */
	UObject* GetObj() const { return Obj; }
	UClass* GetClass() const { return Class; }
	UObject* GetOuter() const { return Outer; }
	FName GetName() const { return Name; }
	EObjectFlags GetFlags() const { return Flags; }

	/** The initializer of the object being constructed on this thread; fails a check outside construction. */
	static FObjectInitializer& Get();
	/** As Get(), or nullptr outside construction. */
	static FObjectInitializer* GetCurrent();

private:
	friend UObject* StaticConstructObjectInternal(struct FStaticConstructObjectParameters const&);
	friend struct FUObjectArrayAccess;

	FObjectInitializer(UObject* InObj, UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags, int32 InObjectIndex);

	UObject* Obj;
	UClass* Class;
	UObject* Outer;
	FName Name;
	EObjectFlags Flags;
	int32 ObjectIndex;
};

struct FStaticConstructObjectParameters
{
	const UClass* Class = nullptr;
	UObject* Outer = nullptr;
	FName Name = NAME_None;
	EObjectFlags SetFlags = RF_NoFlags;
	/** Unused: instances take their values from their constructor, as native classes do. */
	UObject* Template = nullptr;

	explicit FStaticConstructObjectParameters(const UClass* InClass) : Class(InClass) {}
};

/**
 * Makes an object: checks the class (not abstract unless a class default object is wanted) and the
 * name (free inside Outer), allocates, constructs, registers. Logs an error and returns nullptr when it
 * cannot.
 */
COREUOBJECT_API UObject* StaticConstructObjectInternal(const FStaticConstructObjectParameters& Params);
inline UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params)
{
	return StaticConstructObjectInternal(Params);
}

class FObjectInstancingGraph;

template <class T>
T* NewObject(UObject* Outer, const UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags, UObject* Template = nullptr,
	bool bCopyTransientsFromClassDefaults = false, FObjectInstancingGraph* InInstanceGraph = nullptr)
{
	if (!UE::CoreUObject::Private::CheckNewObjectClass(Class, T::StaticClass()))
	{
		return nullptr;
	}
	FStaticConstructObjectParameters Params(Class);
	Params.Outer = Outer;
	Params.Name = Name;
	Params.SetFlags = Flags;
	Params.Template = Template;
	return static_cast<T*>(StaticConstructObjectInternal(Params));
}

template <class T>
T* NewObject(UObject* Outer = UE::CoreUObject::Private::GetTransientPackageAsObject())
{
	return NewObject<T>(Outer, T::StaticClass());
}

template <class T>
T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags, UObject* Template = nullptr,
	bool bCopyTransientsFromClassDefaults = false, FObjectInstancingGraph* InInstanceGraph = nullptr)
{
	return NewObject<T>(Outer, T::StaticClass(), Name, Flags, Template);
}

template <class T>
T* FindObject(UObject* Outer, const TCHAR* Name, bool ExactClass = false)
{
	return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name, ExactClass));
}

template <class T>
T* FindObjectFast(UObject* Outer, FName Name, bool ExactClass = false)
{
	return static_cast<T*>(StaticFindObjectFast(T::StaticClass(), Outer, Name, ExactClass));
}

/** Finds by full path ("/Script/Module.Name") or, failing that, by short name anywhere. */
template <class T>
T* FindFirstObject(const TCHAR* Name)
{
	return static_cast<T*>(StaticFindFirstObject(T::StaticClass(), Name));
}
