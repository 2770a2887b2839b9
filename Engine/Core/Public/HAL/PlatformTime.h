// Monotonic time for measuring intervals. Cycles64 counts nanoseconds and Cycles microseconds (it
// wraps after about 71 minutes, so use it for short intervals only, as in the engine).
#pragma once

#include "CoreTypes.h"

#include <time.h>

struct FPlatformTime
{
	/** Seconds on a monotonic clock with an arbitrary origin. */
	static FORCEINLINE double Seconds()
	{
		return double(Cycles64()) * GetSecondsPerCycle64();
	}

	static FORCEINLINE uint32 Cycles()
	{
		return uint32(Cycles64() / 1000);
	}

	static FORCEINLINE uint64 Cycles64()
	{
		timespec Now;
		clock_gettime(CLOCK_MONOTONIC, &Now);
		return uint64(Now.tv_sec) * 1000000000ull + uint64(Now.tv_nsec);
	}

	static FORCEINLINE double GetSecondsPerCycle() { return 1e-6; }
	static FORCEINLINE double GetSecondsPerCycle64() { return 1e-9; }

	static FORCEINLINE float ToSeconds(uint32 Cycles) { return float(double(Cycles) * GetSecondsPerCycle()); }
	static FORCEINLINE float ToMilliseconds(uint32 Cycles) { return float(double(Cycles) * GetSecondsPerCycle() * 1000.0); }
	static FORCEINLINE double ToSeconds64(uint64 Cycles) { return double(Cycles) * GetSecondsPerCycle64(); }
	static FORCEINLINE double ToMilliseconds64(uint64 Cycles) { return double(Cycles) * GetSecondsPerCycle64() * 1000.0; }
};
