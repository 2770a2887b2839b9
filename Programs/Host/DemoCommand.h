// "vantrel-livelink demo": two simulated cameras on 127.0.0.1 and the watch on them, so the plug-in can be
// seen at work without a camera.
#pragma once

#include "CoreMinimal.h"

class FHostEngine;

struct FDemoOptions
{
	/** Long enough to see the values move through a few ramps. */
	static constexpr double DefaultSeconds = 10.0;

	bool bJson = false;
	double Seconds = DefaultSeconds;
};

namespace HostDemoCommand
{
	/** Reads "[--json] [--seconds N]"; false with a one-line OutError. */
	bool ParseArguments(const TArray<FString>& Args, FDemoOptions& OutOptions, FString& OutError);

	/**
	 * Starts a simulated ARRI CAP camera (with a password and an event rate that rises and falls) and a simulated
	 * RED RCP1 camera on ephemeral loopback ports, watches one source for each exactly as "watch" does, with
	 * their connection strings, and stops the cameras. Returns the exit code.
	 */
	int32 Run(FHostEngine& Engine, const FDemoOptions& Options);
}
