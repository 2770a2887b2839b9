// FOutputDevice: something log lines are written to.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

class FOutputDevice
{
public:
	FOutputDevice() = default;
	FOutputDevice(const FOutputDevice&) = default;
	FOutputDevice& operator=(const FOutputDevice&) = default;
	virtual ~FOutputDevice() = default;

	/** Writes one line (V carries no line break). Called from the thread that logged. */
	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) = 0;

	virtual void Flush() {}

	/** Called when the device is shut down for good; it is not written to afterwards. */
	virtual void TearDown() {}

	virtual bool CanBeUsedOnAnyThread() const { return false; }
	virtual bool CanBeUsedOnMultipleThreads() const { return false; }

	void Log(const TCHAR* S) { Serialize(S, ELogVerbosity::Log, FName()); }
	void Log(ELogVerbosity::Type Verbosity, const TCHAR* S) { Serialize(S, Verbosity, FName()); }
	void Log(const FName& Category, ELogVerbosity::Type Verbosity, const TCHAR* Str) { Serialize(Str, Verbosity, Category); }
	void Log(const FString& S) { Serialize(*S, ELogVerbosity::Log, FName()); }
	void Log(const FName& Category, ELogVerbosity::Type Verbosity, const FString& S) { Serialize(*S, Verbosity, Category); }
};
