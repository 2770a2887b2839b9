// The plug-in's CAP layer around the generated reader: the writers of the messages we send, the
// framer that cuts the TCP stream into whole messages, and the decoder that copies values out.

#include "CapMessageDecoder.h"
#include "CapMessageFramer.h"
#include "CapMessageWriter.h"
#include "CapProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{
	using FByteList = std::vector<uint8>;

	// Copies into a std::vector so EXPECT_EQ can compare and print byte runs directly.
	FByteList ToBytes(const TArray<uint8>& Array)
	{
		return FByteList(Array.GetData(), Array.GetData() + Array.Num());
	}

	// Builds received bytes with the plug-in's own writers, so each case spells out its values.
	struct FPacket
	{
		// The bytes built so far; every builder appends to them and returns the same packet, so
		// calls chain in wire order.
		TArray<uint8> Bytes;

		FPacket& U1(uint8 Value)
		{
			Bytes.Add(Value);
			return *this;
		}
		// Written big-endian: WritersAppendToWhatIsThere shows 0xA1B2 coming out as A1 B2.
		FPacket& U2(uint16 Value)
		{
			CapWriteU16(Bytes, Value);
			return *this;
		}
		FPacket& U4(uint32 Value)
		{
			CapWriteU32(Bytes, Value);
			return *this;
		}
		// A u4 byte count followed by the bytes themselves, without a terminator; strlen stops at
		// the first zero, so Value cannot carry a zero byte.
		FPacket& Text(const char* Value)
		{
			const int32 Length = int32(strlen(Value));
			U4(uint32(Length));
			Bytes.Append(reinterpret_cast<const uint8*>(Value), Length);
			return *this;
		}
		// A header as the camera sends it; the length is given, so a case can lie about it.
		FPacket& Header(uint32 Length, uint16 Command)
		{
			// The two middle header bytes are always 1 and 1 here; only the length and the command
			// vary between cases.
			CapWriteHeader(Bytes, FCapHeader{Length, 1, 1, Command});
			return *this;
		}
		// The header's length is the body's real size, so, unlike a bare Header, a Message always
		// tells the truth about its length.
		FPacket& Message(uint16 Command, const FPacket& Body)
		{
			Header(uint32(Body.Bytes.Num()), Command);
			Bytes.Append(Body.Bytes.GetData(), Body.Bytes.Num());
			return *this;
		}
		// Appends the other packet's bytes as they are, with no header of its own.
		FPacket& Then(const FPacket& Other)
		{
			Bytes.Append(Other.Bytes.GetData(), Other.Bytes.Num());
			return *this;
		}
	};

	// Drops the error text; tests that check it call ParseCapMessages themselves.
	bool Parse(const TArray<uint8>& Bytes, TArray<FCapMessage>& OutMessages)
	{
		FString Error;
		return ParseCapMessages(Bytes.GetData(), Bytes.Num(), OutMessages, Error);
	}

	// A login exchange and variable events as the camera sends them, back to back.
	TArray<uint8> CameraStream()
	{
		// Five messages: an empty login-required, a challenge, a password result and two variable
		// events. Each event body is a type-4 value carrying the variable id, followed by a typed
		// value (6 is u4, 7 is f4, as ValuesKeepTypeSignAndBits lays out).
		return FPacket()
			.Message(CapProtocol::CommandLoginRequired, FPacket())
			.Message(CapProtocol::CommandChallenge, FPacket().U2(4).U2(1).U2(9).Text("c4a1f09e"))
			.Message(CapProtocol::CommandPassword, FPacket().U2(2).U1(1))
			.Message(CapProtocol::CommandVariableEvent, FPacket().U2(4).U2(0x51).U2(6).U4(5600))
			.Message(CapProtocol::CommandVariableEvent, FPacket().U2(4).U2(0x52).U2(7).U4(0x3F800000))
			.Bytes;
	}
}

TEST(CapMessageWriter, SentMessagesAreByteExact)
{
	const uint8 Digest[CapProtocol::PasswordDigestSize] = {
		0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

	// The keep-alive and the challenge request are bare headers with a zero body length.
	EXPECT_EQ(ToBytes(CapBuildKeepAlive()), (FByteList{0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x80}));
	EXPECT_EQ(ToBytes(CapBuildChallengeRequest()), (FByteList{0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x81}));
	// Body length 0x16 is 22 bytes: the type word 00 0A, the four-byte length 0x10, then the
	// sixteen digest bytes.
	EXPECT_EQ(ToBytes(CapBuildPassword(Digest)), (FByteList{
		0x00, 0x00, 0x00, 0x16, 0x01, 0x02, 0x00, 0x82,
		0x00, 0x0A, 0x00, 0x00, 0x00, 0x10,
		0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
	// Body length 0x28 is 40 bytes: ten type-4 values of four bytes each, in the order
	// SentMessagesParseBack checks against SubscribedVariables.
	EXPECT_EQ(ToBytes(CapBuildSubscribe()), (FByteList{
		0x00, 0x00, 0x00, 0x28, 0x01, 0x03, 0x00, 0x84,
		0x00, 0x04, 0x00, 0x51, 0x00, 0x04, 0x00, 0x53, 0x00, 0x04, 0x00, 0x52, 0x00, 0x04, 0x00, 0x63,
		0x00, 0x04, 0x00, 0x68, 0x00, 0x04, 0x00, 0x82, 0x00, 0x04, 0x00, 0x83, 0x00, 0x04, 0x00, 0x84,
		0x00, 0x04, 0x00, 0x78, 0x00, 0x04, 0x00, 0x40}));
}

TEST(CapMessageWriter, WritersAppendToWhatIsThere)
{
	TArray<uint8> Buffer;
	Buffer.Add(0xEE);
	// The header follows the 0xEE already there: a four-byte big-endian length, two single bytes,
	// then a two-byte big-endian command, eight bytes in all.
	CapWriteHeader(Buffer, FCapHeader{0x01020304, 5, 6, 0x0708});
	CapWriteU16(Buffer, 0xA1B2);

	EXPECT_EQ(ToBytes(Buffer), (FByteList{0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xA1, 0xB2}));
}

TEST(CapMessageWriter, SentMessagesParseBack)
{
	uint8 Digest[CapProtocol::PasswordDigestSize];
	for (int32 Index = 0; Index < CapProtocol::PasswordDigestSize; ++Index)
	{
		// Each byte differs (0xF0, 0xF1, and so on), so a shifted or truncated copy would not
		// compare equal.
		Digest[Index] = uint8(0xF0 + Index);
	}
	TArray<uint8> Sent = CapBuildPassword(Digest);
	const TArray<uint8> Subscribe = CapBuildSubscribe();
	// Both messages sit in one buffer, so the parser has to split them by their headers.
	Sent.Append(Subscribe.GetData(), Subscribe.Num());

	TArray<FCapMessage> Messages;
	ASSERT_TRUE(Parse(Sent, Messages));
	ASSERT_EQ(Messages.Num(), 2);

	EXPECT_EQ(Messages[0].Command, CapProtocol::CommandPassword);
	ASSERT_EQ(Messages[0].Values.Num(), 1);
	EXPECT_EQ(Messages[0].Values[0].Type, CapProtocol::ValueTypeBytes);
	EXPECT_EQ(ToBytes(Messages[0].Values[0].Bytes), FByteList(Digest, Digest + CapProtocol::PasswordDigestSize));

	EXPECT_EQ(Messages[1].Command, CapProtocol::CommandSubscribe);
	ASSERT_EQ(Messages[1].Values.Num(), CapProtocol::SubscribedVariableCount);
	for (int32 Index = 0; Index < CapProtocol::SubscribedVariableCount; ++Index)
	{
		uint32 VariableId = 0;
		// Each subscribed id comes back through TryGetRaw32 from its type-4 value.
		EXPECT_TRUE(Messages[1].Values[Index].TryGetRaw32(VariableId));
		EXPECT_EQ(VariableId, CapProtocol::SubscribedVariables[Index]);
	}
}

TEST(CapMessageDecoder, ValuesKeepTypeSignAndBits)
{
	const TArray<uint8> Bytes = FPacket()
		.Message(CapProtocol::CommandVariableEvent, FPacket()
			.U2(1).U1(0xFF)            // s1 -1
			.U2(2).U1(0xFF)            // u1 255
			.U2(3).U2(0xFFFE)          // s2 -2
			.U2(5).U4(0xFFFFFFFF)      // s4 -1
			.U2(6).U4(0xFFFFFFFF)      // u4 4294967295
			.U2(7).U4(0x7FC00001)      // f4: a NaN whose bits must survive
			.U2(8).U4(0x40040000).U4(0)  // f8 2.5
			.U2(10).Text("\x01\x02")
			.U2(0x0C))                 // unknown type, no payload
		.Bytes;

	TArray<FCapMessage> Messages;
	ASSERT_TRUE(Parse(Bytes, Messages));
	ASSERT_EQ(Messages.Num(), 1);
	const TArray<FCapValue>& Values = Messages[0].Values;
	// Nine values: the last is the unknown type 0x0C, whose type word has nothing after it.
	ASSERT_EQ(Values.Num(), 9);

	struct FExpected
	{
		bool bInteger;
		int64 Integer;
		bool bRaw;
		uint32 Raw;
	};
	// Integers widen into NumberBits with their sign, so s2 0xFFFE becomes -2. TryGetRaw32 gives
	// the low 32 bits for these integer types and for f4 (so s2 -2 reads 0xFFFFFFFE), and nothing
	// for f8, text or the unknown type.
	const FExpected Expected[] = {
		{true, -1, true, 0xFFFFFFFF},
		{true, 255, true, 0xFF},
		{true, -2, true, 0xFFFFFFFE},
		{true, -1, true, 0xFFFFFFFF},
		{true, 4294967295, true, 0xFFFFFFFF},
		{false, 0, true, 0x7FC00001},
		{false, 0, false, 0},
		{false, 0, false, 0},
		{false, 0, false, 0},
	};
	for (int32 Index = 0; Index < Values.Num(); ++Index)
	{
		uint32 Raw = 0;
		EXPECT_EQ(Values[Index].IsInteger(), Expected[Index].bInteger) << Index;
		// NumberBits is compared only for integers; for the other values both sides are 0, so this
		// line checks nothing there.
		EXPECT_EQ(Expected[Index].bInteger ? static_cast<int64>(Values[Index].NumberBits) : 0, Expected[Index].Integer) << Index;
		EXPECT_EQ(Values[Index].TryGetRaw32(Raw), Expected[Index].bRaw) << Index;
		EXPECT_EQ(Raw, Expected[Index].Raw) << Index;
	}
	// The f8 keeps all 64 bits: its two u4 words, 0x40040000 and 0, joined with the high word
	// first.
	EXPECT_EQ(Values[6].NumberBits, 0x4004000000000000ull);
	EXPECT_TRUE(Values[7].IsByteString());
	EXPECT_EQ(ToBytes(Values[7].Bytes), (FByteList{0x01, 0x02}));
	EXPECT_EQ(Values[8].Type, 0x0C);
	// An unknown type still yields a value, with no number bits and no bytes.
	EXPECT_EQ(Values[8].NumberBits, 0u);
	EXPECT_TRUE(Values[8].Bytes.IsEmpty());
}

TEST(CapMessageDecoder, FailedPacketKeepsNothing)
{
	// Good messages first, then a body whose u4 value is cut short: nothing of the packet is kept.
	const TArray<uint8> Bytes = FPacket()
		.Message(CapProtocol::CommandLoginRequired, FPacket())
		.Message(CapProtocol::CommandVariableEvent, FPacket().U2(4).U2(0x51))
		.Message(CapProtocol::CommandVariableEvent, FPacket().U2(6).U2(0))
		.Bytes;

	TArray<FCapMessage> Messages;
	// Three stale entries are placed beforehand: a failed parse has to empty the array, not keep
	// them or append to them.
	Messages.AddDefaulted(3);
	FString Error;
	EXPECT_FALSE(ParseCapMessages(Bytes.GetData(), Bytes.Num(), Messages, Error));
	EXPECT_EQ(Messages.Num(), 0);
	EXPECT_FALSE(Error.IsEmpty());
}

TEST(CapMessageDecoder, EmptyInputIsNoMessages)
{
	TArray<FCapMessage> Messages;
	FString Error;
	// A null pointer with a zero length is accepted as a stream with no messages, not as an error.
	EXPECT_TRUE(ParseCapMessages(nullptr, 0, Messages, Error));
	EXPECT_EQ(Messages.Num(), 0);
}

namespace
{
	// Feeds one read; the messages it completes, each as its own byte run.
	std::vector<FByteList> FeedMessages(FCapMessageFramer& Framer, const uint8* Data, int32 Num)
	{
		std::vector<FByteList> Messages;
		// Uses the Feed overload without a report callback; each delivered message is copied into
		// its own byte run inside the callback.
		Framer.Feed(Data, Num, [&](const uint8* Message, int32 Size) { Messages.emplace_back(Message, Message + Size); });
		return Messages;
	}

	// The stream cut into its messages by their headers.
	std::vector<FByteList> SplitByHeaders(const TArray<uint8>& Stream)
	{
		std::vector<FByteList> Messages;
		int32 Offset = 0;
		while (Offset < Stream.Num())
		{
			const uint8* Header = Stream.GetData() + Offset;
			// Size is the eight-byte header plus the big-endian length in its first four bytes.
			// This helper is meant only for streams made of whole messages, such as CameraStream.
			const int32 Size = CapProtocol::HeaderSize + int32((uint32(Header[0]) << 24) | (uint32(Header[1]) << 16) | (uint32(Header[2]) << 8) | Header[3]);
			Messages.emplace_back(Header, Header + Size);
			Offset += Size;
		}
		return Messages;
	}

	// One report, comparable as a whole.
	struct FReport
	{
		ECapFramingEvent Event;
		uint16 Command = 0;
		uint32 BodyLength = 0;
		uint64 SkippedBytes = 0;

		// All four fields have to match, so a report with the wrong skip count or the wrong
		// rejected length fails the comparison.
		bool operator==(const FReport& Other) const
		{
			return Event == Other.Event && Command == Other.Command && BodyLength == Other.BodyLength && SkippedBytes == Other.SkippedBytes;
		}
	};

	FReport HeaderReport(ECapFramingEvent Event, uint16 Command, uint32 BodyLength)
	{
		return FReport{Event, Command, BodyLength, 0};
	}

	FReport Resynchronized(uint64 SkippedBytes)
	{
		return FReport{ECapFramingEvent::Resynchronized, 0, 0, SkippedBytes};
	}

	// gtest finds PrintTo by argument-dependent lookup and uses it to show reports in a failed
	// comparison, instead of raw bytes.
	void PrintTo(const FReport& Report, std::ostream* Out)
	{
		*Out << "{event " << int(Report.Event) << ", command " << Report.Command << ", body " << Report.BodyLength << ", skipped " << Report.SkippedBytes << "}";
	}

	// What a framer made of a whole stream fed in reads of ReadSize bytes (0: one read), and the most it held.
	struct FFramed
	{
		std::vector<FByteList> Messages;
		std::vector<FReport> Reports;
		int32 MaxPending = 0;
		// Stays true unless the framer ends up judging the stream not CAP.
		bool bCap = true;
	};

	FFramed FrameInReads(const TArray<uint8>& Stream, int32 ReadSize)
	{
		FFramed Out;
		FCapMessageFramer Framer;
		// A ReadSize of 0 means a single read of the whole stream; the Max with 1 keeps the step
		// from being zero, and an empty stream makes no reads at all.
		const int32 Step = ReadSize > 0 ? ReadSize : FMath::Max(Stream.Num(), 1);
		for (int32 Offset = 0; Offset < Stream.Num(); Offset += Step)
		{
			Framer.Feed(Stream.GetData() + Offset, FMath::Min(Step, Stream.Num() - Offset),
				[&](const uint8* Message, int32 Size) { Out.Messages.emplace_back(Message, Message + Size); },
				[&](const FCapFramingReport& Report) { Out.Reports.push_back(FReport{Report.Event, Report.Command, Report.BodyLength, Report.SkippedBytes}); });
			// Pending is sampled after each read, so MaxPending is the most the framer holds
			// between reads, not inside Feed.
			Out.MaxPending = FMath::Max(Out.MaxPending, Framer.GetPendingNum());
		}
		Out.bCap = Framer.IsCap();
		return Out;
	}

	FPacket IsoEvent(uint32 Value)
	{
		// A variable event for id 0x53 with an s4 value: 4 + 6 = 10 body bytes, 18 with the
		// header.
		return FPacket().Message(CapProtocol::CommandVariableEvent, FPacket().U2(4).U2(0x53).U2(5).U4(Value));
	}

	std::vector<FByteList> IsoEvents(std::initializer_list<uint32> Values)
	{
		std::vector<FByteList> Events;
		for (const uint32 Value : Values)
		{
			Events.push_back(ToBytes(IsoEvent(Value).Bytes));
		}
		return Events;
	}

	// A header announcing Length body bytes, followed by exactly that many.
	FPacket MessageOfBody(uint16 Command, uint32 Length, uint8 Fill)
	{
		FPacket Packet = FPacket().Header(Length, Command);
		Packet.Bytes.AddUninitialized(int32(Length));
		// The fill starts right after the header, which Header wrote as exactly HeaderSize bytes.
		std::memset(Packet.Bytes.GetData() + CapProtocol::HeaderSize, Fill, Length);
		return Packet;
	}
}

TEST(CapMessageFramer, MessageSplitAtEveryByteComesOutWhole)
{
	const TArray<uint8> Stream = CameraStream();
	const std::vector<FByteList> Expected = SplitByHeaders(Stream);

	// Split runs from 0 up to and including Num, so an empty first read or an empty second read is
	// covered too.
	for (int32 Split = 0; Split <= Stream.Num(); ++Split)
	{
		SCOPED_TRACE(::testing::Message() << "split at " << Split);
		FCapMessageFramer Framer;
		std::vector<FByteList> Delivered = FeedMessages(Framer, Stream.GetData(), Split);
		const std::vector<FByteList> Rest = FeedMessages(Framer, Stream.GetData() + Split, Stream.Num() - Split);
		Delivered.insert(Delivered.end(), Rest.begin(), Rest.end());

		EXPECT_EQ(Delivered, Expected);
		// Nothing may be left buffered once the last byte has been fed.
		EXPECT_EQ(Framer.GetPendingNum(), 0);
	}
}

TEST(CapMessageFramer, SingleByteReadsComeOutWhole)
{
	const TArray<uint8> Stream = CameraStream();
	FCapMessageFramer Framer;
	std::vector<FByteList> Delivered;

	for (int32 Index = 0; Index < Stream.Num(); ++Index)
	{
		const std::vector<FByteList> Messages = FeedMessages(Framer, &Stream[Index], 1);
		EXPECT_LE(Messages.size(), 1u) << "a message comes out the moment its last byte arrives";
		Delivered.insert(Delivered.end(), Messages.begin(), Messages.end());
	}
	// One message for each of CameraStream's five.
	EXPECT_EQ(Delivered.size(), 5u);
	EXPECT_EQ(Delivered, SplitByHeaders(Stream));
}

TEST(CapMessageFramer, HeadersAreTrustedOnlyWithACameraCommandAndAPlausibleLength)
{
	const struct
	{
		const char* Name;
		uint32 Length;
		uint16 Command;
		bool bTrusted;
	} Cases[] = {
		{"variable event", 10, CapProtocol::CommandVariableEvent, true},
		{"challenge", 30, CapProtocol::CommandChallenge, true},
		{"password result", 4, CapProtocol::CommandPassword, true},
		{"login required", 0, CapProtocol::CommandLoginRequired, true},
		{"keep-alive: only the source sends it", 0, CapProtocol::CommandKeepAlive, false},
		{"subscribe: only the source sends it", 40, CapProtocol::CommandSubscribe, false},
		{"unknown command", 0, 0x0099, false},
		{"longest plausible body", CapProtocol::MaxPlausibleBodyLength, CapProtocol::CommandVariableEvent, true},
		{"one byte longer", CapProtocol::MaxPlausibleBodyLength + 1, CapProtocol::CommandVariableEvent, false},
		{"4 GiB", 0xFFFFFFFFu, CapProtocol::CommandVariableEvent, false},
	};
	// A header is trusted only with a command the camera sends and a length up to
	// MaxPlausibleBodyLength, inclusive; commands only the source sends are refused even when well
	// formed.
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const TArray<uint8> Header = FPacket().Header(Case.Length, Case.Command).Bytes;
		EXPECT_EQ(FCapMessageFramer::IsTrustedHeader(Header.GetData()), Case.bTrusted);
	}
}

TEST(CapMessageFramer, BodyReadsWholeOnlyWhenItsValuesFillItExactly)
{
	// A body reads whole only when its typed values end exactly at its last byte. A short payload,
	// a trailing byte, a text length past the end, or a cut-off length word all fail, while
	// unknown types, which carry no payload, pass.
	const struct
	{
		const char* Name;
		FPacket Body;
		bool bWhole;
	} Cases[] = {
		{"empty", FPacket(), true},
		{"id and int32", FPacket().U2(4).U2(0x53).U2(5).U4(800), true},
		{"unknown types carry nothing", FPacket().U2(0).U2(0x0C).U2(0xFFFF), true},
		{"text of its length", FPacket().U2(9).Text("abc"), true},
		{"int32 cut short", FPacket().U2(4).U2(0x53).U2(5).U2(0), false},
		{"a lone byte after the values", FPacket().U2(4).U2(0x53).U1(0), false},
		{"text longer than the body", FPacket().U2(10).U4(5).U2(0), false},
		{"length word cut short", FPacket().U2(11).U2(0), false},
		{"4 GiB text", FPacket().U2(9).U4(0xFFFFFFFF), false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(FCapMessageFramer::ReadsWholeAsValues(Case.Body.Bytes.GetData(), Case.Body.Bytes.Num()), Case.bWhole);
	}
}

// Each stream, whatever it holds, frames the same fed as one read, a byte at a time or in reads of any size.
TEST(CapMessageFramer, HostileStreamsFrameTheSameHoweverTheyAreCut)
{
	using namespace CapProtocol;
	const FPacket Good = IsoEvent(800);
	const FPacket Later = IsoEvent(1600);

	// Message 2 announces 12 body bytes instead of 10: it takes the first two bytes of message 3, whose
	// header then reads as 655,617 bytes for command 4. Message 4 is the next one that can be trusted.
	FPacket CorruptLength = FPacket().Then(IsoEvent(1)).Header(12, CommandVariableEvent).U2(4).U2(0x53).U2(5).U4(2).Then(IsoEvent(3)).Then(IsoEvent(4)).Then(IsoEvent(5));
	FByteList Message2 = ToBytes(FPacket().Header(12, CommandVariableEvent).U2(4).U2(0x53).U2(5).U4(2).Bytes);
	// The two zeros are the top half of message 3's length word 00 00 00 0A. Read from there, the
	// next header is 00 0A 01 01, the real command, then the body's 00 04: that is length
	// 0x000A0101 and command 4, and the 16 bytes left of message 3 are skipped.
	Message2.insert(Message2.end(), {0x00, 0x00});

	// Garbage that looks like a message of a camera command but whose body does not read as values.
	const FPacket Decoy = FPacket().Header(4, CommandVariableEvent).U2(5).U2(0);

	// A skip count includes the rejected header itself. That gives 8 for a lone bad header, 8 + 12
	// when the search also passes the Decoy (its 8-byte header and 4-byte body), and 16 for the
	// rest of message 3. A trusted header with an oversized body is skipped by its length, with no
	// resync.
	const struct
	{
		const char* Name;
		TArray<uint8> Stream;
		std::vector<FByteList> Messages;
		// Reports come in stream order: LostSync or SkippedOversized with the header it rejected,
		// then Resynchronized with the bytes skipped before the next trusted header whose body
		// reads whole.
		std::vector<FReport> Reports;
		bool bCap;
	} Cases[] = {
		{"a corrupt length in mid-stream",
			CorruptLength.Bytes,
			{ToBytes(IsoEvent(1).Bytes), Message2, ToBytes(IsoEvent(4).Bytes), ToBytes(IsoEvent(5).Bytes)},
			{HeaderReport(ECapFramingEvent::LostSync, 0x0004, 0x000A0101), Resynchronized(16)},
			true},
		{"an oversized message under a trusted header is skipped exactly",
			FPacket(Good).Then(MessageOfBody(CommandVariableEvent, MaxMessageSize - HeaderSize + 1, 0xFF)).Then(Later).Then(Good).Bytes,
			{ToBytes(Good.Bytes), ToBytes(Later.Bytes), ToBytes(Good.Bytes)},
			{HeaderReport(ECapFramingEvent::SkippedOversized, CommandVariableEvent, MaxMessageSize - HeaderSize + 1)},
			true},
		{"a message that just fits is kept whole",
			FPacket(Good).Then(MessageOfBody(CommandChallenge, MaxMessageSize - HeaderSize, 0x00)).Then(Later).Bytes,
			{ToBytes(Good.Bytes), ToBytes(MessageOfBody(CommandChallenge, MaxMessageSize - HeaderSize, 0x00).Bytes), ToBytes(Later.Bytes)},
			{},
			true},
		{"an implausible length in mid-stream",
			FPacket(Good).Header(0xFFFFFFFF, CommandVariableEvent).Then(Later).Bytes,
			{ToBytes(Good.Bytes), ToBytes(Later.Bytes)},
			{HeaderReport(ECapFramingEvent::LostSync, CommandVariableEvent, 0xFFFFFFFF), Resynchronized(8)},
			true},
		{"a command the camera never sends in mid-stream",
			FPacket(Good).Message(0x0099, FPacket()).Then(Later).Bytes,
			{ToBytes(Good.Bytes), ToBytes(Later.Bytes)},
			{HeaderReport(ECapFramingEvent::LostSync, 0x0099, 0), Resynchronized(8)},
			true},
		{"the search passes a trusted header whose body does not read whole",
			FPacket(Good).Header(0xFFFFFFFF, 0x0099).Then(Decoy).Then(Later).Bytes,
			{ToBytes(Good.Bytes), ToBytes(Later.Bytes)},
			{HeaderReport(ECapFramingEvent::LostSync, 0x0099, 0xFFFFFFFF), Resynchronized(8 + 12)},
			true},
		{"a first header that is not CAP",
			FPacket().U4(0x48545450).U4(0x2F312E31).Then(Good).Bytes,  // "HTTP/1.1"
			{},
			{HeaderReport(ECapFramingEvent::NotCap, 0x2E31, 0x48545450)},
			false},
		{"an oversized first message is still CAP",
			FPacket(MessageOfBody(CommandLoginRequired, MaxMessageSize, 0x00)).Then(Good).Bytes,
			{ToBytes(Good.Bytes)},
			{HeaderReport(ECapFramingEvent::SkippedOversized, CommandLoginRequired, MaxMessageSize)},
			true},
	};

	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const FFramed Whole = FrameInReads(Case.Stream, 0);
		EXPECT_EQ(Whole.Messages, Case.Messages);
		EXPECT_EQ(Whole.Reports, Case.Reports);
		EXPECT_EQ(Whole.bCap, Case.bCap);

		for (const int32 ReadSize : {1, 7, 4096})
		{
			// Streams over 64 KiB get no single-byte pass; the 7-byte and 4096-byte reads still
			// cover them.
			if (ReadSize == 1 && Case.Stream.Num() > 64 * 1024)
			{
				continue;
			}
			SCOPED_TRACE(::testing::Message() << "reads of " << ReadSize);
			const FFramed Cut = FrameInReads(Case.Stream, ReadSize);
			EXPECT_EQ(Cut.Messages, Case.Messages);
			EXPECT_EQ(Cut.Reports, Case.Reports);
			EXPECT_EQ(Cut.bCap, Case.bCap);
		}
	}
}

// Regression: a header announcing more than the receive buffer lost the framing for the rest of the connection.
TEST(CapMessageFramer, StreamAfterAStretchOfGarbageIsFoundAgain)
{
	const FPacket Good = IsoEvent(800);
	TArray<uint8> Stream = Good.Bytes;
	const int32 GarbageBytes = 4 * 1024 * 1024;
	Stream.AddUninitialized(GarbageBytes);
	// 4 MiB of 0xFF: every header read inside it has command 0xFFFF and length 0xFFFFFFFF and is
	// never trusted, so the search has to pass all of it.
	std::memset(Stream.GetData() + Good.Bytes.Num(), 0xFF, GarbageBytes);
	Stream.Append(IsoEvent(1600).Bytes);

	// 64 KiB reads, so the garbage spans many reads and the search has to carry on across them.
	const FFramed Framed = FrameInReads(Stream, 64 * 1024);
	EXPECT_EQ(Framed.Messages, IsoEvents({800, 1600}));
	// One LostSync for the garbage's first eight bytes, then a skip of exactly GarbageBytes, those
	// eight bytes included.
	EXPECT_EQ(Framed.Reports, (std::vector<FReport>{HeaderReport(ECapFramingEvent::LostSync, 0xFFFF, 0xFFFFFFFF), Resynchronized(uint64(GarbageBytes))}));
	// What it holds while searching is a candidate's header and body at most, beside the read it works on.
	EXPECT_LE(Framed.MaxPending, CapProtocol::HeaderSize + int32(CapProtocol::MaxResyncBodyLength));
}

TEST(CapMessageFramer, NothingOfAStreamThatIsNotCapIsKept)
{
	FCapMessageFramer Framer;
	const TArray<uint8> Http = FPacket().U4(0x48545450).U4(0x2F312E31).Bytes;
	int32 Reports = 0;
	const auto CountReports = [&Reports](const FCapFramingReport&) { ++Reports; };
	// ADD_FAILURE in the message callback fails the test if anything at all is delivered.
	Framer.Feed(Http.GetData(), Http.Num(), [](const uint8*, int32) { ADD_FAILURE(); }, CountReports);
	EXPECT_FALSE(Framer.IsCap());

	// Later reads, good CAP or not, are dropped without a second report.
	const TArray<uint8> Good = IsoEvent(800).Bytes;
	for (int32 Read = 0; Read < 3; ++Read)
	{
		// Once it has judged the stream not CAP, the framer stays that way: a good event delivers
		// nothing, leaves nothing pending and reports nothing more.
		Framer.Feed(Good.GetData(), Good.Num(), [](const uint8*, int32) { ADD_FAILURE(); }, CountReports);
		EXPECT_EQ(Framer.GetPendingNum(), 0);
	}
	EXPECT_EQ(Reports, 1);
}
