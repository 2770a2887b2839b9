// The generated CAP reader (CapParser/cap_message.ksy) over our Kaitai runtime: std C++ only.

#include "CapParser/cap_message.h"
#include "kaitai/kaitaistream.h"

#include "AllocationWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include <algorithm>
#include <memory>

namespace
{
	// Builds packets big-endian, so each case spells out its bytes.
	struct FBytes
	{
		// Raw message bytes in wire order; tests pass Data straight to Parse or to a
		// kaitai::kstream.
		std::string Data;

		FBytes& U1(uint8_t Value)
		{
			Data.push_back(static_cast<char>(Value));
			return *this;
		}
		// Each wider writer splits its value into halves, high half first, so U4(0x01020304)
		// appends 01 02 03 04.
		FBytes& U2(uint16_t Value) { return U1(uint8_t(Value >> 8)).U1(uint8_t(Value)); }
		FBytes& U4(uint32_t Value) { return U2(uint16_t(Value >> 16)).U2(uint16_t(Value)); }
		FBytes& U8(uint64_t Value) { return U4(uint32_t(Value >> 32)).U4(uint32_t(Value)); }
		FBytes& Raw(const std::string& Value)
		{
			Data += Value;
			return *this;
		}
		// A header of byte4 1, byte5 1; the length is given, so a case can lie about it.
		FBytes& Header(uint32_t Length, uint16_t Command) { return U4(Length).U1(1).U1(1).U2(Command); }
		// A whole message around a body.
		FBytes& Message(uint16_t Command, const FBytes& Body) { return Header(uint32_t(Body.Data.size()), Command).Raw(Body.Data); }
	};

	// Wraps Packet in a local istringstream and kstream and hands the stream to the cap_message_t
	// constructor; any exception that constructor throws leaves from here, which the EXPECT_THROW
	// checks rely on.
	std::unique_ptr<cap_message_t> Parse(const std::string& Packet)
	{
		std::istringstream Input(Packet);
		kaitai::kstream Stream(&Input);
		return std::make_unique<cap_message_t>(&Stream);
	}

	// Both at() calls throw std::out_of_range on a bad item or value index instead of reading past
	// the vectors, so a miscounted test fails loudly.
	const cap_message_t::value_t& ValueAt(const cap_message_t& Packet, size_t Item, size_t Index)
	{
		return *Packet.items()->at(Item)->body()->values()->at(Index);
	}

	// Three messages that hold every payload type between them, for the truncation sweep.
	std::vector<std::string> EveryKindMessages()
	{
		// The bodies are 10, 41 and 16 bytes, so with 8-byte headers the messages are 18, 49 and
		// 24 bytes and end at offsets 18, 67 and 91. Type 0x1234 in the last body has no payload,
		// and 0x3FC00000 and 0x4004000000000000 are the bit patterns the tests expect to read as
		// 1.5f and 2.5.
		return {
			FBytes().Message(0x0000, FBytes().U2(4).U2(0x51).U2(6).U4(5600)).Data,
			FBytes().Message(0x0081, FBytes().U2(1).U1(0x80).U2(2).U1(7).U2(3).U2(0x8000).U2(5).U4(0xFFFFFFFF)
				.U2(7).U4(0x3FC00000).U2(8).U8(0x4004000000000000).U2(9).U4(3).Raw("abc")).Data,
			FBytes().Message(0x0082, FBytes().U2(10).U4(2).Raw("\x01\x02").U2(11).U4(0).U2(0x1234)).Data,
		};
	}

	std::string EveryKindPacket()
	{
		std::string Packet;
		for (const std::string& Message : EveryKindMessages())
		{
			Packet += Message;
		}
		return Packet;
	}
}

TEST(CapParser, TwoMessagesGiveTwoItemsInOrder)
{
	// The first message has an empty body, so its header length is 0 and it holds no values; the
	// second body is type 4 with 2 bytes, then type 5 with 4, for 2+2+2+4 = 10 bytes.
	const FBytes Packet = FBytes()
		.Message(0x0087, FBytes())
		.Message(0x0000, FBytes().U2(4).U2(0x53).U2(5).U4(800));

	const auto Parsed = Parse(Packet.Data);

	ASSERT_EQ(Parsed->items()->size(), 2u);
	EXPECT_EQ(Parsed->items()->at(0)->header()->command(), 0x0087);
	EXPECT_EQ(Parsed->items()->at(0)->header()->length(), 0u);
	EXPECT_TRUE(Parsed->items()->at(0)->body()->values()->empty());
	const cap_message_t::header_t& Second = *Parsed->items()->at(1)->header();
	EXPECT_EQ(Second.command(), 0x0000);
	EXPECT_EQ(Second.length(), 10u);
	EXPECT_EQ(Second.byte4(), 1);
	EXPECT_EQ(Second.byte5(), 1);
	ASSERT_EQ(Parsed->items()->at(1)->body()->values()->size(), 2u);
	EXPECT_EQ(static_cast<cap_message_t::s4_t*>(ValueAt(*Parsed, 1, 1).payload())->value(), 800);
}

TEST(CapParser, EmptyPacketHasNoItems)
{
	// A stream with no bytes yields zero items rather than an end-of-stream error, which matches
	// the boundary at offset 0 in the truncation sweep.
	EXPECT_TRUE(Parse("")->items()->empty());
}

TEST(CapParser, UnknownTypeHasNoPayloadAndNextValueFollows)
{
	// Body 00 00 00 04 00 51: a type-0 value, then a u2 value 0x51.
	const auto Parsed = Parse(FBytes().Header(6, 0x0000).U2(0x0000).U2(0x0004).U2(0x0051).Data);

	ASSERT_EQ(Parsed->items()->at(0)->body()->values()->size(), 2u);
	// The test expects a type it does not know to consume only its 2-byte type, so the u2 value
	// that follows starts at body offset 2.
	cap_message_t::value_t& Untyped = const_cast<cap_message_t::value_t&>(ValueAt(*Parsed, 0, 0));
	EXPECT_EQ(Untyped.type(), 0);
	EXPECT_TRUE(Untyped._is_null_payload());
	EXPECT_EQ(Untyped.payload(), nullptr);
	const auto* Word = dynamic_cast<cap_message_t::u2_t*>(ValueAt(*Parsed, 0, 1).payload());
	ASSERT_NE(Word, nullptr);
	EXPECT_EQ(Word->value(), 0x51);
}

TEST(CapParser, EveryPayloadTypeReadsItsWidthAndSign)
{
	const auto Parsed = Parse(EveryKindPacket());
	ASSERT_EQ(Parsed->items()->size(), 3u);

	EXPECT_EQ(dynamic_cast<cap_message_t::u2_t*>(ValueAt(*Parsed, 0, 0).payload())->value(), 0x51);
	EXPECT_EQ(dynamic_cast<cap_message_t::u4_t*>(ValueAt(*Parsed, 0, 1).payload())->value(), 5600u);

	// 0x80 read as s1 gives -128 and 0xFFFFFFFF read as s4 gives -1, so the signed kinds must keep
	// their sign rather than zero-extend.
	EXPECT_EQ(dynamic_cast<cap_message_t::s1_t*>(ValueAt(*Parsed, 1, 0).payload())->value(), -128);
	EXPECT_EQ(dynamic_cast<cap_message_t::u1_t*>(ValueAt(*Parsed, 1, 1).payload())->value(), 7);
	EXPECT_EQ(dynamic_cast<cap_message_t::s2_t*>(ValueAt(*Parsed, 1, 2).payload())->value(), -32768);
	EXPECT_EQ(dynamic_cast<cap_message_t::s4_t*>(ValueAt(*Parsed, 1, 3).payload())->value(), -1);
	EXPECT_EQ(dynamic_cast<cap_message_t::f4_t*>(ValueAt(*Parsed, 1, 4).payload())->value(), 1.5f);
	EXPECT_EQ(dynamic_cast<cap_message_t::f8_t*>(ValueAt(*Parsed, 1, 5).payload())->value(), 2.5);
	const auto* Text = dynamic_cast<cap_message_t::str_t*>(ValueAt(*Parsed, 1, 6).payload());
	ASSERT_NE(Text, nullptr);
	EXPECT_EQ(Text->len(), 3u);
	EXPECT_EQ(Text->value(), "abc");

	// Message 2 holds a 2-byte bytes value, a zero-length blob that reads as empty, and type
	// 0x1234, which has no payload.
	const auto* Bytes = dynamic_cast<cap_message_t::bytes_t*>(ValueAt(*Parsed, 2, 0).payload());
	ASSERT_NE(Bytes, nullptr);
	EXPECT_EQ(Bytes->value(), std::string("\x01\x02"));
	const auto* Blob = dynamic_cast<cap_message_t::blob_t*>(ValueAt(*Parsed, 2, 1).payload());
	ASSERT_NE(Blob, nullptr);
	EXPECT_TRUE(Blob->value().empty());
	EXPECT_EQ(ValueAt(*Parsed, 2, 2).payload(), nullptr);
}

TEST(CapParser, TextKeepsItsBytesUnchanged)
{
	// Empty text, then text with bytes no character set would keep: NUL, 0x80, 0xFF.
	const std::string Odd("\x00\x80\xFF", 3);
	// Odd is built with an explicit length because its literal starts with NUL; built from the
	// pointer alone it would be empty. The body is two type-9 texts with lengths 0 and 3.
	const auto Parsed = Parse(FBytes().Message(0x0081, FBytes().U2(9).U4(0).U2(9).U4(3).Raw(Odd)).Data);

	EXPECT_EQ(dynamic_cast<cap_message_t::str_t*>(ValueAt(*Parsed, 0, 0).payload())->value(), "");
	EXPECT_EQ(dynamic_cast<cap_message_t::str_t*>(ValueAt(*Parsed, 0, 1).payload())->value(), Odd);
}

TEST(CapParser, PacketsThatDoNotFitFail)
{
	struct FCase
	{
		const char* Name;
		std::string Packet;
	};
	// Each packet is short of what its header or a length claims: the first lacks one byte of the
	// 8-byte header. In the u4 and text cases, enough bytes follow in the packet but not inside
	// the declared body, so reads must stop at the body's end.
	const FCase Cases[] = {
		{"seven bytes", FBytes().U4(0).U1(1).U1(1).U1(0).Data},
		{"length beyond the packet", FBytes().Header(4, 0x0000).U2(4).Data},
		{"length of 4 GiB", FBytes().Header(0xFFFFFFFF, 0x0000).U2(4).U2(0x51).Data},
		{"value type cut in half", FBytes().Header(1, 0x0000).U1(0).Data},
		{"u4 payload overruns its body", FBytes().Header(4, 0x0000).U2(6).U2(0).U2(0).U2(0).Data},
		// The text would fit in the packet but not in its body: it must not read the next message.
		{"text overruns its body", FBytes().Header(8, 0x0081).U2(9).U4(4).U2(0).Message(0x0080, FBytes()).Data},
		{"text length of 4 GiB", FBytes().Message(0x0081, FBytes().U2(9).U4(0xFFFFFFFF).Raw("abcd")).Data},
		{"good message, then a cut one", FBytes().Message(0x0080, FBytes()).Header(2, 0x0000).U1(0).Data},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_THROW(Parse(Case.Packet), kaitai::end_of_stream_error) << Case.Name;
	}
}

TEST(CapParser, EveryTruncationFailsUnlessItEndsOnAMessage)
{
	std::string Packet;
	// Offsets where a message ends, starting with 0 for the empty prefix; with the three messages
	// they are 0, 18, 67 and 91.
	std::vector<size_t> Boundaries{0};
	for (const std::string& Message : EveryKindMessages())
	{
		Packet += Message;
		Boundaries.push_back(Packet.size());
	}

	for (size_t Length = 0; Length < Packet.size(); ++Length)
	{
		const std::string Cut = Packet.substr(0, Length);
		const auto Boundary = std::find(Boundaries.begin(), Boundaries.end(), Length);
		if (Boundary != Boundaries.end())
		{
			// A prefix that ends on a boundary parses into as many items as the messages it holds:
			// 67 is at index 2, so a cut there gives 2 items. Any other length cuts a message, and
			// that prefix must throw.
			EXPECT_EQ(Parse(Cut)->items()->size(), size_t(Boundary - Boundaries.begin())) << "cut at " << Length;
		}
		else
		{
			EXPECT_THROW(Parse(Cut), kaitai::end_of_stream_error) << "cut at " << Length;
		}
	}
}

TEST(CapParser, LyingLengthsAllocateNothingLarge)
{
	// Small packets whose header or text length claims 4 GiB: the read must fail before reserving.
	const std::string Packets[] = {
		FBytes().Header(0xFFFFFFFF, 0x0000).U2(4).U2(0x51).Data,
		FBytes().Message(0x0081, FBytes().U2(9).U4(0xFFFFFFFF).Raw("abcd")).Data,
		FBytes().Message(0x0082, FBytes().U2(10).U4(0x7FFFFFFF)).Data,
	};
	constexpr std::size_t SmallAllocation = 64 * 1024;  // far above these packets, far below 4 GiB

	for (const std::string& Packet : Packets)
	{
		// A fresh Watch for each packet, so each bound covers only that packet's parse; the third
		// packet claims 0x7FFFFFFF bytes of type 10 with no data after its length.
		FAllocationWatch Watch;
		EXPECT_THROW(Parse(Packet), kaitai::end_of_stream_error);
		EXPECT_LT(Watch.Largest(), SmallAllocation);
	}
}

TEST(KaitaiStream, ReadsBigEndianAndFailsWithoutMoving)
{
	kaitai::kstream Stream(FBytes().U2(0x1234).U4(0x89ABCDEF).U1(0xFE).Data);

	EXPECT_EQ(Stream.read_u2be(), 0x1234);
	// The stream holds 12 34, then 89 AB CD EF, then FE. 0x89ABCDEF has its top bit set, so
	// read_s4be returns it as a negative int32.
	EXPECT_EQ(Stream.read_s4be(), int32_t(0x89ABCDEF));
	EXPECT_FALSE(Stream.is_eof());
	// One byte left: wider reads and a two-byte read_bytes fail and leave it there.
	EXPECT_THROW(Stream.read_u2be(), kaitai::end_of_stream_error);
	EXPECT_THROW(Stream.read_f8be(), kaitai::end_of_stream_error);
	EXPECT_THROW(Stream.read_bytes(2), kaitai::end_of_stream_error);
	// A count no buffer could hold must throw end_of_stream_error rather than attempt the
	// allocation.
	EXPECT_THROW(Stream.read_bytes(UINT64_MAX), kaitai::end_of_stream_error);
	// 0xFE read as signed is -2; that this byte is still there shows the failed reads did not
	// advance the position.
	EXPECT_EQ(Stream.read_s1(), -2);
	EXPECT_TRUE(Stream.is_eof());
	// A zero-length read at the end returns an empty string instead of throwing.
	EXPECT_EQ(Stream.read_bytes(0), "");
	EXPECT_THROW(Stream.read_u1(), kaitai::end_of_stream_error);
}

TEST(KaitaiStream, StreamConstructorTakesTheBytesLeft)
{
	std::istringstream Input(FBytes().U1(0xAA).U2(0xBBCC).Data);
	Input.get();  // already consumed by someone else

	// The kstream starts at the istream's current position, so its first read sees BB CC, not AA
	// BB.
	kaitai::kstream Stream(&Input);
	EXPECT_EQ(Stream.read_u2be(), 0xBBCC);
	EXPECT_TRUE(Stream.is_eof());
}
