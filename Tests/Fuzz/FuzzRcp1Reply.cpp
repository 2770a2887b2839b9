// Feeds arbitrary bytes to the RCP1 reply decoder as the RED RCP1 source would: a TCP stream cut
// into reads, each completed text applied to the camera values. Beyond "no crash, no UB", it checks
// the decoder's promises against a plain model of the stream:
// - a completed text is exactly the held-back text plus this read up to its last line feed, and
//   ends in a line feed; a read without a line feed completes nothing;
// - what the decoder holds back never contains a line feed (probed by flushing a copy of it);
// - reads cut anywhere decode to the same values, timecode and name as the whole text at once;
// - the timecode text is always four numbers of 0 to 255, and the name holds no separator.
//
// Input: byte 0 picks the read size (1 to 64 bytes), the rest is the stream.

#include "Rcp1Protocol.h"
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
			FRcp1ReplyDecoder::ApplyReplyText(Text, Values, TimecodeText, NameText);
			Require(IsTimecodeText(TimecodeText));
			Require(IsNameText(NameText));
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

	FRcp1ReplyDecoder Decoder;
	FDecodedState ByReads;
	FString ModelPending;  // what the decoder should be holding back
	FString AllCompleted;  // every completed text, in order
	bool bDropped = false;  // an over-long line was thrown away: the stream is no longer whole

	for (int32 Offset = 0; Offset < StreamSize; Offset += int32(ReadSize))
	{
		const int32 Count = int32(ReadSize) < StreamSize - Offset ? int32(ReadSize) : StreamSize - Offset;

		// The model: one character per non-zero byte, cut after the read's last line feed.
		FString ReadText;
		int32 LastLineFeed = INDEX_NONE;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const uint8 Byte = Stream[Offset + Index];
			if (Byte != 0)
			{
				ReadText.AppendChar(static_cast<TCHAR>(Byte));
				LastLineFeed = Byte == '\n' ? ReadText.Len() - 1 : LastLineFeed;
			}
		}

		FString Completed;
		const bool bCompleted = Decoder.AppendBytes(Stream + Offset, Count, Completed);
		if (LastLineFeed == INDEX_NONE)
		{
			Require(!bCompleted && Completed.IsEmpty());
			ModelPending += ReadText;
			if (ModelPending.Len() > Rcp1Protocol::MaxPendingLineLength)
			{
				ModelPending.Empty();
				bDropped = true;
			}
		}
		else
		{
			Require(bCompleted);
			Require(SameText(Completed, ModelPending + ReadText.Left(LastLineFeed + 1)));
			Require(Completed[Completed.Len() - 1] == TEXT('\n'));
			Require(CountChar(Completed, TEXT('\0')) == 0);
			ModelPending = ReadText.RightChop(LastLineFeed + 1);
			AllCompleted += Completed;
			ByReads.Apply(Completed);
		}

		// Flushing a copy shows what the decoder holds: the model's text and no line feed in it.
		FRcp1ReplyDecoder Probe = Decoder;
		FString Flushed;
		const uint8 LineFeed = '\n';
		Require(Probe.AppendBytes(&LineFeed, 1, Flushed));
		Require(SameText(Flushed, ModelPending + TEXT("\n")));
		Require(CountChar(Flushed, TEXT('\n')) == 1);
	}

	// The cuts must not matter: every line is whole by the time it is applied.
	if (!bDropped)
	{
		FDecodedState AtOnce;
		AtOnce.Apply(AllCompleted);
		Require(AtOnce == ByReads);
	}
	return 0;
}
