// vantrel-floodbench: each camera source driven flat out through the host program's engine loop.
//
// For each kind it runs `vantrel-simcam KIND --flood` (a camera sending ISO value messages as fast as the
// connection takes them, the values counting 1, 2, 3 ...) and `vantrel-livelink watch --json --seconds N
// --source KIND ...` against it, reads the host's JSON lines as they come and prints, per source:
//   - messages offered by the camera (by the host's deadline, and in all until the camera was stopped after the
//     host had gone), and frames delivered (the host's end line; frame lines shown before the deadline);
//   - the host's peak resident memory (the kernel's count for the reaped process);
//   - the newest ISO value shown by the deadline and how old it was then: the time since the camera had offered it,
//     from the camera's timeline of when each value had left it;
//   - how long the host took to exit after its deadline; a host still running a while after it is killed, as is
//     one whose resident memory passes a limit (the machine is shared).
// Everything stays on loopback. See README.md beside this file.
//
//   vantrel-floodbench [--seconds N] [--kill-after S] [--rss-limit-mb M] [--kinds arri,rcp1,rcp2,blackmagic]
//                      [--binaries DIR] [--work DIR]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace
{
	using FClock = std::chrono::steady_clock;

	/** How long a camera gets to say it listens, and to exit once asked. */
	constexpr std::chrono::seconds CameraTimeout{10};
	/** How often the host's resident memory is looked at. */
	constexpr std::chrono::milliseconds RssPollInterval{50};
	/** RCP2 cameras always listen on port 9998: the bench takes the first of these addresses that is free. */
	constexpr int Rcp2AddressCount = 16;
	constexpr const char* Rcp2AddressPrefix = "127.0.20.";
	/** The ARRI camera's password, the same on both sides. */
	constexpr const char* ArriPassword = "flood-bench";

	struct FOptions
	{
		double Seconds = 10.0;
		double KillAfterSeconds = 60.0;
		long RssLimitMb = 6144;
		std::vector<std::string> Kinds = {"arri", "rcp1", "rcp2", "blackmagic"};
		std::string Binaries;
		std::string Work;
	};

	double SecondsBetween(FClock::time_point From, FClock::time_point To)
	{
		return std::chrono::duration<double>(To - From).count();
	}

	/** A child process with its standard output on a pipe and its standard error in a file. */
	struct FChild
	{
		pid_t Pid = -1;
		int Out = -1;

		bool Spawn(const std::vector<std::string>& Args, const std::string& ErrPath)
		{
			int Pipe[2];
			if (pipe2(Pipe, O_CLOEXEC) != 0)
			{
				return false;
			}
			posix_spawn_file_actions_t Actions;
			posix_spawn_file_actions_init(&Actions);
			posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
			posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			std::vector<std::string> Copy = Args;
			std::vector<char*> Argv;
			for (std::string& Arg : Copy)
			{
				Argv.push_back(Arg.data());
			}
			Argv.push_back(nullptr);
			const int Error = posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ);
			posix_spawn_file_actions_destroy(&Actions);
			close(Pipe[1]);
			if (Error != 0)
			{
				close(Pipe[0]);
				std::fprintf(stderr, "vantrel-floodbench: cannot start %s: %s\n", Args[0].c_str(), std::strerror(Error));
				Pid = -1;
				return false;
			}
			Out = Pipe[0];
			return true;
		}

		/** Reads what is there within Timeout; false at the end of the output. */
		bool ReadSome(std::string& Into, std::chrono::milliseconds Timeout)
		{
			pollfd Wait{Out, POLLIN, 0};
			if (poll(&Wait, 1, static_cast<int>(Timeout.count())) <= 0)
			{
				return true;
			}
			char Buffer[1 << 16];
			const ssize_t Read = read(Out, Buffer, sizeof(Buffer));
			if (Read > 0)
			{
				Into.append(Buffer, static_cast<std::size_t>(Read));
				return true;
			}
			return Read < 0 && errno == EINTR;
		}

		void CloseOut()
		{
			if (Out >= 0)
			{
				close(Out);
				Out = -1;
			}
		}
	};

	/** The first line of Text, once it is whole. */
	std::optional<std::string> FirstLine(const std::string& Text)
	{
		const std::size_t End = Text.find('\n');
		return End == std::string::npos ? std::nullopt : std::optional<std::string>(Text.substr(0, End));
	}

	/** The last value VmRSS of /proc/PID/status, in KiB; -1 when it cannot be read. */
	long ReadRssKb(pid_t Pid)
	{
		std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
		std::string Line;
		while (std::getline(Status, Line))
		{
			if (Line.rfind("VmRSS:", 0) == 0)
			{
				return std::strtol(Line.c_str() + 6, nullptr, 10);
			}
		}
		return -1;
	}

	/** A camera of the bench: its process and where it listens. */
	struct FCamera
	{
		FChild Process;
		std::string Address;
		int Port = 0;
		std::string Out;
	};

	/** Starts `vantrel-simcam Args...`; false when it did not say it listens. */
	bool StartCamera(const FOptions& Options, const std::vector<std::string>& Args, const std::string& ErrPath, FCamera& Camera)
	{
		std::vector<std::string> Argv = {Options.Binaries + "/vantrel-simcam"};
		Argv.insert(Argv.end(), Args.begin(), Args.end());
		if (!Camera.Process.Spawn(Argv, ErrPath))
		{
			return false;
		}
		const FClock::time_point Deadline = FClock::now() + CameraTimeout;
		while (!FirstLine(Camera.Out) && FClock::now() < Deadline)
		{
			if (!Camera.Process.ReadSome(Camera.Out, std::chrono::milliseconds(100)))
			{
				break;
			}
		}
		const std::optional<std::string> Line = FirstLine(Camera.Out);
		const std::string Prefix = "listening ";
		const std::size_t Colon = Line ? Line->rfind(':') : std::string::npos;
		if (!Line || Line->rfind(Prefix, 0) != 0 || Colon == std::string::npos)
		{
			kill(Camera.Process.Pid, SIGKILL);
			waitpid(Camera.Process.Pid, nullptr, 0);
			Camera.Process.CloseOut();
			return false;
		}
		Camera.Address = Line->substr(Prefix.size(), Colon - Prefix.size());
		Camera.Port = std::atoi(Line->c_str() + Colon + 1);
		Camera.Out.erase(0, Line->size() + 1);
		return true;
	}

	/** Asks the camera to stop and returns what it says it offered; -1 when it said nothing. */
	long long StopCamera(FCamera& Camera)
	{
		kill(Camera.Process.Pid, SIGINT);
		const FClock::time_point Deadline = FClock::now() + CameraTimeout;
		while (FClock::now() < Deadline && Camera.Process.ReadSome(Camera.Out, std::chrono::milliseconds(100)))
		{
		}
		if (FClock::now() >= Deadline)
		{
			kill(Camera.Process.Pid, SIGKILL);
		}
		waitpid(Camera.Process.Pid, nullptr, 0);
		Camera.Process.CloseOut();
		const std::size_t At = Camera.Out.find("offered ");
		return At == std::string::npos ? -1 : std::atoll(Camera.Out.c_str() + At + 8);
	}

	struct FMark
	{
		unsigned long long Value = 0;
		FClock::time_point At;
	};

	std::vector<FMark> ReadTimeline(const std::string& Path)
	{
		std::vector<FMark> Marks;
		std::ifstream File(Path);
		unsigned long long Value = 0;
		long long Nanoseconds = 0;
		while (File >> Value >> Nanoseconds)
		{
			Marks.push_back(FMark{Value, FClock::time_point(std::chrono::nanoseconds(Nanoseconds))});
		}
		return Marks;
	}

	/** What the bench saw of one kind. */
	struct FResult
	{
		std::string Kind;
		bool bRan = false;
		std::string Failure;
		long long Offered = -1;
		unsigned long long OfferedByDeadline = 0;
		long long FramesInEndLine = -1;
		long long FrameLinesByDeadline = 0;
		long long FrameLines = 0;
		long PeakRssKb = -1;
		long RssAtDeadlineKb = -1;
		/** The largest ISO value of the frames shown by the deadline; NaN when none was a flood value (1 or more). */
		double NewestValue = NAN;
		double NewestAgeSeconds = NAN;
		double ExitAfterDeadlineSeconds = NAN;
		int ExitCode = -1;
		/** Empty, "killed N s after its deadline" or "killed at the resident memory limit". */
		std::string Killed;
		std::string LastError;
	};

	/** The number after Key in Line, or NaN. */
	double NumberAfter(std::string_view Line, std::string_view Key)
	{
		const std::size_t At = Line.find(Key);
		if (At == std::string_view::npos)
		{
			return NAN;
		}
		const std::string Rest(Line.substr(At + Key.size(), 32));
		char* End = nullptr;
		const double Value = std::strtod(Rest.c_str(), &End);
		return End == Rest.c_str() ? NAN : Value;
	}

	/** The host's JSON lines, looked at as they arrive. */
	class FHostReader
	{
	public:
		explicit FHostReader(FResult& InResult) : Result(InResult) {}

		void Take(const char* Data, std::size_t Size, FClock::time_point Now)
		{
			Partial.append(Data, Size);
			std::size_t Start = 0;
			for (std::size_t End = Partial.find('\n'); End != std::string::npos; End = Partial.find('\n', Start))
			{
				Line(std::string_view(Partial).substr(Start, End - Start), Now);
				Start = End + 1;
			}
			Partial.erase(0, Start);
		}

		/** When the first source line came: the host's clock for --seconds starts there. */
		std::optional<FClock::time_point> SourcesAddedAt;
		/** Set once the deadline has passed: what was shown stays as it was then. */
		bool bPastDeadline = false;

	private:
		void Line(std::string_view Text, FClock::time_point Now)
		{
			if (Text.rfind(R"({"event":"frame")", 0) == 0)
			{
				++Result.FrameLines;
				if (!bPastDeadline)
				{
					++Result.FrameLinesByDeadline;
					const double Iso = NumberAfter(Text, R"("PropertyValues":[)");
					// The camera answers the handshake with ISO 0; the flood's values start at 1.
					if (Iso >= 1.0 && (std::isnan(Result.NewestValue) || Iso > Result.NewestValue))
					{
						Result.NewestValue = Iso;
					}
				}
			}
			else if (Text.rfind(R"({"event":"source")", 0) == 0 && !SourcesAddedAt)
			{
				SourcesAddedAt = Now;
			}
			else if (Text.rfind(R"({"event":"end")", 0) == 0)
			{
				const double Frames = NumberAfter(Text, R"("frame":)");
				Result.FramesInEndLine = std::isnan(Frames) ? -1 : static_cast<long long>(Frames);
			}
		}

		FResult& Result;
		std::string Partial;
	};

	std::string LastLineOf(const std::string& Path)
	{
		std::ifstream File(Path);
		std::string Line;
		std::string Last;
		while (std::getline(File, Line))
		{
			if (!Line.empty())
			{
				Last = Line;
			}
		}
		return Last;
	}

	FResult RunKind(const FOptions& Options, const std::string& Kind)
	{
		FResult Result;
		Result.Kind = Kind;
		const std::string Dir = Options.Work + "/" + Kind;
		mkdir(Dir.c_str(), 0755);
		const std::string Timeline = Dir + "/timeline.txt";
		std::remove(Timeline.c_str());

		// The camera first, so that the host finds it at once.
		FCamera Camera;
		std::vector<std::string> CameraArgs = {Kind, "--flood", "--timeline", Timeline};
		bool bStarted = false;
		if (Kind == "rcp2")
		{
			for (int Index = 1; Index <= Rcp2AddressCount && !bStarted; ++Index)
			{
				std::vector<std::string> Args = CameraArgs;
				Args.insert(Args.end(), {"--address", Rcp2AddressPrefix + std::to_string(Index)});
				Camera = FCamera{};
				bStarted = StartCamera(Options, Args, Dir + "/simcam.err", Camera);
			}
		}
		else
		{
			CameraArgs.insert(CameraArgs.end(), {"--port", "0"});
			if (Kind == "arri")
			{
				CameraArgs.insert(CameraArgs.end(), {"--password", ArriPassword});
			}
			else if (Kind == "blackmagic")
			{
				CameraArgs.insert(CameraArgs.end(), {"--address", "127.0.0.1"});
			}
			bStarted = StartCamera(Options, CameraArgs, Dir + "/simcam.err", Camera);
		}
		if (!bStarted)
		{
			Result.Failure = "the camera did not start (see " + Dir + "/simcam.err)";
			return Result;
		}

		const std::string Endpoint = Camera.Address + ":" + std::to_string(Camera.Port);
		const std::string Connection = Kind == "arri" ? Endpoint + "," + ArriPassword
			: Kind == "rcp1" ? Endpoint + ","
			: Kind == "rcp2" ? Camera.Address
			: Endpoint;
		char SecondsText[32];
		std::snprintf(SecondsText, sizeof(SecondsText), "%g", Options.Seconds);
		FChild Host;
		const FClock::time_point HostStarted = FClock::now();
		if (!Host.Spawn({Options.Binaries + "/vantrel-livelink", "watch", "--json", "--seconds", SecondsText, "--source", Kind, Connection},
				Dir + "/host.err"))
		{
			StopCamera(Camera);
			Result.Failure = "the host did not start";
			return Result;
		}
		Result.bRan = true;

		FHostReader Reader(Result);
		std::vector<char> Buffer(1 << 20);
		FClock::time_point NextRssPoll = FClock::now();
		bool bOutputOpen = true;
		bool bReaped = false;
		for (;;)
		{
			const FClock::time_point Now = FClock::now();
			// The host's deadline, as its watch loop counts it: from when the sources were added.
			const FClock::time_point Deadline = Reader.SourcesAddedAt.value_or(HostStarted)
				+ std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(Options.Seconds));
			if (!Reader.bPastDeadline && Now >= Deadline)
			{
				Reader.bPastDeadline = true;
				Result.RssAtDeadlineKb = ReadRssKb(Host.Pid);
			}
			if (Now >= NextRssPoll)
			{
				NextRssPoll = Now + RssPollInterval;
				if (ReadRssKb(Host.Pid) > Options.RssLimitMb * 1024 && Result.Killed.empty())
				{
					Result.Killed = "killed at the resident memory limit of " + std::to_string(Options.RssLimitMb) + " MiB";
					kill(Host.Pid, SIGKILL);
				}
			}
			if (Now >= Deadline + std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(Options.KillAfterSeconds))
				&& Result.Killed.empty())
			{
				char Text[96];
				std::snprintf(Text, sizeof(Text), "killed %.0f s after its deadline", Options.KillAfterSeconds);
				Result.Killed = Text;
				kill(Host.Pid, SIGKILL);
			}

			if (bOutputOpen)
			{
				pollfd Wait{Host.Out, POLLIN, 0};
				if (poll(&Wait, 1, 10) > 0)
				{
					const ssize_t Read = read(Host.Out, Buffer.data(), Buffer.size());
					if (Read > 0)
					{
						Reader.Take(Buffer.data(), static_cast<std::size_t>(Read), FClock::now());
					}
					else if (Read == 0 || errno != EINTR)
					{
						bOutputOpen = false;
					}
				}
				continue;
			}

			int Status = 0;
			rusage Usage{};
			const pid_t Reaped = wait4(Host.Pid, &Status, WNOHANG, &Usage);
			if (Reaped == Host.Pid)
			{
				const FClock::time_point ExitedAt = FClock::now();
				bReaped = true;
				Result.PeakRssKb = Usage.ru_maxrss;
				Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
				Result.ExitAfterDeadlineSeconds = SecondsBetween(Deadline, ExitedAt);
				if (!Reader.bPastDeadline)
				{
					Reader.bPastDeadline = true;
				}
				break;
			}
			usleep(2000);
		}
		Host.CloseOut();
		if (!bReaped)
		{
			waitpid(Host.Pid, nullptr, 0);
		}
		const FClock::time_point Deadline = Reader.SourcesAddedAt.value_or(HostStarted)
			+ std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(Options.Seconds));

		Result.Offered = StopCamera(Camera);
		Result.LastError = LastLineOf(Dir + "/host.err");

		// How old the newest value shown was at the deadline: it had left the camera by the first mark at or past it.
		const std::vector<FMark> Marks = ReadTimeline(Timeline);
		for (const FMark& Mark : Marks)
		{
			if (Mark.At <= Deadline)
			{
				Result.OfferedByDeadline = Mark.Value;
			}
		}
		if (!std::isnan(Result.NewestValue))
		{
			const auto Offered = std::find_if(Marks.begin(), Marks.end(), [&](const FMark& Mark) { return double(Mark.Value) >= Result.NewestValue; });
			if (Offered != Marks.end())
			{
				Result.NewestAgeSeconds = std::max(0.0, SecondsBetween(Offered->At, Deadline));
			}
		}
		return Result;
	}

	std::string Mib(long Kb)
	{
		char Text[32];
		std::snprintf(Text, sizeof(Text), Kb < 0 ? "-" : "%.0f MiB", Kb / 1024.0);
		return Text;
	}

	void Print(const FOptions& Options, const FResult& Result)
	{
		std::printf("== %s\n", Result.Kind.c_str());
		if (!Result.bRan)
		{
			std::printf("   not run: %s\n", Result.Failure.c_str());
			return;
		}
		std::printf("   offered    %llu messages by the deadline (%.0f per second), %lld until the camera was stopped\n",
			Result.OfferedByDeadline, Result.OfferedByDeadline / Options.Seconds, Result.Offered);
		std::printf("   delivered  %lld frames (end line)%s; %lld frame lines shown by the deadline, %lld in all\n",
			Result.FramesInEndLine, Result.FramesInEndLine < 0 ? " [no end line]" : "", Result.FrameLinesByDeadline, Result.FrameLines);
		std::printf("   peak RSS   %s (resident at the deadline: %s)\n", Mib(Result.PeakRssKb).c_str(), Mib(Result.RssAtDeadlineKb).c_str());
		if (std::isnan(Result.NewestValue))
		{
			std::printf("   newest     no flood value shown by the deadline\n");
		}
		else
		{
			std::printf("   newest     value %.0f shown by the deadline, offered %.3f s before it%s\n", Result.NewestValue,
				Result.NewestAgeSeconds, std::isnan(Result.NewestAgeSeconds) ? " [not in the timeline]" : "");
		}
		std::printf("   exit       %.3f s after the deadline, exit code %d%s%s\n", Result.ExitAfterDeadlineSeconds, Result.ExitCode,
			Result.Killed.empty() ? "" : ": ", Result.Killed.c_str());
		if (!Result.LastError.empty())
		{
			std::printf("   stderr     %s\n", Result.LastError.c_str());
		}
		std::fflush(stdout);
	}

	void PrintTable(const std::vector<FResult>& Results)
	{
		std::printf("\n%-11s %12s %8s %10s %10s %12s %8s %16s\n", "kind", "offered", "shown", "delivered", "peak RSS", "newest value",
			"age (s)", "exit after (s)");
		for (const FResult& Result : Results)
		{
			if (!Result.bRan)
			{
				std::printf("%-11s not run\n", Result.Kind.c_str());
				continue;
			}
			char Delivered[32];
			std::snprintf(Delivered, sizeof(Delivered), Result.FramesInEndLine < 0 ? "-" : "%lld", Result.FramesInEndLine);
			char Exit[48];
			std::snprintf(Exit, sizeof(Exit), Result.Killed.empty() ? "%.3f" : "%.1f (killed)", Result.ExitAfterDeadlineSeconds);
			char Newest[32] = "none";
			char Age[32] = "-";
			if (!std::isnan(Result.NewestValue))
			{
				std::snprintf(Newest, sizeof(Newest), "%.0f", Result.NewestValue);
				std::snprintf(Age, sizeof(Age), "%.3f", Result.NewestAgeSeconds);
			}
			std::printf("%-11s %12llu %8lld %10s %10s %12s %8s %16s\n", Result.Kind.c_str(), Result.OfferedByDeadline,
				Result.FrameLinesByDeadline, Delivered, Mib(Result.PeakRssKb).c_str(), Newest, Age, Exit);
		}
		std::printf("offered: by the deadline; shown: frame lines by the deadline; delivered: frames in the host's end line;\n"
			"age: how long before the deadline the newest value shown had been offered (none: no flood value shown).\n");
	}

	std::string ProgramFolder()
	{
		char Path[4096];
		const ssize_t Length = readlink("/proc/self/exe", Path, sizeof(Path) - 1);
		if (Length <= 0)
		{
			return ".";
		}
		const std::string Full(Path, static_cast<std::size_t>(Length));
		return Full.substr(0, Full.rfind('/'));
	}

	bool ParseOptions(int ArgCount, char** Args, FOptions& Out)
	{
		Out.Binaries = ProgramFolder();
		for (int Index = 1; Index < ArgCount; ++Index)
		{
			const std::string Name = Args[Index];
			if (Index + 1 >= ArgCount)
			{
				return false;
			}
			const std::string Value = Args[++Index];
			if (Name == "--seconds")
			{
				Out.Seconds = std::atof(Value.c_str());
			}
			else if (Name == "--kill-after")
			{
				Out.KillAfterSeconds = std::atof(Value.c_str());
			}
			else if (Name == "--rss-limit-mb")
			{
				Out.RssLimitMb = std::atol(Value.c_str());
			}
			else if (Name == "--kinds")
			{
				Out.Kinds.clear();
				std::stringstream List(Value);
				for (std::string Kind; std::getline(List, Kind, ',');)
				{
					Out.Kinds.push_back(Kind);
				}
			}
			else if (Name == "--binaries")
			{
				Out.Binaries = Value;
			}
			else if (Name == "--work")
			{
				Out.Work = Value;
			}
			else
			{
				return false;
			}
		}
		return Out.Seconds > 0.0 && Out.KillAfterSeconds > 0.0 && Out.RssLimitMb > 0;
	}
}

int main(int ArgCount, char** Args)
{
	FOptions Options;
	if (!ParseOptions(ArgCount, Args, Options))
	{
		std::fprintf(stderr,
			"usage: vantrel-floodbench [--seconds N] [--kill-after S] [--rss-limit-mb M] [--kinds arri,rcp1,rcp2,blackmagic]\n"
			"                          [--binaries DIR] [--work DIR]\n"
			"  --seconds: the host's watch (10); --kill-after: seconds past its deadline before the host is killed (60);\n"
			"  --rss-limit-mb: resident memory at which the host is killed (6144); --binaries: where vantrel-simcam and\n"
			"  vantrel-livelink are (this program's folder); --work: where logs and timelines go (a new folder in /tmp).\n");
		return 2;
	}
	if (Options.Work.empty())
	{
		char Template[] = "/tmp/vantrel-floodbench.XXXXXX";
		if (!mkdtemp(Template))
		{
			std::perror("vantrel-floodbench: mkdtemp");
			return 1;
		}
		Options.Work = Template;
	}
	else
	{
		mkdir(Options.Work.c_str(), 0755);
	}
	// A camera or host that goes away must not end the bench through a write to its pipe.
	signal(SIGPIPE, SIG_IGN);

	std::printf("flood bench: %g s of watch per source, host killed %g s after its deadline or past %ld MiB resident; logs in %s\n",
		Options.Seconds, Options.KillAfterSeconds, Options.RssLimitMb, Options.Work.c_str());
	std::fflush(stdout);
	std::vector<FResult> Results;
	for (const std::string& Kind : Options.Kinds)
	{
		Results.push_back(RunKind(Options, Kind));
		Print(Options, Results.back());
	}
	PrintTable(Results);
	return 0;
}
