// TObjectIterator<T>: every living object of class T (and its subclasses), class default objects
// left out unless asked for. It walks a snapshot taken when it is made.
#pragma once

#include "Containers/Array.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

template <class T>
class TObjectIterator
{
public:
	explicit TObjectIterator(EObjectFlags AdditionalExclusionFlags = RF_ClassDefaultObject, bool bIncludeDerivedClasses = true,
		EInternalObjectFlags InternalExclusionFlags = EInternalObjectFlags::None)
	{
		GetObjectsOfClass(T::StaticClass(), Objects, bIncludeDerivedClasses, AdditionalExclusionFlags,
			InternalExclusionFlags | EInternalObjectFlags::Garbage);
	}

	explicit operator bool() const { return Objects.IsValidIndex(Index); }
	bool operator!() const { return !static_cast<bool>(*this); }
	TObjectIterator& operator++()
	{
		++Index;
		return *this;
	}
	T* operator*() const { return static_cast<T*>(Objects[Index]); }
	T* operator->() const { return static_cast<T*>(Objects[Index]); }

private:
	TArray<UObject*> Objects;
	int32 Index = 0;
};

/** `for (UClass* Class : TObjectRange<UClass>())`. */
template <class T>
class TObjectRange
{
public:
	struct FSentinel
	{
	};

	explicit TObjectRange(EObjectFlags AdditionalExclusionFlags = RF_ClassDefaultObject, bool bIncludeDerivedClasses = true)
		: Iterator(AdditionalExclusionFlags, bIncludeDerivedClasses)
	{
	}

	TObjectIterator<T> begin() const { return Iterator; }
	FSentinel end() const { return {}; }

	friend bool operator!=(const TObjectIterator<T>& It, FSentinel) { return static_cast<bool>(It); }
	friend bool operator==(const TObjectIterator<T>& It, FSentinel) { return !It; }

private:
	TObjectIterator<T> Iterator;
};
