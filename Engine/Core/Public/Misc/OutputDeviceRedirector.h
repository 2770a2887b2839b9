// FOutputDeviceRedirector: the process's log (GLog), which hands every line to each added device.
#pragma once

#include "CoreTypes.h"
#include "Misc/OutputDevice.h"

class FOutputDeviceRedirector final : public FOutputDevice
{
public:
	/** The process-wide redirector; GLog points at it. */
	static CORE_API FOutputDeviceRedirector* Get();

	/** Adds a device; adding one twice or nullptr does nothing. Safe from any thread. */
	CORE_API void AddOutputDevice(FOutputDevice* OutputDevice);

	/**
	 * Removes a device. Once this returns, the device is not called again (a line being written to it
	 * on another thread is finished first), so the caller may destroy it.
	 */
	CORE_API void RemoveOutputDevice(FOutputDevice* OutputDevice);

	CORE_API bool IsRedirectingTo(FOutputDevice* OutputDevice);

	/**
	 * Writes the line to every device, in the order they were added, on the calling thread. Lines are
	 * written one at a time: devices never see two lines at once.
	 */
	CORE_API virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	CORE_API virtual void Flush() override;
	/** Tears down and removes every device. */
	CORE_API virtual void TearDown() override;

	virtual bool CanBeUsedOnAnyThread() const override { return true; }
	virtual bool CanBeUsedOnMultipleThreads() const override { return true; }

	/**
	 * Stand-in addition: switches the built-in device that writes each line to standard error
	 * (FOutputDeviceHelper::FormatLogLine form). On by default; a host or test that captures lines
	 * with its own device may turn it off.
	 */
	CORE_API void SetStandardErrorEnabled(bool bEnabled);
	CORE_API bool IsStandardErrorEnabled() const;

private:
	FOutputDeviceRedirector() = default;
};
