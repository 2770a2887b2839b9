// The built vantrel-livelink program, run as a child process against a simulated camera on 127.0.0.1.
#include "JsonSyntax.h"
#include "SimulatedCameras/SimulatedArriCamera.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
	/** Far beyond what a run takes (a three-second watch, a listing), even under the sanitizers. */
	constexpr std::chrono::seconds ProgramTimeout{60};

	struct FProgramRun
	{
		int ExitCode = -1;
		bool bTimedOut = false;
		std::string Out;
		std::string Err;
	};

	/** Runs the built host with Args, collects both of its outputs, and kills it if it outlives the timeout. */
	FProgramRun RunHost(const std::vector<std::string>& Args)
	{
		FProgramRun Run;
		int OutPipe[2];
		int ErrPipe[2];
		if (pipe2(OutPipe, O_CLOEXEC) != 0 || pipe2(ErrPipe, O_CLOEXEC) != 0)
		{
			ADD_FAILURE() << "pipe2 failed: " << errno;
			return Run;
		}
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_adddup2(&Actions, OutPipe[1], STDOUT_FILENO);
		posix_spawn_file_actions_adddup2(&Actions, ErrPipe[1], STDERR_FILENO);

		std::vector<std::string> Argv = { VANTREL_LIVELINK_PROGRAM };
		Argv.insert(Argv.end(), Args.begin(), Args.end());
		std::vector<char*> ArgPointers;
		for (std::string& Arg : Argv)
		{
			ArgPointers.push_back(Arg.data());
		}
		ArgPointers.push_back(nullptr);

		pid_t Pid = 0;
		const int SpawnError = posix_spawn(&Pid, VANTREL_LIVELINK_PROGRAM, &Actions, nullptr, ArgPointers.data(), environ);
		posix_spawn_file_actions_destroy(&Actions);
		close(OutPipe[1]);
		close(ErrPipe[1]);
		if (SpawnError != 0)
		{
			ADD_FAILURE() << "cannot start " << VANTREL_LIVELINK_PROGRAM << ": " << SpawnError;
			close(OutPipe[0]);
			close(ErrPipe[0]);
			return Run;
		}

		const auto Deadline = std::chrono::steady_clock::now() + ProgramTimeout;
		pollfd Fds[2] = { { OutPipe[0], POLLIN, 0 }, { ErrPipe[0], POLLIN, 0 } };
		std::string* Targets[2] = { &Run.Out, &Run.Err };
		int OpenCount = 2;
		while (OpenCount > 0)
		{
			const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
			if (Left.count() <= 0)
			{
				Run.bTimedOut = true;
				kill(Pid, SIGKILL);
				break;
			}
			if (poll(Fds, 2, static_cast<int>(Left.count())) < 0 && errno != EINTR)
			{
				break;
			}
			for (int Index = 0; Index < 2; ++Index)
			{
				if (Fds[Index].fd < 0 || !(Fds[Index].revents & (POLLIN | POLLHUP | POLLERR)))
				{
					continue;
				}
				char Buffer[4096];
				const ssize_t Read = read(Fds[Index].fd, Buffer, sizeof(Buffer));
				if (Read > 0)
				{
					Targets[Index]->append(Buffer, static_cast<size_t>(Read));
				}
				else if (Read == 0 || errno != EINTR)
				{
					close(Fds[Index].fd);
					Fds[Index].fd = -1;
					--OpenCount;
				}
			}
		}
		for (const pollfd& Fd : Fds)
		{
			if (Fd.fd >= 0)
			{
				close(Fd.fd);
			}
		}
		int Status = 0;
		waitpid(Pid, &Status, 0);
		Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
		return Run;
	}

	std::vector<std::string> Lines(const std::string& Text)
	{
		std::vector<std::string> Result;
		size_t Start = 0;
		while (Start < Text.size())
		{
			const size_t End = Text.find('\n', Start);
			Result.push_back(Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
			Start = End == std::string::npos ? Text.size() : End + 1;
		}
		return Result;
	}

	bool Has(const std::string& Text, const std::string& Part)
	{
		return Text.find(Part) != std::string::npos;
	}

	/** Index of the first line holding every one of Parts, or -1. */
	int FindLine(const std::vector<std::string>& InLines, std::initializer_list<std::string> Parts)
	{
		for (size_t Index = 0; Index < InLines.size(); ++Index)
		{
			bool bAll = true;
			for (const std::string& Part : Parts)
			{
				bAll = bAll && Has(InLines[Index], Part);
			}
			if (bAll)
			{
				return static_cast<int>(Index);
			}
		}
		return -1;
	}
}

TEST(HostProgram, WatchJsonShowsTheArriCameraSubject)
{
	FSimulatedArriCameraConfig Config;
	Config.Password = "on-set";
	FSimulatedArriCamera Camera(Config);
	Camera.SetEventRate(20.0);
	ASSERT_TRUE(Camera.Start());
	const std::string Endpoint = "127.0.0.1:" + std::to_string(Camera.GetPort());

	const FProgramRun Run = RunHost({ "watch", "--json", "--seconds", "3", "--source", "arri", Endpoint + ",on-set" });
	ASSERT_FALSE(Run.bTimedOut);
	EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
	// Log lines travel as JSON on standard output; standard error stays empty.
	EXPECT_EQ(Run.Err, "");
	EXPECT_GE(Camera.GetAcceptedLoginCount(), 1);

	const std::vector<std::string> Out = Lines(Run.Out);
	for (const std::string& Line : Out)
	{
		EXPECT_TRUE(FJsonSyntax::IsValid(Line) && Line.front() == '{') << Line;
	}
	const int SourceLine = FindLine(Out, { R"({"event":"source",)", R"("kind":"Arri CAP LiveLink")", "\"machine\":\"" + Endpoint + "\"",
		R"("type":"Arri CAP")" });
	const int StaticLine = FindLine(Out, { R"({"event":"static",)", "\"subject\":\"ARRI@" + Endpoint + "\"", R"("role":"Camera")",
		R"("PropertyNames":["ISO","COLOR_TEMPERATURE","FOCUS_DIST_NEAR","FOCUS_DIST_FAR","EXPOSURE_ANGLE","GENLOCK_STATE","TINT","RECORD_STATE"])",
		R"("bIsLocationSupported":false)", R"("bIsFocalLengthSupported":true)", R"("bIsApertureSupported":true)",
		R"("bIsFocusDistanceSupported":true)" });
	// The camera's starting values: zoom 50000, iris 4000 (T2.8), focus 15000, ISO 800, 5600 K, 180 degrees.
	const int FrameLine = FindLine(Out, { R"({"event":"frame",)", "\"subject\":\"ARRI@" + Endpoint + "\"", R"("role":"Camera")",
		R"("PropertyValues":[800,5600,0,0,180,0,0,0])", R"("FocalLength":50,"Aperture":2.828427,"FocusDistance":1500,)" });
	ASSERT_GE(SourceLine, 0) << Run.Out;
	ASSERT_GE(StaticLine, 0) << Run.Out;
	ASSERT_GE(FrameLine, 0) << Run.Out;
	EXPECT_LT(SourceLine, StaticLine);
	EXPECT_GE(FindLine(Out, { R"({"event":"log","category":"ModuleLog","verbosity":"Warning","message":"Setup Arri Cap"})" }), 0);
}

TEST(HostProgram, TypesListsThePluginsReflectedTypes)
{
	const FProgramRun Text = RunHost({ "types" });
	ASSERT_FALSE(Text.bTimedOut);
	EXPECT_EQ(Text.ExitCode, 0) << Text.Err;
	for (const char* Part : {
			 "/Script/VantrelLiveLink: ",
			 "class UVantrelDataTranslator : UActorComponent\n",
			 "BlueprintSpawnableComponent=\"\"",
			 "IsBlueprintBase=\"true\"",
			 "    function MakeVantrelValues\n        specifiers  static, BlueprintCallable\n",
			 "class UVantrelSubjectSettings : ULiveLinkSourceSettings\n",
			 "struct FVantrelValues\n    specifiers  BlueprintType\n",
			 "    property ActiveSubjects: TArray<FBlueprintLiveLinkSubject>\n        specifiers  EditAnywhere, BlueprintReadWrite\n",
			 "enum ELiveLinkSourceType\n",
			 "    RedRcp = 0  DisplayName=\"RED RCP\"\n",
		 })
	{
		EXPECT_TRUE(Has(Text.Out, Part)) << "missing: " << Part << "\n" << Text.Out;
	}

	const FProgramRun Json = RunHost({ "types", "--json" });
	EXPECT_EQ(Json.ExitCode, 0) << Json.Err;
	EXPECT_TRUE(FJsonSyntax::IsValid(Json.Out)) << Json.Out;
	EXPECT_TRUE(Has(Json.Out, R"({"package":"/Script/VantrelLiveLink","classes":[)")) << Json.Out;
	EXPECT_TRUE(Has(Json.Out, R"({"name":"UVantrelDataTranslator","super":"UActorComponent",)")) << Json.Out;
}

TEST(HostProgram, RefusesWhatItCannotWatch)
{
	struct FCase
	{
		std::vector<std::string> Args;
		/** The one line on standard error. */
		std::string Error;
		/** What standard output must hold (empty: nothing). */
		std::string Out;
	};
	const FCase Cases[] = {
		{ { "watch", "--source", "rcp2", "10.0.0.1" }, "vantrel-livelink: source kind rcp2 is not available in this build\n", "" },
		{ { "watch", "--source", "Blackmagic LiveLink", "10.0.0.1" }, "vantrel-livelink: source kind Blackmagic LiveLink is not available in this build\n", "" },
		{ { "watch", "--source", "nikon", "10.0.0.1:1," }, "vantrel-livelink: unknown source kind nikon", "" },
		{ { "watch", "--seconds", "soon", "--source", "arri", "127.0.0.1:1,pw" }, "vantrel-livelink: --seconds needs", "" },
		// The string yields no source: the factory's warning arrives as a log event, the error on standard error.
		{ { "watch", "--json", "--source", "arri", "127.0.0.1:1," }, "vantrel-livelink: no Arri CAP LiveLink source can be made from \"127.0.0.1:1,\"\n",
			R"({"event":"log","category":"ModuleLog","verbosity":"Warning","message":"Cant parse IP and Password"})" "\n" },
		{ { "watch", "--json", "--source", "rcp1", ",," }, "vantrel-livelink: no RED RCP1 LiveLink source can be made from \",,\"\n",
			R"({"event":"log","category":"ModuleLog","verbosity":"Warning","message":"Cant parse IP"})" "\n" },
	};
	for (const FCase& Case : Cases)
	{
		const FProgramRun Run = RunHost(Case.Args);
		SCOPED_TRACE(Case.Error);
		ASSERT_FALSE(Run.bTimedOut);
		EXPECT_EQ(Run.ExitCode, 2);
		EXPECT_EQ(Run.Err.rfind(Case.Error, 0), 0u) << Run.Err;
		EXPECT_EQ(Lines(Run.Err).size(), 1u) << Run.Err;
		EXPECT_EQ(Run.Out, Case.Out);
	}
}
