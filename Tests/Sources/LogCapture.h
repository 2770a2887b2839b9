// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "HAL/CriticalSection.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/ScopeLock.h"

// Collects the log lines written while it exists, from any thread.
class FTestLog : public FOutputDevice
{
public:
	FTestLog() { GLog->AddOutputDevice(this); }
	virtual ~FTestLog() override { GLog->RemoveOutputDevice(this); }

	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
	{
		FScopeLock Lock(&Mutex);
		Captured.Add(FString(V));
	}

	// Lines that contain Fragment.
	int32 CountContaining(const TCHAR* Fragment) const
	{
		FScopeLock Lock(&Mutex);
		int32 Count = 0;
		for (const FString& Line : Captured)
		{
			Count += Line.Contains(Fragment) ? 1 : 0;
		}
		return Count;
	}

private:
	mutable FCriticalSection Mutex;
	TArray<FString> Captured;
};
