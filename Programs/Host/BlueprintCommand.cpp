/*
 * Runs a script of one JSON object per line against the engine. ParseArguments accepts one script
 * path and the --without-live-link switch. Run reads the file line by line and hands each line to
 * an FBlueprintScript, printing any answer. The script's "wait" lines come back through RunFrames,
 * which advances the engine. The host's own event record is dropped after each frame and each
 * line, because the script reads its state only through calls.
 */
#include "BlueprintCommand.h"

#include "BlueprintScript.h"
#include "HAL/PlatformTime.h"
#include "HostEngine.h"
#include "LiveLinkClient.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
	/** Runs engine frames for Seconds (one frame at least), dropping what the host records meanwhile. */
	void RunFrames(FHostEngine& Engine, double Seconds)
	{
		const double Deadline = FPlatformTime::Seconds() + Seconds;
		do
		{
			// Each frame is at most FrameSeconds long and never longer than the time left. Because
			// of the do-while, a wait of 0 still runs one frame of 0 seconds.
			Engine.RunFrame(std::min(FHostEngine::FrameSeconds, std::max(0.0, Deadline - FPlatformTime::Seconds())));
			// The script reads the engine through its calls; the host's own record of events is not kept.
			Engine.TakeEvents();
		} while (FPlatformTime::Seconds() < Deadline);
	}
}

bool HostBlueprintCommand::ParseArguments(const TArray<FString>& Args, FBlueprintOptions& OutOptions, FString& OutError)
{
	FBlueprintOptions Options;
	bool bHasScript = false;
	for (const FString& Arg : Args)
	{
		if (Arg == TEXT("--without-live-link"))
		{
			Options.bWithoutLiveLink = true;
		}
		else if (Arg.StartsWith(TEXT("--")) || bHasScript)
		{
			OutError = FString::Printf(TEXT("blueprint takes %s, not %s"), ArgumentsForm, *Arg);
			return false;
		}
		else
		{
			Options.ScriptPath = Arg;
			bHasScript = true;
		}
	}
	if (!bHasScript)
	{
		OutError = FString::Printf(TEXT("blueprint takes %s: the script file is missing"), ArgumentsForm);
		return false;
	}
	// OutOptions is written only when parsing succeeds.
	OutOptions = MoveTemp(Options);
	return true;
}

int32 HostBlueprintCommand::Run(FHostEngine& Engine, const FBlueprintOptions& Options)
{
	// Opened in binary mode so CRLF endings arrive intact; the carriage return is stripped per
	// line below.
	std::ifstream Script(TCHAR_TO_UTF8(*Options.ScriptPath), std::ios::binary);
	if (!Script)
	{
		HostPrintError(FString::Printf(TEXT("cannot read the script %s"), *Options.ScriptPath));
		return HostExitCode::BadArguments;
	}
	if (Options.bWithoutLiveLink)
	{
		// The client is unregistered before any line runs, so every call sees no Live Link client.
		Engine.GetClient().UnregisterAsModularFeature();
	}

	FBlueprintScript Runner([&Engine](double Seconds) { RunFrames(Engine, Seconds); });
	std::string Line;
	std::string Result;
	FString Error;
	for (int32 LineNumber = 1; std::getline(Script, Line); ++LineNumber)
	{
		if (!Line.empty() && Line.back() == '\r')
		{
			Line.pop_back();
		}
		if (!Runner.RunLine(FString(UTF8_TO_TCHAR(Line.c_str())), Result, Error))
		{
			HostPrintError(FString::Printf(TEXT("script line %d: %s"), LineNumber, *Error));
			return HostExitCode::BadArguments;
		}
		if (!Result.empty())
		{
			std::fprintf(stdout, "%s\n", Result.c_str());
			std::fflush(stdout);
		}
		Engine.TakeEvents();
	}
	return HostExitCode::Success;
}
