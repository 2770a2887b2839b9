/*
 * Runs the header tool on a command line. It reads the options, parses every listed header into an
 * FFileDef, then generates each header's files into the output directory. Nothing is written until
 * every header has parsed, and each output file is rewritten only when its text changes. Errors
 * print as file:line: error: message. The result is 0 on success, 2 for a usage error and 1 for a
 * read, name, parse or write failure.
 */
#include "HeaderToolApp.h"

#include "HeaderToolGenerator.h"
#include "HeaderToolParser.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace VantrelHeaderTool
{
	namespace
	{
		const char* const Usage = "usage: vantrel-header-tool --module <Name> --output <Dir> [--api <MACRO>] <header>...";

		// Reads the whole file as bytes, with no line-end translation; false if it cannot be
		// opened.
		bool ReadFile(const std::string& Path, std::string& OutText)
		{
			std::ifstream Stream(Path, std::ios::binary);
			if (!Stream)
			{
				return false;
			}
			std::ostringstream Buffer;
			Buffer << Stream.rdbuf();
			OutText = Buffer.str();
			return true;
		}

		/** Leaves a file whose text is already right untouched, so nothing that includes it rebuilds. */
		bool WriteIfChanged(const std::filesystem::path& Path, const std::string& Text)
		{
			std::string Existing;
			// A missing or unreadable file counts as changed.
			if (ReadFile(Path.string(), Existing) && Existing == Text)
			{
				return true;
			}
			std::ofstream Stream(Path, std::ios::binary | std::ios::trunc);
			Stream << Text;
			// The stream's state after the write; false if the file could not be opened or
			// written.
			return static_cast<bool>(Stream);
		}
	}

	int RunHeaderTool(const std::vector<std::string>& InArgs, std::ostream& OutErrors)
	{
		FGeneratorOptions Options;
		std::string OutputDir;
		std::vector<std::string> Headers;
		for (size_t Index = 0; Index < InArgs.size(); ++Index)
		{
			const std::string& Arg = InArgs[Index];
			// An option needs a following argument. Given last, --module, --output and --api fall
			// through to the unknown-option error.
			const bool bHasValue = Index + 1 < InArgs.size();
			if (Arg == "--module" && bHasValue)
			{
				Options.ModuleName = InArgs[++Index];
			}
			else if (Arg == "--output" && bHasValue)
			{
				OutputDir = InArgs[++Index];
			}
			else if (Arg == "--api" && bHasValue)
			{
				Options.ApiMacro = InArgs[++Index];
			}
			else if (Arg.rfind("--", 0) == 0)
			{
				OutErrors << "vantrel-header-tool: error: unknown option '" << Arg << "'\n" << Usage << "\n";
				return 2;
			}
			else
			{
				// Anything not starting with -- is a header path, in any position among the
				// options.
				Headers.push_back(Arg);
			}
		}
		// --module, --output and at least one header are all required.
		if (Options.ModuleName.empty() || OutputDir.empty() || Headers.empty())
		{
			OutErrors << Usage << "\n";
			return 2;
		}

		// Parse everything first: a module with one bad header gets no half-written output.
		std::vector<FFileDef> Files;
		std::set<std::string> Stems;
		for (const std::string& Header : Headers)
		{
			std::string Source;
			if (!ReadFile(Header, Source))
			{
				OutErrors << Header << ":1: error: cannot read the file\n";
				return 1;
			}
			// Two headers with the same HeaderStem are refused before the second one is parsed.
			if (!Stems.insert(HeaderStem(Header)).second)
			{
				OutErrors << Header << ":1: error: another header of module " << Options.ModuleName << " has the same name\n";
				return 1;
			}
			FFileDef File;
			FDiagnostic Error;
			if (!ParseHeaderSource(Header, Source, File, Error))
			{
				OutErrors << Error.ToString() << "\n";
				return 1;
			}
			Files.push_back(std::move(File));
		}

		std::error_code Ignored;
		// Errors here are ignored; a directory that could not be made shows up below as a write
		// failure.
		std::filesystem::create_directories(OutputDir, Ignored);
		for (const FFileDef& File : Files)
		{
			FGeneratorOptions FileOptions = Options;
			// Each file gets the shared options plus an include path made from its own path.
			FileOptions.IncludePath = MakeIncludePath(File.Path);
			const FGeneratedFile Generated = GenerateFile(File, FileOptions);
			const std::filesystem::path Dir(OutputDir);
			if (!WriteIfChanged(Dir / Generated.HeaderName, Generated.HeaderText) || !WriteIfChanged(Dir / Generated.SourceName, Generated.SourceText))
			{
				OutErrors << File.Path << ":1: error: cannot write the generated files to " << OutputDir << "\n";
				return 1;
			}
		}
		return 0;
	}
}
