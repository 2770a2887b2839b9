// TPrettyJsonPrintPolicy: the writer's default, indented layout.
#pragma once

#include "Policies/JsonPrintPolicy.h"

template <class CharType>
struct TPrettyJsonPrintPolicy : public TJsonPrintPolicy<CharType>
{
	/** The engine writes its platform's line terminator; we stand in for the Windows editor. */
	static void WriteLineTerminator(FString* Stream) { TJsonPrintPolicy<CharType>::WriteString(Stream, TEXTVIEW("\r\n")); }

	/** One tab per level. */
	static void WriteTabs(FString* Stream, int32 Count)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			TJsonPrintPolicy<CharType>::WriteChar(Stream, CharType('\t'));
		}
	}

	static void WriteSpace(FString* Stream) { TJsonPrintPolicy<CharType>::WriteChar(Stream, CharType(' ')); }
};
