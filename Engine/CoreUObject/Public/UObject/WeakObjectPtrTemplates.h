// TWeakObjectPtr<T>, and the weak UObject reference that Core's delegates use for their UObject
// bindings (BindUObject, CreateUObject, AddUObject, CreateWeakLambda).
#pragma once

#include "Delegates/Delegate.h"
#include "UObject/ObjectPtr.h"
#include "UObject/WeakObjectPtr.h"

#include <type_traits>

template <typename T>
struct TWeakObjectPtr
{
	using ElementType = T;

	TWeakObjectPtr() = default;
	TWeakObjectPtr(std::nullptr_t) {}
	// Casts to T first and then to UObject, so a U whose T part is not at offset zero is adjusted
	// before it is stored. The requires clause rejects any U that does not convert to T.
	template <typename U>
		requires std::is_convertible_v<U*, T*>
	TWeakObjectPtr(U* Object) : WeakPtr(static_cast<const UObject*>(static_cast<const T*>(Object)))
	{
	}
	template <typename U>
		requires std::is_convertible_v<U*, T*>
	TWeakObjectPtr(const TObjectPtr<U>& Object) : TWeakObjectPtr(Object.Get())
	{
	}
	// Copies the slot and serial pair without resolving the object, so a TWeakObjectPtr<UDerived>
	// converts to TWeakObjectPtr<UBase> even after the object is gone.
	template <typename U>
		requires std::is_convertible_v<U*, T*>
	TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : WeakPtr(Other.GetWeakPtr())
	{
	}

	template <typename U>
		requires std::is_convertible_v<U*, T*>
	TWeakObjectPtr& operator=(U* Object)
	{
		WeakPtr = static_cast<const UObject*>(static_cast<const T*>(Object));
		return *this;
	}

	void Reset() { WeakPtr.Reset(); }
	// Resolves through FWeakObjectPtr on every call and casts back to T. Only T-convertible
	// objects can be stored through the constructors and the assignment.
	T* Get(bool bEvenIfGarbage = false) const { return static_cast<T*>(WeakPtr.Get(bEvenIfGarbage)); }
	bool IsValid(bool bEvenIfGarbage = false) const { return WeakPtr.IsValid(bEvenIfGarbage); }
	bool IsStale(bool bIncludingGarbage = true) const { return WeakPtr.IsStale(bIncludingGarbage); }
	bool IsExplicitlyNull() const { return WeakPtr.IsExplicitlyNull(); }

	T* operator->() const { return Get(); }
	// Dereferences without a check, so call IsValid first: Get returns nullptr once the object is
	// gone.
	T& operator*() const { return *Get(); }
	explicit operator bool() const { return IsValid(); }

	// Compares slot and serial number, not resolved objects, so two pointers to the same destroyed
	// object still compare equal.
	template <typename U>
	bool operator==(const TWeakObjectPtr<U>& Other) const { return WeakPtr == Other.GetWeakPtr(); }
	// Compares the resolved pointer, so a stale pointer equals nullptr here.
	template <typename U>
	bool operator==(const U* Other) const { return Get() == Other; }
	// True both when the pointer was never set and when its object is gone.
	bool operator==(std::nullptr_t) const { return !IsValid(); }

	const FWeakObjectPtr& GetWeakPtr() const { return WeakPtr; }

	friend uint32 GetTypeHash(const TWeakObjectPtr& Ptr) { return GetTypeHash(Ptr.WeakPtr); }

private:
	FWeakObjectPtr WeakPtr;
};

template <typename T>
TWeakObjectPtr<T> MakeWeakObjectPtr(T* Object)
{
	return TWeakObjectPtr<T>(Object);
}

/** Core's delegates hold UObject bindings through this: the object weakly, resolved before each call. */
template <typename UserClass>
struct TDelegateUObjectWeakRef<UserClass, std::enable_if_t<std::is_base_of_v<UObject, std::remove_const_t<UserClass>>>>
{
	// Stored weakly, so Get resolves it on each call and gives nullptr once the object is gone or
	// marked as garbage.
	explicit TDelegateUObjectWeakRef(UserClass* InObject) : Object(static_cast<const UObject*>(InObject)) {}

	UserClass* Get() const { return static_cast<UserClass*>(Object.Get()); }

private:
	FWeakObjectPtr Object;
};
