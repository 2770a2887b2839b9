// TCP sockets on loopback: connecting, connection states, waiting, reading and writing, and the peer going away.
#include "SocketTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>

using namespace SocketTest;

namespace
{
	/** A non-blocking client from the builder's defaults, connected (or connecting) to a loopback listener. */
	class TcpSocketTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			Listener = MakeLoopbackListener();
			ASSERT_NE(Listener, nullptr);
			Client.reset(FTcpSocketBuilder(TEXT("TestClient")).Build());
			ASSERT_NE(Client, nullptr);
		}

		/** Connects Client and accepts the other end into Server. */
		void Connect()
		{
			ASSERT_TRUE(Client->Connect(*LoopbackAddr(Listener->GetPortNo())));
			Server = AcceptWithin(*Listener);
			ASSERT_NE(Server, nullptr);
			ASSERT_TRUE(WaitUntil([&] { return Client->GetConnectionState() == SCS_Connected; }));
		}

		static void SendAll(FSocket& Socket, const char* Text)
		{
			int32 BytesSent = 0;
			ASSERT_TRUE(Socket.Send(reinterpret_cast<const uint8*>(Text), int32(std::strlen(Text)), BytesSent));
			ASSERT_EQ(BytesSent, int32(std::strlen(Text)));
		}

		static std::string ReadText(FSocket& Socket, int32 Count)
		{
			const std::vector<uint8> Bytes = ReadExactly(Socket, Count);
			return std::string(Bytes.begin(), Bytes.end());
		}

		FSocketPtr Listener;
		FSocketPtr Client;
		FSocketPtr Server;
	};
}

TEST_F(TcpSocketTest, NonBlockingConnectBecomesConnected)
{
	EXPECT_EQ(Client->GetSocketType(), SOCKTYPE_Streaming);
	EXPECT_EQ(Client->GetDescription(), FString(TEXT("TestClient")));

	// Non-blocking by default: Connect returns while the handshake may still be under way.
	ASSERT_TRUE(Client->Connect(*LoopbackAddr(Listener->GetPortNo())));
	EXPECT_NE(Client->GetConnectionState(), SCS_ConnectionError);

	EXPECT_TRUE(Client->Wait(ESocketWaitConditions::WaitForWrite, ToTimespan(Timeout)));
	EXPECT_TRUE(WaitUntil([&] { return Client->GetConnectionState() == SCS_Connected; }));

	const TSharedRef<FInternetAddr> Peer = Subsystem().CreateInternetAddr();
	ASSERT_TRUE(Client->GetPeerAddress(*Peer));
	EXPECT_EQ(Peer->GetPort(), Listener->GetPortNo());
	EXPECT_EQ(Peer->ToString(false), FString(TEXT("127.0.0.1")));

	const TSharedRef<FInternetAddr> ClientSide = Subsystem().CreateInternetAddr();
	const TSharedRef<FInternetAddr> AcceptedFrom = Subsystem().CreateInternetAddr();
	bool bPending = false;
	ASSERT_TRUE(Listener->WaitForPendingConnection(bPending, ToTimespan(Timeout)));
	ASSERT_TRUE(bPending);
	Server.reset(Listener->Accept(*AcceptedFrom, TEXT("TestAccepted")));
	ASSERT_NE(Server, nullptr);
	Client->GetAddress(*ClientSide);
	EXPECT_TRUE(*AcceptedFrom == *ClientSide);
	EXPECT_EQ(Server->GetConnectionState(), SCS_Connected);
}

TEST_F(TcpSocketTest, PendingConnectReportsNotConnected)
{
	// A listener whose accept queue is full drops the next handshake, so that connect stays pending until
	// the SYN is retried (a second later) after the queue has room again.
	Listener = MakeLoopbackListener(0);
	ASSERT_NE(Listener, nullptr);
	FSocketPtr First(FTcpSocketBuilder(TEXT("TestFirstClient")).Build());
	ASSERT_TRUE(First->Connect(*LoopbackAddr(Listener->GetPortNo())));
	ASSERT_TRUE(WaitUntil([&] { return First->GetConnectionState() == SCS_Connected; }));

	ASSERT_TRUE(Client->Connect(*LoopbackAddr(Listener->GetPortNo())));
	EXPECT_FALSE(Client->Wait(ESocketWaitConditions::WaitForWrite, ToTimespan(QuietPeriod)));
	EXPECT_EQ(Client->GetConnectionState(), SCS_NotConnected);

	FSocketPtr FirstAccepted = AcceptWithin(*Listener);
	ASSERT_NE(FirstAccepted, nullptr);
	EXPECT_TRUE(WaitUntil([&] { return Client->GetConnectionState() == SCS_Connected; }));
}

TEST_F(TcpSocketTest, ConnectToClosedPortFails)
{
	// A bound socket that does not listen holds a port nothing answers on.
	FSocketPtr Closed(FTcpSocketBuilder(TEXT("TestClosedPort")).BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0)).Build());
	ASSERT_NE(Closed, nullptr);

	// Connect may report the refusal at once or leave it for the state to show; either way the state ends in error.
	Client->Connect(*LoopbackAddr(Closed->GetPortNo()));
	EXPECT_TRUE(WaitUntil([&] { return Client->GetConnectionState() == SCS_ConnectionError; }));
	EXPECT_EQ(Client->GetConnectionState(), SCS_ConnectionError);
}

TEST_F(TcpSocketTest, DataRoundTripsBothWays)
{
	Connect();

	SendAll(*Server, "status?");
	ASSERT_TRUE(Client->Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Timeout)));
	uint32 PendingSize = 0;
	ASSERT_TRUE(WaitUntil([&] { return Client->HasPendingData(PendingSize) && PendingSize == 7; }));

	uint8 Buffer[64] = {};
	int32 BytesRead = 0;
	ASSERT_TRUE(Client->Recv(Buffer, int32(sizeof(Buffer)), BytesRead));
	EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer), size_t(BytesRead)), "status?");
	EXPECT_FALSE(Client->HasPendingData(PendingSize));
	EXPECT_EQ(PendingSize, 0u);

	// Nothing left: a non-blocking read succeeds with no bytes and the connection stays up.
	EXPECT_TRUE(Client->Recv(Buffer, int32(sizeof(Buffer)), BytesRead));
	EXPECT_EQ(BytesRead, 0);
	EXPECT_EQ(Client->GetConnectionState(), SCS_Connected);

	SendAll(*Client, "reply");
	EXPECT_EQ(ReadText(*Server, 5), "reply");
}

TEST_F(TcpSocketTest, PeekLeavesDataQueued)
{
	Connect();
	SendAll(*Server, "abc");
	uint32 PendingSize = 0;
	ASSERT_TRUE(WaitUntil([&] { return Client->HasPendingData(PendingSize) && PendingSize == 3; }));

	uint8 Buffer[8] = {};
	int32 BytesRead = 0;
	ASSERT_TRUE(Client->Recv(Buffer, 8, BytesRead, ESocketReceiveFlags::Peek));
	EXPECT_EQ(BytesRead, 3);
	ASSERT_TRUE(Client->HasPendingData(PendingSize));
	EXPECT_EQ(PendingSize, 3u);
}

TEST_F(TcpSocketTest, WaitGivesUpAfterItsBoundWhenIdle)
{
	Connect();
	const FTimespan Bound = ToTimespan(QuietPeriod);
	const auto Start = std::chrono::steady_clock::now();
	EXPECT_FALSE(Client->Wait(ESocketWaitConditions::WaitForRead, Bound));
	EXPECT_GE(std::chrono::steady_clock::now() - Start, QuietPeriod);

	EXPECT_FALSE(Client->Wait(ESocketWaitConditions::WaitForRead, FTimespan::Zero()));
	EXPECT_TRUE(Client->Wait(ESocketWaitConditions::WaitForWrite, FTimespan::Zero()));
	EXPECT_TRUE(Client->Wait(ESocketWaitConditions::WaitForReadOrWrite, FTimespan::Zero()));
}

TEST_F(TcpSocketTest, WaitWakesWhenDataArrives)
{
	Connect();
	// The sender may run before or after Wait starts; Wait must report the data either way, well inside its bound.
	std::thread Sender([&] {
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
		SendAll(*Server, "x");
	});
	const std::chrono::seconds LongBound{30};
	const auto Start = std::chrono::steady_clock::now();
	const bool bReadable = Client->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(double(LongBound.count())));
	const auto Waited = std::chrono::steady_clock::now() - Start;
	Sender.join();

	EXPECT_TRUE(bReadable);
	EXPECT_LT(Waited, LongBound);
}

TEST_F(TcpSocketTest, PeerCloseAfterDataIsSeenOnceDataIsRead)
{
	Connect();
	SendAll(*Server, "bye");
	Server = nullptr;

	ASSERT_TRUE(Client->Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Timeout)));
	// Bytes sent before the close are still there to read; the connection counts as up until they are.
	EXPECT_EQ(Client->GetConnectionState(), SCS_Connected);
	EXPECT_EQ(ReadText(*Client, 3), "bye");

	uint8 Buffer[8];
	int32 BytesRead = 0;
	EXPECT_TRUE(Client->Wait(ESocketWaitConditions::WaitForRead, FTimespan::Zero())); // readable: end of stream
	uint32 PendingSize = 0;
	EXPECT_FALSE(Client->HasPendingData(PendingSize));
	EXPECT_FALSE(Client->Recv(Buffer, int32(sizeof(Buffer)), BytesRead));
	EXPECT_EQ(BytesRead, 0);
	// Only the read tells: an orderly close still reads as connected.
	EXPECT_EQ(Client->GetConnectionState(), SCS_Connected);
}

TEST_F(TcpSocketTest, PeerCloseIsSeenByReadingNotByTheState)
{
	Connect();
	Server = nullptr;

	ASSERT_TRUE(Client->Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Timeout)));
	EXPECT_EQ(Client->GetConnectionState(), SCS_Connected);
	uint8 Buffer[8];
	int32 BytesRead = 0;
	EXPECT_FALSE(Client->Recv(Buffer, int32(sizeof(Buffer)), BytesRead));
	// Every later read fails the same way.
	EXPECT_FALSE(Client->Recv(Buffer, int32(sizeof(Buffer)), BytesRead));
}

TEST_F(TcpSocketTest, PeerResetFailsReads)
{
	Connect();
	// Closing with a zero linger time resets the connection instead of closing it gracefully.
	ASSERT_TRUE(Server->SetLinger(true, 0));
	Server = nullptr;

	ASSERT_TRUE(Client->Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Timeout)));
	// The reset is pending on the socket until a call collects it.
	EXPECT_EQ(Client->GetConnectionState(), SCS_ConnectionError);
	uint8 Buffer[8];
	int32 BytesRead = 0;
	EXPECT_FALSE(Client->Recv(Buffer, int32(sizeof(Buffer)), BytesRead));
	EXPECT_EQ(Subsystem().GetLastErrorCode(), SE_ECONNRESET);
}

// Regression: a send to a peer that has gone away raised SIGPIPE and ended the process.
TEST_F(TcpSocketTest, SendToClosedPeerFailsWithoutSignal)
{
	Connect();
	Server = nullptr;

	const uint8 Payload[256] = {};
	int32 BytesSent = 0;
	// The first send after the close is accepted locally and draws a reset; a later one fails.
	EXPECT_TRUE(WaitUntil([&] { return !Client->Send(Payload, int32(sizeof(Payload)), BytesSent); }));
	EXPECT_EQ(BytesSent, -1);
}

TEST_F(TcpSocketTest, ConcurrentSendsKeepEveryByte)
{
	Connect();
	ASSERT_TRUE(Client->SetNonBlocking(false));

	// Two threads send on one socket, as a receive thread (keep-alives) and the game thread (requests) do.
	constexpr int32 RecordsPerThread = 2000;
	constexpr int32 RecordSize = 8;
	std::atomic<int32> Failures{0};
	auto SendRecords = [&](uint8 Tag) {
		uint8 Record[RecordSize];
		std::memset(Record, Tag, sizeof(Record));
		for (int32 Index = 0; Index < RecordsPerThread; ++Index)
		{
			int32 BytesSent = 0;
			if (!Client->Send(Record, RecordSize, BytesSent) || BytesSent != RecordSize)
			{
				++Failures;
			}
		}
	};
	std::thread First(SendRecords, uint8('a'));
	std::thread Second(SendRecords, uint8('b'));

	const std::vector<uint8> Received = ReadExactly(*Server, 2 * RecordsPerThread * RecordSize);
	First.join();
	Second.join();

	EXPECT_EQ(Failures.load(), 0);
	ASSERT_EQ(Received.size(), size_t(2 * RecordsPerThread * RecordSize));
	// A blocking send of 8 bytes is never split, so every record arrives whole.
	for (size_t Offset = 0; Offset < Received.size(); Offset += RecordSize)
	{
		const auto Record = Received.begin() + std::ptrdiff_t(Offset);
		ASSERT_TRUE(std::all_of(Record, Record + RecordSize, [&](uint8 Byte) { return Byte == *Record; })) << "record at " << Offset;
	}
}

TEST_F(TcpSocketTest, ClosedSocketFailsAtOnce)
{
	Connect();
	EXPECT_TRUE(Client->Close());
	EXPECT_FALSE(Client->Close());
	// A closed socket must not sleep out the wait.
	EXPECT_FALSE(Client->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(30)));
	EXPECT_EQ(Client->GetConnectionState(), SCS_ConnectionError);
}
