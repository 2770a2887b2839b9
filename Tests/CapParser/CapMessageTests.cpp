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

	FByteList ToBytes(const TArray<uint8>& Array)
	{
		return FByteList(Array.GetData(), Array.GetData() + Array.Num());
	}

	// Builds received bytes with the plug-in's own writers, so each case spells out its values.
	struct FPacket
	{
		TArray<uint8> Bytes;

		FPacket& U1(uint8 Value)
		{
			Bytes.Add(Value);
			return *this;
		}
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
			CapWriteHeader(Bytes, FCapHeader{Length, 1, 1, Command});
			return *this;
		}
		FPacket& Message(uint16 Command, const FPacket& Body)
		{
			Header(uint32(Body.Bytes.Num()), Command);
			Bytes.Append(Body.Bytes.GetData(), Body.Bytes.Num());
			return *this;
		}
		FPacket& Then(const FPacket& Other)
		{
			Bytes.Append(Other.Bytes.GetData(), Other.Bytes.Num());
			return *this;
		}
	};

	bool Parse(const TArray<uint8>& Bytes, TArray<FCapMessage>& OutMessages)
	{
		FString Error;
		return ParseCapMessages(Bytes.GetData(), Bytes.Num(), OutMessages, Error);
	}

	// A login exchange and variable events as the camera sends them, back to back.
	TArray<uint8> CameraStream()
	{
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

	EXPECT_EQ(ToBytes(CapBuildKeepAlive()), (FByteList{0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x80}));
	EXPECT_EQ(ToBytes(CapBuildChallengeRequest()), (FByteList{0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x81}));
	EXPECT_EQ(ToBytes(CapBuildPassword(Digest)), (FByteList{
		0x00, 0x00, 0x00, 0x16, 0x01, 0x02, 0x00, 0x82,
		0x00, 0x0A, 0x00, 0x00, 0x00, 0x10,
		0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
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
	CapWriteHeader(Buffer, FCapHeader{0x01020304, 5, 6, 0x0708});
	CapWriteU16(Buffer, 0xA1B2);

	EXPECT_EQ(ToBytes(Buffer), (FByteList{0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xA1, 0xB2}));
}

TEST(CapMessageWriter, SentMessagesParseBack)
{
	uint8 Digest[CapProtocol::PasswordDigestSize];
	for (int32 Index = 0; Index < CapProtocol::PasswordDigestSize; ++Index)
	{
		Digest[Index] = uint8(0xF0 + Index);
	}
	TArray<uint8> Sent = CapBuildPassword(Digest);
	const TArray<uint8> Subscribe = CapBuildSubscribe();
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
	ASSERT_EQ(Values.Num(), 9);

	struct FExpected
	{
		bool bInteger;
		int64 Integer;
		bool bRaw;
		uint32 Raw;
	};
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
		EXPECT_EQ(Expected[Index].bInteger ? static_cast<int64>(Values[Index].NumberBits) : 0, Expected[Index].Integer) << Index;
		EXPECT_EQ(Values[Index].TryGetRaw32(Raw), Expected[Index].bRaw) << Index;
		EXPECT_EQ(Raw, Expected[Index].Raw) << Index;
	}
	EXPECT_EQ(Values[6].NumberBits, 0x4004000000000000ull);
	EXPECT_TRUE(Values[7].IsByteString());
	EXPECT_EQ(ToBytes(Values[7].Bytes), (FByteList{0x01, 0x02}));
	EXPECT_EQ(Values[8].Type, 0x0C);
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
	EXPECT_TRUE(ParseCapMessages(nullptr, 0, Messages, Error));
	EXPECT_EQ(Messages.Num(), 0);
}

namespace
{
	// Feeds one read; the messages it completes, each as its own byte run.
	std::vector<FByteList> FeedMessages(FCapMessageFramer& Framer, const uint8* Data, int32 Num, bool* OutIntact = nullptr)
	{
		std::vector<FByteList> Messages;
		const bool bIntact = Framer.Feed(Data, Num, [&](const uint8* Message, int32 Size) { Messages.emplace_back(Message, Message + Size); });
		if (OutIntact != nullptr)
		{
			*OutIntact = bIntact;
		}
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
			const int32 Size = CapProtocol::HeaderSize + int32((uint32(Header[0]) << 24) | (uint32(Header[1]) << 16) | (uint32(Header[2]) << 8) | Header[3]);
			Messages.emplace_back(Header, Header + Size);
			Offset += Size;
		}
		return Messages;
	}
}

TEST(CapMessageFramer, MessageSplitAtEveryByteComesOutWhole)
{
	const TArray<uint8> Stream = CameraStream();
	const std::vector<FByteList> Expected = SplitByHeaders(Stream);

	for (int32 Split = 0; Split <= Stream.Num(); ++Split)
	{
		SCOPED_TRACE(::testing::Message() << "split at " << Split);
		FCapMessageFramer Framer;
		std::vector<FByteList> Delivered = FeedMessages(Framer, Stream.GetData(), Split);
		const std::vector<FByteList> Rest = FeedMessages(Framer, Stream.GetData() + Split, Stream.Num() - Split);
		Delivered.insert(Delivered.end(), Rest.begin(), Rest.end());

		EXPECT_EQ(Delivered, Expected);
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
	EXPECT_EQ(Delivered.size(), 5u);
	EXPECT_EQ(Delivered, SplitByHeaders(Stream));
}

// Regression: after an oversized header the framer started afresh with the next read, so a stream that is
// not CAP was reported again for every read.
TEST(CapMessageFramer, OversizedAnnouncementLosesTheFramingForTheConnection)
{
	constexpr uint32 LargestBody = CapProtocol::ReceiveBufferSize - CapProtocol::HeaderSize;
	const TArray<uint8> Good = FPacket().Message(CapProtocol::CommandVariableEvent, FPacket().U2(4).U2(0x40)).Bytes;
	const std::vector<FByteList> GoodOnly = { ToBytes(Good) };

	FCapMessageFramer Framer;
	bool bIntact = false;

	// A message that just fits the receive buffer is waited for.
	const TArray<uint8> Fits = FPacket().Header(LargestBody, CapProtocol::CommandVariableEvent).U2(0).Bytes;
	EXPECT_TRUE(FeedMessages(Framer, Fits.GetData(), Fits.Num(), &bIntact).empty());
	EXPECT_TRUE(bIntact);
	EXPECT_EQ(Framer.GetPendingNum(), Fits.Num());
	Framer = FCapMessageFramer();

	// One byte more cannot be real: the good message before it still comes out, the rest is dropped.
	const TArray<uint8> Broken = FPacket{Good}.Header(LargestBody + 1, CapProtocol::CommandVariableEvent).U2(0).Bytes;
	EXPECT_EQ(FeedMessages(Framer, Broken.GetData(), Broken.Num(), &bIntact), GoodOnly);
	EXPECT_FALSE(bIntact);
	EXPECT_TRUE(Framer.HasLostFraming());
	EXPECT_EQ(Framer.GetRejectedLength(), LargestBody + 1);
	EXPECT_EQ(Framer.GetPendingNum(), 0);

	// Every later read is dropped without a second report: its bytes cannot be trusted to start a message.
	for (int32 Read = 0; Read < 3; ++Read)
	{
		EXPECT_TRUE(FeedMessages(Framer, Good.GetData(), Good.Num(), &bIntact).empty());
		EXPECT_TRUE(bIntact);
		EXPECT_EQ(Framer.GetPendingNum(), 0);
	}

	// A new connection (a new framer) starts afresh; a header of 4 GiB announced across two reads is caught as soon as
	// the header is whole.
	Framer = FCapMessageFramer();
	const TArray<uint8> Huge = FPacket().Header(0xFFFFFFFF, CapProtocol::CommandVariableEvent).Bytes;
	EXPECT_TRUE(FeedMessages(Framer, Huge.GetData(), 5, &bIntact).empty());
	EXPECT_TRUE(bIntact);
	EXPECT_TRUE(FeedMessages(Framer, Huge.GetData() + 5, Huge.Num() - 5, &bIntact).empty());
	EXPECT_FALSE(bIntact);
	EXPECT_EQ(Framer.GetRejectedLength(), 0xFFFFFFFFu);

	Framer = FCapMessageFramer();
	EXPECT_EQ(FeedMessages(Framer, Good.GetData(), Good.Num()), GoodOnly);
}
