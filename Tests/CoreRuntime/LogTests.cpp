/*
 * Checks the logging path from UE_LOG to the output devices on GLog. Each line is formatted and
 * then filtered by its category's run-time verbosity, which is capped by the compile-time
 * verbosity. FLogCapture records the lines that reach the devices, grouped by category. The
 * fixture turns off the stderr echo for each test. TearDown turns it back on and resets both
 * categories, so a verbosity set by one test cannot leak into later ones. The file also covers the
 * category registry's lookup and command parsing, the line format, lines logged from many threads,
 * removing a device while lines are being logged, and Fatal ending the process.
 */
#include "CoreMinimal.h"
#include "CoreGlobals.h"
#include "Logging/LogCategoryRegistry.h"
#include "Logging/LogMacros.h"
#include "Misc/OutputDeviceHelper.h"
#include "Misc/OutputDeviceRedirector.h"

#include "CoreRuntimeTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace CoreRuntimeTests;

// The default run-time verbosity is Log and the compile-time cap is All, so every level is
// compiled in and only the run-time setting decides what is shown.
DEFINE_LOG_CATEGORY_STATIC(LogCoreRuntimeTest, Log, All);
// Verbose and VeryVerbose are compiled out of this one.
DEFINE_LOG_CATEGORY_STATIC(LogCoreRuntimeCapped, Log, Log);

namespace
{
	class CoreRuntimeLog : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// The lines are checked through a capture device; thousands of them on stderr help nobody.
			GLog->SetStandardErrorEnabled(false);
		}

		void TearDown() override
		{
			GLog->SetStandardErrorEnabled(true);
			// Tests such as RegistryFindsCategoriesAndAppliesCommands raise this category to
			// Verbose. Without the reset, later tests would see Verbose lines they do not expect.
			LogCoreRuntimeTest.ResetToDefault();
			LogCoreRuntimeCapped.ResetToDefault();
		}

		/** Logs one line at each verbosity from Error to VeryVerbose, named after it. */
		static void LogEveryVerbosity()
		{
			UE_LOG(LogCoreRuntimeTest, Error, TEXT("Error"));
			UE_LOG(LogCoreRuntimeTest, Warning, TEXT("Warning"));
			UE_LOG(LogCoreRuntimeTest, Display, TEXT("Display"));
			UE_LOG(LogCoreRuntimeTest, Log, TEXT("Log"));
			UE_LOG(LogCoreRuntimeTest, Verbose, TEXT("Verbose"));
			UE_LOG(LogCoreRuntimeTest, VeryVerbose, TEXT("VeryVerbose"));
		}

		// Keeps only the message text of this category's captured lines, in capture order, so
		// comparisons are not affected by other categories logging at the same time.
		static std::vector<std::string> Messages(const FLogCapture& Capture)
		{
			std::vector<std::string> Result;
			for (const FCapturedLine& Line : Capture.GetLines("LogCoreRuntimeTest"))
			{
				Result.push_back(Line.Message);
			}
			return Result;
		}
	};

	// Bumps and returns the counter. Passing it as a format argument or a condition lets a test
	// see whether UE_LOG evaluated that expression at all.
	int32 CountedArgument(int32& Calls)
	{
		++Calls;
		return Calls;
	}
}

TEST_F(CoreRuntimeLog, LineReachesDeviceWithCategoryVerbosityAndFormattedMessage)
{
	FLogCapture Capture;
	UE_LOG(LogCoreRuntimeTest, Warning, TEXT("value %d of %s"), 42, TEXT("camera"));

	const std::vector<FCapturedLine> Lines = Capture.GetLines("LogCoreRuntimeTest");
	ASSERT_EQ(Lines.size(), 1u);
	EXPECT_EQ(Lines[0].Message, "value 42 of camera");
	EXPECT_EQ(Lines[0].Verbosity, ELogVerbosity::Warning);
}

TEST_F(CoreRuntimeLog, RunTimeVerbosityDecidesWhatIsShown)
{
	struct FCase
	{
		const char* Name;
		bool bSetVerbosity;
		ELogVerbosity::Type Verbosity;
		std::vector<std::string> Expected;
	};
	// Each case expects the lines at or above the given severity. For example, Warning keeps Error
	// and Warning, and NoLogging keeps nothing.
	const FCase Cases[] = {
		{"declared default (Log)", false, ELogVerbosity::Log, {"Error", "Warning", "Display", "Log"}},
		{"raised to Verbose", true, ELogVerbosity::Verbose, {"Error", "Warning", "Display", "Log", "Verbose"}},
		{"raised to VeryVerbose", true, ELogVerbosity::VeryVerbose, {"Error", "Warning", "Display", "Log", "Verbose", "VeryVerbose"}},
		{"lowered to Warning", true, ELogVerbosity::Warning, {"Error", "Warning"}},
		{"off", true, ELogVerbosity::NoLogging, {}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Resets before every case so each case starts from the declared Log level rather than
		// from the previous case's setting.
		LogCoreRuntimeTest.ResetToDefault();
		if (Case.bSetVerbosity)
		{
			LogCoreRuntimeTest.SetVerbosity(Case.Verbosity);
		}
		// A fresh capture per case holds only that case's six attempted lines.
		FLogCapture Capture;
		LogEveryVerbosity();
		EXPECT_EQ(Messages(Capture), Case.Expected);
	}
}

TEST_F(CoreRuntimeLog, SuppressedLineIsNotFormatted)
{
	FLogCapture Capture;
	int32 Calls = 0;
	// Verbose is finer than the default Log, so the line is dropped before its argument is
	// evaluated and Calls stays 0. At Log the argument runs once.
	UE_LOG(LogCoreRuntimeTest, Verbose, TEXT("%d"), CountedArgument(Calls));
	EXPECT_EQ(Calls, 0);
	UE_LOG(LogCoreRuntimeTest, Log, TEXT("%d"), CountedArgument(Calls));
	EXPECT_EQ(Calls, 1);
}

TEST_F(CoreRuntimeLog, CompileTimeVerbosityCapsTheCategory)
{
	static_assert(UE_LOG_IS_COMPILED_IN(LogCoreRuntimeCapped, Log));
	static_assert(!UE_LOG_IS_COMPILED_IN(LogCoreRuntimeCapped, Verbose));

	// The run-time level cannot exceed the compile-time cap: asking for VeryVerbose leaves the
	// category at Log.
	LogCoreRuntimeCapped.SetVerbosity(ELogVerbosity::VeryVerbose);
	EXPECT_EQ(LogCoreRuntimeCapped.GetVerbosity(), ELogVerbosity::Log);

	FLogCapture Capture;
	int32 Calls = 0;
	UE_LOG(LogCoreRuntimeCapped, Verbose, TEXT("compiled out %d"), CountedArgument(Calls));
	UE_LOG(LogCoreRuntimeCapped, Log, TEXT("kept"));
	EXPECT_EQ(Calls, 0);
	const std::vector<FCapturedLine> Lines = Capture.GetLines("LogCoreRuntimeCapped");
	ASSERT_EQ(Lines.size(), 1u);
	EXPECT_EQ(Lines[0].Message, "kept");
}

TEST_F(CoreRuntimeLog, ConditionalLogEvaluatesConditionOnlyWhenCompiledIn)
{
	FLogCapture Capture;
	int32 Calls = 0;
	// Log is compiled in, so the condition is evaluated: Calls goes to 1 and the line is shown. On
	// the next line a literal false hides its line.
	UE_CLOG(CountedArgument(Calls) > 0, LogCoreRuntimeTest, Log, TEXT("shown"));
	UE_CLOG(false, LogCoreRuntimeTest, Log, TEXT("hidden"));
	// VeryVerbose is compiled out of the capped category, so the whole statement vanishes and the
	// condition is never evaluated; Calls stays 1.
	UE_CLOG(CountedArgument(Calls) > 0, LogCoreRuntimeCapped, VeryVerbose, TEXT("compiled out"));
	EXPECT_EQ(Calls, 1);
	EXPECT_EQ(Messages(Capture), std::vector<std::string>{"shown"});
}

TEST_F(CoreRuntimeLog, LogTempIsExportedFromCoreWithLogDefault)
{
	EXPECT_EQ(LogTemp.GetVerbosity(), ELogVerbosity::Log);
	EXPECT_EQ(LogTemp.GetCompileTimeVerbosity(), ELogVerbosity::VeryVerbose);

	FLogCapture Capture;
	UE_LOG(LogTemp, Warning, TEXT("temp"));
	const std::vector<FCapturedLine> Lines = Capture.GetLines("LogTemp");
	ASSERT_EQ(Lines.size(), 1u);
	EXPECT_EQ(Lines[0].Message, "temp");
}

TEST_F(CoreRuntimeLog, RegistryFindsCategoriesAndAppliesCommands)
{
	FLogCategoryRegistry& Registry = FLogCategoryRegistry::Get();
	// The lookup ignores case, as FName comparison does.
	EXPECT_EQ(Registry.FindCategory(FName(TEXT("logcoreruntimetest"))), &LogCoreRuntimeTest);
	EXPECT_EQ(Registry.FindCategory(FName(TEXT("LogNoSuchCategory"))), nullptr);

	FString Error;
	// Commands are comma-separated "category level" pairs. Padding spaces and a lowercase level
	// name are accepted, and so is a category that is not registered yet.
	ASSERT_TRUE(Registry.ApplyLogCommands(TEXT(" LogCoreRuntimeTest verbose , LogCoreRuntimeLateCategory VeryVerbose"), &Error))
		<< ToStd(Error);
	EXPECT_EQ(LogCoreRuntimeTest.GetVerbosity(), ELogVerbosity::Verbose);

	// A category registered after the command (a plug-in loaded later) picks up the setting.
	FLogCategory<ELogVerbosity::Log, ELogVerbosity::All> LateCategory(TEXT("LogCoreRuntimeLateCategory"));
	// The registry kept the command for the unregistered name and applied it when this category
	// was constructed.
	EXPECT_EQ(LateCategory.GetVerbosity(), ELogVerbosity::VeryVerbose);
}

TEST_F(CoreRuntimeLog, RegistryRejectsMalformedCommands)
{
	// These are rejected in order: a missing level, an unknown level name, an extra word, and a
	// second pair that has no level. Each one must return false and fill Error.
	const TCHAR* const Malformed[] = {
		TEXT("LogCoreRuntimeTest"),
		TEXT("LogCoreRuntimeTest Loud"),
		TEXT("LogCoreRuntimeTest Verbose Extra"),
		TEXT("LogCoreRuntimeTest Verbose, LogOther"),
	};
	for (const TCHAR* Commands : Malformed)
	{
		SCOPED_TRACE(ToStd(FString(Commands)));
		FString Error;
		EXPECT_FALSE(FLogCategoryRegistry::Get().ApplyLogCommands(Commands, &Error));
		EXPECT_FALSE(Error.IsEmpty());
	}
}

TEST_F(CoreRuntimeLog, VerbosityNamesAndLineFormat)
{
	struct FCase
	{
		ELogVerbosity::Type Verbosity;
		const char* Name;
		const char* Line;
	};
	// Log is the only level whose name is left out of the formatted line. Every other level gives
	// "Category: Level: text".
	const FCase Cases[] = {
		{ELogVerbosity::Fatal, "Fatal", "LogTemp: Fatal: text"},
		{ELogVerbosity::Error, "Error", "LogTemp: Error: text"},
		{ELogVerbosity::Warning, "Warning", "LogTemp: Warning: text"},
		{ELogVerbosity::Display, "Display", "LogTemp: Display: text"},
		{ELogVerbosity::Log, "Log", "LogTemp: text"},
		{ELogVerbosity::Verbose, "Verbose", "LogTemp: Verbose: text"},
		{ELogVerbosity::VeryVerbose, "VeryVerbose", "LogTemp: VeryVerbose: text"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(ToStd(FString(FOutputDeviceHelper::VerbosityToString(Case.Verbosity))), Case.Name);
		EXPECT_EQ(ToStd(FOutputDeviceHelper::FormatLogLine(Case.Verbosity, FName(TEXT("LogTemp")), TEXT("text"))), Case.Line);

		ELogVerbosity::Type Parsed = ELogVerbosity::NoLogging;
		// The name given by VerbosityToString must parse back to the same level.
		EXPECT_TRUE(FLogCategoryRegistry::ParseVerbosity(FOutputDeviceHelper::VerbosityToString(Case.Verbosity), Parsed));
		EXPECT_EQ(Parsed, Case.Verbosity);
	}
	// With a default-constructed FName, the category prefix is left out.
	EXPECT_EQ(ToStd(FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Warning, FName(), TEXT("text"))), "Warning: text");
}

TEST_F(CoreRuntimeLog, LinesFromManyThreadsArriveWhole)
{
	constexpr int32 NumThreads = 8;
	constexpr int32 LinesPerThread = 200;
	FLogCapture Capture;
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		Threads.emplace_back([ThreadIndex]
		{
			for (int32 Line = 0; Line < LinesPerThread; ++Line)
			{
				UE_LOG(LogCoreRuntimeTest, Log, TEXT("thread %d line %d"), ThreadIndex, Line);
			}
		});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}

	// NextLine holds the next index expected from each thread. Each thread's lines must arrive
	// whole and in the order that thread logged them, though lines from different threads may
	// interleave.
	std::vector<int32> NextLine(NumThreads, 0);
	for (const FCapturedLine& Line : Capture.GetLines("LogCoreRuntimeTest"))
	{
		int32 ThreadIndex = -1;
		int32 LineIndex = -1;
		// sscanf returns 2 only if both numbers parse, so a torn or merged line fails here.
		ASSERT_EQ(std::sscanf(Line.Message.c_str(), "thread %d line %d", &ThreadIndex, &LineIndex), 2) << Line.Message;
		ASSERT_TRUE(ThreadIndex >= 0 && ThreadIndex < NumThreads);
		EXPECT_EQ(LineIndex, NextLine[ThreadIndex]++);
	}
	// Every thread must end at 200, which proves no line was lost.
	EXPECT_EQ(NextLine, std::vector<int32>(NumThreads, LinesPerThread));
}

TEST_F(CoreRuntimeLog, RemovedDeviceIsNotCalledAgain)
{
	// Lines keep coming from another thread while the device is removed: once RemoveOutputDevice
	// returns, the device may be destroyed, so it must not be written to any more.
	class FCountingDevice final : public FOutputDevice
	{
	public:
		virtual void Serialize(const TCHAR*, ELogVerbosity::Type, const FName&) override { Calls.fetch_add(1); }
		std::atomic<int32> Calls{0};
	};

	FCountingDevice Device;
	std::atomic<bool> bStop{false};
	GLog->AddOutputDevice(&Device);
	std::thread Writer([&bStop]
	{
		while (!bStop.load())
		{
			UE_LOG(LogCoreRuntimeTest, Log, TEXT("busy"));
		}
	});
	// Waits until the device has seen more than 10 lines, so the removal happens while the writer
	// thread is active.
	const bool bDeviceWritten = WaitUntil([&Device] { return Device.Calls.load() > 10; });
	GLog->RemoveOutputDevice(&Device);
	// Any later increase past this snapshot would mean the device was called after it was removed.
	const int32 CallsAtRemoval = Device.Calls.load();

	// Let the writer go on logging for a while, seen by another device.
	bool bWriterWentOn = false;
	{
		FLogCapture Capture;
		// A second device must see more than 10 further lines. This proves the writer kept logging
		// after the removal; otherwise the final equality would prove nothing.
		bWriterWentOn = WaitUntil([&Capture] { return Capture.GetLines("LogCoreRuntimeTest").size() > 10; });
	}
	bStop.store(true);
	Writer.join();

	ASSERT_TRUE(bDeviceWritten);
	ASSERT_TRUE(bWriterWentOn);
	EXPECT_FALSE(GLog->IsRedirectingTo(&Device));
	EXPECT_EQ(Device.Calls.load(), CallsAtRemoval);
}

TEST_F(CoreRuntimeLog, FatalWritesTheLineThenAborts)
{
	// In the gtest "threadsafe" style, the death-test child re-runs the test binary instead of
	// forking the current process, which suits a program with threads.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// SetUp turned off stderr, but EXPECT_DEATH matches its pattern against the child's stderr.
	GLog->SetStandardErrorEnabled(true);
	EXPECT_DEATH(UE_LOG(LogCoreRuntimeTest, Fatal, TEXT("fatal %d"), 7), "LogCoreRuntimeTest: Fatal: fatal 7");
}
