// Second stage: tokens to the plain definitions of HeaderToolDefinitions.h.
#pragma once

#include "HeaderToolDefinitions.h"
#include "HeaderToolTokenizer.h"

#include <string>
#include <vector>

namespace VantrelHeaderTool
{
	/**
	 * Reads the reflected declarations (UCLASS, USTRUCT, UENUM and their UPROPERTY/UFUNCTION members) of
	 * one header. Everything else is skipped. #if blocks count as taken (WITH_EDITOR is on) except `#if 0`
	 * and `#if CPP`, and `#else` branches of taken blocks are skipped.
	 */
	bool ParseHeader(const std::string& InFileName, const std::vector<FToken>& InTokens, FFileDef& OutFile, FDiagnostic& OutError);

	/** Tokenizes and parses header text in one step. */
	bool ParseHeaderSource(const std::string& InFileName, const std::string& InSource, FFileDef& OutFile, FDiagnostic& OutError);

	/**
	 * Turns a C++ default argument into the engine's text form for CPP_Default_ metadata: strings
	 * without quotes ("" for TEXT(""), FString()), true/false, integers in decimal, floats as %f,
	 * enumerators by their short name, None for NAME_None and nullptr. False for anything else.
	 */
	bool ConvertDefaultValue(const std::vector<FToken>& InTokens, std::string& OutText);

	/** Cleans a doc comment body into tooltip text: leading stars and blanks go, lines join with \n. */
	std::string DocCommentToToolTip(const std::string& InDocBody);
}
