// FEvent: a signal one thread waits on and another triggers. An auto-reset event releases one waiter
// and resets itself; a manual-reset event stays triggered until Reset.
#pragma once

#include "CoreTypes.h"
#include "Misc/Timespan.h"

#include <limits>

class FEvent
{
public:
	static constexpr uint32 WaitForever = std::numeric_limits<uint32>::max();

	virtual ~FEvent() = default;

	/** Prepares the event. Called once, by whoever creates it. */
	virtual bool Create(bool bIsManualReset = false) = 0;
	virtual bool IsManualReset() = 0;
	virtual void Trigger() = 0;
	virtual void Reset() = 0;

	/** Waits until triggered or until WaitTime (milliseconds) passed; true when triggered. */
	virtual bool Wait(uint32 WaitTime = WaitForever, const bool bIgnoreThreadIdleStats = false) = 0;

	bool Wait(const FTimespan& WaitTime, const bool bIgnoreThreadIdleStats = false)
	{
		const double Milliseconds = WaitTime.GetTotalMilliseconds();
		const uint32 Clamped = Milliseconds <= 0.0 ? 0u
			: Milliseconds >= double(WaitForever - 1) ? WaitForever - 1 : uint32(Milliseconds);
		return Wait(Clamped, bIgnoreThreadIdleStats);
	}
};
