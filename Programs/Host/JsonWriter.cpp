/*
 * Builds JSON text into one std::string from streaming calls. Each Begin pushes a per-container
 * flag that End pops, Key sets bAfterKey, and BeforeValue uses both to place commas. Strings are
 * escaped byte by byte as UTF-8. Floats and doubles go through FormatShortest, which writes the
 * shortest round-trip digits and uses plain notation for exponents -6 to 20. Reset clears the text
 * and state for reuse.
 */
#include "JsonWriter.h"

#include "Containers/StringConv.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace
{
	/** Room for the shortest scientific form of any double ("-2.2250738585072014e-308") and more. */
	constexpr size_t NumberBufferSize = 64;
	/** Decimal exponents written without an exponent, as JavaScript writes numbers: 100000, not 1e+05. */
	constexpr int32 SmallestPlainExponent = -6;
	constexpr int32 LargestPlainExponent = 20;

	template <typename FloatType>
	std::string FormatShortest(FloatType InValue)
	{
		// NaN and the infinities have no JSON form, so they are written as null.
		if (!std::isfinite(InValue))
		{
			return "null";
		}
		// to_chars in scientific form without a precision gives the fewest significant digits that read back
		// to the same value: "-1.2345e+02", "1e+20", "0e+00".
		char Buffer[NumberBufferSize];
		const std::to_chars_result Result = std::to_chars(Buffer, Buffer + NumberBufferSize, InValue, std::chars_format::scientific);
		const std::string Scientific(Buffer, Result.ptr);

		const size_t ExponentAt = Scientific.find('e');
		// Scientific to_chars always writes an 'e' followed by a signed exponent, so atoi reads
		// "+02" as 2.
		const int32 Exponent = std::atoi(Scientific.c_str() + ExponentAt + 1);
		if (Exponent < SmallestPlainExponent || Exponent > LargestPlainExponent)
		{
			return Scientific;
		}
		const bool bNegative = Scientific[0] == '-';
		std::string Digits;
		for (size_t Index = bNegative ? 1 : 0; Index < ExponentAt; ++Index)
		{
			if (Scientific[Index] != '.')
			{
				Digits += Scientific[Index];
			}
		}
		// The same digits with the point moved: Exponent + 1 of them stand before it.
		const int32 IntegerDigits = Exponent + 1;
		std::string Plain = bNegative ? "-" : "";
		// For 1.2345e+02, Digits is 12345 and IntegerDigits is 3, giving 123.45; for 1.5e-03,
		// IntegerDigits is -2, giving 0.0015; for 1e+20, 21 integer digits give 1 followed by 20
		// zeros.
		if (IntegerDigits <= 0)
		{
			Plain += "0." + std::string(size_t(-IntegerDigits), '0') + Digits;
		}
		else if (size_t(IntegerDigits) >= Digits.size())
		{
			Plain += Digits + std::string(size_t(IntegerDigits) - Digits.size(), '0');
		}
		else
		{
			Plain += Digits.substr(0, size_t(IntegerDigits)) + "." + Digits.substr(size_t(IntegerDigits));
		}
		return Plain;
	}
}

void FHostJsonWriter::BeginObject()
{
	BeforeValue();
	Text += '{';
	// Each open container pushes a flag recording whether it already holds a value, so the next
	// value knows to write a comma first.
	OpenHasValue.push_back(false);
}

void FHostJsonWriter::EndObject()
{
	OpenHasValue.pop_back();
	Text += '}';
}

void FHostJsonWriter::BeginArray()
{
	BeforeValue();
	Text += '[';
	OpenHasValue.push_back(false);
}

void FHostJsonWriter::EndArray()
{
	OpenHasValue.pop_back();
	Text += ']';
}

void FHostJsonWriter::Key(std::string_view InUtf8Key)
{
	BeforeValue();
	AppendQuoted(Text, InUtf8Key);
	Text += ':';
	// The key already took the comma slot through BeforeValue; this flag lets the value that
	// follows skip it.
	bAfterKey = true;
}

void FHostJsonWriter::Key(const FString& InKey)
{
	const FTCHARToUTF8 Utf8(*InKey, InKey.Len());
	Key(std::string_view(Utf8.Get(), Utf8.Length()));
}

void FHostJsonWriter::String(std::string_view InUtf8)
{
	BeforeValue();
	AppendQuoted(Text, InUtf8);
}

void FHostJsonWriter::String(const FString& InText)
{
	const FTCHARToUTF8 Utf8(*InText, InText.Len());
	String(std::string_view(Utf8.Get(), Utf8.Length()));
}

void FHostJsonWriter::Bool(bool bInValue)
{
	BeforeValue();
	Text += bInValue ? "true" : "false";
}

void FHostJsonWriter::Null()
{
	BeforeValue();
	Text += "null";
}

void FHostJsonWriter::Int(int64 InValue)
{
	BeforeValue();
	Text += std::to_string(InValue);
}

void FHostJsonWriter::UInt(uint64 InValue)
{
	BeforeValue();
	Text += std::to_string(InValue);
}

void FHostJsonWriter::Float(float InValue)
{
	BeforeValue();
	Text += FormatFloat(InValue);
}

void FHostJsonWriter::Double(double InValue)
{
	BeforeValue();
	Text += FormatDouble(InValue);
}

void FHostJsonWriter::Reset()
{
	Text.clear();
	OpenHasValue.clear();
	bAfterKey = false;
}

void FHostJsonWriter::BeforeValue()
{
	// A value right after a key belongs to that key and takes no comma of its own.
	if (bAfterKey)
	{
		bAfterKey = false;
		return;
	}
	if (!OpenHasValue.empty())
	{
		if (OpenHasValue.back())
		{
			Text += ',';
		}
		OpenHasValue.back() = true;
	}
}

void FHostJsonWriter::AppendQuoted(std::string& Out, std::string_view InUtf8)
{
	static constexpr char HexDigits[] = "0123456789abcdef";
	Out += '"';
	for (const char Char : InUtf8)
	{
		const unsigned char Byte = static_cast<unsigned char>(Char);
		switch (Char)
		{
		case '"': Out += "\\\""; break;
		case '\\': Out += "\\\\"; break;
		case '\b': Out += "\\b"; break;
		case '\f': Out += "\\f"; break;
		case '\n': Out += "\\n"; break;
		case '\r': Out += "\\r"; break;
		case '\t': Out += "\\t"; break;
		default:
			if (Byte < 0x20)
			{
				Out += "\\u00";
				Out += HexDigits[Byte >> 4];
				Out += HexDigits[Byte & 0xF];
			}
			else
			{
				// Bytes of multi-byte UTF-8 sequences pass through as they are.
				Out += Char;
			}
			break;
		}
	}
	Out += '"';
}

std::string FHostJsonWriter::FormatFloat(float InValue)
{
	// A float is formatted as a float, so to_chars gives its own shortest digits: 0.1f prints as
	// 0.1 rather than the longer expansion its double value would give.
	return FormatShortest(InValue);
}

std::string FHostJsonWriter::FormatDouble(double InValue)
{
	return FormatShortest(InValue);
}
