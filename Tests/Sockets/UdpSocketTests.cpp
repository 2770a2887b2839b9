// UDP sockets on loopback: unicast send and receive, pending-data reports, and shared ports.
#include "SocketTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SocketTest;

namespace
{
	FSocketPtr MakeLoopbackUdp(const TCHAR* Description, uint16 Port = 0)
	{
		return FSocketPtr(FUdpSocketBuilder(Description)
			.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, Port))
			.Build());
	}

	// Sends Text without its terminating NUL as one datagram and succeeds only if SendTo reports
	// success and every byte went out; an empty Text sends a zero-length datagram.
	bool SendText(FSocket& From, const char* Text, const FInternetAddr& To)
	{
		int32 BytesSent = 0;
		const int32 Count = int32(std::strlen(Text));
		return From.SendTo(reinterpret_cast<const uint8*>(Text), Count, BytesSent, To) && BytesSent == Count;
	}
}

TEST(UdpSocket, SendToRecvFromFillsSource)
{
	FSocketPtr Receiver = MakeLoopbackUdp(TEXT("TestReceiver"));
	FSocketPtr Sender = MakeLoopbackUdp(TEXT("TestSender"));
	ASSERT_NE(Receiver, nullptr);
	ASSERT_NE(Sender, nullptr);
	EXPECT_EQ(Receiver->GetSocketType(), SOCKTYPE_Datagram);
	EXPECT_EQ(Receiver->GetConnectionState(), SCS_Connected);

	ASSERT_TRUE(SendText(*Sender, "encoder_data", *LoopbackAddr(Receiver->GetPortNo())));

	ASSERT_TRUE(Receiver->Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Timeout)));
	uint32 PendingSize = 0;
	ASSERT_TRUE(Receiver->HasPendingData(PendingSize));
	// 12 is the length of "encoder_data", the whole datagram.
	EXPECT_EQ(PendingSize, 12u);

	uint8 Buffer[64] = {};
	int32 BytesRead = 0;
	const TSharedRef<FInternetAddr> Source = Subsystem().CreateInternetAddr();
	ASSERT_TRUE(Receiver->RecvFrom(Buffer, int32(sizeof(Buffer)), BytesRead, *Source));
	EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer), size_t(BytesRead)), "encoder_data");
	EXPECT_EQ(Source->ToString(false), FString(TEXT("127.0.0.1")));
	// The sender was bound with port 0, so this is the port the system gave it.
	EXPECT_EQ(Source->GetPort(), Sender->GetPortNo());

	// Drained: non-blocking by default, so the next read returns at once.
	EXPECT_FALSE(Receiver->HasPendingData(PendingSize));
	EXPECT_FALSE(Receiver->RecvFrom(Buffer, int32(sizeof(Buffer)), BytesRead, *Source));
	// The failed read is reported as would-block, not as a socket error.
	EXPECT_EQ(Subsystem().GetLastErrorCode(), SE_EWOULDBLOCK);
}

// An empty datagram keeps the socket readable while HasPendingData says "nothing" and hides the datagram
// behind it: a reader gets past it only by reading it.
TEST(UdpSocket, EmptyDatagramIsReadAsZeroBytes)
{
	FSocketPtr Receiver = MakeLoopbackUdp(TEXT("TestReceiver"));
	FSocketPtr Sender = MakeLoopbackUdp(TEXT("TestSender"));
	const TSharedRef<FInternetAddr> To = LoopbackAddr(Receiver->GetPortNo());

	ASSERT_TRUE(SendText(*Sender, "", *To));
	ASSERT_TRUE(SendText(*Sender, "after", *To));

	ASSERT_TRUE(Receiver->Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Timeout)));
	uint32 PendingSize = 0;
	EXPECT_FALSE(Receiver->HasPendingData(PendingSize));
	// HasPendingData reports false and a size of 0 for the empty datagram, even though Wait saw
	// the socket readable.
	EXPECT_EQ(PendingSize, 0u);

	uint8 Buffer[16] = {};
	int32 BytesRead = -1;
	ASSERT_TRUE(Receiver->Recv(Buffer, int32(sizeof(Buffer)), BytesRead));
	// Recv succeeds with 0 bytes, which consumes the empty datagram.
	EXPECT_EQ(BytesRead, 0);

	// This is polled rather than checked once. Once the empty datagram is gone, the test expects
	// 5, the length of "after".
	ASSERT_TRUE(WaitUntil([&] { return Receiver->HasPendingData(PendingSize); }));
	EXPECT_EQ(PendingSize, 5u);
	ASSERT_TRUE(Receiver->Recv(Buffer, int32(sizeof(Buffer)), BytesRead));
	EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer), size_t(BytesRead)), "after");
	// A zero timeout polls once: both datagrams have been consumed.
	EXPECT_FALSE(Receiver->Wait(ESocketWaitConditions::WaitForRead, FTimespan::Zero()));
}

TEST(UdpSocket, OversizedDatagramIsCutToTheBuffer)
{
	FSocketPtr Receiver = MakeLoopbackUdp(TEXT("TestReceiver"));
	FSocketPtr Sender = MakeLoopbackUdp(TEXT("TestSender"));
	ASSERT_TRUE(SendText(*Sender, "0123456789", *LoopbackAddr(Receiver->GetPortNo())));
	ASSERT_TRUE(Receiver->Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Timeout)));

	uint8 Buffer[4] = {};
	int32 BytesRead = 0;
	const TSharedRef<FInternetAddr> Source = Subsystem().CreateInternetAddr();
	ASSERT_TRUE(Receiver->RecvFrom(Buffer, int32(sizeof(Buffer)), BytesRead, *Source));
	// Only the first 4 of the 10 bytes, "0123", land in Buffer.
	EXPECT_EQ(BytesRead, 4);
	uint32 PendingSize = 0;
	EXPECT_FALSE(Receiver->HasPendingData(PendingSize)); // the rest of the datagram is gone
}
