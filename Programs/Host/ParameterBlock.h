// A reflected function's parameter block, as a Blueprint call makes one for ProcessEvent.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

#include <algorithm>
#include <cstddef>
#include <new>

/** A function's parameter block, made and destroyed as a Blueprint call makes it: every parameter at its default. */
class FParameterBlock
{
public:
	explicit FParameterBlock(const UFunction& InFunction)
		: Function(InFunction)
		, Alignment(static_cast<size_t>(std::max<int32>(InFunction.GetMinAlignment(), alignof(std::max_align_t))))
		, Memory(::operator new(std::max<size_t>(InFunction.ParmsSize, 1), std::align_val_t(Alignment)))
	{
		Function.InitializeStruct(Memory);
	}

	~FParameterBlock()
	{
		Function.DestroyStruct(Memory);
		::operator delete(Memory, std::align_val_t(Alignment));
	}

	FParameterBlock(const FParameterBlock&) = delete;
	FParameterBlock& operator=(const FParameterBlock&) = delete;

	void* Get() const { return Memory; }

private:
	const UFunction& Function;
	size_t Alignment;
	void* Memory;
};
