// FSocket as the engine's BSD sockets behave, over real loopback connections: what Recv, Wait, HasPendingData
// and GetConnectionState say in each situation a reader meets, partial and would-block sends, and UDP reads.
#include "SocketTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace SocketTest;

namespace
{
	/** Sets GetConnectionState's activity window for one test and puts the engine's 5 s back after it. */
	class FActivityWindowOverride
	{
	public:
		explicit FActivityWindowOverride(FTimespan InWindow) { SocketsStandIn::SetConnectionActivityWindow(InWindow); }
		~FActivityWindowOverride() { SocketsStandIn::SetConnectionActivityWindow(FTimespan::FromSeconds(5.0)); }
	};

	/** A connected loopback pair: a non-blocking client from the builder's defaults and the accepted end. */
	struct FLoopbackPair
	{
		FSocketPtr Listener;
		FSocketPtr Client;
		FSocketPtr Server;
	};

	void ConnectPair(FLoopbackPair& Pair, FTcpSocketBuilder ListenerBuilder = FTcpSocketBuilder(TEXT("TestListener")),
		FTcpSocketBuilder ClientBuilder = FTcpSocketBuilder(TEXT("TestClient")))
	{
		Pair.Listener.reset(ListenerBuilder.AsBlocking()
			.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0))
			.Listening(8)
			.Build());
		ASSERT_NE(Pair.Listener, nullptr);
		Pair.Client.reset(ClientBuilder.Build());
		ASSERT_NE(Pair.Client, nullptr);
		ASSERT_TRUE(Pair.Client->Connect(*LoopbackAddr(Pair.Listener->GetPortNo())));
		Pair.Server = AcceptWithin(*Pair.Listener);
		ASSERT_NE(Pair.Server, nullptr);
		ASSERT_TRUE(Pair.Client->Wait(ESocketWaitConditions::WaitForWrite, ToTimespan(Timeout)));
	}

	void SendText(FSocket& Socket, const char* Text)
	{
		int32 BytesSent = 0;
		ASSERT_TRUE(Socket.Send(reinterpret_cast<const uint8*>(Text), int32(std::strlen(Text)), BytesSent));
		ASSERT_EQ(BytesSent, int32(std::strlen(Text)));
	}

	/** One situation a reader of a stream socket meets, and what each call reports in it. */
	struct FStreamReadCase
	{
		const char* Name;
		/** Brings the client socket (Pair.Client) into the situation. */
		std::function<void(FLoopbackPair&)> Arrange;
		bool bReadable;
		bool bHasPendingData;
		/** With the activity window lapsed, so that the state comes from the socket alone */
		ESocketConnectionState StateBeforeRecv;
		bool bRecvResult;
		int32 BytesRead;
		ESocketConnectionState StateAfterRecv;
	};

	void PrintTo(const FStreamReadCase& Case, std::ostream* Out) { *Out << Case.Name; }

	class StreamRead : public ::testing::TestWithParam<FStreamReadCase>
	{
	};

	const FStreamReadCase StreamReadCases[] = {
		{"NothingWaiting", [](FLoopbackPair&) {},
			false, false, SCS_Connected, true, 0, SCS_Connected},
		{"DataWaiting", [](FLoopbackPair& Pair) { SendText(*Pair.Server, "abc"); },
			true, true, SCS_Connected, true, 3, SCS_Connected},
		// An orderly close reads as connected before and after the read that sees it.
		{"PeerClosedInOrder", [](FLoopbackPair& Pair) { Pair.Server = nullptr; },
			true, false, SCS_Connected, false, 0, SCS_Connected},
		// A reset is a pending error until a read collects it; then the socket reads as connected again.
		{"PeerReset", [](FLoopbackPair& Pair) { ASSERT_TRUE(Pair.Server->SetLinger(true, 0)); Pair.Server = nullptr; },
			true, false, SCS_ConnectionError, false, 0, SCS_Connected},
		// Woken for data that another read took first: the next read would block, which is no error.
		{"WokenThenDrained", [](FLoopbackPair& Pair)
			{
				SendText(*Pair.Server, "abc");
				ASSERT_TRUE(Pair.Client->Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Timeout)));
				ASSERT_EQ(ReadExactly(*Pair.Client, 3).size(), 3u);
			},
			false, false, SCS_Connected, true, 0, SCS_Connected},
	};
}

TEST_P(StreamRead, ReportsAsTheEngine)
{
	const FStreamReadCase& Case = GetParam();
	FLoopbackPair Pair;
	ConnectPair(Pair);
	Case.Arrange(Pair);
	FSocket& Client = *Pair.Client;

	// A wait that expects nothing is bounded short; one that expects readability gets the full timeout.
	EXPECT_EQ(Client.Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Case.bReadable ? Timeout : QuietPeriod)), Case.bReadable);
	uint32 PendingSize = 99;
	EXPECT_EQ(Client.HasPendingData(PendingSize), Case.bHasPendingData);
	EXPECT_EQ(PendingSize > 0, Case.bHasPendingData);

	const FActivityWindowOverride Lapsed(FTimespan::Zero());
	EXPECT_EQ(Client.GetConnectionState(), Case.StateBeforeRecv);

	uint8 Buffer[16] = {};
	int32 BytesRead = -1;
	EXPECT_EQ(Client.Recv(Buffer, int32(sizeof(Buffer)), BytesRead), Case.bRecvResult);
	EXPECT_EQ(BytesRead, Case.BytesRead);
	EXPECT_EQ(Client.GetConnectionState(), Case.StateAfterRecv);
}

INSTANTIATE_TEST_SUITE_P(Socket, StreamRead, ::testing::ValuesIn(StreamReadCases),
	[](const ::testing::TestParamInfo<FStreamReadCase>& Info) { return std::string(Info.param.Name); });

TEST(SocketBehaviour, RefusedConnectShowsAsAPendingErrorUntilARecvCollectsIt)
{
	// A bound socket that does not listen holds a port nothing answers on.
	FSocketPtr Closed(FTcpSocketBuilder(TEXT("TestClosedPort")).BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0)).Build());
	ASSERT_NE(Closed, nullptr);
	FSocketPtr Client(FTcpSocketBuilder(TEXT("TestClient")).Build());
	ASSERT_NE(Client, nullptr);

	// Under way (true), or refused at once (false) when the refusal beat the call back.
	const bool bStarted = Client->Connect(*LoopbackAddr(Closed->GetPortNo()));
	if (!bStarted)
	{
		EXPECT_EQ(Subsystem().GetLastErrorCode(), SE_ECONNREFUSED);
		return;
	}
	EXPECT_TRUE(WaitUntil([&] { return Client->GetConnectionState() == SCS_ConnectionError; }));
	// The error makes the socket readable; the read fails and takes the error away.
	EXPECT_TRUE(Client->Wait(ESocketWaitConditions::WaitForRead, FTimespan::Zero()));
	uint8 Buffer[8];
	int32 BytesRead = -1;
	EXPECT_FALSE(Client->Recv(Buffer, int32(sizeof(Buffer)), BytesRead));
	EXPECT_EQ(Subsystem().GetLastErrorCode(), SE_ECONNREFUSED);
	EXPECT_EQ(BytesRead, 0);
	const FActivityWindowOverride Lapsed(FTimespan::Zero());
	EXPECT_NE(Client->GetConnectionState(), SCS_ConnectionError);
}

TEST(SocketBehaviour, ConnectionStateIsAGuessNotARecord)
{
	const FActivityWindowOverride Lapsed(FTimespan::Zero());

	// Never connected, but writable: a guess says connected.
	FSocketPtr Unconnected(FTcpSocketBuilder(TEXT("TestUnconnected")).Build());
	ASSERT_NE(Unconnected, nullptr);
	EXPECT_EQ(Unconnected->GetConnectionState(), SCS_Connected);

	// A listener with nothing to accept is neither readable nor writable.
	FSocketPtr Listener = MakeLoopbackListener();
	ASSERT_NE(Listener, nullptr);
	EXPECT_EQ(Listener->GetConnectionState(), SCS_NotConnected);

	// A socket closed here fails at once, without sleeping out a wait.
	EXPECT_TRUE(Unconnected->Close());
	EXPECT_EQ(Unconnected->GetConnectionState(), SCS_ConnectionError);
	EXPECT_FALSE(Unconnected->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(30.0)));
}

namespace
{
	/** A raw TCP peer, for what FSocket cannot send: urgent (out-of-band) data. */
	class FRawPeer
	{
	public:
		FRawPeer() : Descriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
		~FRawPeer()
		{
			if (Descriptor >= 0)
			{
				close(Descriptor);
			}
		}

		bool ConnectTo(int32 Port) const
		{
			sockaddr_in To{};
			To.sin_family = AF_INET;
			To.sin_port = htons(uint16(Port));
			To.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			return Descriptor >= 0 && connect(Descriptor, reinterpret_cast<const sockaddr*>(&To), sizeof(To)) == 0;
		}

		bool SendUrgent(char Byte) const { return send(Descriptor, &Byte, 1, MSG_OOB | MSG_NOSIGNAL) == 1; }

	private:
		int Descriptor;
	};
}

// The error probe counts urgent data as the engine's does (POLLPRI with poll, exceptfds with select).
TEST(SocketBehaviour, UrgentDataReadsAsAConnectionError)
{
	FSocketPtr Listener = MakeLoopbackListener();
	ASSERT_NE(Listener, nullptr);
	FRawPeer Peer;
	ASSERT_TRUE(Peer.ConnectTo(Listener->GetPortNo()));
	FSocketPtr Accepted = AcceptWithin(*Listener);
	ASSERT_NE(Accepted, nullptr);
	EXPECT_EQ(Accepted->GetConnectionState(), SCS_Connected);

	ASSERT_TRUE(Peer.SendUrgent('!'));
	EXPECT_TRUE(WaitUntil([&] { return Accepted->GetConnectionState() == SCS_ConnectionError; }));
}

namespace
{
	std::atomic<int> ProbeSignalsHandled{0};

	void CountProbeSignal(int)
	{
		++ProbeSignalsHandled;
	}
}

// Once the activity window has lapsed, "not connected" needs both probes to answer no; a probe that fails makes
// the state an error. A probe is made to fail by a signal that interrupts its poll: one signal per attempt can
// interrupt at most one of the two probes, which a rule of "either probe said no" would still read as not connected.
TEST(SocketBehaviour, NotConnectedOnlyWhenBothProbesSayNo)
{
	const FActivityWindowOverride Lapsed(FTimespan::Zero());
	// A listener with nothing to accept is neither readable nor writable: both probes wait their 1 ms and say no.
	FSocketPtr Listener = MakeLoopbackListener();
	ASSERT_NE(Listener, nullptr);
	ASSERT_EQ(Listener->GetConnectionState(), SCS_NotConnected);

	struct sigaction Action{};
	Action.sa_handler = CountProbeSignal;
	sigemptyset(&Action.sa_mask);
	Action.sa_flags = 0; // no SA_RESTART: the interrupted poll fails
	struct sigaction Previous{};
	ASSERT_EQ(sigaction(SIGUSR2, &Action, &Previous), 0);

	const pthread_t TestThread = pthread_self();
	std::atomic<int> Armed{0};
	std::atomic<bool> bDone{false};
	// Signals the test thread about half a millisecond after each arming: inside the first probe's 1 ms wait.
	std::thread Signaller([&] {
		int Seen = 0;
		while (!bDone)
		{
			if (Armed.load() == Seen)
			{
				std::this_thread::yield();
				continue;
			}
			Seen = Armed.load();
			std::this_thread::sleep_for(std::chrono::microseconds(500));
			pthread_kill(TestThread, SIGUSR2);
		}
	});

	constexpr int MaxAttempts = 200;
	bool bSawError = false;
	for (int Attempt = 1; Attempt <= MaxAttempts && !bSawError; ++Attempt)
	{
		const int Before = ProbeSignalsHandled.load();
		Armed.store(Attempt);
		const ESocketConnectionState State = Listener->GetConnectionState();
		// The signal lands in a probe or, when the thread was slow, after the call: both are fine.
		ASSERT_TRUE(WaitUntil([&] { return ProbeSignalsHandled.load() > Before; }));
		bSawError = State == SCS_ConnectionError;
		if (!bSawError)
		{
			EXPECT_EQ(State, SCS_NotConnected);
		}
	}
	bDone = true;
	Signaller.join();
	sigaction(SIGUSR2, &Previous, nullptr);
	EXPECT_TRUE(bSawError) << "no interrupted probe made the state an error in " << MaxAttempts << " attempts";
}

namespace
{
	/** A pair whose client sends into tiny buffers to a server that never reads. */
	class StalledSend : public ::testing::Test
	{
	protected:
		static constexpr int32 TinyBufferSize = 4096;

		void SetUp() override
		{
			ConnectPair(Pair,
				FTcpSocketBuilder(TEXT("TestListener")).WithReceiveBufferSize(TinyBufferSize),
				FTcpSocketBuilder(TEXT("TestClient")).WithSendBufferSize(TinyBufferSize));
		}

		/** Sends until a send fails; true when the last failure was would-block with BytesSent -1. */
		bool SendUntilWouldBlock()
		{
			for (;;)
			{
				int32 BytesSent = 0;
				if (!Pair.Client->Send(Payload.data(), int32(Payload.size()), BytesSent))
				{
					return BytesSent == -1 && Subsystem().GetLastErrorCode() == SE_EWOULDBLOCK;
				}
			}
		}

		/** Fills both buffers until the client stays unwritable (data in flight may free room once more). */
		bool FillUntilStalled()
		{
			return WaitUntil([&] {
				return SendUntilWouldBlock() && !Pair.Client->Wait(ESocketWaitConditions::WaitForWrite, FTimespan::FromMilliseconds(50.0));
			});
		}

		FLoopbackPair Pair;
		std::vector<uint8> Payload = std::vector<uint8>(1 << 20, uint8('x'));
	};
}

TEST_F(StalledSend, SendTakesPartOfALargeBufferThenWouldBlock)
{
	int32 BytesSent = 0;
	ASSERT_TRUE(Pair.Client->Send(Payload.data(), int32(Payload.size()), BytesSent));
	EXPECT_GT(BytesSent, 0);
	EXPECT_LT(BytesSent, int32(Payload.size()));

	// Would-block is a failure of Send, with BytesSent -1 as the system call gave it (checked by each round).
	EXPECT_TRUE(FillUntilStalled());
}

TEST_F(StalledSend, RecentActivityReadsAsConnectedUntilTheWindowLapses)
{
	ASSERT_TRUE(FillUntilStalled());

	// The sends were activity: inside the window the state does not even poll.
	EXPECT_EQ(Pair.Client->GetConnectionState(), SCS_Connected);

	// Lapsed, the poll decides: nothing to read and no room to write reads as not connected.
	const FActivityWindowOverride Lapsed(FTimespan::Zero());
	EXPECT_EQ(Pair.Client->GetConnectionState(), SCS_NotConnected);
	EXPECT_FALSE(Pair.Client->Wait(ESocketWaitConditions::WaitForReadOrWrite, FTimespan::Zero()));
}

namespace
{
	void IgnoreSignal(int) {}
}

// A wait that a signal interrupts ends at once and reports false, as a timeout would: no data arrived.
TEST(SocketBehaviour, SignalEndsAWaitEarlyWithFalse)
{
	FLoopbackPair Pair;
	ConnectPair(Pair);

	struct sigaction Action{};
	Action.sa_handler = IgnoreSignal;
	sigemptyset(&Action.sa_mask);
	Action.sa_flags = 0; // no SA_RESTART: poll is not resumed
	struct sigaction Previous{};
	ASSERT_EQ(sigaction(SIGUSR1, &Action, &Previous), 0);

	std::atomic<bool> bReturned{false};
	std::atomic<bool> bResult{true};
	std::thread Waiter([&] {
		bResult = Pair.Client->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(60.0));
		bReturned = true;
	});
	const pthread_t WaiterHandle = Waiter.native_handle();
	// Signalled until it returns: a signal that comes before the wait starts is lost.
	const bool bEnded = WaitUntil([&] {
		if (!bReturned)
		{
			pthread_kill(WaiterHandle, SIGUSR1);
		}
		return bReturned.load();
	});
	if (!bEnded)
	{
		// Let the waiter go before failing, so the test ends.
		SendText(*Pair.Server, "x");
	}
	Waiter.join();
	sigaction(SIGUSR1, &Previous, nullptr);

	EXPECT_TRUE(bEnded);
	EXPECT_FALSE(bResult);
	uint8 Buffer[4];
	int32 BytesRead = -1;
	EXPECT_TRUE(Pair.Client->Recv(Buffer, int32(sizeof(Buffer)), BytesRead));
	EXPECT_EQ(BytesRead, bEnded ? 0 : 1);
}

namespace
{
	FSocketPtr MakeLoopbackUdp(const TCHAR* Description)
	{
		return FSocketPtr(FUdpSocketBuilder(Description)
			.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0))
			.Build());
	}
}

TEST(SocketBehaviour, DatagramReadsAreTrueForEmptyDatagramsAndFalseWhenNothingWaits)
{
	FSocketPtr Receiver = MakeLoopbackUdp(TEXT("TestReceiver"));
	FSocketPtr Sender = MakeLoopbackUdp(TEXT("TestSender"));
	ASSERT_NE(Receiver, nullptr);
	ASSERT_NE(Sender, nullptr);

	uint8 Buffer[16] = {};
	int32 BytesRead = -1;
	const TSharedRef<FInternetAddr> Source = Subsystem().CreateInternetAddr();

	// Nothing waiting: false, and only the last error tells it from a real failure.
	EXPECT_FALSE(Receiver->RecvFrom(Buffer, int32(sizeof(Buffer)), BytesRead, *Source));
	EXPECT_EQ(BytesRead, 0);
	EXPECT_EQ(Subsystem().GetLastErrorCode(), SE_EWOULDBLOCK);

	int32 BytesSent = -1;
	ASSERT_TRUE(Sender->SendTo(Buffer, 0, BytesSent, *LoopbackAddr(Receiver->GetPortNo())));
	EXPECT_EQ(BytesSent, 0);
	ASSERT_TRUE(Receiver->Wait(ESocketWaitConditions::WaitForRead, ToTimespan(Timeout)));

	// Readable, yet no pending data: the datagram is empty.
	uint32 PendingSize = 99;
	EXPECT_FALSE(Receiver->HasPendingData(PendingSize));
	EXPECT_EQ(PendingSize, 0u);
	EXPECT_TRUE(Receiver->RecvFrom(Buffer, int32(sizeof(Buffer)), BytesRead, *Source));
	EXPECT_EQ(BytesRead, 0);
	EXPECT_EQ(Source->GetPort(), Sender->GetPortNo());
}
