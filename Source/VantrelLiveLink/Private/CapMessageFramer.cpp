// Copyright Vantrel. All Rights Reserved.

#include "CapMessageFramer.h"

#include "CapProtocol.h"

namespace CapMessageFramerPrivate
{
	uint32 ReadBodyLength(const uint8* Header)
	{
		return (uint32(Header[0]) << 24) | (uint32(Header[1]) << 16) | (uint32(Header[2]) << 8) | uint32(Header[3]);
	}
}

bool FCapMessageFramer::Feed(const uint8* InData, int32 InNum, TFunctionRef<void(const uint8* Message, int32 Size)> OnMessage)
{
	using namespace CapMessageFramerPrivate;

	if (bLostFraming || InData == nullptr || InNum <= 0)
	{
		return true;
	}

	// Messages that lie whole in this read are handed out in place; only a tail is copied.
	const bool bFromPending = Pending.Num() > 0;
	const uint8* Data = InData;
	int32 Num = InNum;
	if (bFromPending)
	{
		Pending.Append(InData, InNum);
		Data = Pending.GetData();
		Num = Pending.Num();
	}

	int64 Offset = 0;
	while (Num - Offset >= CapProtocol::HeaderSize)
	{
		const int64 MessageSize = CapProtocol::HeaderSize + int64(ReadBodyLength(Data + Offset));
		if (MessageSize > CapProtocol::ReceiveBufferSize)
		{
			RejectedLength = ReadBodyLength(Data + Offset);
			bLostFraming = true;
			Pending.Empty();
			return false;
		}
		if (Num - Offset < MessageSize)
		{
			break;
		}
		OnMessage(Data + Offset, static_cast<int32>(MessageSize));
		Offset += MessageSize;
	}

	// Offset fits int32: it never passes Num.
	if (bFromPending)
	{
		Pending.RemoveAt(0, static_cast<int32>(Offset));
	}
	else
	{
		Pending.Append(Data + Offset, Num - static_cast<int32>(Offset));
	}
	return true;
}
