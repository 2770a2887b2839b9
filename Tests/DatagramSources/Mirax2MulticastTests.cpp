// Copyright Vantrel. All Rights Reserved.

// The MIRAX 2 source and the translator's sender over multicast, and the source's endpoints that are or are not
// groups.
//
// Run through Tests/Sockets/RunInNetworkNamespace.sh: each test first checks that it sees only the interfaces
// the script makes, and skips otherwise, so running the program by hand never puts a datagram on a real network.

#include "Mirax2TestFixture.h"

#include "Common/UdpSocketBuilder.h"
#include "IPAddress.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "VantrelDataTranslator.h"

#include <gtest/gtest.h>

#include <ifaddrs.h>

#include <algorithm>
#include <cstdlib>

using namespace Mirax2Test;
using SourceTest::Narrow;

namespace
{
	const FIPv4Address DefaultGroup(236, 12, 12, 12);
	constexpr uint16 DefaultPort = 60608;

	bool OnlyTestInterfaces()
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
		return !Names.empty() && std::all_of(Names.begin(), Names.end(), [](const std::string& Name) {
			return Name == "lo" || Name == "mcast0" || Name == "mcast1";
		});
	}

	// Sends one datagram to Destination from a socket of its own; only inside the namespace.
	bool SendTo(const FIPv4Endpoint& Destination, const std::string& Bytes)
	{
		FSocket* Socket = FUdpSocketBuilder(TEXT("TestMirax2Peer")).WithMulticastLoopback().WithMulticastTtl(0).Build();
		int32 BytesSent = 0;
		const bool bSent = Socket != nullptr
			&& Socket->SendTo(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()), BytesSent, *Destination.ToInternetAddr())
			&& BytesSent == static_cast<int32>(Bytes.size());
		ISocketSubsystem::Get()->DestroySocket(Socket);
		return bSent;
	}

	class Mirax2Multicast : public FMirax2SourceTest
	{
	protected:
		void SetUp() override
		{
			if (!OnlyTestInterfaces())
			{
				GTEST_SKIP() << "not inside an isolated network namespace; run through RunInNetworkNamespace.sh";
			}
			FMirax2SourceTest::SetUp();
		}

		// A source on InEndpoint, added to the client.
		void StartSourceOn(const FIPv4Endpoint& InEndpoint)
		{
			Source = MakeShared<FMIRAX2LiveLinkSource>(InEndpoint);
			Endpoint = InEndpoint;
			SourceGuid = Client->AddSource(Source);
		}
	};
}

TEST_F(Mirax2Multicast, GroupSourceGetsEveryObjectKindAndTheLineRecord)
{
	StartSourceOn(FIPv4Endpoint(DefaultGroup, DefaultPort));
	ASSERT_EQ(StatusOf(*Source), "Receiving");

	ASSERT_TRUE(Sender.Start("236.12.12.12", DefaultPort));
	FSimMirax2Objects All;
	ASSERT_TRUE(FSimMirax2Objects::Parse("all", All));
	Sender.SetObjects(All);
	ASSERT_TRUE(Sender.SendRound());
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames() == 5; }));
	EXPECT_EQ(Recorder->FrameSubjects(), (std::vector<std::string>{ "SimCam Encoders", "SimCam Lens", "SimCam", "SimPad Controller", "SimLens" }));
	for (const char* Subject : { "SimCam Encoders", "SimCam Lens", "SimCam", "SimPad Controller", "SimLens" })
	{
		EXPECT_EQ(Recorder->CountStatic(*FString(Subject)), 1) << Subject;
	}
	EXPECT_EQ(Recorder->Last(TEXT("SimLens"), true)->Role, ULiveLinkLensRole::StaticClass());
	EXPECT_EQ(Recorder->Last(TEXT("SimPad Controller"), true)->Role, ULiveLinkBasicRole::StaticClass());

	// The same again: frames only.
	ASSERT_TRUE(Sender.SendRound());
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames() == 10; }));
	EXPECT_EQ(Recorder->CountStatic(TEXT("SimCam Encoders")), 1);
}

// Joining binds nothing: the group's socket is bound to every address and the port, so a datagram sent to one
// of this host's addresses and that port reaches it too.
TEST_F(Mirax2Multicast, GroupSourceIsBoundToEveryAddressNotToTheGroup)
{
	StartSourceOn(FIPv4Endpoint(DefaultGroup, DefaultPort));
	ASSERT_TRUE(SendTo(FIPv4Endpoint(FIPv4Address::InternalLoopback, DefaultPort), EncoderDatagram("Unicast")));
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames(TEXT("Unicast Encoders")) == 1; }));
}

TEST_F(Mirax2Multicast, AnyGroupAddressIsJoined)
{
	const FIPv4Endpoint Group(FIPv4Address(239, 255, 255, 250), 47001);
	StartSourceOn(Group);
	ASSERT_TRUE(SendTo(Group, EncoderDatagram("Ssdp")));
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames(TEXT("Ssdp Encoders")) == 1; }));
}

// 240.0.0.1 and 223.255.255.255 lie just outside 224.0.0.0/4: no group, the socket is bound to the address itself.
TEST_F(Mirax2Multicast, AddressesNextToTheGroupRangeAreBoundAsThemselves)
{
	for (const char* Address : { "240.0.0.1", "223.255.255.255" })
	{
		const std::string Add = std::string("ip addr add ") + Address + "/32 dev lo 2>/dev/null";
		if (std::system(Add.c_str()) != 0)
		{
			GTEST_SKIP() << "cannot give lo the address " << Address;
		}
	}
	uint16 Port = 47100;
	for (const FIPv4Address& Address : { FIPv4Address(240, 0, 0, 1), FIPv4Address(223, 255, 255, 255) })
	{
		++Port;
		const FString Shown = Address.ToString();
		const TSharedPtr<FMIRAX2LiveLinkSource> Unicast = MakeShared<FMIRAX2LiveLinkSource>(FIPv4Endpoint(Address, Port));
		ASSERT_EQ(StatusOf(*Unicast), "Receiving") << Narrow(Shown);
		const FGuid Guid = Client->AddSource(Unicast);
		const FString Name = TEXT("At") + Shown;
		// To another address of this host and the same port: not bound there, nothing arrives.
		ASSERT_TRUE(SendTo(FIPv4Endpoint(FIPv4Address::InternalLoopback, Port), EncoderDatagram(Narrow(TEXT("Elsewhere") + Shown))));
		ASSERT_TRUE(SendTo(FIPv4Endpoint(Address, Port), EncoderDatagram(Narrow(Name))));
		const FString Subject = Name + TEXT(" Encoders");
		ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames(*Subject) == 1; })) << Narrow(Shown);
		EXPECT_EQ(Recorder->CountFrames(*(TEXT("Elsewhere") + Shown + TEXT(" Encoders"))), 0) << Narrow(Shown);
		Client->RemoveSource(Guid);
	}
}

TEST_F(Mirax2Multicast, AnySourceAddressListensEverywhere)
{
	StartSourceOn(FIPv4Endpoint(FIPv4Address::Any, DefaultPort));
	ASSERT_TRUE(SendTo(FIPv4Endpoint(FIPv4Address::InternalLoopback, DefaultPort), EncoderDatagram("Everywhere")));
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames(TEXT("Everywhere Encoders")) == 1; }));
}

// A Blueprint that calls the sender with its defaults multicasts to 236.12.12.12:60608, from port 60608, and a
// source on that group reads the camera back.
TEST_F(Mirax2Multicast, TheTranslatorsDefaultsReachAGroupSource)
{
	StartSourceOn(FIPv4Endpoint(DefaultGroup, DefaultPort));

	// A plain member of the group, to see the sender's port.
	FSocket* Member = FUdpSocketBuilder(TEXT("TestGroupMember")).AsReusable().BoundToPort(DefaultPort).JoinedToGroup(DefaultGroup).Build();
	ASSERT_NE(Member, nullptr);

	UVantrelDataTranslator* Translator = NewObject<UVantrelDataTranslator>();
	FLiveLinkCameraBlueprintData Camera;
	Camera.FrameData.FocalLength = 85.0f;
	Camera.FrameData.MetaData.StringMetaData.Add(FName(TEXT("name")), TEXT("Blueprint"));
	EXPECT_TRUE(Translator->TranslateLiveLinkCameraToMirax(Camera));
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames(TEXT("Blueprint Encoders")) == 1; }));
	EXPECT_EQ(Recorder->Last(TEXT("Blueprint Encoders"), false)->Frame.Cast<FLiveLinkCameraFrameData>()->FocalLength, 85.0f);
	EXPECT_EQ(Recorder->FrameSubjects(), (std::vector<std::string>{ "Blueprint Encoders" }));

	uint8 Buffer[2048];
	int32 BytesRead = 0;
	const TSharedRef<FInternetAddr> From = ISocketSubsystem::Get()->CreateInternetAddr();
	ASSERT_TRUE(Member->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(SourceTest::WaitTimeoutSeconds)));
	ASSERT_TRUE(Member->RecvFrom(Buffer, sizeof(Buffer), BytesRead, *From));
	EXPECT_EQ(From->GetPort(), DefaultPort);
	ISocketSubsystem::Get()->DestroySocket(Member);
	Translator->ConditionalBeginDestroy();
}
