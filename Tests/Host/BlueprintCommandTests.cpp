// "vantrel-livelink blueprint": the built host runs a script against the plug-in's Blueprint source manager and
// a simulated RED RCP2 camera on loopback, with and without a Live Link client, and stops at a line it cannot
// run with one error line.
#include "HostProgramRun.h"
#include "JsonSyntax.h"
#include "SimulatedCameras/SimulatedRcp2Camera.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace HostProgramRun;

namespace
{
	/** RCP2 always uses port 9998, so this camera has a loopback address that no other test uses. */
	constexpr const char* CameraAddress = "127.0.14.41";

	/**
	 * How often the script looks for the camera's subject, a tenth of a second apart: the camera answers at once
	 * on loopback, and four seconds leave room for the sanitizer builds.
	 */
	constexpr int SubjectPolls = 40;

	const std::string Library = "VantrelFunctionLibrary.";

	/** A script file named after the running test, removed when the test ends. */
	class FScriptFile
	{
	public:
		explicit FScriptFile(const std::vector<std::string>& InLines)
		{
			const testing::TestInfo* Test = testing::UnitTest::GetInstance()->current_test_info();
			Path = testing::TempDir() + "vantrel-blueprint-" + Test->name() + "-" + std::to_string(getpid()) + ".txt";
			std::ofstream File(Path, std::ios::binary | std::ios::trunc);
			for (const std::string& Line : InLines)
			{
				File << Line << '\n';
			}
		}

		~FScriptFile() { std::remove(Path.c_str()); }

		std::string Path;
	};

	std::string Call(const std::string& Function, const std::string& Args = "")
	{
		return R"({"call":")" + Library + Function + "\"" + (Args.empty() ? "" : R"(,"args":)" + Args) + "}";
	}

	/** The answer line of a call to Function: ReturnAndOut is its "return" and "out" members. */
	std::string Answer(const std::string& Function, const std::string& ReturnAndOut)
	{
		return R"({"call":")" + Library + Function + R"(",)" + ReturnAndOut + "}";
	}

	/** Standard error's lines that the host wrote itself (the engine's log lines aside). */
	std::vector<std::string> HostErrors(const std::string& Err)
	{
		std::vector<std::string> Errors;
		for (const std::string& Line : Lines(Err))
		{
			if (Line.rfind("vantrel-livelink: ", 0) == 0)
			{
				Errors.push_back(Line);
			}
		}
		return Errors;
	}

	/** The answer lines of the calls to Function, in order. */
	std::vector<std::string> AnswersOf(const std::vector<std::string>& Answers, const std::string& Function)
	{
		std::vector<std::string> Found;
		for (const std::string& Answer : Answers)
		{
			if (Answer.rfind(R"({"call":")" + Library + Function + "\"", 0) == 0)
			{
				Found.push_back(Answer);
			}
		}
		return Found;
	}
}

TEST(HostBlueprint, ScriptCreatesListsTestsAndRemovesAnRcp2Source)
{
	FSimulatedRcp2Camera Camera;
	ASSERT_TRUE(Camera.Start(CameraAddress));

	std::vector<std::string> Script = {
		Call("CreateAndRegisterLiveLinkSource", std::string(R"({"SourceType":"RedRcp","ConnectionString":")") + CameraAddress + "\"}"),
	};
	for (int Poll = 0; Poll < SubjectPolls; ++Poll)
	{
		Script.push_back(R"({"wait":0.1})");
		Script.push_back(Call("GetSourceSubjects", R"({"SourceGuid":"${OutSourceGuid}"})"));
	}
	Script.push_back(Call("IsSourceValid", R"({"SourceGuid":"${OutSourceGuid}"})"));
	Script.push_back(Call("GetActiveSources"));
	Script.push_back(Call("RemoveLiveLinkSource", R"({"SourceGuid":"${OutSourceGuid}"})"));
	Script.push_back(R"({"wait":0.1})");
	Script.push_back(Call("GetActiveSources"));
	Script.push_back(Call("GetAllSubjects", R"({"bIncludeDisabled":true,"bIncludeVirtual":true})"));
	Script.push_back(Call("IsSourceValid", R"({"SourceGuid":"${OutSourceGuid}"})"));
	const FScriptFile File(Script);

	const FProgramRun Run = RunHost({ "blueprint", File.Path });
	ASSERT_FALSE(Run.bTimedOut);
	ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
	EXPECT_TRUE(HostErrors(Run.Err).empty()) << Run.Err;

	const std::vector<std::string> Answers = Lines(Run.Out);
	ASSERT_EQ(Answers.size(), static_cast<size_t>(SubjectPolls + 7)) << Run.Out;
	for (const std::string& Answer : Answers)
	{
		EXPECT_TRUE(FJsonSyntax::IsValid(Answer) && Answer.front() == '{') << Answer;
	}

	// The guid Live Link gave the source, as its 32 hex digits.
	const std::string Prefix = R"({"call":"VantrelFunctionLibrary.CreateAndRegisterLiveLinkSource","return":true,"out":{"OutSourceGuid":")";
	ASSERT_EQ(Answers[0].rfind(Prefix, 0), 0u) << Answers[0];
	const std::string Guid = Answers[0].substr(Prefix.size(), 32);
	EXPECT_EQ(Answers[0].substr(Prefix.size() + 32), "\"}}");

	// Its subject, once the camera has answered; every later listing shows it.
	const std::string Subject = std::string(R"({"SubjectName":"RED@)") + CameraAddress + R"(","bEnabled":true,"SourceGuid":")" + Guid + "\"}";
	const std::vector<std::string> Listings = AnswersOf(Answers, "GetSourceSubjects");
	ASSERT_EQ(Listings.size(), static_cast<size_t>(SubjectPolls));
	EXPECT_EQ(Listings.back(), Answer("GetSourceSubjects", R"("return":true,"out":{"OutSubjects":[)" + Subject + "]}"));

	const std::vector<std::string> Valid = AnswersOf(Answers, "IsSourceValid");
	ASSERT_EQ(Valid.size(), 2u);
	EXPECT_TRUE(Has(Valid[0], R"("return":true,"out":{})")) << Valid[0];
	EXPECT_TRUE(Has(Valid[1], R"("return":false,"out":{})")) << Valid[1];

	// The registry before and after the removal.
	const std::vector<std::string> Active = AnswersOf(Answers, "GetActiveSources");
	ASSERT_EQ(Active.size(), 2u);
	EXPECT_TRUE(Has(Active[0], R"("return":true,"out":{"OutSources":[{"SourceGuid":")" + Guid
		+ R"(","SourceType":"RedRcp","ConnectionString":")" + CameraAddress + R"(","ActiveSubjects":[)" + Subject + "]}]}}"))
		<< Active[0];
	EXPECT_TRUE(Has(Active[1], R"("return":true,"out":{"OutSources":[]}})")) << Active[1];
	EXPECT_TRUE(Has(AnswersOf(Answers, "RemoveLiveLinkSource").at(0), R"("return":true)"));
	EXPECT_TRUE(Has(AnswersOf(Answers, "GetAllSubjects").at(0), R"("return":true,"out":{"OutSubjects":[]}})"));
}

TEST(HostBlueprint, ABadLineStopsTheScriptWithOneErrorLine)
{
	struct FCase
	{
		std::string Line;
		const char* Error;
	};
	const FCase Cases[] = {
		{ R"({"call":"VantrelFunctionLibrary.GetActiveSources")", "script line 2: not a JSON object" },
		{ Call("GetEverything"), R"(script line 2: VantrelFunctionLibrary has no function "GetEverything")" },
		{ Call("CreateAndRegisterLiveLinkSource", R"({"SourceType":"RedRcp1","ConnectionString":"127.0.14.42"})"),
			R"(script line 2: argument SourceType takes a name of ELiveLinkSourceType (RedRcp), not the string "RedRcp1")" },
		{ Call("IsSourceValid", R"({"SourceGuid":"not a guid"})"), "script line 2: argument SourceGuid takes a guid of 32 hex digits" },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Line);
		// The line after the bad one would make a source; it never runs.
		const FScriptFile File({ Call("GetActiveSources"), Case.Line,
			Call("CreateAndRegisterLiveLinkSource", R"({"SourceType":"RedRcp","ConnectionString":"127.0.14.42"})") });
		const FProgramRun Run = RunHost({ "blueprint", File.Path });
		ASSERT_FALSE(Run.bTimedOut);
		EXPECT_EQ(Run.ExitCode, 2);
		EXPECT_EQ(Lines(Run.Out), std::vector<std::string>{ Answer("GetActiveSources", R"("return":true,"out":{"OutSources":[]})") });
		const std::vector<std::string> Errors = HostErrors(Run.Err);
		ASSERT_EQ(Errors.size(), 1u) << Run.Err;
		EXPECT_TRUE(Has(Errors[0], Case.Error)) << Errors[0];
		EXPECT_EQ(Lines(Run.Err).size(), 1u) << "nothing but the error on standard error:\n" << Run.Err;
	}
}

TEST(HostBlueprint, WithoutLiveLinkOnlyTheRegistryAnswers)
{
	const FScriptFile File({
		Call("CreateAndRegisterLiveLinkSource", R"({"SourceType":"RedRcp","ConnectionString":"127.0.14.42"})"),
		Call("GetAllSubjects"),
		Call("GetActiveSources"),
		Call("RemoveLiveLinkSource", R"({"SourceGuid":"0123456789ABCDEF0123456789ABCDEF"})"),
	});
	const FProgramRun Run = RunHost({ "blueprint", "--without-live-link", File.Path });
	ASSERT_FALSE(Run.bTimedOut);
	ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
	const std::vector<std::string> Answers = Lines(Run.Out);
	ASSERT_EQ(Answers.size(), 4u) << Run.Out;
	EXPECT_TRUE(Has(Answers[0], R"("return":false,"out":{"OutSourceGuid":"00000000000000000000000000000000"})")) << Answers[0];
	EXPECT_TRUE(Has(Answers[1], R"("return":false,"out":{"OutSubjects":[]})")) << Answers[1];
	EXPECT_TRUE(Has(Answers[2], R"("return":true,"out":{"OutSources":[]})")) << Answers[2];
	EXPECT_TRUE(Has(Answers[3], R"("return":false,"out":{})")) << Answers[3];
}

TEST(HostBlueprint, RefusesACommandLineWithoutAReadableScript)
{
	struct FCase
	{
		std::vector<std::string> Args;
		const char* Error;
	};
	const FCase Cases[] = {
		{ { "blueprint" }, "blueprint takes [--without-live-link] SCRIPT: the script file is missing" },
		{ { "blueprint", "--with-live-link", "x" }, "blueprint takes [--without-live-link] SCRIPT, not --with-live-link" },
		{ { "blueprint", "a", "b" }, "blueprint takes [--without-live-link] SCRIPT, not b" },
		{ { "blueprint", testing::TempDir() + "vantrel-no-such-script.txt" }, "cannot read the script" },
	};
	for (const FCase& Case : Cases)
	{
		const FProgramRun Run = RunHost(Case.Args);
		EXPECT_EQ(Run.ExitCode, 2) << Case.Error;
		const std::vector<std::string> Errors = HostErrors(Run.Err);
		ASSERT_EQ(Errors.size(), 1u) << Run.Err;
		EXPECT_TRUE(Has(Errors[0], Case.Error)) << Errors[0];
		EXPECT_TRUE(Run.Out.empty()) << Run.Out;
	}
}
