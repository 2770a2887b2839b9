// Copyright Vantrel. All Rights Reserved.

#include "CapMessageFramer.h"

#include "CapProtocol.h"

uint32 FCapMessageFramer::ReadBodyLength(const uint8* Header)
{
	// Big-endian: the bytes 00 00 01 02 give 258. CheckBody also uses this to read the 4-byte
	// length word of byte-string values.
	return (uint32(Header[0]) << 24) | (uint32(Header[1]) << 16) | (uint32(Header[2]) << 8) | uint32(Header[3]);
}

uint16 FCapMessageFramer::ReadCommand(const uint8* Header)
{
	// The command is bytes 6 and 7, big-endian; bytes 4 and 5 are not read.
	return uint16((uint32(Header[6]) << 8) | uint32(Header[7]));
}

bool FCapMessageFramer::IsTrustedHeader(const uint8* Header)
{
	// A header is trusted only when its length is at most MaxPlausibleBodyLength and its command
	// is listed in CameraCommands.
	if (ReadBodyLength(Header) > CapProtocol::MaxPlausibleBodyLength)
	{
		return false;
	}
	const uint16 Command = ReadCommand(Header);
	for (const uint16 CameraCommand : CapProtocol::CameraCommands)
	{
		if (Command == CameraCommand)
		{
			return true;
		}
	}
	return false;
}

namespace CapMessageFramerPrivate
{
	enum class EBodyCheck : uint8
	{
		Whole,
		NotWhole,
		// The values seen so far fit, but the rest of the body has not arrived.
		Undecided,
	};

	// Reads the values of a body of Length bytes, of which the first Available are here.
	EBodyCheck CheckBody(const uint8* Body, int64 Available, int64 Length)
	{
		using namespace CapProtocol;

		int64 Offset = 0;
		while (Offset < Length)
		{
			// Each test is made against Length before Available. A value that cannot fit in the
			// announced body is rejected at once, without waiting for more bytes to arrive.
			if (Length - Offset < 2)
			{
				return EBodyCheck::NotWhole;
			}
			if (Available - Offset < 2)
			{
				return EBodyCheck::Undecided;
			}
			const uint16 Type = uint16((uint32(Body[Offset]) << 8) | uint32(Body[Offset + 1]));
			Offset += 2;

			int64 PayloadSize = 0;
			switch (Type)
			{
			case ValueTypeS1:
			case ValueTypeU1:
				PayloadSize = 1;
				break;
			case ValueTypeS2:
			case ValueTypeU2:
				PayloadSize = 2;
				break;
			case ValueTypeS4:
			case ValueTypeU4:
			case ValueTypeF4:
				PayloadSize = 4;
				break;
			case ValueTypeF8:
				PayloadSize = 8;
				break;
			case ValueTypeText:
			case ValueTypeBytes:
			case ValueTypeBlob:
				if (Length - Offset < 4)
				{
					return EBodyCheck::NotWhole;
				}
				if (Available - Offset < 4)
				{
					return EBodyCheck::Undecided;
				}
				// The payload counts its own 4-byte length word, and int64 keeps 4 plus a length
				// near 0xFFFFFFFF from overflowing. A bytes value of length 16 gives 20, so its
				// type word and payload take 22.
				PayloadSize = 4 + int64(FCapMessageFramer::ReadBodyLength(Body + Offset));
				break;
			default:
				// Other type codes carry no payload.
				break;
			}
			// Only the announced length bounds this step; the payload bytes themselves need not
			// have arrived yet.
			if (Length - Offset < PayloadSize)
			{
				return EBodyCheck::NotWhole;
			}
			Offset += PayloadSize;
		}
		// The loop ends with Offset equal to Length, so the body is Whole once all of it is here.
		// A Length of 0 is Whole.
		return Offset <= Available ? EBodyCheck::Whole : EBodyCheck::Undecided;
	}
}

bool FCapMessageFramer::ReadsWholeAsValues(const uint8* Body, int32 Num)
{
	// Available equals Length here, so the answer is never Undecided.
	return CapMessageFramerPrivate::CheckBody(Body, Num, Num) == CapMessageFramerPrivate::EBodyCheck::Whole;
}

void FCapMessageFramer::Feed(const uint8* InData, int32 InNum, FOnMessage OnMessage)
{
	Feed(InData, InNum, OnMessage, [](const FCapFramingReport&) {});
}

void FCapMessageFramer::Feed(const uint8* InData, int32 InNum, FOnMessage OnMessage, FOnReport OnReport)
{
	if (State == EState::NotCap || InData == nullptr || InNum <= 0)
	{
		return;
	}

	// Messages that lie whole in this read are handed out in place; only what is left is copied.
	if (Pending.Num() == 0)
	{
		// Example: a read of 100 bytes holding a 48-byte message and 52 bytes of the next one
		// hands the first out in place and keeps the 52 bytes.
		const int32 Used = Frame(InData, InNum, OnMessage, OnReport);
		if (State != EState::NotCap)
		{
			Pending.Append(InData + Used, InNum - Used);
		}
		return;
	}

	// With a tail already held, the read is appended so that a message straddling two reads lies
	// contiguous. Message pointers then point into Pending and hold only until Feed returns.
	Pending.Append(InData, InNum);
	const int32 Used = Frame(Pending.GetData(), Pending.Num(), OnMessage, OnReport);
	if (State == EState::NotCap)
	{
		Pending.Empty();
	}
	else
	{
		Pending.RemoveAt(0, Used);
	}
}

int32 FCapMessageFramer::Frame(const uint8* Data, int32 Num, FOnMessage OnMessage, FOnReport OnReport)
{
	using namespace CapProtocol;

	const auto ReportHeader = [&OnReport](ECapFramingEvent Event, const uint8* Header)
	{
		FCapFramingReport Report;
		Report.Event = Event;
		Report.Command = ReadCommand(Header);
		Report.BodyLength = ReadBodyLength(Header);
		OnReport(Report);
	};

	// Runs until a state needs bytes that are not here. Every return gives the count consumed from
	// Data, and the caller keeps the rest.
	int32 Offset = 0;
	for (;;)
	{
		switch (State)
		{
		case EState::NotCap:
			return Num;

		case EState::Skipping:
		{
			// Example: with 5000 bytes left to skip and 1200 in this read, all 1200 are consumed
			// and 3800 remain, so skipped bytes are never held.
			const int32 Take = int32(FMath::Min<uint64>(SkipRemaining, uint64(Num - Offset)));
			Offset += Take;
			SkipRemaining -= uint64(Take);
			if (SkipRemaining > 0)
			{
				return Offset;
			}
			State = EState::InSync;
			break;
		}

		case EState::First:
		case EState::InSync:
		{
			if (Num - Offset < HeaderSize)
			{
				return Offset;
			}
			const uint8* Header = Data + Offset;
			if (!IsTrustedHeader(Header))
			{
				// Only the stream's first header can mark the peer as not CAP; a later untrusted
				// header starts a resync.
				if (State == EState::First)
				{
					State = EState::NotCap;
					ReportHeader(ECapFramingEvent::NotCap, Header);
					return Num;
				}
				State = EState::Resyncing;
				// Offset stays on the bad header. Resyncing tests it again, rejects it and counts
				// its first byte as skipped.
				SkippedSinceLoss = 0;
				ReportHeader(ECapFramingEvent::LostSync, Header);
				break;
			}

			const int64 MessageSize = HeaderSize + int64(ReadBodyLength(Header));
			if (MessageSize > MaxMessageSize)
			{
				State = EState::Skipping;
				// The count includes the header, which still lies at Offset, so the header is
				// skipped along with the body.
				SkipRemaining = uint64(MessageSize);
				ReportHeader(ECapFramingEvent::SkippedOversized, Header);
				break;
			}
			if (Num - Offset < MessageSize)
			{
				// The start of the message is kept for the next read; at most MaxMessageSize is
				// ever held this way.
				return Offset;
			}
			State = EState::InSync;
			OnMessage(Header, int32(MessageSize));
			Offset += int32(MessageSize);
			break;
		}

		case EState::Resyncing:
		{
			// The first trusted header from here on whose body reads whole as values. A candidate
			// whose values fit so far but whose body has not all arrived is kept, with what follows,
			// until it can be decided.
			for (;;)
			{
				if (Num - Offset < HeaderSize)
				{
					return Offset;
				}
				const uint8* Header = Data + Offset;
				const uint32 BodyLength = ReadBodyLength(Header);
				// Candidates are limited to MaxResyncBodyLength, so an undecided candidate holds
				// back only a bounded number of bytes.
				if (BodyLength <= MaxResyncBodyLength && IsTrustedHeader(Header))
				{
					const CapMessageFramerPrivate::EBodyCheck Check = CapMessageFramerPrivate::CheckBody(Header + HeaderSize, Num - Offset - HeaderSize, BodyLength);
					if (Check == CapMessageFramerPrivate::EBodyCheck::Undecided)
					{
						// Everything from this candidate on is held. The next Feed scans it again
						// with more bytes, and SkippedSinceLoss carries over.
						return Offset;
					}
					if (Check == CapMessageFramerPrivate::EBodyCheck::Whole)
					{
						break;
					}
				}
				// The header is untrusted or its body is not whole: slide forward by one byte.
				++Offset;
				++SkippedSinceLoss;
			}
			// The header that was found is not consumed: InSync frames it next as a normal
			// message.
			State = EState::InSync;
			FCapFramingReport Report;
			Report.Event = ECapFramingEvent::Resynchronized;
			Report.SkippedBytes = SkippedSinceLoss;
			OnReport(Report);
			break;
		}
		}
	}
}
