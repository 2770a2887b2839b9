// First stage: C++ source text to tokens. Comments are dropped except `/** */` doc comments, which
// become tooltips; preprocessor lines come through whole so the parser can follow #if blocks.
#pragma once

#include "HeaderToolDefinitions.h"

#include <string>
#include <vector>

namespace VantrelHeaderTool
{
	enum class ETokenKind
	{
		Identifier, // also keywords
		Number,
		String,     // text keeps its quotes and any prefix (u"..", u8"..")
		Char,
		Symbol,     // punctuation; '::' is one token, '<' and '>' are always single
		DocComment, // the text between /** and */
		Directive,  // a whole preprocessor line, continuation lines joined
		End,
	};

	struct FToken
	{
		ETokenKind Kind = ETokenKind::End;
		std::string Text;
		int Line = 0;

		bool Is(const char* InText) const { return Text == InText && Kind != ETokenKind::String && Kind != ETokenKind::DocComment; }
	};

	/**
	 * Splits InSource into tokens with their line numbers; the list always ends with an End token.
	 * Fails on an unterminated comment, string or character literal.
	 */
	bool Tokenize(const std::string& InFileName, const std::string& InSource, std::vector<FToken>& OutTokens, FDiagnostic& OutError);
}
