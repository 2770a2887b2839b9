// The few engine type traits the stand-in and its users need, over <type_traits>.
#pragma once

#include "CoreTypes.h"

#include <type_traits>

template <typename T>
struct TIsPODType
{
	enum { Value = std::is_trivial_v<T> && std::is_standard_layout_v<T> };
};

template <typename T>
struct TIsEnum
{
	enum { Value = std::is_enum_v<T> };
};

template <typename T>
struct TIsArithmetic
{
	enum { Value = std::is_arithmetic_v<T> };
};

template <typename T>
struct TIsPointer
{
	enum { Value = std::is_pointer_v<T> };
};

template <typename A, typename B>
struct TIsSame
{
	enum { Value = std::is_same_v<A, B> };
};

template <typename T>
struct TIsTriviallyDestructible
{
	enum { Value = std::is_trivially_destructible_v<T> };
};

template <typename T>
struct TRemoveReference
{
	typedef std::remove_reference_t<T> Type;
};

template <typename T>
struct TDecay
{
	typedef std::decay_t<T> Type;
};

template <typename T>
struct TIdentity
{
	typedef T Type;
};

template <typename T>
using TIdentity_T = typename TIdentity<T>::Type;

/** Dependent false, for static_assert in templates that must not be instantiated. */
template <typename... T>
inline constexpr bool TAlwaysFalse = false;

/** Pass-by-value for small arithmetic types, by const reference otherwise. */
template <typename T>
struct TCallTraits
{
	typedef std::conditional_t<std::is_arithmetic_v<T> || std::is_pointer_v<T>, const T, const T&> ParamType;
	typedef ParamType ConstPointerType;
};
