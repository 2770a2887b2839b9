// Globals of Core the engine's code reaches without naming a header of its own.
#pragma once

#include "CoreTypes.h"
#include "Logging/LogMacros.h"

class FOutputDeviceRedirector;

/** The process's log; UE_LOG writes through it. Set before any other code of Core runs. */
extern CORE_API FOutputDeviceRedirector* GLog;

/** The engine's catch-all category. */
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);

/**
 * Whether the calling thread is the game thread: the thread that last pumped the game-thread queue
 * (FTaskGraphInterface::ProcessThreadUntilIdle or AttachToThread), or, before any did, the thread
 * that loaded Core (the main thread when Core is linked into the program).
 */
CORE_API bool IsInGameThread();
