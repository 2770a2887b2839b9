// TUniquePtr / MakeUnique: single ownership, as std::unique_ptr, with the engine's names.
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"

#include <memory>
#include <type_traits>
#include <utility>

// Deleter for single objects. The converting constructor accepts a deleter for any U whose pointer
// converts to T*, so a TUniquePtr<Base> can take over a TUniquePtr<Derived> together with its
// deleter.
template <typename T>
struct TDefaultDelete
{
	TDefaultDelete() = default;
	template <typename U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
	TDefaultDelete(const TDefaultDelete<U>&) {}
	void operator()(T* Ptr) const { delete Ptr; }
};

// Chosen when T is an array type such as int[]. It frees with delete[] to match the new[] in the
// array MakeUnique.
template <typename T>
struct TDefaultDelete<T[]>
{
	void operator()(T* Ptr) const { delete[] Ptr; }
};

template <typename T, typename Deleter = TDefaultDelete<T>>
class TUniquePtr
{
	// Every instantiation is a friend, so the converting move below can read Other.Pointer of a
	// different TUniquePtr type.
	template <typename, typename> friend class TUniquePtr;

public:
	// Strips one array extent: for TUniquePtr<int[]> this is int, so Get returns int* and
	// operator[] returns int&.
	typedef std::remove_extent_t<T> ElementType;

	TUniquePtr() = default;
	TUniquePtr(std::nullptr_t) {}
	explicit TUniquePtr(ElementType* InPtr) : Pointer(InPtr) {}
	TUniquePtr(ElementType* InPtr, Deleter InDeleter) : Pointer(InPtr, MoveTemp(InDeleter)) {}
	TUniquePtr(TUniquePtr&&) noexcept = default;
	TUniquePtr& operator=(TUniquePtr&&) noexcept = default;
	TUniquePtr(const TUniquePtr&) = delete;
	TUniquePtr& operator=(const TUniquePtr&) = delete;

	// Accepts only non-array sources whose pointer converts. The std::unique_ptr move leaves Other
	// null, and OtherDeleter must convert to Deleter for it to compile.
	template <typename U, typename OtherDeleter,
		std::enable_if_t<!std::is_array_v<U> && std::is_convertible_v<U*, ElementType*>, int> = 0>
	TUniquePtr(TUniquePtr<U, OtherDeleter>&& Other) : Pointer(MoveTemp(Other.Pointer))
	{
	}

	template <typename U, typename OtherDeleter,
		std::enable_if_t<!std::is_array_v<U> && std::is_convertible_v<U*, ElementType*>, int> = 0>
	TUniquePtr& operator=(TUniquePtr<U, OtherDeleter>&& Other)
	{
		Pointer = MoveTemp(Other.Pointer);
		return *this;
	}

	TUniquePtr& operator=(std::nullptr_t)
	{
		Pointer.reset();
		return *this;
	}

	FORCEINLINE ElementType* Get() const { return Pointer.get(); }
	FORCEINLINE bool IsValid() const { return Pointer != nullptr; }
	FORCEINLINE explicit operator bool() const { return Pointer != nullptr; }
	FORCEINLINE bool operator!() const { return Pointer == nullptr; }
	FORCEINLINE ElementType* operator->() const { return Pointer.get(); }
	FORCEINLINE ElementType& operator*() const { return *Pointer; }

	// The defaulted U = T makes the condition depend on a template parameter, so this exists only
	// for array T. The index is not range-checked.
	template <typename U = T, std::enable_if_t<std::is_array_v<U>, int> = 0>
	FORCEINLINE ElementType& operator[](SIZE_T Index) const
	{
		return Pointer[Index];
	}

	/** Gives up ownership without deleting. */
	[[nodiscard]] ElementType* Release() { return Pointer.release(); }
	// Follows std::unique_ptr::reset: the new pointer is stored first, then the old object is
	// deleted; with no argument this just frees the held object.
	void Reset(ElementType* InPtr = nullptr) { Pointer.reset(InPtr); }
	Deleter& GetDeleter() { return Pointer.get_deleter(); }

	// Compares addresses, not the pointed-to objects, so two owners of equal values compare
	// unequal.
	friend bool operator==(const TUniquePtr& A, const TUniquePtr& B) { return A.Get() == B.Get(); }
	friend bool operator!=(const TUniquePtr& A, const TUniquePtr& B) { return A.Get() != B.Get(); }
	friend bool operator==(const TUniquePtr& A, std::nullptr_t) { return !A.IsValid(); }
	friend bool operator!=(const TUniquePtr& A, std::nullptr_t) { return A.IsValid(); }
	// Hashes the address, so equal TUniquePtrs, which share an address, hash the same.
	friend uint32 GetTypeHash(const TUniquePtr& Ptr) { return PointerHash(Ptr.Get()); }

private:
	std::unique_ptr<T, Deleter> Pointer;
};

template <typename T, typename... ArgTypes, std::enable_if_t<!std::is_array_v<T>, int> = 0>
TUniquePtr<T> MakeUnique(ArgTypes&&... Args)
{
	return TUniquePtr<T>(new T(std::forward<ArgTypes>(Args)...));
}

/** An array of Size value-initialised elements. */
template <typename T, std::enable_if_t<std::is_unbounded_array_v<T>, int> = 0>
TUniquePtr<T> MakeUnique(SIZE_T Size)
{
	// The trailing () value-initialises, so an int array comes back all zero; a Size of 0 still
	// gives a non-null, empty array.
	return TUniquePtr<T>(new std::remove_extent_t<T>[Size]());
}
