/*
 * A weak object reference keeps an object's registry index and the serial number recorded there,
 * instead of a pointer. Reading it passes that pair to the registry, and assigning null goes
 * through Reset.
 */
#include "UObject/WeakObjectPtr.h"

#include "UObject/Object.h"
#include "UObject/ObjectRegistry.h"

FWeakObjectPtr& FWeakObjectPtr::operator=(const UObject* Object)
{
	if (Object)
	{
		ObjectIndex = static_cast<int32>(Object->GetUniqueID());
		ObjectSerialNumber = FObjectRegistry::Get().SerialNumberAt(ObjectIndex);
	}
	else
	{
		Reset();
	}
	return *this;
}

UObject* FWeakObjectPtr::Get(bool bEvenIfGarbage) const
{
	return ObjectIndex == INDEX_NONE ? nullptr : FObjectRegistry::Get().ObjectAt(ObjectIndex, ObjectSerialNumber, bEvenIfGarbage);
}

bool FWeakObjectPtr::IsStale(bool bIncludingGarbage) const
{
	// Stale means an index was set but nothing resolves now. The flag is inverted for Get, so
	// garbage counts as gone when bIncludingGarbage is true.
	return ObjectIndex != INDEX_NONE && Get(!bIncludingGarbage) == nullptr;
}
