// vantrel-livelink: runs the VantrelLiveLink plug-in as the editor would, on the engine stand-in.
//
//   vantrel-livelink types [--json]
//   vantrel-livelink sources
//   vantrel-livelink add KIND [--set LABEL=TEXT ...] [--json] [--seconds N]
//   vantrel-livelink watch [--json] [--seconds N] --source KIND CONNECTION [--source KIND CONNECTION ...]
//                          [--resend SUBJECT IP PORT true|false ...]
//   vantrel-livelink demo [--json] [--seconds N]
//   vantrel-livelink blueprint [--without-live-link] SCRIPT
//
// See Usage() below for what each does.

#include "AddCommand.h"
#include "CoreMinimal.h"
#include "BlueprintCommand.h"
#include "DemoCommand.h"
#include "HostEngine.h"
#include "SourceKinds.h"
#include "SourcesCommand.h"
#include "TypesCommand.h"
#include "WatchCommand.h"

#include <cstdio>
#include <cstring>

namespace
{
	// Writes the help text to Out. The list of kinds at the end is read from
	// HostSourceKinds::GetAll, so the aliases and names it shows are the ones that
	// HostSourceKinds::Find accepts.
	void PrintUsage(FILE* Out)
	{
		// The only format argument fills the %.0f in the demo line with
		// FDemoOptions::DefaultSeconds. Any other percent sign added to this text would have to be
		// doubled.
		std::fprintf(Out,
			"usage: vantrel-livelink types [--json]\n"
			"       vantrel-livelink sources\n"
			"       vantrel-livelink add KIND [--set LABEL=TEXT ...] [--json] [--seconds N]\n"
			"       vantrel-livelink watch [--json] [--seconds N] --source KIND CONNECTION [--source KIND CONNECTION ...]\n"
			"                              [--resend SUBJECT IP PORT true|false ...]\n"
			"       vantrel-livelink demo [--json] [--seconds N]\n"
			"       vantrel-livelink blueprint [--without-live-link] SCRIPT\n"
			"\n"
			"  types   lists the reflected types the editor sees under /Script/VantrelLiveLink\n"
			"  sources lists the plug-in's entries of Live Link's Source menu: name, kind, menu type, tooltip\n"
			"  add     opens the entry's creation panel as Live Link does, asks for each box (Enter keeps its text) or\n"
			"          takes --set LABEL=TEXT (LABEL as the panel shows it, such as \"IP Address\"), presses Ok and\n"
			"          watches the source Live Link's callback received\n"
			"  watch   adds Live Link sources made from connection strings, as the plug-in's factories make them,\n"
			"          and shows their status and subjects until N seconds have passed or SIGINT/SIGTERM;\n"
			"          --resend SUBJECT IP PORT true|false hands each frame of camera subject SUBJECT to the\n"
			"          translator component's TranslateLiveLinkCameraToMirax (IP_Address, port, isMulticast)\n"
			"  demo    simulated ARRI CAP, RED RCP1, RED RCP2, Blackmagic and MIRAX 2 cameras on loopback, watched\n"
			"          (default %.0f seconds)\n"
			"  blueprint  runs SCRIPT, one JSON object a line, as a Blueprint graph calls static Blueprint functions:\n"
			"          {\"call\":\"Class.Function\",\"args\":{\"Param\":value}} prints {\"call\",\"return\",\"out\"} on one line;\n"
			"          \"${NAME}\" passes output NAME of the latest call that had one; {\"wait\":SECONDS} runs engine frames;\n"
			"          --without-live-link runs with no Live Link client registered\n"
			"\n"
			"  --json  one JSON object per line instead of the table: source, static, frame, log and screen events,\n"
			"          then one end event with the counts (add: a created event first, and nothing is asked)\n"
			"\n"
			"  exit codes: 0 done; 1 the engine, a camera or a source did not start or stop; 2 a command line,\n"
			"  connection string or panel entry from which no source can be made; 3 a source ended in an error\n"
			"  status (Error Connecting, Wrong Password, Disconnected ...)\n"
			"\n"
			"  KIND is an entry's display name or its alias, ignoring case:\n",
			FDemoOptions::DefaultSeconds);
		// One line per kind, with the alias left-aligned in 12 columns. Each wide string is
		// converted to UTF-8 so that printf's %s can take it.
		for (const FHostSourceKind& Kind : HostSourceKinds::GetAll())
		{
			std::fprintf(Out, "    %-12s \"%s\", CONNECTION \"%s\"\n", TCHAR_TO_UTF8(Kind.Alias), TCHAR_TO_UTF8(Kind.DisplayName),
				TCHAR_TO_UTF8(Kind.ConnectionForm));
		}
		std::fprintf(Out, "  (CONNECTION as the entry's factory reads it; \"vantrel-livelink sources\" lists the entries in this build)\n");
	}

	/** Runs one command between engine start-up and shut-down. */
	template <typename CommandType>
	int32 RunWithEngine(bool bJson, CommandType&& Command)
	{
		// The engine lives on this stack frame for exactly one command. Startup runs before the
		// command and Shutdown after it, whatever exit code the command returns.
		FHostEngine Engine;
		FHostEngineSettings Settings;
		// JSON output carries the log lines itself; standard error stays free for the host's own errors.
		Settings.bLogToStandardError = !bJson;
		if (!Engine.Startup(Settings))
		{
			// When Startup fails, the command never runs and Shutdown is not called; the exit code
			// is Failed.
			return HostExitCode::Failed;
		}
		// Command is one of the lambdas in main and gets the started engine by reference.
		const int32 ExitCode = Command(Engine);
		Engine.Shutdown();
		return ExitCode;
	}
}

int main(int ArgCount, char** Args)
{
	// Help is recognised only as the first argument. With no arguments the usage goes to standard
	// error and the exit code is BadArguments; with --help or -h it goes to standard output and
	// the exit code is Success.
	if (ArgCount < 2 || std::strcmp(Args[1], "--help") == 0 || std::strcmp(Args[1], "-h") == 0)
	{
		PrintUsage(ArgCount < 2 ? stderr : stdout);
		return ArgCount < 2 ? HostExitCode::BadArguments : HostExitCode::Success;
	}

	// The command name and every later argument are converted from UTF-8. Options holds everything
	// after the command, and each command's parser reads it.
	const FString Command = UTF8_TO_TCHAR(Args[1]);
	TArray<FString> Options;
	for (int32 Index = 2; Index < ArgCount; ++Index)
	{
		Options.Add(FString(UTF8_TO_TCHAR(Args[Index])));
	}

	// Each command's ParseArguments fills Error when it returns false; the text is printed as
	// given.
	FString Error;
	if (Command == TEXT("types"))
	{
		// types accepts either nothing or exactly one "--json". For example, "--json --json"
		// leaves bJson false with two options, so it is rejected.
		const bool bJson = Options.Num() == 1 && Options[0] == TEXT("--json");
		if (!Options.IsEmpty() && !bJson)
		{
			HostPrintError(TEXT("types takes [--json]"));
			return HostExitCode::BadArguments;
		}
		// The engine is started and shut down around this command, even though Run takes only
		// bJson.
		return RunWithEngine(bJson, [bJson](FHostEngine&) { return HostTypesCommand::Run(bJson); });
	}
	if (Command == TEXT("sources"))
	{
		if (!Options.IsEmpty())
		{
			HostPrintError(TEXT("sources takes no options"));
			return HostExitCode::BadArguments;
		}
		// sources has no JSON mode, so the engine's log lines always go to standard error.
		return RunWithEngine(false, [](FHostEngine& Engine) { return HostSourcesCommand::Run(Engine); });
	}
	if (Command == TEXT("add"))
	{
		FAddOptions Add;
		if (!HostAddCommand::ParseArguments(Options, Add, Error))
		{
			HostPrintError(Error);
			return HostExitCode::BadArguments;
		}
		// The lambda captures the parsed options by reference. They outlive the call because
		// RunWithEngine runs the lambda before it returns.
		return RunWithEngine(Add.bJson, [&Add](FHostEngine& Engine) { return HostAddCommand::Run(Engine, Add); });
	}
	if (Command == TEXT("watch"))
	{
		FWatchOptions Watch;
		if (!HostWatchCommand::ParseArguments(Options, Watch, Error))
		{
			HostPrintError(Error);
			return HostExitCode::BadArguments;
		}
		return RunWithEngine(Watch.bJson, [&Watch](FHostEngine& Engine) { return HostWatchCommand::Run(Engine, Watch); });
	}
	if (Command == TEXT("demo"))
	{
		FDemoOptions Demo;
		if (!HostDemoCommand::ParseArguments(Options, Demo, Error))
		{
			HostPrintError(Error);
			return HostExitCode::BadArguments;
		}
		return RunWithEngine(Demo.bJson, [&Demo](FHostEngine& Engine) { return HostDemoCommand::Run(Engine, Demo); });
	}

	if (Command == TEXT("blueprint"))
	{
		FBlueprintOptions Blueprint;
		if (!HostBlueprintCommand::ParseArguments(Options, Blueprint, Error))
		{
			HostPrintError(Error);
			return HostExitCode::BadArguments;
		}
		// blueprint passes false here, so the engine logs to standard error while the results of
		// the script go to standard output.
		return RunWithEngine(false, [&Blueprint](FHostEngine& Engine) { return HostBlueprintCommand::Run(Engine, Blueprint); });
	}

	// An unknown command prints an error and then the usage, both on standard error, and exits
	// with BadArguments.
	HostPrintError(FString::Printf(TEXT("unknown command %s"), *Command));
	PrintUsage(stderr);
	return HostExitCode::BadArguments;
}
