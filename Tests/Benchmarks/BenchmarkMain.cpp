// Copyright Vantrel. All Rights Reserved.

#include "Async/TaskGraphInterfaces.h"
#include "Containers/StringConv.h"
#include "CoreGlobals.h"
#include "HAL/CriticalSection.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceHelper.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/ScopeLock.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace
{
	// The sources log a line or two each time a benchmark builds one; kept in a file, they do not
	// break up the table of figures.
	class FBenchmarkLogFile : public FOutputDevice
	{
	public:
		explicit FBenchmarkLogFile(const char* Path)
			: File(Path, std::ios::out | std::ios::trunc)
		{
		}

		bool IsOpen() const { return File.is_open(); }

		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
		{
			const FString Line = FOutputDeviceHelper::FormatLogLine(Verbosity, Category, V);
			FScopeLock Lock(&Mutex);
			File << TCHAR_TO_UTF8(*Line) << '\n';
		}

		virtual void Flush() override
		{
			FScopeLock Lock(&Mutex);
			File.flush();
		}

		virtual bool CanBeUsedOnAnyThread() const override { return true; }
		virtual bool CanBeUsedOnMultipleThreads() const override { return true; }

	private:
		FCriticalSection Mutex;
		std::ofstream File;
	};
}

// The thread that runs the benchmarks is the game thread: sources post their reads to it, and the
// benchmarks pump it. VANTREL_BENCH_LOG names a file for the engine's log lines (else standard error).
int main(int ArgC, char** ArgV)
{
	FTaskGraphInterface::Get().AttachToThread(ENamedThreads::GameThread);

	std::unique_ptr<FBenchmarkLogFile> LogFile;
	if (const char* LogPath = std::getenv("VANTREL_BENCH_LOG"))
	{
		LogFile = std::make_unique<FBenchmarkLogFile>(LogPath);
		if (LogFile->IsOpen())
		{
			GLog->AddOutputDevice(LogFile.get());
			GLog->SetStandardErrorEnabled(false);
		}
	}

	benchmark::Initialize(&ArgC, ArgV);
	if (benchmark::ReportUnrecognizedArguments(ArgC, ArgV))
	{
		return 1;
	}
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();

	if (LogFile && LogFile->IsOpen())
	{
		GLog->SetStandardErrorEnabled(true);
		GLog->RemoveOutputDevice(LogFile.get());
	}
	return 0;
}
