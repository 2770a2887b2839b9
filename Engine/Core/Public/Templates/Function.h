// TFunction (copyable), TUniqueFunction (move-only) and TFunctionRef (non-owning).
//
// Calling an unset TFunction or TUniqueFunction is a checked error, as in the engine.
#pragma once

#include "CoreTypes.h"
#include "Templates/UnrealTemplate.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <typename FuncType>
class TFunction;
template <typename FuncType>
class TUniqueFunction;
template <typename FuncType>
class TFunctionRef;

namespace UE::Core::Private
{
	// Recognizes the three wrappers in this file, so IsNullCallable asks them IsSet instead of
	// treating them as always-callable functors.
	template <typename T>
	inline constexpr bool TIsFunctionWrapper = false;
	template <typename F>
	inline constexpr bool TIsFunctionWrapper<TFunction<F>> = true;
	template <typename F>
	inline constexpr bool TIsFunctionWrapper<TUniqueFunction<F>> = true;
	template <typename F>
	inline constexpr bool TIsFunctionWrapper<TFunctionRef<F>> = true;

	/** Whether a callable may be null (function pointers, member pointers, other wrappers). */
	template <typename FunctorType>
	bool IsNullCallable(const FunctorType& Functor)
	{
		// Function and member pointers compare with nullptr, and a wrapper counts as null when it
		// is unset. Any other functor, such as a lambda, counts as never null.
		if constexpr (std::is_pointer_v<FunctorType> || std::is_member_pointer_v<FunctorType>)
		{
			return Functor == nullptr;
		}
		else if constexpr (TIsFunctionWrapper<FunctorType>)
		{
			return !Functor.IsSet();
		}
		else
		{
			return false;
		}
	}
}

template <typename RetType, typename... ParamTypes>
class TFunction<RetType(ParamTypes...)>
{
public:
	TFunction() = default;
	TFunction(std::nullptr_t) {}

	// The first condition keeps copies of a TFunction on the defaulted copy and move constructors.
	// The second asks whether an lvalue of the stored, decayed type can be called with ParamTypes
	// and yield something convertible to RetType, because the stored copy is always invoked as an
	// lvalue.
	template <typename FunctorType,
		std::enable_if_t<!std::is_same_v<std::decay_t<FunctorType>, TFunction>
			&& std::is_invocable_r_v<RetType, std::decay_t<FunctorType>&, ParamTypes...>, int> = 0>
	TFunction(FunctorType&& InFunc)
	{
		// A null function pointer or an unset wrapper leaves this TFunction unset, so IsSet
		// reports false rather than the wrapper holding something that fails only when called.
		if (!UE::Core::Private::IsNullCallable(InFunc))
		{
			Function = std::forward<FunctorType>(InFunc);
		}
	}

	TFunction(const TFunction&) = default;
	TFunction(TFunction&&) noexcept = default;
	TFunction& operator=(const TFunction&) = default;
	TFunction& operator=(TFunction&&) noexcept = default;
	TFunction& operator=(std::nullptr_t)
	{
		Function = nullptr;
		return *this;
	}

	// Parameters arrive by value and are forwarded. For a by-value entry T the argument is moved
	// on into the target. For an entry T& the same reference is passed through.
	RetType operator()(ParamTypes... Params) const
	{
		checkf(Function != nullptr, TEXT("Attempting to call an unbound TFunction!"));
		return Function(std::forward<ParamTypes>(Params)...);
	}

	FORCEINLINE bool IsSet() const { return Function != nullptr; }
	FORCEINLINE explicit operator bool() const { return Function != nullptr; }
	void Reset() { Function = nullptr; }
	// Runs the same check as the call operator, for callers that want to fail before reaching the
	// call.
	void CheckCallable() const { checkf(Function != nullptr, TEXT("Attempting to call an unbound TFunction!")); }

	friend bool operator==(const TFunction& Func, std::nullptr_t) { return !Func.IsSet(); }
	friend bool operator!=(const TFunction& Func, std::nullptr_t) { return Func.IsSet(); }

private:
	// std::function owns a copy of the callable, so copying a TFunction copies the functor, and
	// the functor must be copyable.
	std::function<RetType(ParamTypes...)> Function;
};

template <typename RetType, typename... ParamTypes>
class TUniqueFunction<RetType(ParamTypes...)>
{
	/** Type-erased, heap-held callable; move-only, so it can own move-only captures. */
	struct ICallable
	{
		virtual ~ICallable() = default;
		// Reached only through the unique_ptr. Moving the wrapper therefore moves the pointer, and
		// the callable keeps its heap address.
		virtual RetType Call(ParamTypes... Params) = 0;
	};

	// Holds the decayed functor type: an lvalue argument is copied in and an rvalue is moved in.
	template <typename FunctorType>
	struct TCallable final : ICallable
	{
		FunctorType Functor;

		template <typename ArgType>
		explicit TCallable(ArgType&& InFunctor) : Functor(std::forward<ArgType>(InFunctor)) {}

		RetType Call(ParamTypes... Params) override
		{
			// Any result is discarded on the void path. is_invocable_r accepts a callable
			// returning int for a void RetType, and returning that int from a void Call would not
			// compile.
			if constexpr (std::is_void_v<RetType>)
			{
				std::invoke(Functor, std::forward<ParamTypes>(Params)...);
			}
			else
			{
				return std::invoke(Functor, std::forward<ParamTypes>(Params)...);
			}
		}
	};

public:
	TUniqueFunction() = default;
	TUniqueFunction(std::nullptr_t) {}

	template <typename FunctorType,
		std::enable_if_t<!std::is_same_v<std::decay_t<FunctorType>, TUniqueFunction>
			&& std::is_invocable_r_v<RetType, std::decay_t<FunctorType>&, ParamTypes...>, int> = 0>
	TUniqueFunction(FunctorType&& InFunc)
	{
		if (!UE::Core::Private::IsNullCallable(InFunc))
		{
			Callable = std::make_unique<TCallable<std::decay_t<FunctorType>>>(std::forward<FunctorType>(InFunc));
		}
	}

	// A move hands over the unique_ptr, which leaves the source unset. Copying is deleted because
	// the owned callable may be move-only.
	TUniqueFunction(TUniqueFunction&&) noexcept = default;
	TUniqueFunction& operator=(TUniqueFunction&&) noexcept = default;
	TUniqueFunction(const TUniqueFunction&) = delete;
	TUniqueFunction& operator=(const TUniqueFunction&) = delete;
	TUniqueFunction& operator=(std::nullptr_t)
	{
		Callable.reset();
		return *this;
	}

	/** Const, as in the engine: the wrapper is const, the callable it owns may change. */
	RetType operator()(ParamTypes... Params) const
	{
		checkf(Callable != nullptr, TEXT("Attempting to call an unbound TUniqueFunction!"));
		// Only the pointer is const here, not the callable, so a mutable lambda can change its
		// captures even through a const TUniqueFunction.
		return Callable->Call(std::forward<ParamTypes>(Params)...);
	}

	FORCEINLINE bool IsSet() const { return Callable != nullptr; }
	FORCEINLINE explicit operator bool() const { return Callable != nullptr; }
	void Reset() { Callable.reset(); }
	void CheckCallable() const { checkf(Callable != nullptr, TEXT("Attempting to call an unbound TUniqueFunction!")); }

	friend bool operator==(const TUniqueFunction& Func, std::nullptr_t) { return !Func.IsSet(); }
	friend bool operator!=(const TUniqueFunction& Func, std::nullptr_t) { return Func.IsSet(); }

private:
	std::unique_ptr<ICallable> Callable;
};

/** A non-owning reference to a callable; the callable must outlive the call. Never null. */
template <typename RetType, typename... ParamTypes>
class TFunctionRef<RetType(ParamTypes...)>
{
public:
	// There is no decay in the check, so a const lvalue functor needs a const call operator.
	// Object keeps the callable's address with const removed. Invoker is the Invoke instance for
	// the referenced type with its const kept, so the call restores the exact type. A temporary
	// lambda lives only until the end of its full expression.
	template <typename FunctorType,
		std::enable_if_t<!std::is_same_v<std::decay_t<FunctorType>, TFunctionRef>
			&& std::is_invocable_r_v<RetType, FunctorType&, ParamTypes...>, int> = 0>
	TFunctionRef(FunctorType&& InFunc)
		: Object(const_cast<void*>(static_cast<const void*>(std::addressof(InFunc))))
		, Invoker(&Invoke<std::remove_reference_t<FunctorType>>)
	{
		// The check runs after both members are set. A null callable stops here instead of at its
		// first call.
		checkf(!UE::Core::Private::IsNullCallable(InFunc), TEXT("A TFunctionRef cannot refer to a null callable"));
	}

	// A copy points at the same callable. Assignment is deleted, so a TFunctionRef can never be
	// rebound to another callable.
	TFunctionRef(const TFunctionRef&) = default;
	TFunctionRef& operator=(const TFunctionRef&) = delete;

	RetType operator()(ParamTypes... Params) const { return Invoker(Object, std::forward<ParamTypes>(Params)...); }

	/** Always set; kept for generic code. */
	bool IsSet() const { return true; }

private:
	// Casts Object back to the type recorded when the reference was built, then calls it. The void
	// branch discards any result, for the same reason as in TCallable.
	template <typename FunctorType>
	static RetType Invoke(void* InObject, ParamTypes... Params)
	{
		FunctorType& Functor = *static_cast<FunctorType*>(InObject);
		if constexpr (std::is_void_v<RetType>)
		{
			std::invoke(Functor, std::forward<ParamTypes>(Params)...);
		}
		else
		{
			return std::invoke(Functor, std::forward<ParamTypes>(Params)...);
		}
	}

	// Address of the referenced callable. It is never owned and never null once constructed.
	void* Object;
	// Set once by the constructor, and paired with Object for the whole life of the reference.
	RetType (*Invoker)(void*, ParamTypes...);
};
