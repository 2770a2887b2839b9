// Single-cast delegates (TDelegate), multicast delegates (TMulticastDelegate) and the
// DECLARE_DELEGATE / DECLARE_MULTICAST_DELEGATE / DECLARE_EVENT macros.
//
// Bindings: Static (a free function), Lambda, Raw (object pointer + method; the caller keeps the
// object alive), SP (a TSharedRef / TSharedPtr / TSharedFromThis object, held weakly: the binding
// does nothing once the object is gone), SPLambda (a lambda held with a weak object), UObject and
// WeakLambda (a UObject held weakly, see below). Payload values given at bind time are stored by
// value and passed after the call's own arguments, as in the engine.
//
// ----------------------------------------------------------------------------------------------
// UObject customisation point (implemented by CoreUObject)
//
// Core cannot name UObject, so BindUObject / CreateUObject / AddUObject and the WeakLambda forms
// go through TDelegateUObjectWeakRef<UserClass>. CoreUObject specialises it, in a header that
// UObject/Object.h includes, for every UObject-derived class:
//
//   template <typename UserClass>
//   struct TDelegateUObjectWeakRef<UserClass,
//       std::enable_if_t<std::is_base_of_v<UObject, std::remove_const_t<UserClass>>>>
//   {
//       explicit TDelegateUObjectWeakRef(UserClass* InObject);  // remembers the object weakly
//       UserClass* Get() const;                               // the object, or nullptr once gone
//   };
//
// The type must be copyable. Get() is called right before each call, on the calling thread; while
// it returns nullptr the binding counts as unbound (IsBound false, ExecuteIfBound does nothing,
// Broadcast skips it). Using a UObject binding without the specialisation in sight is a compile
// error that names this header.
// ----------------------------------------------------------------------------------------------
//
// Multicast delegates are not thread-safe (as the engine's default): add, remove and broadcast on
// one thread, or use DECLARE_TS_MULTICAST_DELEGATE, whose Broadcast holds a recursive lock while
// it calls the bindings (so a binding must not wait for another thread that uses the same delegate). Broadcast calls the bindings newest first, as
// the engine does; a binding removed during Broadcast is not called afterwards, one added during
// Broadcast is first called by the next Broadcast.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Templates/SharedPointer.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/UnrealTypeTraits.h"

#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>

// The primary template is chosen only when no specialisation matches. TAlwaysFalse depends on
// UserClass, so the assertion fires only when a UObject binding is instantiated for such a class,
// not when the header is included.
template <typename UserClass, typename Enable = void>
struct TDelegateUObjectWeakRef
{
	static_assert(TAlwaysFalse<UserClass>,
		"UObject delegate bindings need CoreUObject's TDelegateUObjectWeakRef specialisation: include "
		"UObject/Object.h (see the top of Delegates/Delegate.h)");
	// The constructor and Get only let the binders still name these members, so the static_assert
	// is the diagnostic the compiler reports.
	explicit TDelegateUObjectWeakRef(UserClass*) {}
	UserClass* Get() const { return nullptr; }
};

/** Pointer-to-member-function type for a const or non-const method, as the engine's helper. */
template <bool bConst, typename Class, typename FuncType>
struct TMemFunPtrType;

// Maps a plain signature to a pointer-to-member type. The bool picks the const-qualified form, so
// CreateRaw and the related functions can offer one overload for const methods and one for
// non-const methods.
template <typename Class, typename RetType, typename... ArgTypes>
struct TMemFunPtrType<false, Class, RetType(ArgTypes...)>
{
	typedef RetType (Class::*Type)(ArgTypes...);
};

template <typename Class, typename RetType, typename... ArgTypes>
struct TMemFunPtrType<true, Class, RetType(ArgTypes...)>
{
	typedef RetType (Class::*Type)(ArgTypes...) const;
};

/** Identifies one binding, so it can be removed from a multicast delegate. */
class FDelegateHandle
{
public:
	// Tag type that separates the constructor drawing a fresh ID from the default constructor,
	// which leaves ID 0 (invalid).
	enum EGenerateNewHandleType
	{
		GenerateNewHandle
	};

	FDelegateHandle() = default;
	explicit FDelegateHandle(EGenerateNewHandleType) : ID(GenerateNewID()) {}

	// ID 0 is reserved as "no binding". GetHandle of an unbound delegate returns this value.
	bool IsValid() const { return ID != 0; }
	void Reset() { ID = 0; }

	friend bool operator==(const FDelegateHandle& A, const FDelegateHandle& B) { return A.ID == B.ID; }
	friend bool operator!=(const FDelegateHandle& A, const FDelegateHandle& B) { return A.ID != B.ID; }
	// Hashes only the ID, so handles can serve as keys in the engine's maps and sets.
	friend uint32 GetTypeHash(const FDelegateHandle& Handle) { return GetTypeHash(Handle.ID); }

private:
	CORE_API static uint64 GenerateNewID();

	uint64 ID = 0;
};

/** Delegate policies: the default one, and the thread-safe one used by the TS multicast macros. */
struct FDefaultDelegateUserPolicy
{
	// bIsThreadSafe false makes TMulticastDelegate use FNoLock, so its lock guards compile to
	// nothing.
	static constexpr bool bIsThreadSafe = false;
};

struct FDefaultTSDelegateUserPolicy
{
	// bIsThreadSafe true selects a std::recursive_mutex. A binding called from Broadcast can then
	// Add or Remove on the same delegate from the same thread without deadlocking.
	static constexpr bool bIsThreadSafe = true;
};

namespace UE::Delegates::Private
{
	// Declared noreturn, so Execute needs no return value on the path where nothing is bound.
	[[noreturn]] CORE_API void OnExecuteUnbound();

	/** One binding, type-erased. */
	template <typename FuncType>
	class IDelegateInstance;

	// Type-erased base for one binding, so TDelegate can hold any binder and payload behind a
	// single shared_ptr of the call signature.
	template <typename RetType, typename... ParamTypes>
	class IDelegateInstance<RetType(ParamTypes...)>
	{
	public:
		// The handle is fixed at construction and survives CreateCopy. A copy of a delegate
		// therefore has the same handle as the original, and Remove can find it.
		explicit IDelegateInstance(FDelegateHandle InHandle) : Handle(InHandle) {}
		virtual ~IDelegateInstance() = default;

		/** Calls the binding; its object must still live (a checked error otherwise). */
		virtual RetType Execute(ParamTypes... Params) const = 0;
		/** Calls the binding if its object still lives; returns whether it did. */
		virtual bool ExecuteIfSafe(ParamTypes... Params) const = 0;
		// Reports whether the binder's Lock still finds the object. Static, lambda and raw
		// bindings always report true.
		virtual bool IsSafeToExecute() const = 0;
		/** The bound object's address (nullptr for static functions and plain lambdas). */
		virtual const void* GetObjectPtr() const = 0;
		// Returns an independent instance holding copies of the binder and payload. TDelegate's
		// copy operations use it so that copies never share mutable lambda state.
		virtual std::shared_ptr<IDelegateInstance> CreateCopy() const = 0;

		FDelegateHandle GetHandle() const { return Handle; }

	private:
		FDelegateHandle Handle;
	};

	/** Calls Func with the call's arguments followed by the stored payload. */
	template <typename... PayloadTypes>
	struct TPayload
	{
		// Payload values are stored by value when bound and kept for the life of the binding.
		std::tuple<PayloadTypes...> Values;

		// The std::in_place_t tag keeps this variadic constructor from competing with the copy
		// constructor when one argument is itself a TPayload.
		template <typename... ArgTypes>
		explicit TPayload(std::in_place_t, ArgTypes&&... Args) : Values(std::forward<ArgTypes>(Args)...)
		{
		}

		// Puts the call arguments first and the payload after them. Example: a
		// TDelegate<void(int32)> created with payload FString calls Func(7, Payload) when executed
		// with 7.
		template <typename RetType, typename FuncType, typename... ArgTypes>
		RetType Call(FuncType&& Func, ArgTypes&&... Args) const
		{
			// std::apply unpacks the tuple into const references, and std::invoke handles both
			// free functions and member-pointer plus object forms.
			return std::apply(
				[&](const PayloadTypes&... Payload) -> RetType {
					return std::invoke(std::forward<FuncType>(Func), std::forward<ArgTypes>(Args)..., Payload...);
				},
				Values);
		}
	};

	/**
	 * The one instance template: a binder says how to reach the callable (Lock returns something
	 * that tests true while the object lives and is passed to Invoke), the payload follows the call.
	 */
	template <typename FuncType, typename BinderType, typename... PayloadTypes>
	class TDelegateInstance;

	// Shared by every binding kind. The binder decides how to find the target and whether it is
	// still alive; this class supplies the handle, the payload and the IDelegateInstance
	// interface.
	template <typename RetType, typename... ParamTypes, typename BinderType, typename... PayloadTypes>
	class TDelegateInstance<RetType(ParamTypes...), BinderType, PayloadTypes...> final
		: public IDelegateInstance<RetType(ParamTypes...)>
	{
		using Super = IDelegateInstance<RetType(ParamTypes...)>;

	public:
		// Moves the binder in and forwards each payload argument into the tuple, so rvalue
		// payloads are moved rather than copied.
		template <typename... PayloadArgTypes>
		TDelegateInstance(FDelegateHandle InHandle, BinderType InBinder, PayloadArgTypes&&... InPayload)
			: Super(InHandle), Binder(MoveTemp(InBinder)), Payload(std::in_place, std::forward<PayloadArgTypes>(InPayload)...)
		{
		}

		RetType Execute(ParamTypes... Params) const override
		{
			// Locked stays in scope until Invoke returns. For shared-pointer binders it is a
			// strong reference, which keeps the object alive for the whole call even if the last
			// outside owner lets go during it.
			auto Locked = Binder.Lock();
			if (!Locked)
			{
				OnExecuteUnbound();
			}
			return Binder.template Invoke<RetType>(Locked, Payload, std::forward<ParamTypes>(Params)...);
		}

		// Same path as Execute, except that a dead object returns false instead of stopping. Any
		// return value is discarded.
		bool ExecuteIfSafe(ParamTypes... Params) const override
		{
			auto Locked = Binder.Lock();
			if (!Locked)
			{
				return false;
			}
			(void)Binder.template Invoke<RetType>(Locked, Payload, std::forward<ParamTypes>(Params)...);
			return true;
		}

		// Locks and drops the result at once, so the answer can be out of date by the time the
		// caller acts on it.
		bool IsSafeToExecute() const override { return bool(Binder.Lock()); }
		const void* GetObjectPtr() const override { return Binder.GetObjectPtr(); }

		// The implicit copy constructor copies the binder, the payload and the handle of the base.
		std::shared_ptr<Super> CreateCopy() const override
		{
			return std::make_shared<TDelegateInstance>(*this);
		}

	private:
		BinderType Binder;
		TPayload<PayloadTypes...> Payload;
	};

	/** Always-live binder result for static functions, lambdas and raw objects. */
	struct FAlwaysLocked
	{
		// Always tests true, so bindings without a weak object never count as gone.
		explicit operator bool() const { return true; }
	};

	template <typename FunctionPtrType>
	struct TStaticBinder
	{
		// The function pointer type already includes the payload parameters after the call
		// parameters.
		FunctionPtrType Function;
		FAlwaysLocked Lock() const { return {}; }
		const void* GetObjectPtr() const { return nullptr; }
		template <typename RetType, typename PayloadType, typename... ArgTypes>
		RetType Invoke(FAlwaysLocked, const PayloadType& Payload, ArgTypes&&... Args) const
		{
			return Payload.template Call<RetType>(Function, std::forward<ArgTypes>(Args)...);
		}
	};

	template <typename FunctorType>
	struct TLambdaBinder
	{
		// Mutable: a mutable lambda may change its captures when called, as in the engine.
		mutable FunctorType Functor;
		FAlwaysLocked Lock() const { return {}; }
		const void* GetObjectPtr() const { return nullptr; }
		template <typename RetType, typename PayloadType, typename... ArgTypes>
		RetType Invoke(FAlwaysLocked, const PayloadType& Payload, ArgTypes&&... Args) const
		{
			return Payload.template Call<RetType>(Functor, std::forward<ArgTypes>(Args)...);
		}
	};

	template <typename UserClass, typename MethodPtrType>
	struct TRawBinder
	{
		// Raw pointer with no lifetime tracking. Lock always succeeds, so the owner must unbind
		// before destroying the object.
		UserClass* Object;
		MethodPtrType Method;
		FAlwaysLocked Lock() const { return {}; }
		const void* GetObjectPtr() const { return Object; }
		template <typename RetType, typename PayloadType, typename... ArgTypes>
		RetType Invoke(FAlwaysLocked, const PayloadType& Payload, ArgTypes&&... Args) const
		{
			// Passes the method pointer and object to Call, and std::invoke then calls
			// Object->*Method with the arguments and payload.
			return Payload.template Call<RetType>(Method, Object, std::forward<ArgTypes>(Args)...);
		}
	};

	/** Holds the object weakly; Lock pins it for the length of the call. */
	template <typename UserClass, ESPMode Mode, typename MethodPtrType>
	struct TSPBinder
	{
		// Weak reference, so a binding never keeps its object alive.
		TWeakPtr<UserClass, Mode> Object;
		// The raw address is taken at bind time and kept apart from the weak pointer.
		// IsBoundToObject and RemoveAll can therefore still match the binding after the object is
		// destroyed.
		const void* ObjectPtr;
		MethodPtrType Method;
		// Pin yields an empty pointer once the object is gone. Execute and ExecuteIfSafe test it
		// before calling.
		TSharedPtr<UserClass, Mode> Lock() const { return Object.Pin(); }
		const void* GetObjectPtr() const { return ObjectPtr; }
		template <typename RetType, typename PayloadType, typename... ArgTypes>
		RetType Invoke(const TSharedPtr<UserClass, Mode>& Pinned, const PayloadType& Payload, ArgTypes&&... Args) const
		{
			return Payload.template Call<RetType>(Method, Pinned.Get(), std::forward<ArgTypes>(Args)...);
		}
	};

	template <typename UserClass, ESPMode Mode, typename FunctorType>
	struct TSPLambdaBinder
	{
		TWeakPtr<UserClass, Mode> Object;
		const void* ObjectPtr;
		mutable FunctorType Functor;
		TSharedPtr<UserClass, Mode> Lock() const { return Object.Pin(); }
		const void* GetObjectPtr() const { return ObjectPtr; }
		template <typename RetType, typename PayloadType, typename... ArgTypes>
		RetType Invoke(const TSharedPtr<UserClass, Mode>&, const PayloadType& Payload, ArgTypes&&... Args) const
		{
			return Payload.template Call<RetType>(Functor, std::forward<ArgTypes>(Args)...);
		}
	};

	/** Result of locking a UObject binding: the object, if it still lives. */
	template <typename UserClass>
	struct TUObjectLocked
	{
		UserClass* Object;
		// Null means the UObject is gone or was never valid, and the binding then counts as
		// unbound.
		explicit operator bool() const { return Object != nullptr; }
	};

	template <typename UserClass, typename MethodPtrType>
	struct TUObjectBinder
	{
		TDelegateUObjectWeakRef<UserClass> Object;
		const void* ObjectPtr;
		MethodPtrType Method;
		// Calls the customisation point's Get on every lock, so the object's liveness is checked
		// on each call on the calling thread.
		TUObjectLocked<UserClass> Lock() const { return {Object.Get()}; }
		const void* GetObjectPtr() const { return ObjectPtr; }
		template <typename RetType, typename PayloadType, typename... ArgTypes>
		RetType Invoke(const TUObjectLocked<UserClass>& Locked, const PayloadType& Payload, ArgTypes&&... Args) const
		{
			return Payload.template Call<RetType>(Method, Locked.Object, std::forward<ArgTypes>(Args)...);
		}
	};

	template <typename UserClass, typename FunctorType>
	struct TWeakLambdaBinder
	{
		TDelegateUObjectWeakRef<UserClass> Object;
		const void* ObjectPtr;
		mutable FunctorType Functor;
		TUObjectLocked<UserClass> Lock() const { return {Object.Get()}; }
		const void* GetObjectPtr() const { return ObjectPtr; }
		template <typename RetType, typename PayloadType, typename... ArgTypes>
		RetType Invoke(const TUObjectLocked<UserClass>&, const PayloadType& Payload, ArgTypes&&... Args) const
		{
			return Payload.template Call<RetType>(Functor, std::forward<ArgTypes>(Args)...);
		}
	};

	/** The TSharedRef behind a TSharedFromThis object, typed as the object's own class. */
	template <typename UserClass>
	auto SharedRefFromThis(UserClass* InUserObject)
	{
		// AsShared returns a reference typed as the TSharedFromThis base. The static cast restores
		// UserClass, so the method pointer type matches. The object must derive from
		// TSharedFromThis.
		auto BaseRef = InUserObject->AsShared();
		return StaticCastSharedRef<UserClass>(BaseRef);
	}

	// Satisfies the lock/unlock interface std::lock_guard needs, with no work, for delegates that
	// are not thread-safe.
	struct FNoLock
	{
		void lock() {}
		void unlock() {}
	};
}

template <typename DelegateSignature, typename UserPolicy = FDefaultDelegateUserPolicy>
class TDelegate;

template <typename DelegateSignature, typename UserPolicy = FDefaultDelegateUserPolicy>
class TMulticastDelegate;

// Holds at most one binding in a shared_ptr instance. Create* builds a delegate with a new handle,
// and Bind* assigns one over the current binding. Copies clone the instance while moves transfer
// it.
template <typename InRetValType, typename... ParamTypes, typename UserPolicy>
class TDelegate<InRetValType(ParamTypes...), UserPolicy>
{
	template <typename, typename>
	friend class TMulticastDelegate;

public:
	typedef InRetValType RetValType;
	typedef InRetValType TFuncType(ParamTypes...);
	typedef UE::Delegates::Private::IDelegateInstance<RetValType(ParamTypes...)> IInstance;

	TDelegate() = default;
	TDelegate(std::nullptr_t) {}

	// A copy gets its own instance (a mutable lambda keeps its own state), with the same handle.
	TDelegate(const TDelegate& Other) : Instance(Other.Instance ? Other.Instance->CreateCopy() : nullptr) {}
	TDelegate(TDelegate&& Other) noexcept = default;
	TDelegate& operator=(const TDelegate& Other)
	{
		if (this != &Other)
		{
			Instance = Other.Instance ? Other.Instance->CreateCopy() : nullptr;
		}
		return *this;
	}
	TDelegate& operator=(TDelegate&& Other) noexcept = default;

	// Creation

	template <typename... VarTypes>
	[[nodiscard]] static TDelegate CreateStatic(
		typename TIdentity<RetValType (*)(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		using FBinder = UE::Delegates::Private::TStaticBinder<RetValType (*)(ParamTypes..., std::decay_t<VarTypes>...)>;
		// TIdentity stops deduction from the function pointer argument. The pointer type is
		// therefore fixed by ParamTypes and the decayed payload types, and a function taking
		// (int32, FString) must be passed with one FString payload.
		return Make<FBinder, std::decay_t<VarTypes>...>(FBinder{InFunc}, std::forward<VarTypes>(Vars)...);
	}

	template <typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateLambda(FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		using FBinder = UE::Delegates::Private::TLambdaBinder<std::decay_t<FunctorType>>;
		// The functor is decayed and stored by value, so a lambda passed as an lvalue is copied
		// and one passed as an rvalue is moved.
		return Make<FBinder, std::decay_t<VarTypes>...>(FBinder{std::forward<FunctorType>(InFunctor)}, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
		requires(!std::is_const_v<UserClass>)
	[[nodiscard]] static TDelegate CreateRaw(UserClass* InUserObject,
		typename TMemFunPtrType<false, UserClass, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		// This overload takes non-const methods and, through the requires clause, only non-const
		// objects. The next overload takes const methods on any object.
		return MakeRaw(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateRaw(UserClass* InUserObject,
		typename TMemFunPtrType<true, std::remove_const_t<UserClass>, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return MakeRaw(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
		requires(!std::is_const_v<UserClass>)
	[[nodiscard]] static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& InUserObjectRef,
		typename TMemFunPtrType<false, UserClass, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return MakeSP(InUserObjectRef, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& InUserObjectRef,
		typename TMemFunPtrType<true, std::remove_const_t<UserClass>, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return MakeSP(InUserObjectRef, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
		requires(!std::is_const_v<UserClass>)
	[[nodiscard]] static TDelegate CreateSP(const TSharedPtr<UserClass, Mode>& InUserObjectPtr,
		typename TMemFunPtrType<false, UserClass, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		// Converts the pointer to a reference, so InUserObjectPtr must not be null.
		return MakeSP(InUserObjectPtr.ToSharedRef(), InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(const TSharedPtr<UserClass, Mode>& InUserObjectPtr,
		typename TMemFunPtrType<true, std::remove_const_t<UserClass>, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return MakeSP(InUserObjectPtr.ToSharedRef(), InFunc, std::forward<VarTypes>(Vars)...);
	}

	/** From an object deriving from TSharedFromThis (usually `this`). */
	template <typename UserClass, typename... VarTypes>
		requires(!std::is_const_v<UserClass>)
	[[nodiscard]] static TDelegate CreateSP(UserClass* InUserObject,
		typename TMemFunPtrType<false, UserClass, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		// Recovers the owning shared reference from a raw `this`. The object therefore has to be
		// held by a shared pointer already when it binds itself.
		return MakeSP(UE::Delegates::Private::SharedRefFromThis(InUserObject), InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(UserClass* InUserObject,
		typename TMemFunPtrType<true, std::remove_const_t<UserClass>, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return MakeSP(UE::Delegates::Private::SharedRefFromThis(InUserObject), InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateThreadSafeSP(UserClass* InUserObject,
		typename TMemFunPtrType<std::is_const_v<UserClass>, std::remove_const_t<UserClass>, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		// The constness of UserClass picks the const or non-const method type. The pointer mode
		// comes from the object's own TSharedFromThis base.
		return MakeSP(UE::Delegates::Private::SharedRefFromThis(InUserObject), InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateThreadSafeSP(const TSharedRef<UserClass, Mode>& InUserObjectRef,
		typename TMemFunPtrType<std::is_const_v<UserClass>, std::remove_const_t<UserClass>, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return MakeSP(InUserObjectRef, InFunc, std::forward<VarTypes>(Vars)...);
	}

	/** A lambda that runs only while the shared object lives. */
	template <typename UserClass, ESPMode Mode, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSPLambda(const TSharedRef<UserClass, Mode>& InUserObjectRef, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		using FBinder = UE::Delegates::Private::TSPLambdaBinder<UserClass, Mode, std::decay_t<FunctorType>>;
		// Stores the address as well as the weak reference, so RemoveAll can match this lambda
		// binding by its object.
		return Make<FBinder, std::decay_t<VarTypes>...>(
			FBinder{InUserObjectRef, &InUserObjectRef.Get(), std::forward<FunctorType>(InFunctor)}, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSPLambda(UserClass* InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return CreateSPLambda(UE::Delegates::Private::SharedRefFromThis(InUserObject), std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
		requires(!std::is_const_v<UserClass>)
	[[nodiscard]] static TDelegate CreateUObject(UserClass* InUserObject,
		typename TMemFunPtrType<false, UserClass, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return MakeUObject(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateUObject(UserClass* InUserObject,
		typename TMemFunPtrType<true, std::remove_const_t<UserClass>, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return MakeUObject(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	/** A lambda that runs only while the UObject lives. */
	template <typename UserClass, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateWeakLambda(UserClass* InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		using FBinder = UE::Delegates::Private::TWeakLambdaBinder<UserClass, std::decay_t<FunctorType>>;
		// The address is stored raw next to the weak reference, for the same reason as in
		// TUObjectBinder.
		return Make<FBinder, std::decay_t<VarTypes>...>(
			FBinder{TDelegateUObjectWeakRef<UserClass>(InUserObject), InUserObject, std::forward<FunctorType>(InFunctor)},
			std::forward<VarTypes>(Vars)...);
	}

	// Binding (replaces any previous binding)

	template <typename... VarTypes>
	void BindStatic(typename TIdentity<RetValType (*)(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateStatic(InFunc, std::forward<VarTypes>(Vars)...);
	}

	// Every Bind function builds a new delegate and assigns it, so rebinding also gives a new
	// handle.
	template <typename FunctorType, typename... VarTypes>
	void BindLambda(FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		*this = CreateLambda(std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...);
	}

	// UserClass and VarTypes are given explicitly, because CreateRaw's method parameter is not
	// deducible. This lets the const and non-const overloads be chosen from InFunc.
	template <typename UserClass, typename MethodType, typename... VarTypes>
	void BindRaw(UserClass* InUserObject, MethodType InFunc, VarTypes&&... Vars)
	{
		*this = CreateRaw<UserClass, VarTypes...>(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename ObjectType, typename MethodType, typename... VarTypes>
	void BindSP(const ObjectType& InUserObject, MethodType InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename ObjectType, typename MethodType, typename... VarTypes>
	void BindThreadSafeSP(const ObjectType& InUserObject, MethodType InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename ObjectType, typename FunctorType, typename... VarTypes>
	void BindSPLambda(const ObjectType& InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		*this = CreateSPLambda(InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename MethodType, typename... VarTypes>
	void BindUObject(UserClass* InUserObject, MethodType InFunc, VarTypes&&... Vars)
	{
		*this = CreateUObject<UserClass, VarTypes...>(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename FunctorType, typename... VarTypes>
	void BindWeakLambda(UserClass* InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		*this = CreateWeakLambda(InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...);
	}

	// Calling

	/** Calls the binding; calling an unbound delegate (or one whose object is gone) is a checked error. */
	RetValType Execute(ParamTypes... Params) const
	{
		const std::shared_ptr<IInstance> Local = Instance; // survives an Unbind from inside the call
		// A null instance means unbound. OnExecuteUnbound does not return, so Local is never
		// dereferenced while null.
		if (!Local)
		{
			UE::Delegates::Private::OnExecuteUnbound();
		}
		return Local->Execute(std::forward<ParamTypes>(Params)...);
	}

	/** Calls the binding if there is one whose object still lives; returns whether it did. */
	bool ExecuteIfBound(ParamTypes... Params) const
		requires std::is_void_v<RetValType>
	{
		const std::shared_ptr<IInstance> Local = Instance;
		return Local && Local->ExecuteIfSafe(std::forward<ParamTypes>(Params)...);
	}

	// State

	/** Bound, and (for weak bindings) the object still lives. */
	bool IsBound() const { return Instance && Instance->IsSafeToExecute(); }
	// A null argument never matches. The comparison is by address, so weak bindings whose object
	// has died still match their old address.
	bool IsBoundToObject(const void* InUserObject) const
	{
		return InUserObject && Instance && Instance->GetObjectPtr() == InUserObject;
	}
	/** A weak binding whose object is gone: it can be dropped. */
	bool IsCompactable() const { return !IsBound(); }
	// Releases only this delegate's reference. An Execute already running holds its own copy of
	// the instance, so the binding lives until that call returns.
	void Unbind() { Instance.reset(); }
	// Unbound delegates return the invalid handle (ID 0).
	FDelegateHandle GetHandle() const { return Instance ? Instance->GetHandle() : FDelegateHandle(); }

private:
	template <typename BinderType, typename... PayloadTypes, typename... VarTypes>
	static TDelegate Make(BinderType&& Binder, VarTypes&&... Vars)
	{
		using FInstance = UE::Delegates::Private::TDelegateInstance<RetValType(ParamTypes...), std::decay_t<BinderType>, PayloadTypes...>;
		// Each Make draws a new handle, so two delegates created separately never share one, even
		// with the same target.
		TDelegate Result;
		Result.Instance = std::make_shared<FInstance>(
			FDelegateHandle(FDelegateHandle::GenerateNewHandle), std::forward<BinderType>(Binder), std::forward<VarTypes>(Vars)...);
		return Result;
	}

	template <typename UserClass, typename MethodPtrType, typename... VarTypes>
	static TDelegate MakeRaw(UserClass* InUserObject, MethodPtrType InFunc, VarTypes&&... Vars)
	{
		// The null check is done at bind time, because a raw binding is always treated as live and
		// would otherwise call through null later.
		checkf(InUserObject != nullptr, TEXT("Binding a delegate to a null object"));
		using FBinder = UE::Delegates::Private::TRawBinder<UserClass, MethodPtrType>;
		return Make<FBinder, std::decay_t<VarTypes>...>(FBinder{InUserObject, InFunc}, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename MethodPtrType, typename... VarTypes>
	static TDelegate MakeSP(const TSharedRef<UserClass, Mode>& InUserObjectRef, MethodPtrType InFunc, VarTypes&&... Vars)
	{
		using FBinder = UE::Delegates::Private::TSPBinder<UserClass, Mode, MethodPtrType>;
		return Make<FBinder, std::decay_t<VarTypes>...>(
			FBinder{InUserObjectRef, &InUserObjectRef.Get(), InFunc}, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename MethodPtrType, typename... VarTypes>
	static TDelegate MakeUObject(UserClass* InUserObject, MethodPtrType InFunc, VarTypes&&... Vars)
	{
		// The null check is done at bind time, before the weak reference is built from the
		// pointer.
		checkf(InUserObject != nullptr, TEXT("Binding a delegate to a null object"));
		using FBinder = UE::Delegates::Private::TUObjectBinder<UserClass, MethodPtrType>;
		return Make<FBinder, std::decay_t<VarTypes>...>(
			FBinder{TDelegateUObjectWeakRef<UserClass>(InUserObject), InUserObject, InFunc}, std::forward<VarTypes>(Vars)...);
	}

	// Null when unbound. Shared ownership lets Execute and Broadcast pin the binding across a call
	// that unbinds or replaces it.
	std::shared_ptr<IInstance> Instance;
};

// Keeps bindings in insertion order and calls them from the end. LockCount counts nested
// Broadcasts so that, while any runs, removal only unbinds entries in place and compaction waits
// until the outermost one finishes.
template <typename... ParamTypes, typename UserPolicy>
class TMulticastDelegate<void(ParamTypes...), UserPolicy>
{
public:
	typedef TDelegate<void(ParamTypes...), UserPolicy> FDelegate;

	TMulticastDelegate() = default;
	// Copies only entries that still have an instance, so bindings removed during a running
	// Broadcast are not carried over.
	TMulticastDelegate(const TMulticastDelegate& Other) : InvocationList(Other.CopyList()) {}
	TMulticastDelegate& operator=(const TMulticastDelegate& Other)
	{
		if (this != &Other)
		{
			// The copy is taken under Other's lock before this delegate's lock is taken, so the
			// two locks are never held at once.
			TArray<FDelegate> Copy = Other.CopyList();
			FScopedLock Lock(Mutex);
			InvocationList = MoveTemp(Copy);
		}
		return *this;
	}

	/** Adds a binding; returns its handle (an invalid handle when InNewDelegate is not bound). */
	FDelegateHandle Add(FDelegate InNewDelegate)
	{
		// Rejects unbound delegates and weak ones whose object is already dead, returning the
		// invalid handle.
		if (!InNewDelegate.IsBound())
		{
			return FDelegateHandle();
		}
		// The handle is read before the move below empties InNewDelegate.
		const FDelegateHandle Handle = InNewDelegate.GetHandle();
		FScopedLock Lock(Mutex);
		// Compaction would shift indices a running Broadcast still uses, so it happens here only
		// when no Broadcast is active.
		if (LockCount == 0)
		{
			CompactInvocationList();
		}
		// Appended at the end, above the start index a running Broadcast fixed when its loop
		// began. The new binding is therefore first called by the next Broadcast.
		InvocationList.Add(MoveTemp(InNewDelegate));
		return Handle;
	}

	template <typename... VarTypes>
	FDelegateHandle AddStatic(typename TIdentity<void (*)(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateStatic(InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename FunctorType, typename... VarTypes>
	FDelegateHandle AddLambda(FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateLambda(std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename MethodType, typename... VarTypes>
	FDelegateHandle AddRaw(UserClass* InUserObject, MethodType InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::template CreateRaw<UserClass, VarTypes...>(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename ObjectType, typename MethodType, typename... VarTypes>
	FDelegateHandle AddSP(const ObjectType& InUserObject, MethodType InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename ObjectType, typename MethodType, typename... VarTypes>
	FDelegateHandle AddThreadSafeSP(const ObjectType& InUserObject, MethodType InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename ObjectType, typename FunctorType, typename... VarTypes>
	FDelegateHandle AddSPLambda(const ObjectType& InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSPLambda(InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename MethodType, typename... VarTypes>
	FDelegateHandle AddUObject(UserClass* InUserObject, MethodType InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::template CreateUObject<UserClass, VarTypes...>(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename FunctorType, typename... VarTypes>
	FDelegateHandle AddWeakLambda(UserClass* InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateWeakLambda(InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	/** Removes the binding with this handle; returns whether there was one. Safe during Broadcast. */
	bool Remove(FDelegateHandle Handle)
	{
		// Entries removed during a Broadcast are unbound and report the invalid handle. Returning
		// early keeps an invalid handle from matching them.
		if (!Handle.IsValid())
		{
			return false;
		}
		FScopedLock Lock(Mutex);
		// Stops at the first match, since each handle comes from a single Make.
		for (int32 Index = 0; Index < InvocationList.Num(); ++Index)
		{
			if (InvocationList[Index].GetHandle() == Handle)
			{
				RemoveAtIndex(Index);
				return true;
			}
		}
		return false;
	}

	/** Removes every binding to InUserObject; returns how many went. Safe during Broadcast. */
	int32 RemoveAll(const void* InUserObject)
	{
		int32 Removed = 0;
		FScopedLock Lock(Mutex);
		// Walks backwards, so erasing one entry does not shift the entries not yet visited.
		for (int32 Index = InvocationList.Num() - 1; Index >= 0; --Index)
		{
			if (InvocationList[Index].IsBoundToObject(InUserObject))
			{
				RemoveAtIndex(Index);
				++Removed;
			}
		}
		return Removed;
	}

	/** Removes every binding. Safe during Broadcast. */
	void Clear()
	{
		FScopedLock Lock(Mutex);
		// While a Broadcast runs, entries are unbound rather than erased, so its indices stay
		// valid. The empties go at the end of that Broadcast.
		if (LockCount > 0)
		{
			for (FDelegate& Delegate : InvocationList)
			{
				Delegate.Unbind();
			}
		}
		else
		{
			InvocationList.Empty();
		}
	}

	/** Whether any binding would be called. */
	bool IsBound() const
	{
		// Checks each binding's liveness, so a list holding only dead weak bindings reports false.
		FScopedLock Lock(Mutex);
		for (const FDelegate& Delegate : InvocationList)
		{
			if (Delegate.IsBound())
			{
				return true;
			}
		}
		return false;
	}

	bool IsBoundToObject(const void* InUserObject) const
	{
		FScopedLock Lock(Mutex);
		for (const FDelegate& Delegate : InvocationList)
		{
			if (Delegate.IsBoundToObject(InUserObject))
			{
				return true;
			}
		}
		return false;
	}

	/** Calls every live binding, newest first. */
	void Broadcast(ParamTypes... Params) const
	{
		// The recursive mutex, when used, stays held for the whole loop. Bindings are called under
		// it and may re-enter this delegate on the same thread.
		FScopedLock Lock(Mutex);
		++LockCount;
		// The start index is read once, so bindings added during the loop sit above it and are
		// skipped. Going down from the end calls the newest first.
		for (int32 Index = InvocationList.Num() - 1; Index >= 0; --Index)
		{
			// Keep the instance alive across the call: the callback may remove or replace it.
			const std::shared_ptr<typename FDelegate::IInstance> Instance = InvocationList[Index].Instance;
			if (Instance)
			{
				// Params are passed as lvalues, so every binding sees the same values. A dead weak
				// binding or one unbound earlier in the loop is skipped.
				Instance->ExecuteIfSafe(Params...);
			}
		}
		// Only the outermost Broadcast compacts. With nested Broadcasts, LockCount goes 1, 2, 1, 0
		// and compaction runs once, at 0.
		if (--LockCount == 0)
		{
			CompactInvocationList();
		}
	}

private:
	using FMutexType = std::conditional_t<UserPolicy::bIsThreadSafe, std::recursive_mutex, UE::Delegates::Private::FNoLock>;
	using FScopedLock = std::lock_guard<FMutexType>;

	TArray<FDelegate> CopyList() const
	{
		FScopedLock Lock(Mutex);
		TArray<FDelegate> Copy;
		for (const FDelegate& Delegate : InvocationList)
		{
			if (Delegate.Instance)
			{
				Copy.Add(Delegate);
			}
		}
		return Copy;
	}

	// Unbinding during a Broadcast keeps indices stable. IsCompactable is true for the emptied
	// entry, so compaction drops it later.
	void RemoveAtIndex(int32 Index) const
	{
		if (LockCount > 0)
		{
			InvocationList[Index].Unbind(); // compacted when the outermost Broadcast ends
		}
		else
		{
			InvocationList.RemoveAt(Index);
		}
	}

	/** Drops removed bindings and weak bindings whose object is gone. */
	void CompactInvocationList() const
	{
		// IsCompactable covers both removed entries and weak bindings whose object has died.
		InvocationList.RemoveAll([](const FDelegate& Delegate) { return Delegate.IsCompactable(); });
	}

	// Mutable: Broadcast is const, yet compacts the list once no Broadcast is running.
	mutable TArray<FDelegate> InvocationList;
	// Depth of nested Broadcast calls on this delegate. Above zero, removal defers to unbinding
	// and Add skips compaction.
	mutable int32 LockCount = 0;
	// Either std::recursive_mutex or FNoLock, chosen by UserPolicy::bIsThreadSafe. It is mutable
	// so the const Broadcast and IsBound can lock it.
	mutable FMutexType Mutex;
};

// Declaration macros, as the engine's.
#define FUNC_DECLARE_DELEGATE(DelegateName, ReturnType, ...) typedef TDelegate<ReturnType(__VA_ARGS__)> DelegateName;
#define FUNC_DECLARE_MULTICAST_DELEGATE(MulticastDelegateName, ReturnType, ...) typedef TMulticastDelegate<ReturnType(__VA_ARGS__)> MulticastDelegateName;
#define FUNC_DECLARE_TS_MULTICAST_DELEGATE(MulticastDelegateName, ReturnType, ...) typedef TMulticastDelegate<ReturnType(__VA_ARGS__), FDefaultTSDelegateUserPolicy> MulticastDelegateName;
// Declares a distinct class per event, so two events with the same parameters are still different
// types.
#define FUNC_DECLARE_EVENT(OwningType, EventName, ReturnType, ...) \
	class EventName : public TMulticastDelegate<ReturnType(__VA_ARGS__)> \
	{ \
		friend class OwningType; \
	};

// Each DECLARE form below expands to one of the FUNC_DECLARE macros, passing void or the given
// return type and the parameter types in order.
#define DECLARE_DELEGATE(DelegateName) FUNC_DECLARE_DELEGATE(DelegateName, void)
#define DECLARE_DELEGATE_RetVal(ReturnValueType, DelegateName) FUNC_DECLARE_DELEGATE(DelegateName, ReturnValueType)
#define DECLARE_MULTICAST_DELEGATE(DelegateName) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void)
#define DECLARE_TS_MULTICAST_DELEGATE(DelegateName) FUNC_DECLARE_TS_MULTICAST_DELEGATE(DelegateName, void)
#define DECLARE_EVENT(OwningType, EventName) FUNC_DECLARE_EVENT(OwningType, EventName, void)
#define DECLARE_DELEGATE_OneParam(DelegateName, Param1Type) FUNC_DECLARE_DELEGATE(DelegateName, void, Param1Type)
#define DECLARE_DELEGATE_RetVal_OneParam(ReturnValueType, DelegateName, Param1Type) FUNC_DECLARE_DELEGATE(DelegateName, ReturnValueType, Param1Type)
#define DECLARE_MULTICAST_DELEGATE_OneParam(DelegateName, Param1Type) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void, Param1Type)
#define DECLARE_TS_MULTICAST_DELEGATE_OneParam(DelegateName, Param1Type) FUNC_DECLARE_TS_MULTICAST_DELEGATE(DelegateName, void, Param1Type)
#define DECLARE_EVENT_OneParam(OwningType, EventName, Param1Type) FUNC_DECLARE_EVENT(OwningType, EventName, void, Param1Type)
#define DECLARE_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type) FUNC_DECLARE_DELEGATE(DelegateName, void, Param1Type, Param2Type)
#define DECLARE_DELEGATE_RetVal_TwoParams(ReturnValueType, DelegateName, Param1Type, Param2Type) FUNC_DECLARE_DELEGATE(DelegateName, ReturnValueType, Param1Type, Param2Type)
#define DECLARE_MULTICAST_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type)
#define DECLARE_TS_MULTICAST_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type) FUNC_DECLARE_TS_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type)
#define DECLARE_EVENT_TwoParams(OwningType, EventName, Param1Type, Param2Type) FUNC_DECLARE_EVENT(OwningType, EventName, void, Param1Type, Param2Type)
#define DECLARE_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type) FUNC_DECLARE_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type)
#define DECLARE_DELEGATE_RetVal_ThreeParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type) FUNC_DECLARE_DELEGATE(DelegateName, ReturnValueType, Param1Type, Param2Type, Param3Type)
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type)
#define DECLARE_TS_MULTICAST_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type) FUNC_DECLARE_TS_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type)
#define DECLARE_EVENT_ThreeParams(OwningType, EventName, Param1Type, Param2Type, Param3Type) FUNC_DECLARE_EVENT(OwningType, EventName, void, Param1Type, Param2Type, Param3Type)
#define DECLARE_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) FUNC_DECLARE_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type)
#define DECLARE_DELEGATE_RetVal_FourParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) FUNC_DECLARE_DELEGATE(DelegateName, ReturnValueType, Param1Type, Param2Type, Param3Type, Param4Type)
#define DECLARE_MULTICAST_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type)
#define DECLARE_TS_MULTICAST_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) FUNC_DECLARE_TS_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type)
#define DECLARE_EVENT_FourParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type) FUNC_DECLARE_EVENT(OwningType, EventName, void, Param1Type, Param2Type, Param3Type, Param4Type)
#define DECLARE_DELEGATE_FiveParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) FUNC_DECLARE_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)
#define DECLARE_DELEGATE_RetVal_FiveParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) FUNC_DECLARE_DELEGATE(DelegateName, ReturnValueType, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)
#define DECLARE_MULTICAST_DELEGATE_FiveParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)
#define DECLARE_TS_MULTICAST_DELEGATE_FiveParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) FUNC_DECLARE_TS_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)
#define DECLARE_EVENT_FiveParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) FUNC_DECLARE_EVENT(OwningType, EventName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)
#define DECLARE_DELEGATE_SixParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) FUNC_DECLARE_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)
#define DECLARE_DELEGATE_RetVal_SixParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) FUNC_DECLARE_DELEGATE(DelegateName, ReturnValueType, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)
#define DECLARE_MULTICAST_DELEGATE_SixParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)
#define DECLARE_TS_MULTICAST_DELEGATE_SixParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) FUNC_DECLARE_TS_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)
#define DECLARE_EVENT_SixParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) FUNC_DECLARE_EVENT(OwningType, EventName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)
#define DECLARE_DELEGATE_SevenParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) FUNC_DECLARE_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)
#define DECLARE_DELEGATE_RetVal_SevenParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) FUNC_DECLARE_DELEGATE(DelegateName, ReturnValueType, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)
#define DECLARE_MULTICAST_DELEGATE_SevenParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)
#define DECLARE_TS_MULTICAST_DELEGATE_SevenParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) FUNC_DECLARE_TS_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)
#define DECLARE_EVENT_SevenParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) FUNC_DECLARE_EVENT(OwningType, EventName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)
#define DECLARE_DELEGATE_EightParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) FUNC_DECLARE_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)
#define DECLARE_DELEGATE_RetVal_EightParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) FUNC_DECLARE_DELEGATE(DelegateName, ReturnValueType, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)
#define DECLARE_MULTICAST_DELEGATE_EightParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)
#define DECLARE_TS_MULTICAST_DELEGATE_EightParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) FUNC_DECLARE_TS_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)
#define DECLARE_EVENT_EightParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) FUNC_DECLARE_EVENT(OwningType, EventName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)
#define DECLARE_DELEGATE_NineParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type) FUNC_DECLARE_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)
#define DECLARE_DELEGATE_RetVal_NineParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type) FUNC_DECLARE_DELEGATE(DelegateName, ReturnValueType, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)
#define DECLARE_MULTICAST_DELEGATE_NineParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)
#define DECLARE_TS_MULTICAST_DELEGATE_NineParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type) FUNC_DECLARE_TS_MULTICAST_DELEGATE(DelegateName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)
#define DECLARE_EVENT_NineParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type) FUNC_DECLARE_EVENT(OwningType, EventName, void, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)

// Engine-wide simple delegate types.
DECLARE_DELEGATE(FSimpleDelegate)
DECLARE_MULTICAST_DELEGATE(FSimpleMulticastDelegate)
DECLARE_MULTICAST_DELEGATE(FSimpleMulticastDelegate)
