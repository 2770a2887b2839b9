// Feeds arbitrary bytes to the CAP decoding layer as the ARRI source would: as one read parsed on
// its own, and as a TCP stream cut into reads through the framer. Beyond "no crash, no UB", it
// checks the framer's promise: it hands out only whole messages, one at a time and in order, and
// what it handed out plus what it holds is exactly what it was fed, until the framing is lost.
//
// Input: byte 0 picks the read size (1 to 64 bytes), the rest is the stream.

#include "CapMessageDecoder.h"
#include "CapMessageFramer.h"
#include "CapProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
	constexpr size_t MaxReadSize = 64;  // small reads make many splits out of short inputs

	void Require(bool bCondition)
	{
		if (!bCondition)
		{
			__builtin_trap();
		}
	}

	// True when a message is exactly its header and the body its header announces.
	bool IsOneWholeMessage(const uint8* Message, int32 Size)
	{
		if (Size < CapProtocol::HeaderSize)
		{
			return false;
		}
		const uint32 Length = (uint32(Message[0]) << 24) | (uint32(Message[1]) << 16) | (uint32(Message[2]) << 8) | Message[3];
		return int64(Size) == CapProtocol::HeaderSize + int64(Length);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 1 || Size > size_t(CapProtocol::ReceiveBufferSize))
	{
		return 0;
	}
	const size_t ReadSize = 1 + Data[0] % MaxReadSize;
	const uint8* Stream = Data + 1;
	const int32 StreamSize = int32(Size - 1);

	// The whole stream as a single read, parsed without framing.
	TArray<FCapMessage> Messages;
	FString Error;
	if (!ParseCapMessages(Stream, StreamSize, Messages, Error))
	{
		Require(Messages.Num() == 0);
	}

	// The same bytes as a stream of reads.
	FCapMessageFramer Framer;
	int64 Fed = 0;        // bytes fed
	int64 Delivered = 0;  // bytes handed out, in stream order
	for (int32 Offset = 0; Offset < StreamSize; Offset += int32(ReadSize))
	{
		const int32 Count = int32(ReadSize) < StreamSize - Offset ? int32(ReadSize) : StreamSize - Offset;
		const bool bWasLost = Framer.HasLostFraming();
		const bool bIntact = Framer.Feed(Stream + Offset, Count, [&](const uint8* Message, int32 MessageSize)
		{
			Require(!bWasLost);
			Require(IsOneWholeMessage(Message, MessageSize));
			Require(std::memcmp(Message, Stream + Delivered, size_t(MessageSize)) == 0);
			Delivered += MessageSize;
			if (!ParseCapMessages(Message, MessageSize, Messages, Error))
			{
				Require(Messages.Num() == 0);
			}
		});
		Fed += Count;

		// Once the framing is lost it stays lost, holds nothing and hands out nothing more.
		Require(bIntact || !bWasLost);
		if (Framer.HasLostFraming())
		{
			Require(Framer.GetPendingNum() == 0 && Delivered <= Fed);
		}
		else
		{
			Require(Delivered + Framer.GetPendingNum() == Fed);
		}
	}
	return 0;
}
