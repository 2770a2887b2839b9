// FRunnable: the work a FRunnableThread runs. The thread calls Init, then Run if Init returned
// true, then Exit; Stop is called from another thread to ask Run to return early.
#pragma once

#include "CoreTypes.h"

class FSingleThreadRunnable;

class FRunnable
{
public:
	/** Runs on the new thread before Run; returning false skips Run and Exit. */
	virtual bool Init() { return true; }

	/** The thread's work. The return value is the thread's exit code. */
	virtual uint32 Run() = 0;

	/** Asks Run to finish early. Called from another thread (FRunnableThread::Kill calls it). */
	virtual void Stop() {}

	/** Runs on the thread after Run has returned. */
	virtual void Exit() {}

	/** For platforms without threads; the stand-in always has them. */
	virtual FSingleThreadRunnable* GetSingleThreadInterface() { return nullptr; }

	virtual ~FRunnable() {}
};
