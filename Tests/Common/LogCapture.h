// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "HAL/CriticalSection.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/ScopeLock.h"

#include <string>

// Collects the log lines written while it exists, from any thread.
class FTestLog : public FOutputDevice
{
public:
	// One captured call to Serialize: the category, the verbosity and a copy of the text.
	struct FLine
	{
		FName Category;
		ELogVerbosity::Type Verbosity;
		FString Message;
	};

	// Registration with GLog lasts exactly as long as the object, so lines logged before
	// construction or after destruction are not captured.
	FTestLog() { GLog->AddOutputDevice(this); }
	virtual ~FTestLog() override { GLog->RemoveOutputDevice(this); }

	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
	{
		FScopeLock Lock(&Mutex);
		Captured.Add(FLine{ Category, Verbosity, FString(V) });
	}

	// Returns a copy taken under the lock, so callers can walk it while other threads keep
	// logging.
	TArray<FLine> Lines() const
	{
		FScopeLock Lock(&Mutex);
		return Captured;
	}

	// Matches only a whole message, never part of one; CountContaining matches parts.
	bool Contains(const FString& Message) const
	{
		FScopeLock Lock(&Mutex);
		return Captured.ContainsByPredicate([&Message](const FLine& Line) { return Line.Message == Message; });
	}

	// Lines that contain Fragment.
	int32 CountContaining(const TCHAR* Fragment) const
	{
		FScopeLock Lock(&Mutex);
		int32 Count = 0;
		for (const FLine& Line : Captured)
		{
			Count += Line.Message.Contains(Fragment) ? 1 : 0;
		}
		return Count;
	}

	static std::string Narrow(const TCHAR* Text) { return std::string(TCHAR_TO_UTF8(Text)); }

private:
	mutable FCriticalSection Mutex;
	TArray<FLine> Captured;
};
