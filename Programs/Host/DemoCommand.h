// "vantrel-livelink demo": five simulated cameras on loopback and the watch on them, so the plug-in can be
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
	 * Starts simulated cameras, all moving as SimCameraMotion says: ARRI CAP (with a password and an event rate
	 * that rises and falls) and RED RCP1 on ephemeral ports of 127.0.0.1, RED RCP2 on port 9998 of 127.0.0.2
	 * (or of the next free address up to 127.0.0.9, said in a LogVantrelDemo warning; none free: the demo goes on
	 * without it, after a warning), Blackmagic on an ephemeral port of 127.0.0.1, and a MIRAX 2 sender of encoder
	 * datagrams to a port of 127.0.0.1 that was free at the start. Watches one source for each exactly as "watch"
	 * does, with their connection strings, and stops the cameras. Returns the exit code.
	 */
	int32 Run(FHostEngine& Engine, const FDemoOptions& Options);
}
