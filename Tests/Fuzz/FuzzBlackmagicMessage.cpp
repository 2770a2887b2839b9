// Feeds arbitrary bytes to the Blackmagic message decoder as the source does with each WebSocket
// text message (UTF-8, made into an FString). Beyond "no crash, no UB", it checks:
// - a text that does not read as one JSON object changes nothing;
// - stored floats stay finite and the timecode, once written, is the "hh:mm:ss:ff" form;
// - focus near and far move together, and the fields the source never writes stay as they were;
// - decoding the same message again gives the same values.

#include "BlackmagicMessageDecoder.h"

#include "Containers/StringConv.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
	// 1 MiB: the WebSocket's limit for one text message.
	constexpr size_t MaxInputSize = 1 << 20;

	const TCHAR* const StartTimecode = TEXT("start");

	void Require(bool bCondition)
	{
		if (!bCondition)
		{
			__builtin_trap();
		}
	}

	float FCameraData::* const WrittenFields[] = {
		&FCameraData::focusNear, &FCameraData::focusFar, &FCameraData::zoom, &FCameraData::aperture, &FCameraData::recordStatus,
		&FCameraData::iso, &FCameraData::shutterSpeed, &FCameraData::colorTemperature, &FCameraData::tint,
	};
	float FCameraData::* const UntouchedFields[] = {
		&FCameraData::focusDistance, &FCameraData::fStop, &FCameraData::genlockStatus,
	};

	bool SameValues(const FCameraData& A, const FCameraData& B)
	{
		for (float FCameraData::* Field : WrittenFields)
		{
			if (std::memcmp(&(A.*Field), &(B.*Field), sizeof(float)) != 0)
			{
				return false;
			}
		}
		return A.timecode.Equals(B.timecode);
	}

	// Four fields of two or three digits, colons between: a BCD digit above 9 still counts as its
	// value, so a field reaches at most 15 * 10 + 15.
	bool IsTimecodeText(const FString& Text)
	{
		int32 Fields = 0;
		int32 Index = 0;
		while (Index < Text.Len())
		{
			int32 Value = 0;
			int32 Digits = 0;
			while (Index < Text.Len() && Text[Index] >= TEXT('0') && Text[Index] <= TEXT('9'))
			{
				Value = Value * 10 + (Text[Index] - TEXT('0'));
				++Digits;
				++Index;
			}
			if (Digits < 2 || Digits > 3 || Value > 165)
			{
				return false;
			}
			++Fields;
			if (Index < Text.Len())
			{
				if (Text[Index] != TEXT(':') || Fields == 4)
				{
					return false;
				}
				++Index;
			}
		}
		return Fields == 4;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > MaxInputSize)
	{
		return 0;
	}
	const FUTF8ToTCHAR Converted(reinterpret_cast<const ANSICHAR*>(Data), int32(Size));
	const FString Text(Converted.Length(), Converted.Get());

	FCameraData Start;
	Start.timecode = StartTimecode;
	for (float FCameraData::* Field : WrittenFields)
	{
		Start.*Field = -12345.0f;
	}

	FCameraData First = Start;
	if (!FBlackmagicMessageDecoder::Decode(Text, First))
	{
		Require(SameValues(Start, First));
		return 0;
	}
	for (float FCameraData::* Field : WrittenFields)
	{
		Require(std::isfinite(First.*Field));
	}
	for (float FCameraData::* Field : UntouchedFields)
	{
		Require(std::memcmp(&(First.*Field), &(Start.*Field), sizeof(float)) == 0);
	}
	Require(First.focusNear == First.focusFar);
	Require(First.timecode.Equals(StartTimecode) || IsTimecodeText(First.timecode));
	Require(First.cameraName == Start.cameraName && First.password == Start.password);

	FCameraData Second = Start;
	Require(FBlackmagicMessageDecoder::Decode(Text, Second));
	Require(SameValues(First, Second));
	return 0;
}
