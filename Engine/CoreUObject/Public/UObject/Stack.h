// FFrame: the call frame a native thunk receives. Reflected calls arrive through
// UObject::ProcessEvent with the parameters laid out as the function's properties describe
// (the generated `<Class>_event<Function>_Parms` struct); the frame points at that memory.
#pragma once

#include "CoreTypes.h"

class UObject;
class UFunction;

#define RESULT_PARAM Z_Param__Result
#define RESULT_DECL void* const RESULT_PARAM

/** A native thunk: unpacks the frame, calls the C++ function, stores the result at RESULT_PARAM. */
typedef void (*FNativeFuncPtr)(UObject* Context, FFrame& TheStack, RESULT_DECL);

struct FFrame
{
	/** The function being called. */
	UFunction* Node = nullptr;
	/** The object it is called on (the class default object for static functions). */
	UObject* Object = nullptr;
	/** The parameter block: ParmsSize bytes laid out as the function's properties say. */
	uint8* Locals = nullptr;

	FFrame(UObject* InObject, UFunction* InNode, void* InLocals)
		: Node(InNode), Object(InObject), Locals(static_cast<uint8*>(InLocals))
	{
	}
};
