// Feeds arbitrary bytes to the CAP decoding layer as the ARRI source would: as one read parsed on
// its own, and as a TCP stream cut into reads through the framer. Beyond "no crash, no UB", it
// checks the framer's promise: it hands out only whole messages, and what it handed out plus what
// it holds is exactly what it was fed.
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

	// True when Bytes is a run of messages whose headers' lengths add up exactly.
	bool IsWholeMessages(const TArray<uint8>& Bytes)
	{
		int64 Offset = 0;
		while (Offset < Bytes.Num())
		{
			if (Bytes.Num() - Offset < CapProtocol::HeaderSize)
			{
				return false;
			}
			const uint8* Header = Bytes.GetData() + Offset;
			const uint32 Length = (uint32(Header[0]) << 24) | (uint32(Header[1]) << 16) | (uint32(Header[2]) << 8) | Header[3];
			Offset += CapProtocol::HeaderSize + int64(Length);
		}
		return Offset == Bytes.Num();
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
	int64 Base = 0;       // stream offset where the framer's current run began
	int64 Fed = 0;        // bytes fed since then
	int64 Delivered = 0;  // bytes handed out since then
	for (int32 Offset = 0; Offset < StreamSize; Offset += int32(ReadSize))
	{
		const int32 Count = int32(ReadSize) < StreamSize - Offset ? int32(ReadSize) : StreamSize - Offset;
		TArray<uint8> Whole;
		const bool bIntact = Framer.Feed(Stream + Offset, Count, Whole);
		Fed += Count;

		Require(IsWholeMessages(Whole));
		Require(Whole.Num() == 0 || std::memcmp(Whole.GetData(), Stream + Base + Delivered, Whole.Num()) == 0);
		Delivered += Whole.Num();
		if (bIntact)
		{
			Require(Delivered + Framer.GetPendingNum() == Fed);
		}
		else
		{
			// The stream broke: the rest of this read is dropped and the framer starts afresh.
			Require(Framer.GetPendingNum() == 0 && Delivered <= Fed);
			Base = Offset + Count;
			Fed = 0;
			Delivered = 0;
		}

		if (!ParseCapMessages(Whole.GetData(), Whole.Num(), Messages, Error))
		{
			Require(Messages.Num() == 0);
		}
	}
	return 0;
}
