// Process-level helpers: sleeping and synchronisation events.
#pragma once

#include "CoreTypes.h"

class FEvent;

struct FPlatformProcess
{
	/** Sleeps the calling thread for at least Seconds. */
	static CORE_API void Sleep(float Seconds);
	static CORE_API void SleepNoStats(float Seconds);
	static CORE_API void SleepInfinite();

	static constexpr bool SupportsMultithreading() { return true; }

	/** A new event; the caller deletes it (or returns it with ReturnSynchEventToPool). */
	static CORE_API FEvent* CreateSynchEvent(bool bIsManualReset = false);
	static CORE_API FEvent* GetSynchEventFromPool(bool bIsManualReset = false);
	static CORE_API void ReturnSynchEventToPool(FEvent* Event);
};
