// Feeds arbitrary bytes to the RCP1 line framer and reply decoder as the RED RCP1 source would: a
// TCP stream cut into reads, each line applied to the camera values as it completes. Beyond "no
// crash, no UB", it checks:
// - a line holds no line feed and no zero byte, and never grows past the framer's limit;
// - reads cut anywhere give the same lines, and so the same values, timecode and name, as the
//   whole stream in one read, and the same verdict on whether the stream is RCP1 at all;
// - once the stream is not RCP1, no line comes out;
// - every value is a finite number, whatever the text;
// - the timecode text is always four numbers of 0 to 255, and the name holds no separator.
//
// Input: byte 0 picks the read size (1 to 64 bytes), the rest is the stream.

#include "Rcp1Protocol.h"
#include "Rcp1LineFramer.h"
#include "Rcp1ReplyDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
	constexpr size_t MaxReadSize = 64;  // small reads make many splits out of short inputs

	// Room for a line past the decoder's limit, so the drop is reachable; longer inputs reach
	// nothing new and the pending probe would make them slow.
	constexpr size_t MaxInputSize = size_t(Rcp1Protocol::MaxPendingLineLength) * 4;

	// What the source starts from before its first packet.
	const TCHAR* const InitialTimecode = TEXT("0:0:0:0");
	const TCHAR* const InitialName = TEXT("RED@127.0.0.1:1111");

	void Require(bool bCondition)
	{
		if (!bCondition)
		{
			__builtin_trap();
		}
	}

	bool SameText(const FString& A, const FString& B)
	{
		return A.Equals(B, ESearchCase::CaseSensitive);
	}

	int32 CountChar(const FString& Text, TCHAR Char)
	{
		int32 Count = 0;
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			Count += Text[Index] == Char ? 1 : 0;
		}
		return Count;
	}

	// The values compared bit for bit, so that a NaN decoded twice counts as the same value.
	bool SameValues(const FCameraData& A, const FCameraData& B)
	{
		const float FCameraData::* const Fields[] = {
			&FCameraData::focusDistance, &FCameraData::focusNear, &FCameraData::focusFar, &FCameraData::fStop,
			&FCameraData::iso, &FCameraData::shutterSpeed, &FCameraData::tint, &FCameraData::zoom,
			&FCameraData::recordStatus, &FCameraData::genlockStatus, &FCameraData::aperture, &FCameraData::colorTemperature,
		};
		for (const float FCameraData::* Field : Fields)
		{
			if (std::memcmp(&(A.*Field), &(B.*Field), sizeof(float)) != 0)
			{
				return false;
			}
		}
		return true;
	}

	// No value a frame would carry is NaN or infinite.
	bool AllFinite(const FCameraData& Data)
	{
		const float FCameraData::* const Fields[] = {
			&FCameraData::focusNear, &FCameraData::focusFar, &FCameraData::iso, &FCameraData::shutterSpeed, &FCameraData::tint,
			&FCameraData::zoom, &FCameraData::recordStatus, &FCameraData::genlockStatus, &FCameraData::aperture, &FCameraData::colorTemperature,
		};
		for (const float FCameraData::* Field : Fields)
		{
			if (!FMath::IsFinite(Data.*Field))
			{
				return false;
			}
		}
		return true;
	}

	// "0:0:0:0", or four decimal numbers of 0 to 255 with at least two digits, joined by colons.
	bool IsTimecodeText(const FString& Text)
	{
		if (SameText(Text, InitialTimecode))
		{
			return true;
		}
		TArray<FString> Parts;
		Text.ParseIntoArray(Parts, TEXT(":"), false);
		if (Parts.Num() != 4)
		{
			return false;
		}
		for (const FString& Part : Parts)
		{
			if (Part.Len() < 2 || Part.Len() > 3)
			{
				return false;
			}
			int32 Number = 0;
			for (int32 Index = 0; Index < Part.Len(); ++Index)
			{
				if (Part[Index] < TEXT('0') || Part[Index] > TEXT('9'))
				{
					return false;
				}
				Number = Number * 10 + (Part[Index] - TEXT('0'));
			}
			if (Number > 255)
			{
				return false;
			}
		}
		return true;
	}

	// The subject name, or field 0 of a line split at colons: no colon, no line break.
	bool IsNameText(const FString& Text)
	{
		return SameText(Text, InitialName)
			|| (CountChar(Text, TEXT(':')) == 0 && CountChar(Text, TEXT('\n')) == 0 && CountChar(Text, TEXT('\r')) == 0);
	}

	struct FDecodedState
	{
		FCameraData Values;
		FString TimecodeText = InitialTimecode;
		FString NameText = InitialName;

		void Apply(const FString& Text)
		{
			Rcp1ReplyDecoder::ApplyReplyLine(Text, Values, TimecodeText, NameText);
			Require(IsTimecodeText(TimecodeText));
			Require(IsNameText(NameText));
			Require(AllFinite(Values));
		}

		bool operator==(const FDecodedState& Other) const
		{
			return SameValues(Values, Other.Values) && SameText(TimecodeText, Other.TimecodeText) && SameText(NameText, Other.NameText);
		}
	};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 1 || Size > MaxInputSize)
	{
		return 0;
	}
	const size_t ReadSize = 1 + Data[0] % MaxReadSize;
	const uint8* Stream = Data + 1;
	const int32 StreamSize = int32(Size - 1);

	// The same stream as reads of ReadSize bytes, and as one read.
	FRcp1LineFramer Framer;
	FDecodedState ByReads;
	TArray<FString> Lines;
	for (int32 Offset = 0; Offset < StreamSize; Offset += int32(ReadSize))
	{
		const int32 Count = int32(ReadSize) < StreamSize - Offset ? int32(ReadSize) : StreamSize - Offset;
		const bool bWasRcp1 = Framer.IsRcp1();
		const bool bRcp1 = Framer.Feed(Stream + Offset, Count, [&](const FString& Line)
		{
			// A line holds no line feed and no padding, and never grows past the limit.
			Require(bWasRcp1);
			Require(CountChar(Line, TEXT('\n')) == 0 && CountChar(Line, TEXT('\0')) == 0);
			Require(Line.Len() <= Rcp1Protocol::MaxPendingLineLength);
			Lines.Add(Line);
			ByReads.Apply(Line);
		});
		// Once not RCP1, for good.
		Require(bRcp1 == Framer.IsRcp1() && (bWasRcp1 || !bRcp1));
	}

	// The cuts must not matter: the same lines come out, and they decode to the same values.
	FRcp1LineFramer WholeFramer;
	FDecodedState AtOnce;
	int32 LineIndex = 0;
	WholeFramer.Feed(Stream, StreamSize, [&](const FString& Line)
	{
		Require(LineIndex < Lines.Num() && SameText(Line, Lines[LineIndex]));
		++LineIndex;
		AtOnce.Apply(Line);
	});
	Require(LineIndex == Lines.Num());
	Require(AtOnce == ByReads);
	Require(WholeFramer.IsRcp1() == Framer.IsRcp1());
	return 0;
}
