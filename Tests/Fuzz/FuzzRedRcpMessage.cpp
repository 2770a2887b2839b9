// Feeds arbitrary bytes to the RED RCP2 message decoder as the source does with each WebSocket text
// message (UTF-8, made into an FString). Beyond "no crash, no UB", it checks:
// - a text that does not read as one JSON object changes no value and asks for nothing;
// - a message changes at most the one value its id names, and the stored floats stay finite;
// - decoding the same message again gives the same values (nothing hidden carries over).

#include "RedRcpMessageDecoder.h"

#include "Containers/StringConv.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
	// 1 MiB: the WebSocket's limit for one text message.
	constexpr size_t MaxInputSize = 1 << 20;

	void Require(bool bCondition)
	{
		if (!bCondition)
		{
			__builtin_trap();
		}
	}

	// The ten numbers the decoder may write, in FCameraData order.
	float FCameraData::* const NumericFields[] = {
		&FCameraData::focusDistance, &FCameraData::focusNear, &FCameraData::focusFar, &FCameraData::fStop,
		&FCameraData::iso, &FCameraData::shutterSpeed, &FCameraData::tint, &FCameraData::zoom,
		&FCameraData::recordStatus, &FCameraData::genlockStatus, &FCameraData::aperture, &FCameraData::colorTemperature,
	};

	int32 CountChanged(const FCameraData& Before, const FCameraData& After)
	{
		int32 Changed = 0;
		for (float FCameraData::* Field : NumericFields)
		{
			Changed += std::memcmp(&(Before.*Field), &(After.*Field), sizeof(float)) != 0 ? 1 : 0;
		}
		return Changed;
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

	// Start from values that every conversion would change, so a write shows.
	FCameraData Start;
	for (float FCameraData::* Field : NumericFields)
	{
		Start.*Field = -12345.0f;
	}

	FCameraData First = Start;
	FRedRcpMessage Message;
	const bool bDecoded = FRedRcpMessageDecoder::Decode(Text, First, Message);
	if (!bDecoded)
	{
		Require(CountChanged(Start, First) == 0);
		Require(!Message.bIsConfig && !Message.bHasCameraId && !Message.bHasTimecode);
		return 0;
	}
	Require(CountChanged(Start, First) <= 1);
	for (float FCameraData::* Field : NumericFields)
	{
		Require(std::isfinite(First.*Field));
	}
	Require(First.cameraName == Start.cameraName && First.timecode == Start.timecode);

	FCameraData Second = Start;
	FRedRcpMessage Again;
	Require(FRedRcpMessageDecoder::Decode(Text, Second, Again));
	Require(CountChanged(First, Second) == 0);
	Require(Again.bIsConfig == Message.bIsConfig && Again.bHasCameraId == Message.bHasCameraId && Again.bHasTimecode == Message.bHasTimecode);
	Require(Again.CameraId == Message.CameraId && Again.Timecode == Message.Timecode);
	return 0;
}
