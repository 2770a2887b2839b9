// The tool's command line: parse every header of a module, then write the generated files.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace VantrelHeaderTool
{
	/**
	 * vantrel-header-tool --module <Name> --output <Dir> [--api <MACRO>] <header>...
	 * Writes <Dir>/<Stem>.generated.h and <Dir>/<Stem>.gen.cpp for every header (files whose text is
	 * unchanged are left alone, so their dependents do not rebuild). Errors go to OutErrors in compiler
	 * form; returns the process exit code (0 on success).
	 */
	int RunHeaderTool(const std::vector<std::string>& InArgs, std::ostream& OutErrors);
}
