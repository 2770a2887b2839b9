// The tokenizer: what becomes a token, what is dropped, and the line each token is on.
#include "HeaderToolTokenizer.h"

#include <gtest/gtest.h>

using namespace VantrelHeaderTool;

namespace
{
	/** Tokens as "Kind:Text@Line", End left out, so a case reads as one line of expectations. */
	std::vector<std::string> Describe(const std::string& Source)
	{
		// Indexed by ETokenKind's integer value, so the order must match the enum's and a new kind
		// needs an entry here.
		static const char* const KindNames[] = { "Id", "Num", "Str", "Chr", "Sym", "Doc", "Dir", "End" };
		std::vector<FToken> Tokens;
		FDiagnostic Error;
		EXPECT_TRUE(Tokenize("T.h", Source, Tokens, Error)) << Error.ToString();
		std::vector<std::string> Result;
		for (const FToken& Token : Tokens)
		{
			if (Token.Kind != ETokenKind::End)
			{
				Result.push_back(std::string(KindNames[static_cast<int>(Token.Kind)]) + ":" + Token.Text + "@" + std::to_string(Token.Line));
			}
		}
		return Result;
	}

	struct FTokenCase
	{
		const char* Name;
		const char* Source;
		std::vector<std::string> Expected;
	};

	class HeaderToolTokenizer : public testing::TestWithParam<FTokenCase>
	{
	};

	TEST_P(HeaderToolTokenizer, Tokens)
	{
		// Each case lists every non-End token in order; any extra, missing or re-lined token fails
		// the case.
		EXPECT_EQ(Describe(GetParam().Source), GetParam().Expected);
	}

	INSTANTIATE_TEST_SUITE_P(Cases, HeaderToolTokenizer,
		testing::Values(
			FTokenCase{ "CommentsDropDocCommentsStay",
				"// line\n/* block\n */ a /** Doc\n * text */ b /**/ c",
				{ "Id:a@3", "Doc: Doc\n * text @3", "Id:b@4", "Id:c@4" } },
			FTokenCase{ "ScopeIsOneTokenAnglesAreSingle",
				"TArray<TMap<FName, E::A>> X;",
				{ "Id:TArray@1", "Sym:<@1", "Id:TMap@1", "Sym:<@1", "Id:FName@1", "Sym:,@1", "Id:E@1", "Sym:::@1", "Id:A@1",
					"Sym:>@1", "Sym:>@1", "Id:X@1", "Sym:;@1" } },
			FTokenCase{ "StringsKeepQuotesAndPrefix",
				"TEXT(\"a\\\"b\") u\"c\" 'd'",
				{ "Id:TEXT@1", "Sym:(@1", "Str:\"a\\\"b\"@1", "Sym:)@1", "Str:u\"c\"@1", "Chr:'d'@1" } },
			FTokenCase{ "NumbersWithSuffixesAndExponents",
				"1.5f 0x1F 1e-3 60608 .5",
				{ "Num:1.5f@1", "Num:0x1F@1", "Num:1e-3@1", "Num:60608@1", "Num:.5@1" } },
			FTokenCase{ "DirectivesAreWholeLinesWithContinuations",
				"#define A \\\n  B\nx\n  #if WITH_EDITOR // on\n",
				{ "Dir:#define A    B@1", "Id:x@3", "Dir:#if WITH_EDITOR @4" } },
			FTokenCase{ "HashInsideALineIsASymbol",
				"a # b",
				{ "Id:a@1", "Sym:#@1", "Id:b@1" } }),
		[](const testing::TestParamInfo<FTokenCase>& Info) { return std::string(Info.param.Name); });

	TEST(HeaderToolTokenizerErrors, UnterminatedLiteralsAndCommentsReportTheirLine)
	{
		struct FErrorCase
		{
			const char* Source;
			int Line;
			const char* Message;
		};
		const FErrorCase Cases[] = {
			{ "a\n/* never closed\n\n", 2, "unterminated comment" },
			{ "a\nb \"open\nc", 2, "unterminated string literal" },
			{ "'x", 1, "unterminated character literal" },
		};
		for (const FErrorCase& Case : Cases)
		{
			std::vector<FToken> Tokens;
			FDiagnostic Error;
			EXPECT_FALSE(Tokenize("Bad.h", Case.Source, Tokens, Error)) << Case.Source;
			EXPECT_EQ(Error.ToString(), "Bad.h:" + std::to_string(Case.Line) + ": error: " + Case.Message);
		}
	}
}
