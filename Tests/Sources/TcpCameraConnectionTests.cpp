// Copyright Vantrel. All Rights Reserved.

// The TCP connection the camera sources hold, against a simulated ARRI camera on loopback: what it
// sends arrives whole, however the socket cuts it, and sends from two threads never interleave.

#include "CapMessageWriter.h"
#include "SourceTestFixture.h"
#include "SimulatedCameras/SimulatedArriCamera.h"
#include "TcpCameraConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace SourceTest;

namespace
{
	FBytes ToBytes(const TArray<uint8>& Array)
	{
		return FBytes(Array.GetData(), Array.GetData() + Array.Num());
	}

	// A message of 64 KiB with a command the camera ignores: few of them fill any socket buffer.
	TArray<uint8> LargeMessage()
	{
		constexpr uint32 BodyLength = 64 * 1024 - CapProtocol::HeaderSize;
		TArray<uint8> Message;
		CapWriteHeader(Message, FCapHeader{ BodyLength, 1, 1, 0x0099 });
		Message.AddZeroed(BodyLength);
		return Message;
	}

	TArray<uint8> Repeated(const TArray<uint8>& Message, int32 Count)
	{
		TArray<uint8> Out;
		Out.Reserve(Message.Num() * Count);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Out.Append(Message);
		}
		return Out;
	}
}

class TcpCameraConnection : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The camera only listens: it neither greets nor answers keep-alives and subscriptions.
		FSimulatedArriCameraConfig Config;
		Config.bGreetOnConnect = false;
		Camera = std::make_unique<FSimulatedArriCamera>(Config);
		ASSERT_TRUE(Camera->Start(0));
		Connection = std::make_unique<FTcpCameraConnection>(FIPv4Endpoint(FIPv4Address(127, 0, 0, 1), Camera->GetPort()), bStopping);
		ASSERT_TRUE(Connection->Build(TEXT("TestConnection")));
		ASSERT_TRUE(Connection->Connect());
	}

	void TearDown() override
	{
		Connection.reset();
		Camera.reset();
	}

	std::atomic<bool> bStopping { false };
	std::unique_ptr<FSimulatedArriCamera> Camera;
	std::unique_ptr<FTcpCameraConnection> Connection;
};

// Regression: a send the socket took only in part lost the rest, and the camera's stream lost its framing.
TEST_F(TcpCameraConnection, SendLargerThanTheSocketTakesArrivesWhole)
{
	// 8 MiB in one call, twice the largest send buffer Linux grants a socket: the socket takes it in pieces.
	// Large messages the camera ignores, then the subscription, which shows that every byte before it
	// arrived, in order.
	TArray<uint8> Bulk = Repeated(LargeMessage(), 128);
	const TArray<uint8> Subscribe = CapBuildSubscribe();
	Bulk.Append(Subscribe);

	ASSERT_TRUE(Connection->SendAll(Bulk.GetData(), Bulk.Num()));
	ASSERT_TRUE(Camera->WaitFor([this] { return Camera->IsSubscribed(); }, std::chrono::seconds(60)));
	EXPECT_EQ(Camera->GetSubscribeBytes(), ToBytes(Subscribe));
	EXPECT_EQ(Camera->GetProtocolErrorCount(), 0);
}

// Each send is one piece on the wire: the receive thread's keep-alives never land inside the game thread's login messages.
TEST_F(TcpCameraConnection, SendsFromTwoThreadsNeverInterleave)
{
	// Sends of 8 MiB on one thread, each more than the socket takes at once, and short messages on the other.
	constexpr int32 BulkSends = 4;
	constexpr int32 LargePerSend = 128;
	constexpr int32 Subscriptions = 2000;
	const TArray<uint8> Large = LargeMessage();
	const TArray<uint8> Subscribe = CapBuildSubscribe();

	std::atomic<bool> bBulkOk { true };
	std::thread Bulk([&]
	{
		const TArray<uint8> Bytes = Repeated(Large, LargePerSend);
		for (int32 Index = 0; Index < BulkSends; ++Index)
		{
			bBulkOk = Connection->SendAll(Bytes.GetData(), Bytes.Num()) && bBulkOk;
		}
	});
	bool bSubscriptionsOk = true;
	for (int32 Index = 0; Index < Subscriptions; ++Index)
	{
		bSubscriptionsOk = Connection->SendAll(Subscribe.GetData(), Subscribe.Num()) && bSubscriptionsOk;
	}
	Bulk.join();
	ASSERT_TRUE(bBulkOk.load());
	ASSERT_TRUE(bSubscriptionsOk);

	// A password answer after both threads are done: once the camera has it, it has everything before it.
	const uint8 Digest[CapProtocol::PasswordDigestSize] = {};
	const TArray<uint8> Marker = CapBuildPassword(Digest);
	ASSERT_TRUE(Connection->SendAll(Marker.GetData(), Marker.Num()));
	ASSERT_TRUE(Camera->WaitFor([this] { return Camera->GetPasswordAttemptCount() == 1 || Camera->GetProtocolErrorCount() > 0; },
		std::chrono::seconds(60)));
	const size_t Total = size_t(BulkSends) * LargePerSend + Subscriptions + 1;
	EXPECT_EQ(Camera->GetProtocolErrorCount(), 0);
	const std::vector<FSimCapMessage> Received = Camera->GetReceivedMessages();
	ASSERT_EQ(Received.size(), Total);
	const FBytes LargeBytes = ToBytes(Large);
	size_t LargeCount = 0;
	for (const FSimCapMessage& Message : Received)
	{
		const bool bLarge = Message.Bytes == LargeBytes;
		LargeCount += bLarge ? 1 : 0;
		ASSERT_TRUE(bLarge || Message.Bytes == ToBytes(Subscribe) || Message.Bytes == ToBytes(Marker)) << SimHex(Message.Bytes);
	}
	EXPECT_EQ(LargeCount, size_t(BulkSends) * LargePerSend);
}
