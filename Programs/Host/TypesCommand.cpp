/*
 * Finds a registered package by name, describes its types and renders them as JSON or as indented
 * text, both in UTF-8; Run prints that for the plug-in's package and turns a missing package into
 * the Failed exit code.
 */
#include "TypesCommand.h"

#include "HostEngine.h"
#include "TypeDescription.h"
#include "TypeListingJson.h"
#include "TypeListingText.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <cstdio>

bool HostTypesCommand::Describe(const TCHAR* InPackageName, bool bInJson, std::string& OutUtf8)
{
	UPackage* Package = FindPackage(nullptr, InPackageName);
	if (!Package)
	{
		return false;
	}
	const TArray<FTypeDesc> Types = HostTypeDescription::DescribePackage(*Package);
	// Only the JSON branch appends a newline; the text branch converts the FString to UTF-8 as it
	// stands.
	OutUtf8 = bInJson ? HostTypeListingJson::Write(InPackageName, Types) + "\n"
	                  : std::string(TCHAR_TO_UTF8(*HostTypeListingText::Write(InPackageName, Types)));
	return true;
}

int32 HostTypesCommand::Run(bool bInJson)
{
	std::string Text;
	if (!Describe(PluginPackageName, bInJson, Text))
	{
		HostPrintError(FString::Printf(TEXT("the package %s is not registered"), PluginPackageName));
		return HostExitCode::Failed;
	}
	std::fwrite(Text.data(), 1, Text.size(), stdout);
	std::fflush(stdout);
	return HostExitCode::Success;
}
