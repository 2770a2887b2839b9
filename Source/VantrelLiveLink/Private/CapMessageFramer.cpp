#include "CapMessageFramer.h"

#include "CapProtocol.h"

namespace
{
	uint32 ReadBodyLength(const uint8* Header)
	{
		return (uint32(Header[0]) << 24) | (uint32(Header[1]) << 16) | (uint32(Header[2]) << 8) | uint32(Header[3]);
	}
}

bool FCapMessageFramer::Feed(const uint8* InData, int32 InNum, TArray<uint8>& OutMessages)
{
	OutMessages.Reset();
	if (InData != nullptr && InNum > 0)
	{
		Pending.Append(InData, InNum);
	}

	// Walk the headers: Whole ends after the last message that is complete.
	const int64 Available = Pending.Num();
	int64 Whole = 0;
	bool bBroken = false;
	while (Available - Whole >= CapProtocol::HeaderSize)
	{
		const uint32 BodyLength = ReadBodyLength(Pending.GetData() + Whole);
		const int64 MessageSize = CapProtocol::HeaderSize + int64(BodyLength);
		if (MessageSize > CapProtocol::ReceiveBufferSize)
		{
			RejectedLength = BodyLength;
			bBroken = true;
			break;
		}
		if (Available - Whole < MessageSize)
		{
			break;
		}
		Whole += MessageSize;
	}

	// Pending is one incomplete message plus the last read, so Whole fits int32.
	if (Whole > 0)
	{
		OutMessages.Append(Pending.GetData(), static_cast<int32>(Whole));
	}
	if (bBroken)
	{
		Pending.Reset();
	}
	else if (Whole > 0)
	{
		Pending.RemoveAt(0, static_cast<int32>(Whole));
	}
	return !bBroken;
}

void FCapMessageFramer::Reset()
{
	Pending.Reset();
	RejectedLength = 0;
}
