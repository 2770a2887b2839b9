/*
 * Gives UObject its base behaviour. Every constructor takes the object's identity from the current
 * FObjectInitializer, which must be building this very object. Path, package and typed-outer
 * queries walk the Outer chain. Root, garbage and slot state lives in FObjectRegistry under
 * InternalIndex rather than in the object. ProcessEvent checks a UFunction against this object's
 * class and calls its native function with the parameter block.
 */
#include "UObject/Object.h"

#include "Logging/LogMacros.h"
#include "UObject/Class.h"
#include "UObject/ObjectRegistry.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

DEFINE_LOG_CATEGORY_STATIC(LogObj, Log, All);

UObject::UObject()
{
	InitFromCurrentInitializer();
}

UObject::UObject(const FObjectInitializer& ObjectInitializer)
{
	InitFromCurrentInitializer();
}

UObject::UObject(FVTableHelper& Helper)
{
	InitFromCurrentInitializer();
}

UObject::~UObject() = default;

// All three constructors end up here. The check fails unless the current initializer is building
// this exact object, so new or a stack instance stops at the checkf.
void UObject::InitFromCurrentInitializer()
{
	FObjectInitializer* Initializer = FObjectInitializer::GetCurrent();
	checkf(Initializer && Initializer->GetObj() == this, TEXT("UObjects are made with NewObject, never with new or on the stack"));
	FUObjectArrayAccess::SetIdentity(this, *Initializer);
}

UPackage* UObject::GetPackage() const
{
	// Null when the outermost object is not a package.
	const UObject* Top = GetOutermostObject();
	return Top->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(const_cast<UObject*>(Top)) : nullptr;
}

UObject* UObject::GetOutermostObject() const
{
	const UObject* Top = this;
	while (Top->GetOuter())
	{
		Top = Top->GetOuter();
	}
	return const_cast<UObject*>(Top);
}

// Example: an actor inside a level inside package /Game/Map gives "/Game/Map.Level:Actor"; the ':'
// appears because Level is not a package but sits directly in one. Asking with StopOuter equal to
// this gives "None".
FString UObject::GetPathName(const UObject* StopOuter) const
{
	if (this == StopOuter)
	{
		return TEXT("None");
	}
	FString Result;
	const UObject* Outer = GetOuter();
	if (Outer && Outer != StopOuter)
	{
		Result = Outer->GetPathName(StopOuter);
		// ':' marks an object whose outer is not a package but sits directly in one (a class's function).
		UClass* PackageClass = UPackage::StaticClass();
		const bool bSubobject = Outer->GetClass() != PackageClass && Outer->GetOuter() && Outer->GetOuter()->GetClass() == PackageClass;
		Result += bSubobject ? TEXT(":") : TEXT(".");
	}
	Result += GetName();
	return Result;
}

FString UObject::GetFullName(const UObject* StopOuter) const
{
	return GetClass()->GetName() + TEXT(" ") + GetPathName(StopOuter);
}

UObject* UObject::GetTypedOuter(const UClass* Target) const
{
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (Outer->IsA(Target))
		{
			return Outer;
		}
	}
	return nullptr;
}

bool UObject::IsIn(const UObject* SomeOuter) const
{
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (Outer == SomeOuter)
		{
			return true;
		}
	}
	return false;
}

// False for a null base or an object with no class yet.
bool UObject::IsA(const UClass* SomeBase) const
{
	return SomeBase && ClassPrivate && ClassPrivate->IsChildOf(SomeBase);
}

// Checks this object and then every outer, so anything inside a template counts as one.
bool UObject::IsTemplate(EObjectFlags TemplateTypes) const
{
	for (const UObject* Object = this; Object; Object = Object->GetOuter())
	{
		if (Object->HasAnyFlags(TemplateTypes))
		{
			return true;
		}
	}
	return false;
}

bool UObject::HasAnyInternalFlags(EInternalObjectFlags FlagsToCheck) const
{
	return EnumHasAnyFlags(FObjectRegistry::Get().GetFlags(InternalIndex), FlagsToCheck);
}

void UObject::AddToRoot()
{
	FObjectRegistry::Get().SetFlags(InternalIndex, EInternalObjectFlags::RootSet);
}

void UObject::RemoveFromRoot()
{
	FObjectRegistry::Get().ClearFlags(InternalIndex, EInternalObjectFlags::RootSet);
}

void UObject::MarkAsGarbage()
{
	FObjectRegistry::Get().SetFlags(InternalIndex, EInternalObjectFlags::Garbage);
}

void UObject::ClearGarbage()
{
	FObjectRegistry::Get().ClearFlags(InternalIndex, EInternalObjectFlags::Garbage);
}

bool UObject::IsValidLowLevel() const
{
	return ClassPrivate && FObjectRegistry::Get().IsSlotUsed(InternalIndex);
}

void UObject::PostInitProperties()
{
}

void UObject::BeginDestroy()
{
}

void UObject::FinishDestroy()
{
}

// Sets the flag before BeginDestroy, so repeat or re-entrant calls return false and BeginDestroy
// runs only once.
bool UObject::ConditionalBeginDestroy()
{
	if (HasAnyFlags(RF_BeginDestroyed))
	{
		return false;
	}
	SetFlags(RF_BeginDestroyed);
	BeginDestroy();
	MarkAsGarbage();
	return true;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
	if (!Function)
	{
		UE_LOG(LogObj, Error, TEXT("ProcessEvent on %s: no function"), *GetName());
		return;
	}
	// Calls on objects already being destroyed are dropped without a log.
	if (HasAnyFlags(RF_BeginDestroyed))
	{
		return;
	}
	UClass* Owner = Function->GetOuterUClass();
	// The function's class must be this object's class or one of its supers.
	if (!Owner || !GetClass()->IsChildOf(Owner))
	{
		UE_LOG(LogObj, Error, TEXT("ProcessEvent: %s is not a function of %s"), *Function->GetName(), *GetClass()->GetName());
		return;
	}
	if (!Function->GetNativeFunc())
	{
		UE_LOG(LogObj, Error, TEXT("ProcessEvent: %s has no native implementation"), *Function->GetPathName());
		return;
	}
	FFrame Stack(this, Function, Parms);
	// The native function writes its result into Parms at the offset Bind recorded; 0xFFFF means
	// there is no return value, so null is passed.
	uint8* ReturnValueAddress = Function->ReturnValueOffset != 0xFFFF ? static_cast<uint8*>(Parms) + Function->ReturnValueOffset : nullptr;
	Function->Invoke(this, Stack, ReturnValueAddress);
}

UFunction* UObject::FindFunction(FName InName) const
{
	return GetClass()->FindFunctionByName(InName);
}

UFunction* UObject::FindFunctionChecked(FName InName) const
{
	UFunction* Result = FindFunction(InName);
	checkf(Result, TEXT("Failed to find function %s in %s"), *InName.ToString(), *GetFullName());
	return Result;
}

UObject* UObject::GetArchetype() const
{
	// A class default object has no archetype. Any other object uses its class's default object,
	// building it if needed.
	return HasAnyFlags(RF_ClassDefaultObject) ? nullptr : GetClass()->GetDefaultObject();
}

bool IsValid(const UObject* Test)
{
	// Null, garbage-flagged and freed-slot objects all count as invalid; GetUniqueID is used as
	// the registry slot index.
	return Test && !Test->IsGarbage() && FObjectRegistry::Get().IsSlotUsed(static_cast<int32>(Test->GetUniqueID()));
}

UPackage::UPackage(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer)
{
}
