// GLog, its standard-error device, the line format, and the write path behind UE_LOG.
#include "CoreGlobals.h"
#include "Logging/LogMacros.h"
#include "Misc/OutputDeviceHelper.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/CoreRuntimeStrings.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace
{
	using namespace UE::CoreRuntime::Private;

	/** Writes each line, with its line break, to standard error in one call so lines from threads do not mix. */
	class FOutputDeviceStandardError final : public FOutputDevice
	{
	public:
		// Formats the line with FormatLogLine, converts it to UTF-8 and adds the newline before
		// the single fwrite.
		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
		{
			std::string Line = ToUtf8(*FOutputDeviceHelper::FormatLogLine(Verbosity, Category, V));
			Line.push_back('\n');
			std::fwrite(Line.data(), 1, Line.size(), stderr);
		}

		virtual void Flush() override { std::fflush(stderr); }
	};

	// Devices are not owned; while bStandardErrorEnabled is set, StandardError gets each line
	// before any added device.
	struct FRedirectorState
	{
		// Recursive: a device may log, or remove itself, while it is being written to.
		std::recursive_mutex Mutex;
		std::vector<FOutputDevice*> Devices;
		FOutputDeviceStandardError StandardError;
		// Atomic so it can be switched without the mutex; a switch does not wait for a line
		// already being written.
		std::atomic<bool> bStandardErrorEnabled{true};
	};

	FRedirectorState& GetRedirectorState()
	{
		// Never destroyed: threads may still log while the process exits.
		static FRedirectorState* State = new FRedirectorState();
		return *State;
	}
}

// Set during static initialization through Get, so GLog and Get return the same object.
FOutputDeviceRedirector* GLog = FOutputDeviceRedirector::Get();

DEFINE_LOG_CATEGORY(LogTemp);

FOutputDeviceRedirector* FOutputDeviceRedirector::Get()
{
	static FOutputDeviceRedirector* Redirector = new FOutputDeviceRedirector();
	return Redirector;
}

// Null is ignored, and a device already present is not added again, so each device gets each line
// once.
void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* OutputDevice)
{
	if (!OutputDevice)
	{
		return;
	}
	FRedirectorState& State = GetRedirectorState();
	std::lock_guard<std::recursive_mutex> Lock(State.Mutex);
	if (std::find(State.Devices.begin(), State.Devices.end(), OutputDevice) == State.Devices.end())
	{
		State.Devices.push_back(OutputDevice);
	}
}

// Removing a device that is not present does nothing.
void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* OutputDevice)
{
	FRedirectorState& State = GetRedirectorState();
	std::lock_guard<std::recursive_mutex> Lock(State.Mutex);
	State.Devices.erase(std::remove(State.Devices.begin(), State.Devices.end(), OutputDevice), State.Devices.end());
}

bool FOutputDeviceRedirector::IsRedirectingTo(FOutputDevice* OutputDevice)
{
	FRedirectorState& State = GetRedirectorState();
	std::lock_guard<std::recursive_mutex> Lock(State.Mutex);
	return std::find(State.Devices.begin(), State.Devices.end(), OutputDevice) != State.Devices.end();
}

// The whole write holds the recursive lock, so lines from different threads reach every device in
// one order, and a device that logs from here re-enters on the same thread without deadlock.
void FOutputDeviceRedirector::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	FRedirectorState& State = GetRedirectorState();
	std::lock_guard<std::recursive_mutex> Lock(State.Mutex);
	if (State.bStandardErrorEnabled.load())
	{
		State.StandardError.Serialize(V, Verbosity, Category);
	}
	// A copy, so a device that adds or removes devices while being written to does not upset the loop.
	const std::vector<FOutputDevice*> Devices = State.Devices;
	for (FOutputDevice* Device : Devices)
	{
		Device->Serialize(V, Verbosity, Category);
	}
}

void FOutputDeviceRedirector::Flush()
{
	FRedirectorState& State = GetRedirectorState();
	std::lock_guard<std::recursive_mutex> Lock(State.Mutex);
	State.StandardError.Flush();
	const std::vector<FOutputDevice*> Devices = State.Devices;
	for (FOutputDevice* Device : Devices)
	{
		Device->Flush();
	}
}

// Swaps the list out first, so the devices are detached before their TearDown runs; standard error
// stays enabled and keeps getting later lines.
void FOutputDeviceRedirector::TearDown()
{
	FRedirectorState& State = GetRedirectorState();
	std::lock_guard<std::recursive_mutex> Lock(State.Mutex);
	State.StandardError.Flush();
	std::vector<FOutputDevice*> Devices;
	Devices.swap(State.Devices);
	for (FOutputDevice* Device : Devices)
	{
		Device->Flush();
		Device->TearDown();
	}
}

void FOutputDeviceRedirector::SetStandardErrorEnabled(bool bEnabled)
{
	GetRedirectorState().bStandardErrorEnabled.store(bEnabled);
}

bool FOutputDeviceRedirector::IsStandardErrorEnabled() const
{
	return GetRedirectorState().bStandardErrorEnabled.load();
}

const TCHAR* FOutputDeviceHelper::VerbosityToString(ELogVerbosity::Type Verbosity)
{
	// Bits above the mask are ignored; values outside the known levels give "UnknownVerbosity".
	switch (Verbosity & ELogVerbosity::VerbosityMask)
	{
	case ELogVerbosity::NoLogging: return TEXT("NoLogging");
	case ELogVerbosity::Fatal: return TEXT("Fatal");
	case ELogVerbosity::Error: return TEXT("Error");
	case ELogVerbosity::Warning: return TEXT("Warning");
	case ELogVerbosity::Display: return TEXT("Display");
	case ELogVerbosity::Log: return TEXT("Log");
	case ELogVerbosity::Verbose: return TEXT("Verbose");
	case ELogVerbosity::VeryVerbose: return TEXT("VeryVerbose");
	default: return TEXT("UnknownVerbosity");
	}
}

// Builds "Category: Verbosity: Message", leaving out the category when it is None and the
// verbosity when it is Log: a Warning in LogTemp gives "LogTemp: Warning: text", and a Log line
// gives "LogTemp: text".
FString FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Type Verbosity, const FName& Category, const TCHAR* Message)
{
	std::u16string Line;
	if (!Category.IsNone())
	{
		Line += *Category.ToString();
		Line += u": ";
	}
	if ((Verbosity & ELogVerbosity::VerbosityMask) != ELogVerbosity::Log)
	{
		Line += VerbosityToString(Verbosity);
		Line += u": ";
	}
	// A null message leaves just the prefix.
	if (Message)
	{
		Line += Message;
	}
	return FString(Line.c_str());
}

namespace UE::Logging::Private
{
	// Does no verbosity filtering of its own; the line goes straight to the redirector.
	void WriteLogLine(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const TCHAR* Message)
	{
		FOutputDeviceRedirector::Get()->Serialize(Message, Verbosity, Category.GetCategoryName());
	}

	// Writes the line, flushes every device so the fatal line is not left in a buffer, then
	// aborts; it never returns.
	void WriteFatalLogLine(const FLogCategoryBase& Category, const TCHAR* Message)
	{
		FOutputDeviceRedirector* Log = FOutputDeviceRedirector::Get();
		Log->Serialize(Message, ELogVerbosity::Fatal, Category.GetCategoryName());
		Log->Flush();
		std::abort();
	}
}
