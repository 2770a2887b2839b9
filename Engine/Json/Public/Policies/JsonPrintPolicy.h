// TJsonPrintPolicy: how the writer puts characters and numbers into its text. The layout policies
// (pretty, condensed) add line ends, indentation and spaces.
#pragma once

#include "CoreMinimal.h"

#include <cstdio>

template <class CharType>
struct TJsonPrintPolicy
{
	static void WriteChar(FString* Stream, CharType Char) { Stream->AppendChar(Char); }

	static void WriteString(FString* Stream, FStringView String) { Stream->AppendChars(String.GetData(), String.Len()); }

	static void WriteFloat(FString* Stream, float Value) { WriteFormatted(Stream, "%g", double(Value)); }

	/** 17 significant digits, so every double (and every integer up to 2^53) reads back exactly. */
	static void WriteDouble(FString* Stream, double Value) { WriteFormatted(Stream, "%.17g", Value); }

private:
	static void WriteFormatted(FString* Stream, const char* Format, double Value)
	{
		char Buffer[32];
		const int Length = std::snprintf(Buffer, sizeof(Buffer), Format, Value);
		Stream->AppendChars(Buffer, Length);
	}
};
