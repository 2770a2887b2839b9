// A strict JSON syntax check (RFC 8259), so the tests see that every text the host writes reads back as JSON.
#pragma once

#include <cctype>
#include <string_view>

// A recursive-descent reader over a view of the text, with one cursor, Pos. Each rule method
// starts at Pos, moves it past what it accepts, and returns false at the first mismatch, leaving
// Pos wherever it stopped.
class FJsonSyntax
{
public:
	/** True when Text is exactly one JSON value, with nothing but whitespace around it. */
	static bool IsValid(std::string_view Text)
	{
		FJsonSyntax Reader(Text);
		Reader.SkipSpace();
		// The outer value starts at depth 0. Every object or array hands Depth + 1 to its members.
		if (!Reader.Value(0))
		{
			return false;
		}
		Reader.SkipSpace();
		// Rejects trailing text. For "1 2", Value stops after "1" and SkipSpace moves to position
		// 2, which is not the length 3.
		return Reader.Pos == Text.size();
	}

private:
	/** Deeper nesting than the host ever writes means something went wrong. */
	static constexpr int MaxDepth = 64;

	explicit FJsonSyntax(std::string_view InText) : Text(InText) {}

	bool AtEnd() const { return Pos >= Text.size(); }
	// Yields '\0' past the end, so the callers' comparisons fail there instead of reading beyond
	// Text.
	char Peek() const { return AtEnd() ? '\0' : Text[Pos]; }
	bool Take(char Char)
	{
		if (Peek() != Char)
		{
			return false;
		}
		++Pos;
		return true;
	}
	void SkipSpace()
	{
		while (!AtEnd() && (Text[Pos] == ' ' || Text[Pos] == '\t' || Text[Pos] == '\n' || Text[Pos] == '\r'))
		{
			++Pos;
		}
	}
	bool Literal(std::string_view Word)
	{
		if (Text.substr(Pos, Word.size()) != Word)
		{
			return false;
		}
		Pos += Word.size();
		return true;
	}
	bool Digits()
	{
		const size_t Start = Pos;
		// The cast to unsigned char matters because passing a negative char to std::isdigit is
		// undefined.
		while (std::isdigit(static_cast<unsigned char>(Peek())))
		{
			++Pos;
		}
		return Pos > Start;
	}

	bool Value(int Depth)
	{
		// With the limit at 64, a 65th nested bracket fails instead of recursing further.
		if (Depth > MaxDepth)
		{
			return false;
		}
		switch (Peek())
		{
		case '{': return Object(Depth);
		case '[': return Array(Depth);
		case '"': return String();
		case 't': return Literal("true");
		case 'f': return Literal("false");
		case 'n': return Literal("null");
		// Any other first character, including the end of the text, goes to Number. Number then
		// fails because no digit follows.
		default: return Number();
		}
	}

	bool Object(int Depth)
	{
		// This cannot fail, because Value dispatched here on '{'.
		Take('{');
		SkipSpace();
		if (Take('}'))
		{
			return true;
		}
		// A comma always demands another member, so {"a":1,} fails when String finds '}' where it
		// needs '"'.
		do
		{
			SkipSpace();
			if (!String())
			{
				return false;
			}
			SkipSpace();
			if (!Take(':'))
			{
				return false;
			}
			SkipSpace();
			if (!Value(Depth + 1))
			{
				return false;
			}
			SkipSpace();
		} while (Take(','));
		return Take('}');
	}

	bool Array(int Depth)
	{
		Take('[');
		SkipSpace();
		if (Take(']'))
		{
			return true;
		}
		do
		{
			SkipSpace();
			if (!Value(Depth + 1))
			{
				return false;
			}
			SkipSpace();
		} while (Take(','));
		return Take(']');
	}

	bool String()
	{
		if (!Take('"'))
		{
			return false;
		}
		while (!AtEnd())
		{
			// Pos moves past the byte before it is checked, so a closing quote is consumed here.
			const unsigned char Char = static_cast<unsigned char>(Text[Pos++]);
			if (Char == '"')
			{
				return true;
			}
			// Raw control bytes must be escaped. Bytes of 0x80 and above pass unchecked, with no
			// UTF-8 validation.
			if (Char < 0x20)
			{
				return false;
			}
			if (Char == '\\')
			{
				const char Escape = Peek();
				// A backslash at the end reads '\0', which is in neither accepted set, so the
				// string fails.
				++Pos;
				if (Escape == 'u')
				{
					for (int Index = 0; Index < 4; ++Index)
					{
						if (!std::isxdigit(static_cast<unsigned char>(Peek())))
						{
							return false;
						}
						++Pos;
					}
				}
				else if (std::string_view("\"\\/bfnrt").find(Escape) == std::string_view::npos)
				{
					return false;
				}
			}
		}
		// The text ended before a closing quote.
		return false;
	}

	bool Number()
	{
		Take('-');
		// A lone "0" is taken without Digits, so "01" stops after "0" and IsValid then rejects the
		// "1". A bare "-" fails here.
		if (!Take('0') && !Digits())
		{
			return false;
		}
		// A fraction needs a digit after the point, so "1." fails.
		if (Take('.') && !Digits())
		{
			return false;
		}
		if (Peek() == 'e' || Peek() == 'E')
		{
			++Pos;
			// The exponent sign is optional and at most one. The Digits after it makes "1e" and
			// "1e+" fail.
			if (!Take('+'))
			{
				Take('-');
			}
			return Digits();
		}
		return true;
	}

	std::string_view Text;
	size_t Pos = 0;
};
