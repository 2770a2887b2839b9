/*
 * Splits a header's text into tokens for the parser: identifiers, numbers, string and character
 * literals, symbols, whole preprocessor lines and doc comments, always closed by an End token.
 * Tokenize clears the output and runs a one-shot FTokenizer. The tokenizer walks the source with a
 * position and a line counter, and hands each character to a reader that advances the position
 * past what it consumed. Whitespace and ordinary comments are dropped. An unterminated block
 * comment or literal fills the diagnostic and stops the run, leaving the tokens read so far in the
 * output.
 */
#include "HeaderToolTokenizer.h"

#include <cctype>
#include <cstring>

namespace VantrelHeaderTool
{
	namespace
	{
		bool IsIdentStart(char C) { return std::isalpha(static_cast<unsigned char>(C)) || C == '_'; }
		bool IsIdentChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

		/** The only multi-character symbols the parser cares about; everything else is one character. */
		constexpr const char* MultiCharSymbols[] = { "::", "->", "...", "&&", "||", "==", "!=", "<=", ">=" };

		class FTokenizer
		{
		public:
			FTokenizer(const std::string& InFileName, const std::string& InSource)
				: FileName(InFileName), Source(InSource)
			{
			}

			bool Run(std::vector<FToken>& OutTokens, FDiagnostic& OutError)
			{
				// A '#' opens a directive only when nothing but whitespace comes before it on the
				// line; each newline resets the flag.
				bool bAtLineStart = true;
				while (Pos < Source.size())
				{
					const char C = Source[Pos];
					if (C == '\n')
					{
						++Line;
						++Pos;
						bAtLineStart = true;
						continue;
					}
					if (std::isspace(static_cast<unsigned char>(C)))
					{
						++Pos;
						continue;
					}
					if (C == '#' && bAtLineStart)
					{
						// ReadDirective stops before the newline, so the branch above still counts
						// the line and sets the flag again.
						OutTokens.push_back(ReadDirective());
						continue;
					}
					bAtLineStart = false;
					if (C == '/' && Peek(1) == '/')
					{
						while (Pos < Source.size() && Source[Pos] != '\n')
						{
							++Pos;
						}
						continue;
					}
					if (C == '/' && Peek(1) == '*')
					{
						if (!ReadBlockComment(OutTokens, OutError))
						{
							return false;
						}
						continue;
					}
					if (IsStringStart())
					{
						if (!ReadQuoted(ETokenKind::String, '"', OutTokens, OutError))
						{
							return false;
						}
						continue;
					}
					if (C == '\'')
					{
						if (!ReadQuoted(ETokenKind::Char, '\'', OutTokens, OutError))
						{
							return false;
						}
						continue;
					}
					if (IsIdentStart(C))
					{
						const size_t Start = Pos;
						while (Pos < Source.size() && IsIdentChar(Source[Pos]))
						{
							++Pos;
						}
						OutTokens.push_back({ ETokenKind::Identifier, Source.substr(Start, Pos - Start), Line });
						continue;
					}
					// ".5" is read as a number, but a lone "." falls through to ReadSymbol.
					if (std::isdigit(static_cast<unsigned char>(C)) || (C == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)))))
					{
						OutTokens.push_back(ReadNumber());
						continue;
					}
					OutTokens.push_back(ReadSymbol());
				}
				OutTokens.push_back({ ETokenKind::End, std::string(), Line });
				return true;
			}

		private:
			// Returns '\0' past the end, so every lookahead stays in range and never matches a
			// real character.
			char Peek(size_t Ahead) const { return Pos + Ahead < Source.size() ? Source[Pos + Ahead] : '\0'; }

			/** A string literal, with or without an encoding prefix (u, U, L, u8). */
			bool IsStringStart() const
			{
				const char C = Source[Pos];
				if (C == '"')
				{
					return true;
				}
				if ((C == 'u' || C == 'U' || C == 'L') && Peek(1) == '"')
				{
					return true;
				}
				return C == 'u' && Peek(1) == '8' && Peek(2) == '"';
			}

			FToken ReadDirective()
			{
				const int StartLine = Line;
				std::string Text;
				while (Pos < Source.size() && Source[Pos] != '\n')
				{
					// A backslash-newline joins the next line with a space and counts it, while
					// the token keeps the line where '#' stood.
					if (Source[Pos] == '\\' && Peek(1) == '\n')
					{
						Pos += 2;
						++Line;
						Text += ' ';
						continue;
					}
					// A comment ends the useful part of the directive; a block comment may span lines.
					if (Source[Pos] == '/' && Peek(1) == '/')
					{
						while (Pos < Source.size() && Source[Pos] != '\n')
						{
							++Pos;
						}
						break;
					}
					if (Source[Pos] == '/' && Peek(1) == '*')
					{
						Pos += 2;
						while (Pos < Source.size() && !(Source[Pos] == '*' && Peek(1) == '/'))
						{
							Line += Source[Pos] == '\n' ? 1 : 0;
							++Pos;
						}
						Pos = Pos < Source.size() ? Pos + 2 : Pos;
						Text += ' ';
						continue;
					}
					Text += Source[Pos++];
				}
				return { ETokenKind::Directive, Text, StartLine };
			}

			bool ReadBlockComment(std::vector<FToken>& OutTokens, FDiagnostic& OutError)
			{
				const int StartLine = Line;
				// "/**/" is an empty ordinary comment, "/***" a decorative one; neither is a doc comment.
				const bool bDoc = Peek(2) == '*' && Peek(3) != '/' && Peek(3) != '*';
				Pos += 2;
				const size_t BodyStart = Pos;
				while (Pos < Source.size() && !(Source[Pos] == '*' && Peek(1) == '/'))
				{
					Line += Source[Pos] == '\n' ? 1 : 0;
					++Pos;
				}
				if (Pos >= Source.size())
				{
					OutError = { FileName, StartLine, "unterminated comment" };
					return false;
				}
				if (bDoc)
				{
					OutTokens.push_back({ ETokenKind::DocComment, Source.substr(BodyStart + 1, Pos - BodyStart - 1), StartLine });
				}
				Pos += 2;
				return true;
			}

			bool ReadQuoted(ETokenKind InKind, char InQuote, std::vector<FToken>& OutTokens, FDiagnostic& OutError)
			{
				const size_t Start = Pos;
				// IsStringStart or the caller's check puts a quote within the next three
				// characters, so this loop ends.
				while (Source[Pos] != InQuote)
				{
					++Pos; // the encoding prefix
				}
				++Pos;
				while (Pos < Source.size() && Source[Pos] != InQuote)
				{
					if (Source[Pos] == '\n')
					{
						break;
					}
					// Skipping two characters after a backslash keeps \" from ending the literal;
					// a step past the end is caught by the size test below.
					Pos += Source[Pos] == '\\' ? 2 : 1;
				}
				if (Pos >= Source.size() || Source[Pos] != InQuote)
				{
					OutError = { FileName, Line, InKind == ETokenKind::String ? "unterminated string literal" : "unterminated character literal" };
					return false;
				}
				++Pos;
				OutTokens.push_back({ InKind, Source.substr(Start, Pos - Start), Line });
				return true;
			}

			FToken ReadNumber()
			{
				const size_t Start = Pos;
				while (Pos < Source.size())
				{
					const char C = Source[Pos];
					// This also takes digit separators and suffixes, as in 1'000u, 0x1F or 1.5f.
					if (IsIdentChar(C) || C == '.' || C == '\'')
					{
						++Pos;
					}
					else if ((C == '+' || C == '-') && (Source[Pos - 1] == 'e' || Source[Pos - 1] == 'E')
						&& !(Source[Start] == '0' && Pos > Start + 1 && (Source[Start + 1] == 'x' || Source[Start + 1] == 'X')))
					{
						// "1e+5" keeps its sign, but "0x1e+5" stops before '+', since there the
						// 'e' is a hex digit; Pos is past Start here, so Pos - 1 is valid.
						++Pos; // exponent sign, but not inside a hex literal
					}
					else
					{
						break;
					}
				}
				return { ETokenKind::Number, Source.substr(Start, Pos - Start), Line };
			}

			FToken ReadSymbol()
			{
				// No listed symbol is a prefix of another, so the first match is also the longest.
				// Anything else is one character, so "<<" gives two "<" tokens.
				for (const char* Symbol : MultiCharSymbols)
				{
					const size_t Length = std::strlen(Symbol);
					if (Source.compare(Pos, Length, Symbol) == 0)
					{
						Pos += Length;
						return { ETokenKind::Symbol, Symbol, Line };
					}
				}
				return { ETokenKind::Symbol, std::string(1, Source[Pos++]), Line };
			}

			// Both are references, so the tokenizer must not outlive the strings it was built
			// from; Tokenize uses it only as a temporary.
			const std::string& FileName;
			const std::string& Source;
			size_t Pos = 0;
			int Line = 1;
		};
	}

	bool Tokenize(const std::string& InFileName, const std::string& InSource, std::vector<FToken>& OutTokens, FDiagnostic& OutError)
	{
		OutTokens.clear();
		return FTokenizer(InFileName, InSource).Run(OutTokens, OutError);
	}

	std::string FDiagnostic::ToString() const
	{
		// For example, "Foo.h:12: error: unterminated comment".
		return File + ":" + std::to_string(Line) + ": error: " + Message;
	}
}
