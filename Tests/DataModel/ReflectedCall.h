// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <cstddef>
#include <new>

// The parameter block of one call through reflection, made and destroyed as a Blueprint call makes it.
class FReflectedCall
{
public:
	explicit FReflectedCall(UFunction* InFunction)
		: Function(InFunction)
		, Alignment(static_cast<size_t>(std::max<int32>(InFunction->GetMinAlignment(), alignof(std::max_align_t))))
		, Memory(::operator new(std::max<size_t>(InFunction->ParmsSize, 1), std::align_val_t(Alignment)))
	{
		Function->InitializeStruct(Memory);
	}

	~FReflectedCall()
	{
		Function->DestroyStruct(Memory);
		::operator delete(Memory, std::align_val_t(Alignment));
	}

	template <typename T>
	T& Param(const TCHAR* Name)
	{
		FProperty* Property = Function->FindPropertyByName(FName(Name));
		check(Property != nullptr && Property->ElementSize == sizeof(T));
		return *Property->ContainerPtrToValuePtr<T>(Memory);
	}

	// Static functions run on the class default object, as the engine calls them.
	void Invoke(UObject* Context) { Context->ProcessEvent(Function, Memory); }

private:
	UFunction* Function;
	size_t Alignment;
	void* Memory;
};
