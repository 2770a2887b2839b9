// Cast<T>, CastChecked<T> and ExactCast<T> between UObject classes, checked against reflection.
#pragma once

#include "UObject/Object.h"

#include <type_traits>

template <typename To, typename From>
using TCastResult = std::conditional_t<std::is_const_v<From>, const To*, To*>;

/** Src as a To if it is one (or derives from one), else nullptr. */
template <typename To, typename From>
TCastResult<To, From> Cast(From* Src)
{
	if (Src && Src->IsA(To::StaticClass()))
	{
		return static_cast<TCastResult<To, From>>(Src);
	}
	return nullptr;
}

template <typename To, typename From>
TCastResult<To, From> Cast(const TObjectPtr<From>& Src)
{
	return Cast<To>(Src.Get());
}

/** Src as a To if its class is exactly To. */
template <typename To, typename From>
TCastResult<To, From> ExactCast(From* Src)
{
	if (Src && Src->GetClass() == To::StaticClass())
	{
		return static_cast<TCastResult<To, From>>(Src);
	}
	return nullptr;
}

/** Src as a To; a null or mismatching Src fails a check. */
template <typename To, typename From>
TCastResult<To, From> CastChecked(From* Src)
{
	TCastResult<To, From> Result = Cast<To>(Src);
	check(Result);
	return Result;
}

template <typename To, typename From>
TCastResult<To, From> CastChecked(const TObjectPtr<From>& Src)
{
	return CastChecked<To>(Src.Get());
}
