// TAttribute<T>: a value that is either fixed or read through a getter each time it is asked for, as Slate
// widgets take their arguments (a text, a size).
#pragma once

#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Templates/UnrealTemplate.h"

#include <type_traits>

template <typename ObjectType>
class TAttribute
{
public:
	typedef TDelegate<ObjectType()> FGetter;

	/** Unset: Get() gives a default-constructed value. */
	TAttribute() = default;

	/** Set to a value (anything ObjectType can be made from, such as a float for a size). */
	template <typename OtherType, std::enable_if_t<std::is_constructible_v<ObjectType, const OtherType&> && !std::is_same_v<std::decay_t<OtherType>, TAttribute>, int> = 0>
	TAttribute(const OtherType& InInitialValue)
		: Value(InInitialValue)
		, bIsSet(true)
	{
	}

	TAttribute(ObjectType&& InInitialValue)
		: Value(MoveTemp(InInitialValue))
		, bIsSet(true)
	{
	}

	/** Read through the getter each time. */
	static TAttribute Create(const FGetter& InGetter)
	{
		TAttribute Attribute;
		Attribute.Getter = InGetter;
		Attribute.bIsSet = true;
		return Attribute;
	}

	template <typename FunctorType>
	static TAttribute CreateLambda(FunctorType&& InFunctor)
	{
		return Create(FGetter::CreateLambda(std::forward<FunctorType>(InFunctor)));
	}

	/** The value: the getter's result when one is bound. */
	const ObjectType& Get() const
	{
		if (Getter.IsBound())
		{
			Value = Getter.Execute();
		}
		return Value;
	}

	const ObjectType& Get(const ObjectType& DefaultValue) const { return bIsSet ? Get() : DefaultValue; }

	void Set(const ObjectType& InNewValue)
	{
		Getter.Unbind();
		Value = InNewValue;
		bIsSet = true;
	}

	bool IsSet() const { return bIsSet; }
	bool IsBound() const { return Getter.IsBound(); }

private:
	/** Mutable: Get() is const, yet keeps the getter's latest result to hand out by reference. */
	mutable ObjectType Value = ObjectType();
	FGetter Getter;
	bool bIsSet = false;
};
