// TSharedPtr / TSharedRef / TWeakPtr / TSharedFromThis over std::shared_ptr and std::weak_ptr.
//
// Both ESPMode values are thread-safe underneath (std reference counts are atomic); the mode is
// kept as a template argument so the engine's spellings compile, and pointers of different modes
// stay distinct types as in the engine. TSharedFromThis derives from std::enable_shared_from_this,
// so an object made with MakeShared or MakeShareable can hand out AsShared() from its methods.
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"

#include <memory>
#include <type_traits>
#include <utility>

// The two values only select different pointer types. SPMode records the chosen one on each class.
enum class ESPMode : uint8
{
	NotThreadSafe = 0,
	ThreadSafe = 1
};

// ThreadSafe is the default, so TSharedRef<T> means TSharedRef<T, ESPMode::ThreadSafe>.
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedRef;
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedPtr;
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TWeakPtr;
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedFromThis;

namespace SharedPointerInternals
{
	/** What MakeShareable returns: a raw pointer (and deleter) waiting to be owned by a shared pointer. */
	template <typename ObjectType>
	struct TRawPtrProxy
	{
		// Nothing owns Object until the proxy is converted to a TSharedRef or TSharedPtr. Until
		// then no code here deletes it.
		ObjectType* Object;
		explicit TRawPtrProxy(ObjectType* InObject) : Object(InObject) {}
	};

	template <typename ObjectType, typename DeleterType>
	struct TRawPtrProxyWithDeleter
	{
		ObjectType* Object;
		// Moved into the shared pointer's control block when a TSharedRef or TSharedPtr takes the
		// proxy.
		DeleterType Deleter;
		TRawPtrProxyWithDeleter(ObjectType* InObject, DeleterType&& InDeleter) : Object(InObject), Deleter(MoveTemp(InDeleter)) {}
	};

	/** Stand-in access to the std pointer inside, for the casts and conversions below. */
	struct FAccess
	{
		// Returns a reference to the private std pointer of any class that befriends FAccess. All
		// three pointer classes here do, which lets the free casts reach it.
		template <typename PointerType>
		static auto& Get(PointerType& Pointer) { return Pointer.Pointer; }
		template <typename PointerType>
		static const auto& Get(const PointerType& Pointer) { return Pointer.Pointer; }
	};

	// Declared noreturn, so code after a call to it never runs with a null pointer.
	[[noreturn]] CORE_API void OnNullSharedRef();
}

template <typename ObjectType, ESPMode Mode>
class TSharedRef
{
	// Other instances of TSharedRef and TSharedPtr read Pointer directly for the converting and
	// aliasing constructors.
	friend struct SharedPointerInternals::FAccess;
	template <typename, ESPMode> friend class TSharedRef;
	template <typename, ESPMode> friend class TSharedPtr;

public:
	typedef ObjectType ElementType;
	static constexpr ESPMode SPMode = Mode;

	/** Takes ownership of a new object (which must not be null). */
	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	explicit TSharedRef(OtherType* InObject) : Pointer(InObject)
	{
		// std::shared_ptr built from an OtherType* deletes through OtherType*, so the right
		// destructor runs even when ObjectType's is not virtual. If the object derives from
		// TSharedFromThis, this also links its weak self-reference.
		CheckNotNull();
	}

	template <typename OtherType, typename DeleterType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedRef(OtherType* InObject, DeleterType&& InDeleter) : Pointer(InObject, std::forward<DeleterType>(InDeleter))
	{
		// The deleter goes into the control block and runs in place of delete when the last owner
		// lets go.
		CheckNotNull();
	}

	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedRef(const SharedPointerInternals::TRawPtrProxy<OtherType>& InProxy) : Pointer(InProxy.Object)
	{
		// The proxy is read but not cleared. Converting the same proxy twice would give two
		// separate owners of one object.
		CheckNotNull();
	}

	template <typename OtherType, typename DeleterType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedRef(SharedPointerInternals::TRawPtrProxyWithDeleter<OtherType, DeleterType>&& InProxy)
		: Pointer(InProxy.Object, MoveTemp(InProxy.Deleter))
	{
		CheckNotNull();
	}

	// A copy adds an owner. Both references then keep the object alive.
	TSharedRef(const TSharedRef&) = default;
	TSharedRef& operator=(const TSharedRef&) = default;
	// Moving copies: a TSharedRef may never become null, not even a moved-from one.
	TSharedRef(TSharedRef&& Other) : Pointer(Other.Pointer) {}
	// Assignment from a temporary also copies, so the source still holds its object afterwards.
	TSharedRef& operator=(TSharedRef&& Other)
	{
		Pointer = Other.Pointer;
		return *this;
	}

	// Converts derived to base only, and only within one Mode. A ThreadSafe reference does not
	// convert to a NotThreadSafe one.
	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedRef(const TSharedRef<OtherType, Mode>& Other) : Pointer(Other.Pointer)
	{
	}

	/** Aliasing: shares Other's ownership but points at InObject (a member of it, say). */
	template <typename OtherType>
	TSharedRef(const TSharedRef<OtherType, Mode>& Other, ObjectType* InObject) : Pointer(Other.Pointer, InObject)
	{
		// CheckNotNull tests InObject, not ownership. A null InObject therefore fails even though
		// Other owns a live object.
		CheckNotNull();
	}

	/** Stand-in: adopt a std::shared_ptr (must not be null). */
	explicit TSharedRef(std::shared_ptr<ObjectType> InPointer) : Pointer(MoveTemp(InPointer)) { CheckNotNull(); }

	// Needs no null test, because every constructor has already run CheckNotNull.
	FORCEINLINE ObjectType& Get() const { return *Pointer; }
	FORCEINLINE ObjectType& operator*() const { return *Pointer; }
	FORCEINLINE ObjectType* operator->() const { return Pointer.get(); }
	/** Always true; kept so generic code can ask. */
	FORCEINLINE bool IsValid() const { return true; }
	// Narrows the std count to int32. With other threads holding copies, the value is only a
	// snapshot.
	FORCEINLINE int32 GetSharedReferenceCount() const { return int32(Pointer.use_count()); }
	FORCEINLINE bool IsUnique() const { return Pointer.use_count() == 1; }

	// Both conversions share the same control block. The weak form does not keep the object alive.
	TSharedPtr<ObjectType, Mode> ToSharedPtr() const { return TSharedPtr<ObjectType, Mode>(*this); }
	TWeakPtr<ObjectType, Mode> ToWeakPtr() const { return TWeakPtr<ObjectType, Mode>(*this); }

private:
	// Private, so code outside this class and its friends cannot make an empty reference.
	TSharedRef() = default;

	// Each public constructor ends here, which holds the rule that Pointer is never null.
	void CheckNotNull() const
	{
		if (!Pointer)
		{
			SharedPointerInternals::OnNullSharedRef();
		}
	}

	std::shared_ptr<ObjectType> Pointer;
};

template <typename ObjectType, ESPMode Mode>
class TSharedPtr
{
	friend struct SharedPointerInternals::FAccess;
	template <typename, ESPMode> friend class TSharedPtr;
	template <typename, ESPMode> friend class TSharedRef;
	template <typename, ESPMode> friend class TWeakPtr;

public:
	typedef ObjectType ElementType;
	static constexpr ESPMode SPMode = Mode;

	// Starts null. IsValid is false and GetSharedReferenceCount is 0.
	TSharedPtr() = default;
	TSharedPtr(std::nullptr_t) {}

	// Explicit, so a raw pointer never becomes owned by accident through an implicit conversion.
	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	explicit TSharedPtr(OtherType* InObject) : Pointer(InObject)
	{
	}

	template <typename OtherType, typename DeleterType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedPtr(OtherType* InObject, DeleterType&& InDeleter) : Pointer(InObject, std::forward<DeleterType>(InDeleter))
	{
	}

	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedPtr(const SharedPointerInternals::TRawPtrProxy<OtherType>& InProxy) : Pointer(InProxy.Object)
	{
	}

	template <typename OtherType, typename DeleterType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedPtr(SharedPointerInternals::TRawPtrProxyWithDeleter<OtherType, DeleterType>&& InProxy)
		: Pointer(InProxy.Object, MoveTemp(InProxy.Deleter))
	{
	}

	TSharedPtr(const TSharedPtr&) = default;
	TSharedPtr(TSharedPtr&&) noexcept = default;
	TSharedPtr& operator=(const TSharedPtr&) = default;
	TSharedPtr& operator=(TSharedPtr&&) noexcept = default;

	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedPtr(const TSharedPtr<OtherType, Mode>& Other) : Pointer(Other.Pointer)
	{
	}

	// Taking over the std pointer leaves Other null and the count unchanged.
	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedPtr(TSharedPtr<OtherType, Mode>&& Other) : Pointer(MoveTemp(Other.Pointer))
	{
	}

	// A TSharedRef is never null, so the result is always valid.
	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedPtr(const TSharedRef<OtherType, Mode>& Other) : Pointer(Other.Pointer)
	{
	}

	/** Aliasing: shares Other's ownership but points at InObject. */
	template <typename OtherType>
	TSharedPtr(const TSharedPtr<OtherType, Mode>& Other, ObjectType* InObject) : Pointer(Other.Pointer, InObject)
	{
	}

	/** Stand-in: adopt a std::shared_ptr. */
	explicit TSharedPtr(std::shared_ptr<ObjectType> InPointer) : Pointer(MoveTemp(InPointer)) {}

	// Releases this owner. The object is destroyed if this was the last one.
	TSharedPtr& operator=(std::nullptr_t)
	{
		Pointer.reset();
		return *this;
	}

	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TSharedPtr& operator=(const SharedPointerInternals::TRawPtrProxy<OtherType>& InProxy)
	{
		// Takes ownership of InProxy.Object and drops the previous object. The previous object is
		// deleted if nothing else owns it.
		Pointer = std::shared_ptr<ObjectType>(InProxy.Object);
		return *this;
	}

	/** The object as a TSharedRef; the pointer must be valid. */
	TSharedRef<ObjectType, Mode> ToSharedRef() const
	{
		// OnNullSharedRef never returns, so the TSharedRef built below always receives a non-null
		// pointer.
		if (!Pointer)
		{
			SharedPointerInternals::OnNullSharedRef();
		}
		// Copies the std pointer, so the returned reference adds an owner.
		return TSharedRef<ObjectType, Mode>(Pointer);
	}

	// Unlike the operators below, Get does no check and returns nullptr for an empty pointer.
	FORCEINLINE ObjectType* Get() const { return Pointer.get(); }
	FORCEINLINE explicit operator bool() const { return Pointer != nullptr; }
	FORCEINLINE bool IsValid() const { return Pointer != nullptr; }
	FORCEINLINE ObjectType& operator*() const
	{
		checkf(Pointer != nullptr, TEXT("Dereferencing a null TSharedPtr"));
		return *Pointer;
	}
	FORCEINLINE ObjectType* operator->() const
	{
		checkf(Pointer != nullptr, TEXT("Dereferencing a null TSharedPtr"));
		return Pointer.get();
	}
	FORCEINLINE void Reset() { Pointer.reset(); }
	// For an empty pointer the count is 0, so IsUnique is false rather than true.
	FORCEINLINE int32 GetSharedReferenceCount() const { return int32(Pointer.use_count()); }
	FORCEINLINE bool IsUnique() const { return Pointer.use_count() == 1; }

private:
	std::shared_ptr<ObjectType> Pointer;
};

template <typename ObjectType, ESPMode Mode>
class TWeakPtr
{
	friend struct SharedPointerInternals::FAccess;
	template <typename, ESPMode> friend class TWeakPtr;

public:
	typedef ObjectType ElementType;

	TWeakPtr() = default;
	TWeakPtr(std::nullptr_t) {}
	TWeakPtr(const TWeakPtr&) = default;
	TWeakPtr(TWeakPtr&&) noexcept = default;
	TWeakPtr& operator=(const TWeakPtr&) = default;
	TWeakPtr& operator=(TWeakPtr&&) noexcept = default;

	// Address is captured here, converted to ObjectType*. For a derived object seen through a base
	// type it is the base subobject's address, the same value Get gives on a matching TSharedPtr.
	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TWeakPtr(const TSharedRef<OtherType, Mode>& Other)
		: Pointer(SharedPointerInternals::FAccess::Get(Other)), Address(&Other.Get())
	{
	}

	// A null TSharedPtr gives an empty weak pointer with a null Address.
	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TWeakPtr(const TSharedPtr<OtherType, Mode>& Other)
		: Pointer(SharedPointerInternals::FAccess::Get(Other)), Address(Other.Get())
	{
	}

	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TWeakPtr(const TWeakPtr<OtherType, Mode>& Other) : Pointer(Other.Pointer), Address(Other.Address)
	{
	}

	/** Stand-in: adopt a std::weak_ptr. */
	explicit TWeakPtr(std::weak_ptr<ObjectType> InPointer) : Pointer(MoveTemp(InPointer)), Address(Pointer.lock().get()) {}

	// Clears both members, so the result compares equal to a default TWeakPtr.
	TWeakPtr& operator=(std::nullptr_t)
	{
		Reset();
		return *this;
	}

	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TWeakPtr& operator=(const TSharedRef<OtherType, Mode>& Other)
	{
		// Builds a temporary and move-assigns it, replacing both the weak pointer and Address.
		return *this = TWeakPtr(Other);
	}

	template <typename OtherType, std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>, int> = 0>
	TWeakPtr& operator=(const TSharedPtr<OtherType, Mode>& Other)
	{
		return *this = TWeakPtr(Other);
	}

	/** A shared pointer to the object, or a null one once it is gone. */
	TSharedPtr<ObjectType, Mode> Pin() const { return TSharedPtr<ObjectType, Mode>(Pointer.lock()); }
	// The answer may change as soon as another thread drops the last owner. To use the object,
	// call Pin and test the result, which keeps it alive.
	FORCEINLINE bool IsValid() const { return !Pointer.expired(); }
	FORCEINLINE void Reset()
	{
		Pointer.reset();
		Address = nullptr;
	}

	/** Whether this points at InOtherPtr and the object still lives. */
	template <typename OtherType>
	bool HasSameObject(const OtherType* InOtherPtr) const
	{
		// Checks liveness as well as the address. A new object allocated at a freed address does
		// not match an expired pointer.
		return IsValid() && Address == InOtherPtr;
	}

	// Equality and hashing use the address the pointer was made with, so they stay stable after expiry.
	friend bool operator==(const TWeakPtr& A, const TWeakPtr& B) { return A.Address == B.Address; }
	friend bool operator!=(const TWeakPtr& A, const TWeakPtr& B) { return A.Address != B.Address; }
	// Null comparison uses liveness, not Address. Two expired pointers made from different objects
	// both equal nullptr, yet they compare unequal with each other.
	friend bool operator==(const TWeakPtr& A, std::nullptr_t) { return !A.IsValid(); }
	friend bool operator!=(const TWeakPtr& A, std::nullptr_t) { return A.IsValid(); }
	// Hashes Address, so the hash agrees with operator== and does not change when the object dies.
	friend uint32 GetTypeHash(const TWeakPtr& Weak) { return PointerHash(Weak.Address); }

private:
	// Declared before Address, so it is initialized first. The adopting constructor reads this
	// member to fill Address.
	std::weak_ptr<ObjectType> Pointer;
	/** The object's address, for identity only: never dereferenced. */
	const ObjectType* Address = nullptr;
};

// Declared ahead of its definition because SharedThis below calls it.
template <typename CastToType, typename CastFromType, ESPMode Mode>
TSharedRef<CastToType, Mode> StaticCastSharedRef(const TSharedRef<CastFromType, Mode>& InSharedRef);

/**
 * Base class for objects that need a shared pointer to themselves (for delegates, callbacks).
 * Only valid once the object is owned by a shared pointer (MakeShared / MakeShareable).
 */
template <typename ObjectType, ESPMode Mode>
class TSharedFromThis : public std::enable_shared_from_this<ObjectType>
{
public:
	// weak_from_this is empty until a shared pointer takes ownership. That covers the object's
	// constructor and objects not made through MakeShared or MakeShareable, and in those cases
	// this reports a null reference.
	TSharedRef<ObjectType, Mode> AsShared()
	{
		std::shared_ptr<ObjectType> Shared = this->weak_from_this().lock();
		if (!Shared)
		{
			SharedPointerInternals::OnNullSharedRef();
		}
		return TSharedRef<ObjectType, Mode>(MoveTemp(Shared));
	}

	// The const form locks to a pointer-to-const, so the result cannot be used to modify the
	// object.
	TSharedRef<const ObjectType, Mode> AsShared() const
	{
		std::shared_ptr<const ObjectType> Shared = this->weak_from_this().lock();
		if (!Shared)
		{
			SharedPointerInternals::OnNullSharedRef();
		}
		return TSharedRef<const ObjectType, Mode>(MoveTemp(Shared));
	}

	// Does no check. An object with no owner gives an expired TWeakPtr with a null Address.
	TWeakPtr<ObjectType, Mode> AsWeak() { return TWeakPtr<ObjectType, Mode>(this->weak_from_this()); }
	TWeakPtr<const ObjectType, Mode> AsWeak() const { return TWeakPtr<const ObjectType, Mode>(std::weak_ptr<const ObjectType>(this->weak_from_this())); }

	/** Whether a shared pointer owns this object yet (false in its constructor). */
	bool DoesSharedInstanceExist() const { return !this->weak_from_this().expired(); }

protected:
	TSharedFromThis() = default;
	// The copy's base starts empty, so the copy is not linked to the original's owner. It gets its
	// own link when a shared pointer takes it.
	TSharedFromThis(const TSharedFromThis&) {}
	// Leaves the target's link untouched, because assignment does not change which shared pointer
	// owns the target.
	TSharedFromThis& operator=(const TSharedFromThis&) { return *this; }
	// Protected and non-virtual, so an object cannot be deleted through a TSharedFromThis pointer.
	~TSharedFromThis() = default;

	/** A shared reference to a derived this, typed as the derived class. */
	template <typename OtherType>
	static TSharedRef<OtherType, Mode> SharedThis(OtherType* ThisPtr)
	{
		// A static downcast with no runtime check. OtherType must derive from ObjectType, and
		// *ThisPtr must really be an OtherType.
		return StaticCastSharedRef<OtherType>(ThisPtr->AsShared());
	}

	template <typename OtherType>
	static TSharedRef<const OtherType, Mode> SharedThis(const OtherType* ThisPtr)
	{
		return StaticCastSharedRef<const OtherType>(ThisPtr->AsShared());
	}
};

// Creation

template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe, typename... ArgTypes>
TSharedRef<ObjectType, Mode> MakeShared(ArgTypes&&... Args)
{
	// One allocation holds both the object and the counts. std::make_shared links TSharedFromThis,
	// and it throws rather than returning null, so CheckNotNull passes.
	return TSharedRef<ObjectType, Mode>(std::make_shared<ObjectType>(std::forward<ArgTypes>(Args)...));
}

template <typename ObjectType>
SharedPointerInternals::TRawPtrProxy<ObjectType> MakeShareable(ObjectType* InObject)
{
	// Ownership is taken only when the proxy converts to a TSharedRef or TSharedPtr.
	return SharedPointerInternals::TRawPtrProxy<ObjectType>(InObject);
}

template <typename ObjectType, typename DeleterType>
SharedPointerInternals::TRawPtrProxyWithDeleter<ObjectType, DeleterType> MakeShareable(ObjectType* InObject, DeleterType&& InDeleter)
{
	return SharedPointerInternals::TRawPtrProxyWithDeleter<ObjectType, DeleterType>(InObject, std::forward<DeleterType>(InDeleter));
}

// Casts

template <typename CastToType, typename CastFromType, ESPMode Mode>
TSharedRef<CastToType, Mode> StaticCastSharedRef(const TSharedRef<CastFromType, Mode>& InSharedRef)
{
	// The result shares the source's ownership and count, and only the pointer type changes.
	return TSharedRef<CastToType, Mode>(std::static_pointer_cast<CastToType>(SharedPointerInternals::FAccess::Get(InSharedRef)));
}

template <typename CastToType, typename CastFromType, ESPMode Mode>
TSharedPtr<CastToType, Mode> StaticCastSharedPtr(const TSharedPtr<CastFromType, Mode>& InSharedPtr)
{
	return TSharedPtr<CastToType, Mode>(std::static_pointer_cast<CastToType>(SharedPointerInternals::FAccess::Get(InSharedPtr)));
}

template <typename CastToType, typename CastFromType, ESPMode Mode>
TWeakPtr<CastToType, Mode> StaticCastWeakPtr(const TWeakPtr<CastFromType, Mode>& InWeakPtr)
{
	// Goes through Pin. An expired source yields an empty result with a null Address, so it equals
	// any other expired pointer made the same way.
	return TWeakPtr<CastToType, Mode>(StaticCastSharedPtr<CastToType>(InWeakPtr.Pin()));
}

template <typename CastToType, typename CastFromType, ESPMode Mode>
TSharedRef<CastToType, Mode> ConstCastSharedRef(const TSharedRef<CastFromType, Mode>& InSharedRef)
{
	// Removes or adds const while keeping the same owner and count.
	return TSharedRef<CastToType, Mode>(std::const_pointer_cast<CastToType>(SharedPointerInternals::FAccess::Get(InSharedRef)));
}

template <typename CastToType, typename CastFromType, ESPMode Mode>
TSharedPtr<CastToType, Mode> ConstCastSharedPtr(const TSharedPtr<CastFromType, Mode>& InSharedPtr)
{
	return TSharedPtr<CastToType, Mode>(std::const_pointer_cast<CastToType>(SharedPointerInternals::FAccess::Get(InSharedPtr)));
}

template <typename CastToType, typename CastFromType, ESPMode Mode>
TWeakPtr<CastToType, Mode> ConstCastWeakPtr(const TWeakPtr<CastFromType, Mode>& InWeakPtr)
{
	return TWeakPtr<CastToType, Mode>(ConstCastSharedPtr<CastToType>(InWeakPtr.Pin()));
}

// Comparisons (by object address) and hashing

template <typename A, typename B, ESPMode Mode>
bool operator==(const TSharedPtr<A, Mode>& Lhs, const TSharedPtr<B, Mode>& Rhs) { return Lhs.Get() == Rhs.Get(); }
// Compares object addresses, not owners. Two aliasing pointers from one owner to different members
// are unequal.
template <typename A, typename B, ESPMode Mode>
bool operator!=(const TSharedPtr<A, Mode>& Lhs, const TSharedPtr<B, Mode>& Rhs) { return Lhs.Get() != Rhs.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator==(const TSharedRef<A, Mode>& Lhs, const TSharedRef<B, Mode>& Rhs) { return &Lhs.Get() == &Rhs.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator!=(const TSharedRef<A, Mode>& Lhs, const TSharedRef<B, Mode>& Rhs) { return &Lhs.Get() != &Rhs.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator==(const TSharedPtr<A, Mode>& Lhs, const TSharedRef<B, Mode>& Rhs) { return Lhs.Get() == &Rhs.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator!=(const TSharedPtr<A, Mode>& Lhs, const TSharedRef<B, Mode>& Rhs) { return Lhs.Get() != &Rhs.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator==(const TSharedRef<A, Mode>& Lhs, const TSharedPtr<B, Mode>& Rhs) { return &Lhs.Get() == Rhs.Get(); }
template <typename A, typename B, ESPMode Mode>
bool operator!=(const TSharedRef<A, Mode>& Lhs, const TSharedPtr<B, Mode>& Rhs) { return &Lhs.Get() != Rhs.Get(); }
// Uses IsValid, which is equivalent to Get() == nullptr.
template <typename A, ESPMode Mode>
bool operator==(const TSharedPtr<A, Mode>& Lhs, std::nullptr_t) { return !Lhs.IsValid(); }
template <typename A, ESPMode Mode>
bool operator!=(const TSharedPtr<A, Mode>& Lhs, std::nullptr_t) { return Lhs.IsValid(); }
template <typename A, ESPMode Mode>
bool operator==(std::nullptr_t, const TSharedPtr<A, Mode>& Rhs) { return !Rhs.IsValid(); }
template <typename A, ESPMode Mode>
bool operator!=(std::nullptr_t, const TSharedPtr<A, Mode>& Rhs) { return Rhs.IsValid(); }
// Orders by address so shared pointers can serve as keys in sorted containers.
template <typename A, typename B, ESPMode Mode>
bool operator<(const TSharedPtr<A, Mode>& Lhs, const TSharedPtr<B, Mode>& Rhs) { return Lhs.Get() < Rhs.Get(); }

// Matches operator==. Every null pointer hashes as PointerHash(nullptr).
template <typename ObjectType, ESPMode Mode>
uint32 GetTypeHash(const TSharedPtr<ObjectType, Mode>& Pointer) { return PointerHash(Pointer.Get()); }
// Same value as for a TSharedPtr to the same object, so mixed lookups hash alike.
template <typename ObjectType, ESPMode Mode>
uint32 GetTypeHash(const TSharedRef<ObjectType, Mode>& Reference) { return PointerHash(&Reference.Get()); }

/** TSharedPtr / TSharedRef / TWeakPtr type trait, as the engine's. */
template <typename T>
struct TIsTSharedPtr { enum { Value = false }; };
// Matches every Mode. A TSharedRef still gives false here.
template <typename ObjectType, ESPMode Mode>
struct TIsTSharedPtr<TSharedPtr<ObjectType, Mode>> { enum { Value = true }; };
template <typename T>
struct TIsTSharedRef { enum { Value = false }; };
template <typename ObjectType, ESPMode Mode>
struct TIsTSharedRef<TSharedRef<ObjectType, Mode>> { enum { Value = true }; };
