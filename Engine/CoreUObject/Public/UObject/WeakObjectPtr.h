// FWeakObjectPtr: refers to an object without keeping it; resolves to nullptr once the object is
// marked for destruction or destroyed. It remembers the object's slot in the global object array and
// the serial number the slot had, so a new object reusing the slot is never mistaken for the old one.
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

class UObject;

struct COREUOBJECT_API FWeakObjectPtr
{
	FWeakObjectPtr() = default;
	FWeakObjectPtr(const UObject* Object) { *this = Object; }
	FWeakObjectPtr& operator=(const UObject* Object);

	void Reset()
	{
		ObjectIndex = INDEX_NONE;
		ObjectSerialNumber = 0;
	}

	/** The object, or nullptr if it is gone (or marked as garbage, unless bEvenIfGarbage). */
	UObject* Get(bool bEvenIfGarbage = false) const;
	bool IsValid(bool bEvenIfGarbage = false) const { return Get(bEvenIfGarbage) != nullptr; }
	/** Once pointed at an object that is gone now. */
	bool IsStale(bool bIncludingGarbage = true) const;
	/** Never set, or reset. */
	bool IsExplicitlyNull() const { return ObjectIndex == INDEX_NONE; }

	bool operator==(const FWeakObjectPtr& Other) const
	{
		return ObjectIndex == Other.ObjectIndex && ObjectSerialNumber == Other.ObjectSerialNumber;
	}
	bool operator!=(const FWeakObjectPtr& Other) const { return !(*this == Other); }

	friend uint32 GetTypeHash(const FWeakObjectPtr& Ptr)
	{
		return HashCombineFast(uint32(Ptr.ObjectIndex), uint32(Ptr.ObjectSerialNumber));
	}

private:
	int32 ObjectIndex = INDEX_NONE;
	int32 ObjectSerialNumber = 0;
};
