// Interlocked operations on plain integers and pointers, for code written against the engine's
// FPlatformAtomics. They are sequentially consistent, as the engine's are on every platform.
#pragma once

#include "CoreTypes.h"

#include <type_traits>

struct FPlatformAtomics
{
	/** Increments Value and returns the new value. */
	template <typename T>
	static FORCEINLINE T InterlockedIncrement(volatile T* Value)
	{
		static_assert(std::is_integral_v<T>);
		return __atomic_add_fetch(Value, T(1), __ATOMIC_SEQ_CST);
	}

	/** Decrements Value and returns the new value. */
	template <typename T>
	static FORCEINLINE T InterlockedDecrement(volatile T* Value)
	{
		static_assert(std::is_integral_v<T>);
		return __atomic_sub_fetch(Value, T(1), __ATOMIC_SEQ_CST);
	}

	/** Adds Amount to Value and returns the value it had before. */
	template <typename T>
	static FORCEINLINE T InterlockedAdd(volatile T* Value, T Amount)
	{
		static_assert(std::is_integral_v<T>);
		return __atomic_fetch_add(Value, Amount, __ATOMIC_SEQ_CST);
	}

	/** Stores Exchange in Value and returns the value it had before. */
	template <typename T>
	static FORCEINLINE T InterlockedExchange(volatile T* Value, T Exchange)
	{
		static_assert(std::is_integral_v<T>);
		return __atomic_exchange_n(Value, Exchange, __ATOMIC_SEQ_CST);
	}

	/** Stores Exchange in Dest if Dest equals Comparand; returns the value Dest had before either way. */
	template <typename T>
	static FORCEINLINE T InterlockedCompareExchange(volatile T* Dest, T Exchange, T Comparand)
	{
		static_assert(std::is_integral_v<T>);
		__atomic_compare_exchange_n(Dest, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
		return Comparand;
	}

	static FORCEINLINE void* InterlockedExchangePtr(void* volatile* Dest, void* Exchange)
	{
		return __atomic_exchange_n(Dest, Exchange, __ATOMIC_SEQ_CST);
	}

	static FORCEINLINE void* InterlockedCompareExchangePointer(void* volatile* Dest, void* Exchange, void* Comparand)
	{
		__atomic_compare_exchange_n(Dest, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
		return Comparand;
	}

	template <typename T>
	static FORCEINLINE T AtomicRead(volatile const T* Src)
	{
		static_assert(std::is_integral_v<T>);
		return __atomic_load_n(Src, __ATOMIC_SEQ_CST);
	}

	template <typename T>
	static FORCEINLINE void AtomicStore(volatile T* Dest, T Value)
	{
		static_assert(std::is_integral_v<T>);
		__atomic_store_n(Dest, Value, __ATOMIC_SEQ_CST);
	}
};
