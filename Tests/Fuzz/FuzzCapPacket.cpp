// Feeds arbitrary bytes to the CAP decoding layer as the ARRI source would: as one read parsed on
// its own, and as a TCP stream cut into reads through the framer. Beyond "no crash, no UB", it
// checks the framer's promises: where the reads are cut changes nothing; every message it hands out
// lies in the stream exactly where the messages, skips and searches before it end, under a header a
// camera sends; after a search the message found reads whole as CAP values; and what it holds stays
// within one message kept whole.
//
// Input: byte 0 picks the read size (1 to 64 bytes), the rest is the stream.

#include "CapMessageDecoder.h"
#include "CapMessageFramer.h"
#include "CapProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

	// One thing the framer said, in the order it said it: a message (its bytes) or a report.
	struct FFramingStep
	{
		bool bMessage = false;
		std::vector<uint8_t> Message;
		FCapFramingReport Report;

		bool operator==(const FFramingStep& Other) const
		{
			return bMessage == Other.bMessage && Message == Other.Message && Report.Event == Other.Report.Event
				&& Report.Command == Other.Report.Command && Report.BodyLength == Other.Report.BodyLength
				&& Report.SkippedBytes == Other.Report.SkippedBytes;
		}
	};

	struct FFramed
	{
		std::vector<FFramingStep> Steps;
		int32 Pending = 0;
		bool bCap = true;
		bool bLookingForSync = false;
	};

	FFramed Frame(const uint8* Stream, int32 StreamSize, int32 ReadSize)
	{
		FFramed Out;
		FCapMessageFramer Framer;
		for (int32 Offset = 0; Offset < StreamSize; Offset += ReadSize)
		{
			const int32 Count = ReadSize < StreamSize - Offset ? ReadSize : StreamSize - Offset;
			Framer.Feed(Stream + Offset, Count,
				[&](const uint8* Message, int32 Size)
				{
					FFramingStep& Step = Out.Steps.emplace_back();
					Step.bMessage = true;
					Step.Message.assign(Message, Message + Size);
				},
				[&](const FCapFramingReport& Report) { Out.Steps.emplace_back().Report = Report; });

			// Never more than the start of one message kept whole.
			Require(Framer.GetPendingNum() < CapProtocol::MaxMessageSize);
			Require(!Framer.IsLookingForSync() || Framer.GetPendingNum() < CapProtocol::HeaderSize + int32(CapProtocol::MaxResyncBodyLength));
		}
		Out.Pending = Framer.GetPendingNum();
		Out.bCap = Framer.IsCap();
		Out.bLookingForSync = Framer.IsLookingForSync();
		return Out;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 1 || Size > size_t(CapProtocol::ReceiveBufferSize))
	{
		return 0;
	}
	const int32 ReadSize = int32(1 + Data[0] % MaxReadSize);
	const uint8* Stream = Data + 1;
	const int32 StreamSize = int32(Size - 1);

	// The whole stream as a single read, parsed without framing.
	TArray<FCapMessage> Messages;
	FString Error;
	if (!ParseCapMessages(Stream, StreamSize, Messages, Error))
	{
		Require(Messages.Num() == 0);
	}

	// The same bytes as a stream of reads, and as one read: the cuts change nothing.
	const FFramed ByReads = Frame(Stream, StreamSize, ReadSize);
	const FFramed Whole = Frame(Stream, StreamSize, StreamSize > 0 ? StreamSize : 1);
	Require(ByReads.Steps == Whole.Steps && ByReads.Pending == Whole.Pending && ByReads.bCap == Whole.bCap);

	// Walk the stream along what the framer said: each message lies where the last step ended.
	int64 Position = 0;
	bool bLost = false;
	bool bNotCap = false;
	bool bSearchEnded = false;
	for (const FFramingStep& Step : ByReads.Steps)
	{
		Require(!bNotCap);
		if (Step.bMessage)
		{
			const int32 MessageSize = int32(Step.Message.size());
			Require(!bLost);
			Require(MessageSize >= CapProtocol::HeaderSize && MessageSize <= CapProtocol::MaxMessageSize);
			Require(FCapMessageFramer::IsTrustedHeader(Step.Message.data()));
			Require(int64(MessageSize) == CapProtocol::HeaderSize + int64(FCapMessageFramer::ReadBodyLength(Step.Message.data())));
			Require(Position + MessageSize <= StreamSize && std::memcmp(Stream + Position, Step.Message.data(), size_t(MessageSize)) == 0);
			if (bSearchEnded)
			{
				Require(FCapMessageFramer::ReadsWholeAsValues(Step.Message.data() + CapProtocol::HeaderSize, MessageSize - CapProtocol::HeaderSize));
			}
			bSearchEnded = false;
			Position += MessageSize;
			if (!ParseCapMessages(Step.Message.data(), MessageSize, Messages, Error))
			{
				Require(Messages.Num() == 0);
			}
			continue;
		}
		switch (Step.Report.Event)
		{
		case ECapFramingEvent::NotCap:
			Require(Position == 0);
			bNotCap = true;
			break;
		case ECapFramingEvent::LostSync:
			Require(!bLost && Position > 0);
			bLost = true;
			break;
		case ECapFramingEvent::Resynchronized:
			Require(bLost);
			bLost = false;
			bSearchEnded = true;
			Position += int64(Step.Report.SkippedBytes);
			break;
		case ECapFramingEvent::SkippedOversized:
			Require(!bLost);
			Require(CapProtocol::HeaderSize + int64(Step.Report.BodyLength) > CapProtocol::MaxMessageSize);
			Position += CapProtocol::HeaderSize + int64(Step.Report.BodyLength);
			break;
		}
	}

	// What is left is held: all of it while in step with the stream, part of it while searching.
	Require(bNotCap == !ByReads.bCap && bLost == ByReads.bLookingForSync);
	if (bNotCap)
	{
		Require(ByReads.Pending == 0);
	}
	else if (Position >= StreamSize)
	{
		Require(ByReads.Pending == 0);
	}
	else if (bLost)
	{
		Require(Position + ByReads.Pending <= StreamSize);
	}
	else
	{
		Require(Position + ByReads.Pending == StreamSize);
	}
	return 0;
}
