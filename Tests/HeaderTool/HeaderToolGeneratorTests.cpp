// The generator against golden files, and the tool's errors: one fixture header per error kind.
//
// To accept a deliberate change of the generated text, run the suite once with
// VANTREL_UPDATE_GOLDENS=1 in the environment; it rewrites Tests/HeaderTool/Golden/ and passes.
#include "HeaderToolApp.h"
#include "HeaderToolGenerator.h"
#include "HeaderToolParser.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace VantrelHeaderTool;

namespace
{
	// Directory roots come from the HEADER_TOOL_FIXTURES_DIR and HEADER_TOOL_GOLDEN_DIR macros;
	// every path below is one of these, then "/", then a file name.
	const std::string FixturesDir = HEADER_TOOL_FIXTURES_DIR;
	const std::string GoldenDir = HEADER_TOOL_GOLDEN_DIR;
	// This module name is used both by GenerateFixture and by the program run that is compared
	// against a golden, so that output can match the goldens byte for byte.
	const char* const FixtureModuleName = "HeaderToolFixtureModule";

	// Reads in binary mode so line endings are compared exactly. If the file cannot be opened,
	// nothing is streamed and the result is an empty string, not an error.
	std::string ReadFile(const std::string& Path)
	{
		std::ifstream Stream(Path, std::ios::binary);
		std::ostringstream Buffer;
		Buffer << Stream.rdbuf();
		return Buffer.str();
	}

	// A parse failure is only a non-fatal EXPECT that prints the diagnostic, so generation still
	// runs on whatever File holds. The include path comes from the fixture path, e.g.
	// ".../Fixtures/FixtureEnum.h" gives "FixtureEnum.h".
	FGeneratedFile GenerateFixture(const std::string& HeaderName)
	{
		const std::string Path = FixturesDir + "/" + HeaderName;
		FFileDef File;
		FDiagnostic Error;
		EXPECT_TRUE(ParseHeaderSource(Path, ReadFile(Path), File, Error)) << Error.ToString();
		FGeneratorOptions Options;
		Options.ModuleName = FixtureModuleName;
		Options.IncludePath = MakeIncludePath(Path);
		return GenerateFile(File, Options);
	}

	// In update mode the golden is overwritten and the helper returns without comparing, so the
	// test passes. ASSERT_TRUE in a void helper returns only from the helper, so the caller's next
	// golden check still runs.
	void ExpectMatchesGolden(const std::string& Name, const std::string& Text)
	{
		const std::string Path = GoldenDir + "/" + Name;
		if (std::getenv("VANTREL_UPDATE_GOLDENS"))
		{
			// The temporary stream is flushed and closed at the end of this statement, and trunc
			// drops the old golden's content first.
			std::ofstream(Path, std::ios::binary | std::ios::trunc) << Text;
			return;
		}
		ASSERT_TRUE(std::filesystem::exists(Path)) << Path << " is missing; run with VANTREL_UPDATE_GOLDENS=1 to write it";
		EXPECT_EQ(Text, ReadFile(Path)) << Name << " differs from its golden; run with VANTREL_UPDATE_GOLDENS=1 if the change is intended";
	}

	// The parameter is a fixture's base name without ".h", e.g. "FixtureEnum".
	class HeaderToolGenerator : public testing::TestWithParam<const char*>
	{
	};

	TEST_P(HeaderToolGenerator, MatchesGolden)
	{
		// "FixtureEnum" parses FixtureEnum.h and must give FixtureEnum.generated.h. The source
		// name is not checked here and is used only as its golden's file name.
		const FGeneratedFile Generated = GenerateFixture(std::string(GetParam()) + ".h");
		EXPECT_EQ(Generated.HeaderName, std::string(GetParam()) + ".generated.h");
		ExpectMatchesGolden(Generated.HeaderName, Generated.HeaderText);
		ExpectMatchesGolden(Generated.SourceName, Generated.SourceText);
	}

	// A new fixture needs its name here and its two goldens written once with
	// VANTREL_UPDATE_GOLDENS=1.
	INSTANTIATE_TEST_SUITE_P(Fixtures, HeaderToolGenerator, testing::Values("FixtureEnum", "FixtureStruct"));

	// File ids join the module and the header's file name, with "." turned into "_". Include paths
	// keep the part after Public/, and in the other shown cases just the file name.
	TEST(HeaderToolGeneratorNames, FileIdsAndIncludePathsFollowTheHeaderPath)
	{
		EXPECT_EQ(MakeFileId("VantrelLiveLink", "/src/Source/VantrelLiveLink/Public/VantrelDataTranslator.h"), "FID_VantrelLiveLink_VantrelDataTranslator_h");
		EXPECT_EQ(MakeIncludePath("/src/Engine/LiveLinkInterface/Public/Roles/LiveLinkCameraTypes.h"), "Roles/LiveLinkCameraTypes.h");
		EXPECT_EQ(MakeIncludePath("/src/Source/VantrelLiveLink/Private/VantrelSubjectSettings.h"), "VantrelSubjectSettings.h");
		EXPECT_EQ(MakeIncludePath("/src/Tests/HeaderTool/Fixtures/FixtureEnum.h"), "FixtureEnum.h");
	}

	// Header is a file under Fixtures/Errors, Line is the expected 1-based line, and Message is
	// the exact text after "error: ".
	struct FErrorCase
	{
		const char* Header;
		int Line;
		const char* Message;
	};

	class HeaderToolErrors : public testing::TestWithParam<FErrorCase>
	{
	};

	// The diagnostic must be in compiler form, "path:line: error: message", e.g.
	// ".../Errors/UnknownSpecifier.h:9: error: unknown UPROPERTY specifier 'Frobnicate'".
	TEST_P(HeaderToolErrors, ReportFileLineAndMessage)
	{
		const std::string Path = FixturesDir + "/Errors/" + GetParam().Header;
		FFileDef File;
		FDiagnostic Error;
		EXPECT_FALSE(ParseHeaderSource(Path, ReadFile(Path), File, Error));
		EXPECT_EQ(Error.ToString(), Path + ":" + std::to_string(GetParam().Line) + ": error: " + GetParam().Message);
	}

	INSTANTIATE_TEST_SUITE_P(Fixtures, HeaderToolErrors,
		testing::Values(
			FErrorCase{ "UnknownSpecifier.h", 9, "unknown UPROPERTY specifier 'Frobnicate'" },
			FErrorCase{ "UnsupportedPropertyType.h", 10, "unsupported property type 'TSet<int32>' for property 'Ids'" },
			FErrorCase{ "MissingGeneratedBody.h", 5, "missing GENERATED_BODY() in class 'UFixtureNoBody'" },
			FErrorCase{ "UnterminatedSpecifiers.h", 4, "unterminated UCLASS(...): missing ')'" },
			FErrorCase{ "UnsupportedDefault.h", 12, "unsupported default value 'FVector2D(1, 2)' for parameter 'Size'" },
			FErrorCase{ "FunctionInStruct.h", 9, "UFUNCTION is not allowed in a USTRUCT ('FFixtureBad')" },
			FErrorCase{ "PropertyOutsideType.h", 6, "UPROPERTY must be declared inside a UCLASS or USTRUCT" },
			FErrorCase{ "BitfieldProperty.h", 10, "bitfield property 'bFlag' is not supported; use bool" },
			FErrorCase{ "UnnamedParameter.h", 11, "parameters of UFUNCTION 'Take' must be named" },
			FErrorCase{ "NoBaseClass.h", 5, "UCLASS 'UFixtureOrphan' must derive from a UObject class" },
			FErrorCase{ "UnterminatedComment.h", 4, "unterminated comment" }),
		[](const testing::TestParamInfo<FErrorCase>& Info) {
			// The test name is the header name up to its first ".", e.g. "UnknownSpecifier.h"
			// gives "UnknownSpecifier". New fixture names must stay unique and usable as gtest
			// names.
			const std::string Header = Info.param.Header;
			return Header.substr(0, Header.find('.'));
		});

	/** The program itself: a bad header gives the compiler-form line on stderr, a non-zero exit and no output. */
	TEST(HeaderToolProgram, FailsWithCompilerFormErrorAndWritesNothing)
	{
		// Removes the directory first, so a FixtureEnum.generated.h left by an earlier run cannot
		// decide the final existence check.
		const std::filesystem::path OutDir = std::filesystem::temp_directory_path() / "vantrel-header-tool-test";
		std::filesystem::remove_all(OutDir);
		const std::string Good = FixturesDir + "/FixtureEnum.h";
		const std::string Bad = FixturesDir + "/Errors/UnknownSpecifier.h";
		// The good header comes before the bad one, so the last check shows that even headers that
		// parsed are not written. "2>&1" sends stderr into the pipe, so the diagnostic is
		// captured.
		const std::string Command = std::string(HEADER_TOOL_EXECUTABLE) + " --module Fixture --output " + OutDir.string() + " " + Good + " " + Bad + " 2>&1";

		FILE* Pipe = popen(Command.c_str(), "r");
		ASSERT_NE(Pipe, nullptr);
		std::string Output;
		std::array<char, 256> Buffer;
		// fgets reads at most 255 characters plus the terminator per call, so a long line arrives
		// in pieces and is rebuilt by appending.
		while (fgets(Buffer.data(), static_cast<int>(Buffer.size()), Pipe))
		{
			Output += Buffer.data();
		}
		// pclose returns the command's wait status; any non-zero value means the tool failed or
		// could not be started.
		const int Status = pclose(Pipe);
		EXPECT_NE(Status, 0);
		// Exact equality means the one diagnostic line is the only thing printed on stdout or
		// stderr.
		EXPECT_EQ(Output, Bad + ":9: error: unknown UPROPERTY specifier 'Frobnicate'\n");
		EXPECT_FALSE(std::filesystem::exists(OutDir / "FixtureEnum.generated.h"));
	}

	TEST(HeaderToolProgram, WritesBothFilesPerHeaderAndLeavesUnchangedFilesAlone)
	{
		// Uses a different directory from the failing-program test so neither test removes the
		// other's files.
		const std::filesystem::path OutDir = std::filesystem::temp_directory_path() / "vantrel-header-tool-run";
		std::filesystem::remove_all(OutDir);
		const std::vector<std::string> Args = { "--module", FixtureModuleName, "--output", OutDir.string(), FixturesDir + "/FixtureEnum.h" };
		std::ostringstream Errors;
		// Errors gathers the tool's diagnostics and is printed only if the run fails.
		ASSERT_EQ(RunHeaderTool(Args, Errors), 0) << Errors.str();
		const std::filesystem::path Header = OutDir / "FixtureEnum.generated.h";
		ASSERT_TRUE(std::filesystem::exists(Header));
		ASSERT_TRUE(std::filesystem::exists(OutDir / "FixtureEnum.gen.cpp"));
		// With the same module name, the program writes exactly the text of the golden.
		EXPECT_EQ(ReadFile(Header.string()), ReadFile(GoldenDir + "/FixtureEnum.generated.h"));

		// A second run over the same header must not touch the files, or every dependent would rebuild.
		const auto Stamp = std::filesystem::last_write_time(Header);
		// The timestamp is moved back an hour. Any rewrite would set a current time, which is
		// detectable even within the file system's timestamp resolution.
		std::filesystem::last_write_time(Header, Stamp - std::chrono::hours(1));
		ASSERT_EQ(RunHeaderTool(Args, Errors), 0) << Errors.str();
		EXPECT_EQ(std::filesystem::last_write_time(Header), Stamp - std::chrono::hours(1));
	}
}
