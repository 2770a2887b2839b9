// Small shared definitions the engine keeps in CoreMiscDefines.h.
#pragma once

#include "HAL/Platform.h"

// The "not found" index returned by every Find-style function.
enum { INDEX_NONE = -1 };

// Tags selecting constructors that skip or force initialisation.
enum EForceInit { ForceInit, ForceInitToZero };
enum ENoInit { NoInit };
enum EInPlace { InPlace };

// Whether a container may free memory when it shrinks (TArray::RemoveAt, SetNum, Pop ...).
enum class EAllowShrinking : uint8 { No, Yes, Default = Yes };

#define UE_NONCOPYABLE(TypeName) \
	TypeName(TypeName&&) = delete; \
	TypeName(const TypeName&) = delete; \
	TypeName& operator=(const TypeName&) = delete; \
	TypeName& operator=(TypeName&&) = delete;


/** Whether a string search or comparison respects letter case. */
namespace ESearchCase
{
	enum Type
	{
		CaseSensitive,
		IgnoreCase,
	};
}

/** The end a string search starts from. */
namespace ESearchDir
{
	enum Type
	{
		FromStart,
		FromEnd,
	};
}
