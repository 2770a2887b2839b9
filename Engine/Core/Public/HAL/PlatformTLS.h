// Thread identity. The id is the kernel's thread id (what `top -H` and debuggers show).
#pragma once

#include "CoreTypes.h"

struct FPlatformTLS
{
	/** Id of the calling thread; stays the same for the thread's life. */
	static CORE_API uint32 GetCurrentThreadId();
};
