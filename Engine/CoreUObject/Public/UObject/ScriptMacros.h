// The macros that native thunks are written with (DECLARE_FUNCTION, DEFINE_FUNCTION, P_THIS ...).
// Generated thunks read their parameters from the frame's parameter block directly, so the
// stepping macros of the engine's script VM are not needed here.
#pragma once

#include "UObject/Stack.h"

#define DECLARE_FUNCTION(func) static void func(UObject* Context, FFrame& Stack, RESULT_DECL)
#define DEFINE_FUNCTION(func) void func(UObject* Context, FFrame& Stack, RESULT_DECL)

#define P_THIS_OBJECT (Context)
#define P_THIS_CAST(ClassType) (static_cast<ClassType*>(P_THIS_OBJECT))
#define P_THIS P_THIS_CAST(ThisClass)

/** Marks the end of parameter reading; nothing to step over when parameters come from a block. */
#define P_FINISH (void)Stack
#define P_NATIVE_BEGIN {
#define P_NATIVE_END }
