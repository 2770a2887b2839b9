// Third stage: definitions to the text of `<Name>.generated.h` and `<Name>.gen.cpp`.
#pragma once

#include "HeaderToolDefinitions.h"

#include <string>

namespace VantrelHeaderTool
{
	struct FGeneratorOptions
	{
		/** The module the header belongs to; its types register under "/Script/<ModuleName>". */
		std::string ModuleName;
		/** The module's export macro, `<MODULENAME>_API` unless told otherwise. */
		std::string ApiMacro;
		/** How the .gen.cpp includes the header (`Roles/Foo.h`, relative to Public/ or Private/). */
		std::string IncludePath;
	};

	struct FGeneratedFile
	{
		std::string HeaderName; // Foo.generated.h
		std::string HeaderText;
		std::string SourceName; // Foo.gen.cpp
		std::string SourceText;
	};

	/** The file stem of a header path: `Public/Roles/Foo.h` gives `Foo`. */
	std::string HeaderStem(const std::string& InPath);

	/** The id GENERATED_BODY() combines with __LINE__: `FID_<Module>_<Stem>_h`. */
	std::string MakeFileId(const std::string& InModuleName, const std::string& InHeaderPath);

	/** The include path for the .gen.cpp: the part after the last Public/, Private/ or Classes/ folder. */
	std::string MakeIncludePath(const std::string& InHeaderPath);

	/** Generates both files for one parsed header. Never fails: the parser has rejected bad input. */
	FGeneratedFile GenerateFile(const FFileDef& InFile, const FGeneratorOptions& InOptions);
}
