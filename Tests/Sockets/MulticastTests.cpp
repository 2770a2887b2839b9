// Multicast through the UDP builder: joining a group, loopback of one's own datagrams, shared ports.
//
// Run through RunInNetworkNamespace.sh. Each test first checks that it sees only the interfaces the script
// makes, and skips otherwise, so running the program by hand never puts a datagram on a real network.
#include "SocketTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <ifaddrs.h>

using namespace SocketTest;

namespace
{
	/** An administratively scoped group (239/8), never routed beyond a site. */
	const FIPv4Address TestGroup(239, 77, 1, 2);

	/** The interface pair the script makes, when the kernel has veth; it carries the multicast route. */
	constexpr const char* RouteInterface = "mcast0";
	constexpr const char* PeerInterface = "mcast1";

	std::vector<std::string> InterfaceNames()
	{
		std::vector<std::string> Names;
		ifaddrs* Interfaces = nullptr;
		if (getifaddrs(&Interfaces) == 0)
		{
			for (const ifaddrs* Interface = Interfaces; Interface != nullptr; Interface = Interface->ifa_next)
			{
				Names.emplace_back(Interface->ifa_name);
			}
			freeifaddrs(Interfaces);
		}
		return Names;
	}

	bool OnlyTestInterfaces()
	{
		const std::vector<std::string> Names = InterfaceNames();
		return !Names.empty() && std::all_of(Names.begin(), Names.end(), [](const std::string& Name) {
			return Name == "lo" || Name == RouteInterface || Name == PeerInterface;
		});
	}

	bool HasRouteInterface()
	{
		const std::vector<std::string> Names = InterfaceNames();
		return std::find(Names.begin(), Names.end(), RouteInterface) != Names.end();
	}

	class MulticastTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			if (!OnlyTestInterfaces())
			{
				GTEST_SKIP() << "not inside an isolated network namespace; run through RunInNetworkNamespace.sh";
			}
		}

		/** A receiver as a datagram camera source builds one: reusable, bound to any address, joined, loopback on, TTL 2. */
		static FSocketPtr MakeGroupReceiver(const TCHAR* Description, uint16 Port)
		{
			return FSocketPtr(FUdpSocketBuilder(Description)
				.AsNonBlocking()
				.AsReusable()
				.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::Any, Port))
				.JoinedToGroup(TestGroup, FIPv4Address::Any)
				.WithMulticastLoopback()
				.WithMulticastTtl(2)
				.WithReceiveBufferSize(0x100000)
				.Build());
		}

		static bool SendToGroup(FSocket& Sender, uint16 Port, const char* Text)
		{
			int32 BytesSent = 0;
			const int32 Count = int32(std::strlen(Text));
			return Sender.SendTo(reinterpret_cast<const uint8*>(Text), Count, BytesSent,
				*FIPv4Endpoint(TestGroup, Port).ToInternetAddr()) && BytesSent == Count;
		}

		static std::string ReceiveText(FSocket& Receiver)
		{
			uint8 Buffer[256] = {};
			int32 BytesRead = 0;
			const TSharedRef<FInternetAddr> Source = Subsystem().CreateInternetAddr();
			if (!Receiver.Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Timeout))
				|| !Receiver.RecvFrom(Buffer, int32(sizeof(Buffer)), BytesRead, *Source))
			{
				return "<nothing>";
			}
			return std::string(reinterpret_cast<char*>(Buffer), size_t(BytesRead));
		}
	};
}

TEST_F(MulticastTest, JoinedReceiversAllGetTheSendersDatagram)
{
	FSocketPtr First = MakeGroupReceiver(TEXT("TestFirstReceiver"), 0);
	ASSERT_NE(First, nullptr);
	const uint16 Port = uint16(First->GetPortNo());
	FSocketPtr Second = MakeGroupReceiver(TEXT("TestSecondReceiver"), Port);
	ASSERT_NE(Second, nullptr);

	// The sender shares the port too, as a sender and a receiver in one editor process do.
	FSocketPtr Sender(FUdpSocketBuilder(TEXT("TestSender"))
		.AsReusable()
		.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::Any, Port))
		.JoinedToGroup(TestGroup, FIPv4Address::Any)
		.WithMulticastLoopback()
		.WithMulticastTtl(2)
		.Build());
	ASSERT_NE(Sender, nullptr);

	ASSERT_TRUE(SendToGroup(*Sender, Port, "encoder_data"));
	EXPECT_EQ(ReceiveText(*First), "encoder_data");
	EXPECT_EQ(ReceiveText(*Second), "encoder_data");
}

TEST_F(MulticastTest, SenderWithoutLoopbackReachesNoLocalReceiver)
{
	if (!HasRouteInterface())
	{
		// Over lo the datagram comes back through the interface itself, loopback option or not.
		GTEST_SKIP() << "needs the veth pair that carries the multicast route";
	}
	FSocketPtr Receiver = MakeGroupReceiver(TEXT("TestReceiver"), 0);
	ASSERT_NE(Receiver, nullptr);
	const uint16 Port = uint16(Receiver->GetPortNo());

	// The builder's default leaves multicast loopback off.
	FSocketPtr Sender(FUdpSocketBuilder(TEXT("TestQuietSender")).Build());
	ASSERT_NE(Sender, nullptr);
	ASSERT_TRUE(SendToGroup(*Sender, Port, "unseen"));
	EXPECT_FALSE(Receiver->Wait(ESocketWaitConditions::WaitForRead, ToTimespan(QuietPeriod)));
}

TEST_F(MulticastTest, GroupJoinedOnTheLoopbackInterface)
{
	FSocketPtr Receiver(FUdpSocketBuilder(TEXT("TestReceiver"))
		.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::Any, 0))
		.JoinedToGroup(TestGroup, FIPv4Address::InternalLoopback)
		.Build());
	ASSERT_NE(Receiver, nullptr);
	const uint16 Port = uint16(Receiver->GetPortNo());

	FSocketPtr Sender(FUdpSocketBuilder(TEXT("TestSender"))
		.WithMulticastInterface(FIPv4Address::InternalLoopback)
		.WithMulticastLoopback()
		.Build());
	ASSERT_NE(Sender, nullptr);
	ASSERT_TRUE(SendToGroup(*Sender, Port, "via lo"));
	EXPECT_EQ(ReceiveText(*Receiver), "via lo");
}
