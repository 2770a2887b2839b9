/*
 * Implements the object registry and, on top of it, object creation, lookup and destruction.
 * Creation allocates zeroed, aligned memory and a registry slot, then runs the class constructor
 * inside an FObjectInitializer held on a thread-local stack; SetIdentity fills the slot and files
 * the object under its outer. Lookups first build any pending compiled-in types, then search the
 * outer-to-inner index or scan every slot. Destruction always takes an object together with
 * everything inside it, inners first, and CollectGarbage chooses the outermost garbage objects to
 * hand to it.
 */
#include "UObject/UObjectGlobals.h"

#include "Logging/LogMacros.h"
#include "UObject/Class.h"
#include "UObject/ObjectRegistry.h"
#include "UObject/Package.h"

#include <algorithm>
#include <cstring>
#include <new>

DEFINE_LOG_CATEGORY_STATIC(LogUObjectGlobals, Log, All);

// ---- FObjectRegistry -------------------------------------------------------------------------------

FObjectRegistry& FObjectRegistry::Get()
{
	static FObjectRegistry* const Registry = new FObjectRegistry();
	return *Registry;
}

int32 FObjectRegistry::AllocateIndex(int32 Alignment)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	int32 Index;
	// Freed slots are reused most-recently-freed first; the array grows by one only when none is
	// free.
	if (!FreeIndices.empty())
	{
		Index = FreeIndices.back();
		FreeIndices.pop_back();
	}
	else
	{
		Index = static_cast<int32>(Items.size());
		Items.emplace_back();
	}
	FUObjectItem& Item = Items[Index];
	Item.Object = nullptr;
	// Serials come from one counter shared by all slots, so a handle still holding a reused slot's
	// old serial gets nullptr from ObjectAt. Object stays null until Register, so IsSlotUsed and
	// AllObjects ignore a slot whose object is still being constructed.
	Item.SerialNumber = ++LastSerialNumber;
	Item.Flags = EInternalObjectFlags::None;
	Item.Alignment = Alignment;
	return Index;
}

void FObjectRegistry::Register(UObject* Object, int32 Index, UObject* Outer)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Items[Index].Object = Object;
	// Appending keeps each outer's list in creation order; the null outer collects top-level
	// packages.
	ObjectsByOuter[Outer].push_back(Object);
}

int32 FObjectRegistry::Unregister(UObject* Object, int32 Index)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	// The lookup uses the object's current outer, which must be the outer it was registered under
	// for its entry to be found.
	auto Found = ObjectsByOuter.find(Object->GetOuter());
	if (Found != ObjectsByOuter.end())
	{
		std::vector<UObject*>& Siblings = Found->second;
		Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), Object), Siblings.end());
		if (Siblings.empty())
		{
			ObjectsByOuter.erase(Found);
		}
	}
	// Also drops the object's own inner list and its unique-name counter, in case it is a class.
	// Under DestroyObject its inners were unregistered first, so that list is already gone.
	ObjectsByOuter.erase(Object);
	UniqueNumbers.erase(Object);
	FUObjectItem& Item = Items[Index];
	const int32 Alignment = Item.Alignment;
	// Resetting leaves serial 0 and a null object until AllocateIndex reuses the slot.
	Item = FUObjectItem();
	FreeIndices.push_back(Index);
	return Alignment;
}

UObject* FObjectRegistry::ObjectAt(int32 Index, int32 SerialNumber, bool bEvenIfGarbage) const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	// Out-of-range indices, stale serials, and Garbage-flagged slots (unless bEvenIfGarbage) all
	// give nullptr.
	if (Index < 0 || Index >= static_cast<int32>(Items.size()))
	{
		return nullptr;
	}
	const FUObjectItem& Item = Items[Index];
	if (Item.SerialNumber != SerialNumber || (!bEvenIfGarbage && EnumHasAnyFlags(Item.Flags, EInternalObjectFlags::Garbage)))
	{
		return nullptr;
	}
	return Item.Object;
}

int32 FObjectRegistry::SerialNumberAt(int32 Index) const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	// 0 means no slot; the counter's first serial is 1.
	return Index >= 0 && Index < static_cast<int32>(Items.size()) ? Items[Index].SerialNumber : 0;
}

bool FObjectRegistry::IsSlotUsed(int32 Index) const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return Index >= 0 && Index < static_cast<int32>(Items.size()) && Items[Index].Object != nullptr;
}

EInternalObjectFlags FObjectRegistry::GetFlags(int32 Index) const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return Index >= 0 && Index < static_cast<int32>(Items.size()) ? Items[Index].Flags : EInternalObjectFlags::None;
}

void FObjectRegistry::SetFlags(int32 Index, EInternalObjectFlags Flags)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	// SetFlags and ClearFlags do not range-check, so Index must be an allocated slot.
	Items[Index].Flags |= Flags;
}

void FObjectRegistry::ClearFlags(int32 Index, EInternalObjectFlags Flags)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Items[Index].Flags &= ~Flags;
}

std::vector<UObject*> FObjectRegistry::ChildrenOf(const UObject* Outer) const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	auto Found = ObjectsByOuter.find(Outer);
	// A copy is returned, so callers can keep using it while objects are created or destroyed
	// under the same outer.
	return Found != ObjectsByOuter.end() ? Found->second : std::vector<UObject*>();
}

UObject* FObjectRegistry::FindChild(const UObject* Outer, FName Name) const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	auto Found = ObjectsByOuter.find(Outer);
	if (Found == ObjectsByOuter.end())
	{
		return nullptr;
	}
	// Linear scan in creation order; the first child with that name wins.
	for (UObject* Child : Found->second)
	{
		if (Child->GetFName() == Name)
		{
			return Child;
		}
	}
	return nullptr;
}

std::vector<UObject*> FObjectRegistry::AllObjects() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	std::vector<UObject*> Result;
	Result.reserve(Items.size());
	for (const FUObjectItem& Item : Items)
	{
		if (Item.Object)
		{
			Result.push_back(Item.Object);
		}
	}
	return Result;
}

int32 FObjectRegistry::NextUniqueNumber(const UObject* Class)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	// Counters are per class, not per outer, and start at 0; each call returns the current value
	// and then adds one.
	return UniqueNumbers[Class]++;
}

// ---- FUObjectArrayAccess ---------------------------------------------------------------------------

void FUObjectArrayAccess::SetIdentity(UObject* Object, const FObjectInitializer& Initializer)
{
	Object->ClassPrivate = Initializer.Class;
	Object->OuterPrivate = Initializer.Outer;
	Object->NamePrivate = Initializer.Name;
	Object->ObjectFlags = Initializer.Flags;
	Object->InternalIndex = Initializer.ObjectIndex;
	FObjectRegistry::Get().Register(Object, Initializer.ObjectIndex, Initializer.Outer);
}

void* FUObjectArrayAccess::AllocateObjectMemory(int32 Size, int32 Alignment)
{
	// Zeroing happens before any constructor runs, so members the constructor does not set read as
	// zero.
	void* Memory = ::operator new(static_cast<size_t>(Size), std::align_val_t(static_cast<size_t>(Alignment)));
	std::memset(Memory, 0, static_cast<size_t>(Size));
	return Memory;
}

void FUObjectArrayAccess::FreeObjectMemory(void* Memory, int32 Alignment)
{
	::operator delete(Memory, std::align_val_t(static_cast<size_t>(Alignment)));
}

UObject* FUObjectArrayAccess::ConstructInPlace(void* Memory, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, int32 Index,
	void (*Constructor)(const FObjectInitializer&))
{
	// The initializer pushes itself on this thread's stack and pops on destruction, so
	// FObjectInitializer::Get works for the whole call to Constructor.
	FObjectInitializer Initializer(static_cast<UObject*>(Memory), Class, Outer, Name, Flags, Index);
	Constructor(Initializer);
	return Initializer.GetObj();
}

// ---- FObjectInitializer ----------------------------------------------------------------------------

namespace
{
	/** The initializers of the objects under construction on this thread, innermost last. */
	thread_local std::vector<FObjectInitializer*> GInitializerStack;

	/** Objects are at least as aligned as new would give them. */
	int32 ObjectAlignment(const UClass* Class)
	{
		// Example: with alignof(std::max_align_t) at 16, a class asking for 4 gets 16 and one
		// asking for 64 gets 64.
		return std::max<int32>(Class->GetMinAlignment(), static_cast<int32>(alignof(std::max_align_t)));
	}
}

FObjectInitializer::FObjectInitializer(UObject* InObj, UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags, int32 InObjectIndex)
	: Obj(InObj), Class(InClass), Outer(InOuter), Name(InName), Flags(InFlags), ObjectIndex(InObjectIndex)
{
	// Nested construction, such as an object creating a subobject in its constructor, stacks
	// initializers here; Get returns the innermost.
	GInitializerStack.push_back(this);
}

FObjectInitializer::~FObjectInitializer()
{
	GInitializerStack.pop_back();
}

FObjectInitializer& FObjectInitializer::Get()
{
	FObjectInitializer* Current = GetCurrent();
	checkf(Current, TEXT("FObjectInitializer::Get() outside object construction: make UObjects with NewObject"));
	return *Current;
}

FObjectInitializer* FObjectInitializer::GetCurrent()
{
	return GInitializerStack.empty() ? nullptr : GInitializerStack.back();
}

// ---- creation --------------------------------------------------------------------------------------

UObject* StaticConstructObjectInternal(const FStaticConstructObjectParameters& Params)
{
	UClass* Class = const_cast<UClass*>(Params.Class);
	if (!Class || !Class->ClassConstructor)
	{
		UE_LOG(LogUObjectGlobals, Error, TEXT("NewObject: %s"), Class ? TEXT("the class has no constructor") : TEXT("no class given"));
		return nullptr;
	}
	// An abstract class is accepted only when the flags ask for a class default object.
	if (Class->HasAnyClassFlags(CLASS_Abstract) && !(Params.SetFlags & RF_ClassDefaultObject))
	{
		UE_LOG(LogUObjectGlobals, Error, TEXT("NewObject: class %s is abstract and cannot be instanced"), *Class->GetName());
		return nullptr;
	}
	// Only packages may be made without an outer; they become top-level entries under nullptr.
	if (!Params.Outer && !Class->IsChildOf(UPackage::StaticClass()))
	{
		UE_LOG(LogUObjectGlobals, Error, TEXT("NewObject: an object of class %s needs an outer (GetTransientPackage() if nothing else)"), *Class->GetName());
		return nullptr;
	}
	FName Name = Params.Name;
	if (Name.IsNone())
	{
		// A generated name is unique by construction. A given name already taken under the same
		// outer is refused rather than replacing the old object.
		Name = MakeUniqueObjectName(Params.Outer, Class);
	}
	else if (FObjectRegistry::Get().FindChild(Params.Outer, Name))
	{
		UE_LOG(LogUObjectGlobals, Error, TEXT("NewObject: an object named %s already exists in %s"), *Name.ToString(),
			Params.Outer ? *Params.Outer->GetPathName() : TEXT("the top level"));
		return nullptr;
	}

	// The same alignment goes to the allocator and into the slot, so Unregister can later return
	// it for FreeObjectMemory.
	const int32 Alignment = ObjectAlignment(Class);
	void* Memory = FUObjectArrayAccess::AllocateObjectMemory(Class->GetPropertiesSize(), Alignment);
	const int32 Index = FObjectRegistry::Get().AllocateIndex(Alignment);
	UObject* Object = FUObjectArrayAccess::ConstructInPlace(Memory, Class, Params.Outer, Name, Params.SetFlags, Index, Class->ClassConstructor);
	// PostInitProperties runs after the constructor has finished and the initializer has left the
	// stack.
	Object->PostInitProperties();
	return Object;
}

FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName)
{
	const FString Base = BaseName.IsNone() ? Class->GetName() : BaseName.GetPlainNameString();
	FObjectRegistry& Registry = FObjectRegistry::Get();
	while (true)
	{
		// The number goes through NAME_EXTERNAL_TO_INTERNAL, so the name reads Base_N. Example:
		// the first call for class Widget tries Widget_0. If Outer already holds one, the next try
		// is Widget_1. Numbers used under other outers are skipped too, because the counter is per
		// class.
		const FName Candidate(*Base, NAME_EXTERNAL_TO_INTERNAL(Registry.NextUniqueNumber(Class)));
		if (!Registry.FindChild(Outer, Candidate))
		{
			return Candidate;
		}
	}
}

UPackage* CreatePackage(const TCHAR* PackageName)
{
	UClass* PackageClass = UPackage::StaticClass();
	const FName Name(PackageName);
	// A top-level object with that name that is not a package makes this return nullptr rather
	// than create a second object with the same name.
	if (UObject* Existing = FObjectRegistry::Get().FindChild(nullptr, Name))
	{
		return Existing->IsA(PackageClass) ? static_cast<UPackage*>(Existing) : nullptr;
	}
	UPackage* Package = NewObject<UPackage>(nullptr, PackageClass, Name, RF_Public);
	// Packages under /Script/ hold compiled-in types and are flagged as such.
	if (Package && FString(PackageName).StartsWith(TEXT("/Script/")))
	{
		Package->SetPackageFlags(PKG_CompiledIn);
	}
	return Package;
}

UPackage* GetTransientPackage()
{
	// Built once, on the first call, through a function-local static. Rooting keeps it out of the
	// set CollectGarbage destroys.
	static UPackage* const TransientPackage = [] {
		UPackage* Package = CreatePackage(TEXT("/Engine/Transient"));
		Package->SetFlags(RF_Transient);
		Package->AddToRoot();
		return Package;
	}();
	return TransientPackage;
}

UObject* UE::CoreUObject::Private::GetTransientPackageAsObject()
{
	return GetTransientPackage();
}

bool UE::CoreUObject::Private::CheckNewObjectClass(const UClass* Class, const UClass* Base)
{
	// A null class passes the check.
	if (Class && !Class->IsChildOf(Base))
	{
		UE_LOG(LogUObjectGlobals, Error, TEXT("NewObject: class %s is not a %s"), *Class->GetName(), *Base->GetName());
		return false;
	}
	return true;
}

// ---- lookup ----------------------------------------------------------------------------------------

namespace
{
	bool ClassMatches(const UObject* Object, const UClass* Class, bool bExactClass)
	{
		// A null class matches any object. bExactClass requires the exact class; otherwise
		// subclasses match too.
		return !Class || (bExactClass ? Object->GetClass() == Class : Object->IsA(Class));
	}

	/** Walks "A.B:C" down from Outer (nullptr: the first part names a top-level package). */
	UObject* FindByPath(UObject* Outer, const FString& Path)
	{
		UObject* Current = Outer;
		int32 Start = 0;
		const int32 Length = Path.Len();
		// Example: "/Script/Engine.Actor:Tick" splits into /Script/Engine, Actor and Tick, each
		// looked up among the children of the one before. An empty part, as in "A..B" or a
		// trailing '.', gives nullptr, as does any part not found.
		while (Start <= Length)
		{
			int32 End = Start;
			// Package names contain '/', never '.' or ':'; those separate the parts below a package.
			while (End < Length && Path[End] != TEXT('.') && Path[End] != TEXT(':'))
			{
				++End;
			}
			const FString Part = Path.Mid(Start, End - Start);
			if (Part.IsEmpty())
			{
				return nullptr;
			}
			Current = FObjectRegistry::Get().FindChild(Current, FName(*Part));
			if (!Current || End >= Length)
			{
				return Current;
			}
			Start = End + 1;
		}
		return Current;
	}
}

UObject* StaticFindObject(const UClass* Class, UObject* InOuter, const TCHAR* Name, bool ExactClass)
{
	// Pending compiled-in types are built first, so a reflected type can be found even if nothing
	// has asked for it yet.
	ProcessNewlyLoadedUObjects();
	if (!Name || !*Name)
	{
		return nullptr;
	}
	UObject* Found = FindByPath(InOuter, FString(Name));
	// The class test applies only to the last object on the path; garbage objects are returned
	// too.
	return Found && ClassMatches(Found, Class, ExactClass) ? Found : nullptr;
}

UObject* StaticFindObjectFast(const UClass* Class, UObject* InOuter, FName InName, bool ExactClass)
{
	ProcessNewlyLoadedUObjects();
	UObject* Found = FObjectRegistry::Get().FindChild(InOuter, InName);
	return Found && ClassMatches(Found, Class, ExactClass) ? Found : nullptr;
}

UObject* StaticFindFirstObject(const UClass* Class, const TCHAR* Name)
{
	ProcessNewlyLoadedUObjects();
	const FString Text(Name);
	// A leading '/' means a full path from the top. Otherwise every living object is scanned in
	// index order, and the first with that short name and class that is not garbage is returned,
	// whatever its outer.
	if (Text.StartsWith(TEXT("/")))
	{
		return StaticFindObject(Class, nullptr, Name);
	}
	const FName ShortName(Name);
	for (UObject* Object : FObjectRegistry::Get().AllObjects())
	{
		if (Object->GetFName() == ShortName && ClassMatches(Object, Class, false) && !Object->IsGarbage())
		{
			return Object;
		}
	}
	return nullptr;
}

UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName)
{
	ProcessNewlyLoadedUObjects();
	// Only a direct child of InOuter is found; with a null outer the search covers top-level
	// objects.
	UObject* Found = FObjectRegistry::Get().FindChild(InOuter, FName(PackageName));
	return Found && Found->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(Found) : nullptr;
}

namespace
{
	bool IsExcluded(const UObject* Object, EObjectFlags ExclusionFlags, EInternalObjectFlags ExclusionInternalFlags)
	{
		return Object->HasAnyFlags(ExclusionFlags) || Object->HasAnyInternalFlags(ExclusionInternalFlags);
	}
}

void ForEachObjectWithOuter(const UObject* Outer, TFunctionRef<void(UObject*)> Operation, bool bIncludeNestedObjects,
	EObjectFlags ExclusionFlags, EInternalObjectFlags ExclusionInternalFlags)
{
	ProcessNewlyLoadedUObjects();
	// Breadth first: the direct inners in creation order, then theirs.
	std::vector<UObject*> Pending = FObjectRegistry::Get().ChildrenOf(Outer);
	for (size_t Index = 0; Index < Pending.size(); ++Index)
	{
		UObject* Object = Pending[Index];
		if (bIncludeNestedObjects)
		{
			// Inners are queued before the exclusion test, so the inners of an excluded object are
			// still visited.
			const std::vector<UObject*> Inner = FObjectRegistry::Get().ChildrenOf(Object);
			Pending.insert(Pending.end(), Inner.begin(), Inner.end());
		}
		if (!IsExcluded(Object, ExclusionFlags, ExclusionInternalFlags))
		{
			Operation(Object);
		}
	}
}

void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects, EObjectFlags ExclusionFlags,
	EInternalObjectFlags ExclusionInternalFlags)
{
	ForEachObjectWithOuter(Outer, [&Results](UObject* Object) { Results.Add(Object); }, bIncludeNestedObjects, ExclusionFlags, ExclusionInternalFlags);
}

void ForEachObjectOfClass(const UClass* ClassToLookFor, TFunctionRef<void(UObject*)> Operation, bool bIncludeDerivedClasses,
	EObjectFlags ExcludeFlags, EInternalObjectFlags ExclusionInternalFlags)
{
	ProcessNewlyLoadedUObjects();
	for (UObject* Object : FObjectRegistry::Get().AllObjects())
	{
		// Without derived classes, only the exact class matches.
		const bool bMatches = bIncludeDerivedClasses ? Object->IsA(ClassToLookFor) : Object->GetClass() == ClassToLookFor;
		if (bMatches && !IsExcluded(Object, ExcludeFlags, ExclusionInternalFlags))
		{
			Operation(Object);
		}
	}
}

void GetObjectsOfClass(const UClass* ClassToLookFor, TArray<UObject*>& Results, bool bIncludeDerivedClasses, EObjectFlags ExcludeFlags,
	EInternalObjectFlags ExclusionInternalFlags)
{
	ForEachObjectOfClass(ClassToLookFor, [&Results](UObject* Object) { Results.Add(Object); }, bIncludeDerivedClasses, ExcludeFlags, ExclusionInternalFlags);
}

void GetDerivedClasses(const UClass* ClassToLookFor, TArray<UClass*>& Results, bool bRecursive)
{
	ForEachObjectOfClass(UClass::StaticClass(), [&](UObject* Object) {
		UClass* Class = static_cast<UClass*>(Object);
		// Recursive mode takes every class below ClassToLookFor but not the class itself;
		// otherwise it takes only classes whose direct super is ClassToLookFor.
		const bool bDerived = bRecursive ? Class != ClassToLookFor && Class->IsChildOf(ClassToLookFor) : Class->GetSuperClass() == ClassToLookFor;
		if (bDerived)
		{
			Results.Add(Class);
		}
	});
}

// ---- destruction -----------------------------------------------------------------------------------

namespace
{
	/** Object and everything inside it, inners before their outers. */
	void CollectSubtree(UObject* Object, std::vector<UObject*>& OutObjects)
	{
		// Example: package P holding A, which holds B, yields B, A, P, so inners are always
		// destroyed before their outer.
		for (UObject* Inner : FObjectRegistry::Get().ChildrenOf(Object))
		{
			CollectSubtree(Inner, OutObjects);
		}
		OutObjects.push_back(Object);
	}

	void DestroyOne(UObject* Object)
	{
		// The flags ensure each step runs at most once, even if BeginDestroy or FinishDestroy
		// already ran for this object.
		if (!Object->HasAnyFlags(RF_BeginDestroyed))
		{
			Object->SetFlags(RF_BeginDestroyed);
			Object->BeginDestroy();
		}
		if (!Object->HasAnyFlags(RF_FinishDestroyed))
		{
			Object->SetFlags(RF_FinishDestroyed);
			Object->FinishDestroy();
		}
		// Unregister comes before the destructor and returns the alignment recorded at allocation,
		// which the aligned delete needs. The destructor is called explicitly because the memory
		// came from aligned operator new, not from a new-expression.
		const int32 Alignment = FObjectRegistry::Get().Unregister(Object, FUObjectArrayAccess::GetIndex(Object));
		Object->~UObject();
		FUObjectArrayAccess::FreeObjectMemory(Object, Alignment);
	}
}

void DestroyObject(UObject* Object)
{
	if (!Object)
	{
		return;
	}
	std::vector<UObject*> Doomed;
	// The whole subtree is listed before anything is freed, so no child lookup touches an object
	// already destroyed.
	CollectSubtree(Object, Doomed);
	for (UObject* Each : Doomed)
	{
		DestroyOne(Each);
	}
}

void CollectGarbage(EObjectFlags KeepFlags, bool bPerformFullPurge)
{
	std::vector<UObject*> Marked;
	for (UObject* Object : FObjectRegistry::Get().AllObjects())
	{
		// Rooted objects and objects with any of KeepFlags survive even when marked as garbage.
		if (Object->IsGarbage() && !Object->IsRooted() && !Object->HasAnyFlags(KeepFlags))
		{
			Marked.push_back(Object);
		}
	}
	// An object whose outer is also marked goes with its outer: pick the outermost marked ones first,
	// before anything is freed.
	std::vector<UObject*> Roots;
	for (UObject* Object : Marked)
	{
		bool bOuterMarked = false;
		// Every ancestor is checked, not just the direct outer. So a marked object under an
		// unmarked one under a marked package still goes with that package.
		for (UObject* Outer = Object->GetOuter(); Outer && !bOuterMarked; Outer = Outer->GetOuter())
		{
			bOuterMarked = std::find(Marked.begin(), Marked.end(), Outer) != Marked.end();
		}
		if (!bOuterMarked)
		{
			Roots.push_back(Object);
		}
	}
	// Destroying a root takes its whole subtree, including inners that are not garbage. Example:
	// marked package P holds marked A, which holds unmarked B. Only P is a root, and
	// DestroyObject(P) frees B, A, then P.
	for (UObject* Root : Roots)
	{
		DestroyObject(Root);
	}
}
