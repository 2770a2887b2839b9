// TTuple and TPair. A two-element tuple names its members Key and Value, as in the engine, which is
// what TMap iteration hands out.
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// Elements live in a std::tuple. Two-element tuples use the specialization below instead.
template <typename... Types>
struct TTuple
{
	TTuple() = default;

	// The argument count must match exactly and be nonzero, so TTuple<> has only the default
	// constructor.
	template <typename... ArgTypes,
		std::enable_if_t<sizeof...(ArgTypes) == sizeof...(Types) && (sizeof...(Types) > 0), int> = 0>
	explicit TTuple(ArgTypes&&... Args) : Storage(std::forward<ArgTypes>(Args)...)
	{
	}

	template <std::size_t Index>
	decltype(auto) Get() & { return std::get<Index>(Storage); }
	template <std::size_t Index>
	decltype(auto) Get() const& { return std::get<Index>(Storage); }
	// Called on an rvalue tuple, Get moves the element out.
	template <std::size_t Index>
	decltype(auto) Get() && { return std::get<Index>(std::move(Storage)); }

	/** Calls Func with the tuple's elements after Args. */
	template <typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyAfter(FuncType&& Func, ArgTypes&&... Args) const
	{
		// Args come first and the elements after, each passed as a const lvalue. For a tuple (1,
		// 2), ApplyAfter(F, 0) calls F(0, 1, 2).
		return std::apply([&](const auto&... Elements) -> decltype(auto) {
			return std::invoke(std::forward<FuncType>(Func), std::forward<ArgTypes>(Args)..., Elements...);
		}, Storage);
	}

	// Comparisons are element by element through std::tuple, so operator< is lexicographic.
	friend bool operator==(const TTuple& A, const TTuple& B) { return A.Storage == B.Storage; }
	friend bool operator!=(const TTuple& A, const TTuple& B) { return !(A.Storage == B.Storage); }
	friend bool operator<(const TTuple& A, const TTuple& B) { return A.Storage < B.Storage; }

	friend uint32 GetTypeHash(const TTuple& Tuple)
	{
		// Folds from left to right starting at 0. For elements with hashes H0 and H1 the result is
		// HashCombine(HashCombine(0, H0), H1), which also makes element order matter. An empty
		// tuple hashes to 0.
		uint32 Hash = 0;
		std::apply([&Hash](const auto&... Elements) { ((Hash = HashCombine(Hash, GetTypeHash(Elements))), ...); },
			Tuple.Storage);
		return Hash;
	}

private:
	std::tuple<Types...> Storage;
};

template <typename KeyType, typename ValueType>
struct TTuple<KeyType, ValueType>
{
	KeyType Key;
	ValueType Value;

	// Value-initializes both members, so arithmetic keys and values start at 0.
	TTuple() : Key(), Value() {}

	template <typename KeyArgType, typename ValueArgType>
	TTuple(KeyArgType&& InKey, ValueArgType&& InValue)
		: Key(std::forward<KeyArgType>(InKey)), Value(std::forward<ValueArgType>(InValue))
	{
	}

	// The same pair type is excluded, so copies still use the implicit copy constructor. Other
	// pairs convert member by member.
	template <typename OtherKeyType, typename OtherValueType,
		std::enable_if_t<!std::is_same_v<TTuple<OtherKeyType, OtherValueType>, TTuple>, int> = 0>
	TTuple(const TTuple<OtherKeyType, OtherValueType>& Other) : Key(Other.Key), Value(Other.Value)
	{
	}

	template <std::size_t Index>
	decltype(auto) Get() &
	{
		static_assert(Index < 2, "TPair index out of range");
		// The parentheses make decltype(auto) return a reference to the member, not a copy.
		if constexpr (Index == 0) { return (Key); } else { return (Value); }
	}
	template <std::size_t Index>
	decltype(auto) Get() const&
	{
		static_assert(Index < 2, "TPair index out of range");
		if constexpr (Index == 0) { return (Key); } else { return (Value); }
	}
	template <std::size_t Index>
	decltype(auto) Get() &&
	{
		static_assert(Index < 2, "TPair index out of range");
		// Casting to KeyType&& or ValueType&& moves the member out of an rvalue pair.
		if constexpr (Index == 0) { return static_cast<KeyType&&>(Key); } else { return static_cast<ValueType&&>(Value); }
	}

	friend bool operator==(const TTuple& A, const TTuple& B) { return A.Key == B.Key && A.Value == B.Value; }
	friend bool operator!=(const TTuple& A, const TTuple& B) { return !(A == B); }
	friend bool operator<(const TTuple& A, const TTuple& B)
	{
		// Compares Key first and looks at Value only when neither key is less. (1, 9) < (2, 0) is
		// true, and (1, 0) < (1, 5) is true.
		return A.Key < B.Key || (!(B.Key < A.Key) && A.Value < B.Value);
	}

	friend uint32 GetTypeHash(const TTuple& Pair)
	{
		// Combines the two member hashes directly, not by folding from 0 as the general form does.
		return HashCombine(GetTypeHash(Pair.Key), GetTypeHash(Pair.Value));
	}
};

template <typename KeyType, typename ValueType>
using TPair = TTuple<KeyType, ValueType>;

template <typename... Types>
TTuple<std::decay_t<Types>...> MakeTuple(Types&&... Args)
{
	// Decays each argument. References become stored copies, and a string literal is stored as a
	// const char*.
	return TTuple<std::decay_t<Types>...>(std::forward<Types>(Args)...);
}

// Structured bindings: auto [Key, Value] = Pair;
template <std::size_t Index, typename... Types>
decltype(auto) get(TTuple<Types...>& Tuple) { return Tuple.template Get<Index>(); }
// Found by argument-dependent lookup, which structured bindings on a TTuple rely on.
template <std::size_t Index, typename... Types>
decltype(auto) get(const TTuple<Types...>& Tuple) { return Tuple.template Get<Index>(); }
template <std::size_t Index, typename... Types>
decltype(auto) get(TTuple<Types...>&& Tuple) { return std::move(Tuple).template Get<Index>(); }

// Structured bindings read the element count from this specialization.
template <typename... Types>
struct std::tuple_size<TTuple<Types...>> : std::integral_constant<std::size_t, sizeof...(Types)>
{
};

// Borrows std::tuple's element types. For a TPair this gives KeyType and then ValueType.
template <std::size_t Index, typename... Types>
struct std::tuple_element<Index, TTuple<Types...>>
{
	using type = std::tuple_element_t<Index, std::tuple<Types...>>;
};
