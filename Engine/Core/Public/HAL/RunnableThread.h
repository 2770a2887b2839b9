// FRunnableThread: a real OS thread running an FRunnable.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "HAL/PlatformAffinity.h"

class FRunnable;

class FRunnableThread
{
public:
	/**
	 * Starts a thread that runs InRunnable and returns once the runnable's Init has returned on it.
	 * InStackSize 0 takes the system's default stack; any other size is rounded up to a whole number
	 * of pages and to the system minimum. The name is what debuggers and `top -H` show (the OS keeps
	 * only its first 15 bytes). The priority is applied where the OS allows it and silently kept
	 * otherwise; the affinity mask and creation flags are accepted and ignored.
	 * Returns nullptr if the thread could not be created. The caller owns the result.
	 */
	static CORE_API FRunnableThread* Create(
		FRunnable* InRunnable,
		const TCHAR* ThreadName,
		uint32 InStackSize = 0,
		EThreadPriority InThreadPri = TPri_Normal,
		uint64 InThreadAffinityMask = 0,
		EThreadCreateFlags InCreateFlags = EThreadCreateFlags::None);

	/** The FRunnableThread running the calling thread, or nullptr on a thread not made by Create. */
	static CORE_API FRunnableThread* GetRunnableThread();

	/** Kills the thread as Kill(true) does if it was not waited for yet. */
	virtual ~FRunnableThread() {}

	virtual void SetThreadPriority(EThreadPriority NewPriority) = 0;

	/** Calls the runnable's Stop, then, if bShouldWait, waits for the thread to end. */
	virtual bool Kill(bool bShouldWait = true) = 0;

	/** Waits until the thread has ended. Returns at once if it was waited for before. */
	virtual void WaitForCompletion() = 0;

	uint32 GetThreadID() const { return ThreadID; }
	const FString& GetThreadName() const { return ThreadName; }
	EThreadPriority GetThreadPriority() const { return ThreadPriority; }

protected:
	FRunnableThread() = default;
	FRunnableThread(const FRunnableThread&) = delete;
	FRunnableThread& operator=(const FRunnableThread&) = delete;

	FString ThreadName;
	FRunnable* Runnable = nullptr;
	uint32 ThreadID = 0;
	EThreadPriority ThreadPriority = TPri_Normal;
};
