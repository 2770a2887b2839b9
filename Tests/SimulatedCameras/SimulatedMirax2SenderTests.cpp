// The simulated MIRAX 2 sender, read by a plain UDP socket on loopback: what it sends, where, and how often.
#include "SimulatedCameras/SimulatedMirax2Sender.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{
	// Five seconds, the wait Receive uses unless given another.
	constexpr int TimeoutMs = 5000;

	/** A UDP socket on 127.0.0.1 and a port the kernel picks. */
	class FReceiver
	{
	public:
		// Binds loopback port 0 and reads back the port chosen; if bind or getsockname fails, Port
		// stays 0, which the test checks before using it.
		FReceiver() : Descriptor(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
		{
			sockaddr_in Local{};
			Local.sin_family = AF_INET;
			Local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			socklen_t Length = sizeof(Local);
			if (bind(Descriptor, reinterpret_cast<const sockaddr*>(&Local), sizeof(Local)) == 0
				&& getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Local), &Length) == 0)
			{
				Port = ntohs(Local.sin_port);
			}
		}
		~FReceiver() { close(Descriptor); }

		std::uint16_t GetPort() const { return Port; }

		/** The next datagram, or "<nothing>" when none comes within the timeout. */
		std::string Receive(int WaitMs = TimeoutMs)
		{
			// poll returns 1 only when a datagram is waiting; 0 on timeout and -1 on error both
			// give "<nothing>".
			pollfd Poll{Descriptor, POLLIN, 0};
			// 64 KiB holds any UDP datagram over IPv4.
			char Buffer[65536];
			if (poll(&Poll, 1, WaitMs) != 1)
			{
				return "<nothing>";
			}
			const ssize_t Read = recv(Descriptor, Buffer, sizeof(Buffer), 0);
			return Read >= 0 ? std::string(Buffer, static_cast<size_t>(Read)) : "<nothing>";
		}

	private:
		int Descriptor;
		std::uint16_t Port = 0;
	};

	// Keeps empty fields: "a,,b" gives three fields with an empty middle, "" gives one empty
	// field, and a trailing comma adds an empty last field.
	std::vector<std::string> SplitFields(const std::string& Line)
	{
		std::vector<std::string> Fields;
		size_t Start = 0;
		for (size_t Comma = Line.find(','); ; Comma = Line.find(',', Start))
		{
			Fields.push_back(Line.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start));
			if (Comma == std::string::npos)
			{
				break;
			}
			Start = Comma + 1;
		}
		return Fields;
	}
}

TEST(SimulatedMirax2Sender, ObjectListsAreParsed)
{
	struct FCase
	{
		const char* Text;
		bool bValid;
		FSimMirax2Objects Expected;
	};
	// "json" selects the four JSON objects without the line record, "all" adds it; an empty list,
	// a trailing comma and an unknown name are rejected.
	const FCase Cases[] = {
		{ "encoder", true, { true, false, false, false, false } },
		{ "distortion,controller", true, { false, true, false, true, false } },
		{ "transform,line", true, { false, false, true, false, true } },
		{ "json", true, { true, true, true, true, false } },
		{ "all", true, { true, true, true, true, true } },
		{ "", false, {} },
		{ "encoder,", false, {} },
		{ "lens", false, {} },
	};
	for (const FCase& Case : Cases)
	{
		FSimMirax2Objects Parsed;
		// Cleared first so a Parse that left fields untouched cannot pass the "encoder" case on a
		// leftover default.
		Parsed.bEncoder = false;
		ASSERT_EQ(FSimMirax2Objects::Parse(Case.Text, Parsed), Case.bValid) << Case.Text;
		if (Case.bValid)
		{
			EXPECT_EQ(Parsed.bEncoder, Case.Expected.bEncoder) << Case.Text;
			EXPECT_EQ(Parsed.bDistortion, Case.Expected.bDistortion) << Case.Text;
			EXPECT_EQ(Parsed.bCameraTransform, Case.Expected.bCameraTransform) << Case.Text;
			EXPECT_EQ(Parsed.bController, Case.Expected.bController) << Case.Text;
			EXPECT_EQ(Parsed.bLineRecord, Case.Expected.bLineRecord) << Case.Text;
		}
	}
}

TEST(SimulatedMirax2Sender, JsonDatagramHoldsTheChosenObjectsWithTheMotionsValues)
{
	FSimMirax2Objects Json;
	ASSERT_TRUE(FSimMirax2Objects::Parse("json", Json));
	FSimCameraValues Values = SimCameraMotion::ValuesAt(0.0);
	Values.FocalLength = 35.0;
	// Fixed values make the output predictable: the timecode must come out as two-digit fields.
	Values.Timecode = FSimTimecode{ 1, 2, 3, 4 };
	FSimMirax2Names Names;
	// The quotes must be escaped for the datagram to parse and the name to come back intact.
	Names.Camera = "Cam \"A\"";
	const std::string Datagram = FSimulatedMirax2Sender::MakeJsonDatagram(Values, Json, Names);

	simdjson::dom::parser Parser;
	simdjson::dom::element Root;
	ASSERT_EQ(Parser.parse(Datagram).get(Root), simdjson::SUCCESS) << Datagram;
	std::string_view Text;
	double Number = 0.0;
	EXPECT_EQ(Root["encoder_data"]["cameraName"].get(Text), simdjson::SUCCESS);
	EXPECT_EQ(Text, "Cam \"A\"");
	EXPECT_EQ(Root["encoder_data"]["focalLengthMapped"].get(Number), simdjson::SUCCESS);
	EXPECT_EQ(Number, 35.0);
	EXPECT_EQ(Root["encoder_data"]["timecode"].get(Text), simdjson::SUCCESS);
	EXPECT_EQ(Text, "01:02:03:04");
	EXPECT_EQ(Root["distortion_data"]["fXfY"].get_array().size(), 2u);
	EXPECT_EQ(Root["camera_transform_data"]["orientation"].get_array().size(), 4u);
	EXPECT_EQ(Root["controller_data"]["controllerName"].get(Text), simdjson::SUCCESS);
	EXPECT_EQ(Text, "SimPad");
	// The line record's marker byte never appears in the JSON datagram.
	EXPECT_EQ(Datagram.find('\xF3'), std::string::npos);

	FSimMirax2Objects None;
	None.bEncoder = false;
	// With no object selected the datagram is empty.
	EXPECT_EQ(FSimulatedMirax2Sender::MakeJsonDatagram(Values, None, Names), "");
}

TEST(SimulatedMirax2Sender, LineRecordHas41FieldsAndItsMarker)
{
	FSimCameraValues Values = SimCameraMotion::ValuesAt(0.0);
	Values.FocusNear = 1000.0;
	Values.FocusFar = 2000.0;
	FSimMirax2Names Names;
	Names.Lens = "Lens, 1"; // a comma would shift every later field
	const std::vector<std::string> Fields = SplitFields(FSimulatedMirax2Sender::MakeLineRecord(Values, Names));
	ASSERT_EQ(Fields.size(), 41u);
	EXPECT_EQ(Fields[0].front(), '\xF3');
	// The comma is replaced by a space, leaving two spaces.
	EXPECT_EQ(Fields[1], "Lens  1");
	// Near 1000 and far 2000 give 1500, which is 15000 in tenths.
	EXPECT_EQ(std::stod(Fields[2]), 15000.0); // focus in tenths
	// Every field carries text; SplitFields would show a doubled comma as an empty field.
	EXPECT_TRUE(std::none_of(Fields.begin(), Fields.end(), [](const std::string& Field) { return Field.empty(); }));
}

TEST(SimulatedMirax2Sender, SendsRoundsAtItsRateToLoopback)
{
	FReceiver Receiver;
	ASSERT_NE(Receiver.GetPort(), 0);
	FSimulatedMirax2Sender Sender;
	ASSERT_TRUE(Sender.Start("127.0.0.1", Receiver.GetPort()));
	FSimMirax2Objects Objects;
	ASSERT_TRUE(FSimMirax2Objects::Parse("encoder,line", Objects));
	Sender.SetObjects(Objects);

	// One round with encoder and line gives two datagrams: the JSON first, then the line record
	// opening with its marker.
	ASSERT_TRUE(Sender.SendRound());
	EXPECT_NE(Receiver.Receive().find("\"encoder_data\""), std::string::npos);
	EXPECT_EQ(Receiver.Receive().front(), '\xF3');

	// 200 rounds a second: ten rounds, twenty datagrams, arrive well within the timeout.
	Sender.SetRate(200.0);
	for (int Index = 0; Index < 20; ++Index)
	{
		ASSERT_NE(Receiver.Receive(), "<nothing>") << Index;
	}
	Sender.SetRate(0.0);
	Sender.Stop();
	// The 2 from SendRound plus the 20 read; more may have gone out before the rate was set to 0.
	EXPECT_GE(Sender.GetDatagramsSent(), 22u);
}

// Nothing goes to an address another machine could have.
TEST(SimulatedMirax2Sender, RefusesAddressesBeyondThisMachine)
{
	// Private, documentation, public, any-address and broadcast addresses and a host name; the
	// numeric loopback address is accepted in the test above.
	for (const char* Address : { "10.1.2.3", "192.0.2.1", "8.8.8.8", "0.0.0.0", "255.255.255.255", "localhost" })
	{
		FSimulatedMirax2Sender Sender;
		std::string Logged;
		Sender.SetLogSink([&Logged](const std::string& Line) { Logged += Line; });
		EXPECT_FALSE(Sender.Start(Address, 60608)) << Address;
		EXPECT_FALSE(Logged.empty()) << Address;
		// After a refused Start, rounds cannot be sent either.
		EXPECT_FALSE(Sender.SendRound()) << Address;
	}
}
