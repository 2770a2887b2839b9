// The global object array and the outer-to-inner index: CoreUObject's one piece of object state.
#pragma once

#include "UObject/Object.h"

#include <mutex>
#include <unordered_map>
#include <vector>

/** One slot of the object array. The serial number changes whenever the slot gets a new object. */
struct FUObjectItem
{
	UObject* Object = nullptr;
	int32 SerialNumber = 0;
	EInternalObjectFlags Flags = EInternalObjectFlags::None;
	/** Alignment the object's memory was allocated with, needed to free it. */
	int32 Alignment = 0;
};

/**
 * Every living object by index, and every object by outer (top-level packages under nullptr), in
 * creation order. Heap-allocated once and never freed, so objects stay reachable until the process ends.
 */
class FObjectRegistry
{
public:
	static FObjectRegistry& Get();

	/** Reserves a slot for an object about to be constructed. */
	int32 AllocateIndex(int32 Alignment);
	/** Fills the slot and files the object under its outer (from UObject's constructor). */
	void Register(UObject* Object, int32 Index, UObject* Outer);
	/** Takes the object out of its outer's list and frees its slot; returns the alignment to free with. */
	int32 Unregister(UObject* Object, int32 Index);

	UObject* ObjectAt(int32 Index, int32 SerialNumber, bool bEvenIfGarbage) const;
	int32 SerialNumberAt(int32 Index) const;
	bool IsSlotUsed(int32 Index) const;

	EInternalObjectFlags GetFlags(int32 Index) const;
	void SetFlags(int32 Index, EInternalObjectFlags Flags);
	void ClearFlags(int32 Index, EInternalObjectFlags Flags);

	/** A copy of the objects directly inside Outer. */
	std::vector<UObject*> ChildrenOf(const UObject* Outer) const;
	/** The object called Name directly inside Outer (nullptr: top level), or nullptr. */
	UObject* FindChild(const UObject* Outer, FName Name) const;
	/** A copy of every living object, in index order. */
	std::vector<UObject*> AllObjects() const;

	/** The next number for "<Base>_<N>" names of objects of a class. */
	int32 NextUniqueNumber(const UObject* Class);

private:
	FObjectRegistry() = default;

	mutable std::mutex Mutex;
	std::vector<FUObjectItem> Items;
	std::vector<int32> FreeIndices;
	int32 LastSerialNumber = 0;
	std::unordered_map<const UObject*, std::vector<UObject*>> ObjectsByOuter;
	std::unordered_map<const UObject*, int32> UniqueNumbers;
};

/** CoreUObject's private access to the identity fields of objects and initializers. */
struct FUObjectArrayAccess
{
	static int32 GetIndex(const UObject* Object) { return Object->InternalIndex; }
	static void SetClass(UObject* Object, UClass* Class) { Object->ClassPrivate = Class; }
	static void SetIdentity(UObject* Object, const FObjectInitializer& Initializer);
	/** Memory for an object: zeroed, as the engine hands it to constructors. */
	static void* AllocateObjectMemory(int32 Size, int32 Alignment);
	static void FreeObjectMemory(void* Memory, int32 Alignment);
	/** Runs a class constructor for prepared memory and returns the object. */
	static UObject* ConstructInPlace(void* Memory, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, int32 Index,
		void (*Constructor)(const FObjectInitializer&));
};

namespace UE::CoreUObject::Private
{
	/** Makes the built-in classes (Object, Class, Package ...) and /Script/CoreUObject; runs once. */
	void EnsureIntrinsicClasses();
}
