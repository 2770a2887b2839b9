// TOptional: a value that may be absent, as the engine's.
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"

#include <optional>
#include <type_traits>
#include <utility>

/** Tag for an unset TOptional, as the engine's NullOpt. */
struct FNullOpt
{
	// The constructor is explicit and needs an int, so an FNullOpt cannot be made from {} or by
	// implicit conversion; code names the unset state only through NullOpt.
	explicit constexpr FNullOpt(int) {}
};
inline constexpr FNullOpt NullOpt{0};

template <typename OptionalType>
class TOptional
{
public:
	typedef OptionalType ElementType;

	TOptional() = default;
	// Building from NullOpt leaves Value empty, exactly as the default constructor does.
	TOptional(FNullOpt) {}
	TOptional(const OptionalType& InValue) : Value(InValue) {}
	TOptional(OptionalType&& InValue) : Value(MoveTemp(InValue)) {}

	// Builds the value in place from Args, so a type that cannot be copied or moved can still be
	// held.
	template <typename... ArgTypes>
	explicit TOptional(EInPlace, ArgTypes&&... Args) : Value(std::in_place, std::forward<ArgTypes>(Args)...)
	{
	}

	TOptional(const TOptional&) = default;
	TOptional(TOptional&&) = default;
	TOptional& operator=(const TOptional&) = default;
	TOptional& operator=(TOptional&&) = default;

	// If a value is already set, it is assigned to in place; otherwise a new value is
	// copy-constructed.
	TOptional& operator=(const OptionalType& InValue)
	{
		Value = InValue;
		return *this;
	}

	TOptional& operator=(OptionalType&& InValue)
	{
		Value = MoveTemp(InValue);
		return *this;
	}

	TOptional& operator=(FNullOpt)
	{
		Value.reset();
		return *this;
	}

	// Any held value is destroyed first, then a new one is built from Args. The result is a
	// reference to the new value.
	template <typename... ArgTypes>
	OptionalType& Emplace(ArgTypes&&... Args)
	{
		return Value.emplace(std::forward<ArgTypes>(Args)...);
	}

	void Reset() { Value.reset(); }

	FORCEINLINE bool IsSet() const { return Value.has_value(); }
	FORCEINLINE explicit operator bool() const { return Value.has_value(); }

	OptionalType& GetValue()
	{
		// operator-> and operator* both go through GetValue, so they hit the same check on an
		// unset optional.
		checkf(IsSet(), TEXT("It is an error to call GetValue() on an unset TOptional. Please either check IsSet() or use Get(DefaultValue) instead."));
		return *Value;
	}

	const OptionalType& GetValue() const
	{
		checkf(IsSet(), TEXT("It is an error to call GetValue() on an unset TOptional. Please either check IsSet() or use Get(DefaultValue) instead."));
		return *Value;
	}

	OptionalType* operator->() { return &GetValue(); }
	const OptionalType* operator->() const { return &GetValue(); }
	OptionalType& operator*() { return GetValue(); }
	const OptionalType& operator*() const { return GetValue(); }

	/** The value, or DefaultValue when unset. */
	const OptionalType& Get(const OptionalType& DefaultValue) const { return IsSet() ? *Value : DefaultValue; }

	// Returns nullptr when unset instead of asserting, so it suits callers that test before use.
	OptionalType* GetPtrOrNull() { return IsSet() ? &*Value : nullptr; }
	const OptionalType* GetPtrOrNull() const { return IsSet() ? &*Value : nullptr; }

	// Follows std::optional comparison: two unset optionals are equal, a set and an unset one
	// differ, and two set ones compare their values. OptionalType must have operator==.
	friend bool operator==(const TOptional& A, const TOptional& B) { return A.Value == B.Value; }
	friend bool operator!=(const TOptional& A, const TOptional& B) { return !(A.Value == B.Value); }

	friend uint32 GetTypeHash(const TOptional& Optional)
	{
		// An unset optional hashes to 0, the same as a set value whose own hash is 0.
		return Optional.IsSet() ? GetTypeHash(*Optional.Value) : 0;
	}

private:
	std::optional<OptionalType> Value;
};

// decay_t drops references and const, so passing a const int& gives a TOptional<int> that holds a
// copy.
template <typename T>
TOptional<std::decay_t<T>> MakeOptional(T&& Value)
{
	return TOptional<std::decay_t<T>>(std::forward<T>(Value));
}
