// Feeds arbitrary bytes to the Blackmagic message decoder as the source does with each WebSocket
// text message (UTF-8, made into an FString). Beyond "no crash, no UB", it checks:
// - a text that does not read as one JSON object changes nothing;
// - stored floats stay finite and the timecode, once written, is the "hh:mm:ss:ff" form;
// - focus near and far move together, and the fields the source never writes stay as they were;
// - decoding the same message again gives the same values.

#include "BlackmagicMessageDecoder.h"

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

	bool IsTimecodeText(const FString& Text)
	{
		// Two characters per field, colons between: BCD digits above 9 are kept as they are.
		if (Text.Len() != 11)
		{
			return false;
		}
		for (int32 Index = 2; Index < 11; Index += 3)
		{
			if (Text[Index] != TEXT(':'))
			{
				return false;
			}
		}
		return true;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > MaxInputSize)
	{
		return 0;
	}
	const FString Text(FUTF8ToTCHAR(reinterpret_cast<const ANSICHAR*>(Data), int32(Size)));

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
