// FHostJsonWriter: the host's small writer of compact JSON, one text at a time, as UTF-8.
#pragma once

#include "CoreMinimal.h"

#include <string>
#include <string_view>
#include <vector>

/**
 * Writes one compact JSON text into a UTF-8 string. The caller nests values correctly (a Key before each
 * member value); the writer places the commas and quotes and escapes the strings. Numbers are written so
 * that they read back to the very same value; NaN and the infinities, which JSON cannot carry, are null.
 */
class FHostJsonWriter
{
public:
	void BeginObject();
	void EndObject();
	void BeginArray();
	void EndArray();

	/** The name of the next member of the open object. */
	void Key(std::string_view InUtf8Key);
	void Key(const char* InUtf8Key) { Key(std::string_view(InUtf8Key)); }
	void Key(const FString& InKey);

	void String(std::string_view InUtf8);
	void String(const char* InUtf8) { String(std::string_view(InUtf8)); }
	void String(const FString& InText);
	void Bool(bool bInValue);
	void Null();
	void Int(int64 InValue);
	void UInt(uint64 InValue);
	void Float(float InValue);
	void Double(double InValue);

	/** The text written so far. */
	const std::string& GetText() const { return Text; }
	/** Empties the writer for the next text. */
	void Reset();

	/** Appends InUtf8 as a quoted JSON string: quote, backslash and control characters escaped. */
	static void AppendQuoted(std::string& Out, std::string_view InUtf8);
	/**
	 * The shortest decimal text that reads back to exactly InValue, without an exponent from 1e-6 to 1e21 as
	 * JavaScript writes numbers; "null" when the value is not finite.
	 */
	static std::string FormatFloat(float InValue);
	static std::string FormatDouble(double InValue);

private:
	/** Writes the comma that separates this value from the one before it, if any. */
	void BeforeValue();

	std::string Text;
	/** One entry per open object or array: whether it holds a value already. */
	std::vector<bool> OpenHasValue;
	/** A key was written and its value is next (no comma before it). */
	bool bAfterKey = false;
};
