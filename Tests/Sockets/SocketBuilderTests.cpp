// The socket builders and the subsystem: defaults, options, and failures that leave no socket behind.
#include "SocketTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace SocketTest;

namespace
{
	/** Socket descriptors of this process that a child process would inherit. */
	int32 CountInheritableSockets()
	{
		int32 Count = 0;
		DIR* Directory = opendir("/proc/self/fd");
		// Count starts at zero. The function returns -1 only when /proc/self/fd cannot be opened,
		// and the close-on-exec test treats that as a failure through ASSERT_GE.
		if (Directory == nullptr)
		{
			return -1;
		}
		// Each entry names a descriptor number. The descriptor opendir itself holds is listed too,
		// but its link target is a directory, so the socket check below skips it.
		while (const dirent* Entry = readdir(Directory))
		{
			// atoi gives 0 for "." and "..". Those entries are skipped below before Descriptor is
			// used, so that 0 never reaches fcntl.
			const int Descriptor = std::atoi(Entry->d_name);
			char Target[64] = {};
			const std::string Path = std::string("/proc/self/fd/") + Entry->d_name;
			// readlink writes no terminator. The zeroed buffer and the size minus one keep Target
			// terminated, and a longer target is cut at 63 bytes, which still keeps its prefix.
			if (Entry->d_name[0] == '.' || readlink(Path.c_str(), Target, sizeof(Target) - 1) <= 0)
			{
				continue;
			}
			// rfind at position 0 can only match at the start, so this tests the prefix of a
			// target such as "socket:[12345]". A descriptor without FD_CLOEXEC is one a child
			// would inherit.
			if (std::string(Target).rfind("socket:", 0) == 0 && (fcntl(Descriptor, F_GETFD) & FD_CLOEXEC) == 0)
			{
				++Count;
			}
		}
		closedir(Directory);
		return Count;
	}

	// Matches substrings line by line. An empty array gives false.
	bool AnyLineContains(const TArray<FString>& Lines, const TCHAR* Text)
	{
		for (const FString& Line : Lines)
		{
			if (Line.Contains(Text))
			{
				return true;
			}
		}
		return false;
	}
}

// The default call, a different platform name and NAME_None all resolve to the one platform
// subsystem.
TEST(SocketSubsystem, EveryNameGivesThePlatformSubsystem)
{
	ISocketSubsystem* Platform = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	ASSERT_NE(Platform, nullptr);
	EXPECT_EQ(ISocketSubsystem::Get(), Platform);
	EXPECT_EQ(ISocketSubsystem::Get(FName(TEXT("WINDOWS"))), Platform);
	EXPECT_EQ(ISocketSubsystem::Get(NAME_None), Platform);
}

TEST(SocketSubsystem, CreatesStreamAndDatagramSockets)
{
	FSocketPtr Stream(Subsystem().CreateSocket(FName(TEXT("Stream")), TEXT("TestStream")));
	FSocketPtr Datagram(Subsystem().CreateSocket(FName(TEXT("DGram")), TEXT("TestDatagram")));
	ASSERT_NE(Stream, nullptr);
	ASSERT_NE(Datagram, nullptr);
	EXPECT_EQ(Stream->GetSocketType(), SOCKTYPE_Streaming);
	EXPECT_EQ(Datagram->GetSocketType(), SOCKTYPE_Datagram);

	FLogCapture Log(TEXT("LogSockets"));
	// An unknown protocol name yields no socket, and a LogSockets line names the socket's
	// description.
	EXPECT_EQ(Subsystem().CreateSocket(FName(TEXT("Raw")), TEXT("TestRaw")), nullptr);
	EXPECT_TRUE(AnyLineContains(Log.GetLines(), TEXT("TestRaw")));

	// GetSocketError turns the code into its enumerator's name as text.
	EXPECT_EQ(FString(Subsystem().GetSocketError(SE_ECONNREFUSED)), FString(TEXT("SE_ECONNREFUSED")));
}

TEST(SocketSubsystem, EverySocketIsCloseOnExec)
{
	// Taken before any socket here is made, so descriptors opened elsewhere cancel out. An equal
	// count afterwards means the listener, client, accepted and UDP sockets each carry FD_CLOEXEC.
	const int32 Before = CountInheritableSockets();
	ASSERT_GE(Before, 0);

	FSocketPtr Listener = MakeLoopbackListener();
	FSocketPtr Client(FTcpSocketBuilder(TEXT("TestClient")).Build());
	// The client uses the builder's non-blocking default, so Connect returns true while the
	// handshake may still be under way.
	ASSERT_TRUE(Client->Connect(*LoopbackAddr(Listener->GetPortNo())));
	FSocketPtr Accepted = AcceptWithin(*Listener);
	ASSERT_NE(Accepted, nullptr);
	FSocketPtr Datagram(FUdpSocketBuilder(TEXT("TestUdp")).Build());

	EXPECT_EQ(CountInheritableSockets(), Before);
}

TEST(TcpSocketBuilder, DefaultsToNonBlocking)
{
	FSocketPtr Listener(FTcpSocketBuilder(TEXT("TestListener"))
		.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0))
		.Listening(4)
		.Build());
	ASSERT_NE(Listener, nullptr);
	// Port 0 lets the kernel choose, so a nonzero port shows the bind happened.
	EXPECT_NE(Listener->GetPortNo(), 0);

	// Nothing is pending; a blocking listener would hang here.
	EXPECT_EQ(Listener->Accept(TEXT("TestAccepted")), nullptr);
	// Read right after Accept, before another socket call can overwrite the last error.
	EXPECT_EQ(Subsystem().GetLastErrorCode(), SE_EWOULDBLOCK);
}

TEST(TcpSocketBuilder, UnboundByDefault)
{
	// Reuse and buffer options do not bind, so the port stays 0.
	FSocketPtr Client(FTcpSocketBuilder(TEXT("TestClient")).AsReusable().WithReceiveBufferSize(0x100000).Build());
	ASSERT_NE(Client, nullptr);
	EXPECT_EQ(Client->GetPortNo(), 0);
}

TEST(TcpSocketBuilder, PortInUseGivesNoSocketAndAWarning)
{
	FSocketPtr First = MakeLoopbackListener();
	ASSERT_NE(First, nullptr);

	FLogCapture Log(TEXT("LogSockets"));
	// AsReusable on the second socket does not let it take the port the first listener holds.
	// Build returns null and hands out no socket, so a raw pointer is enough.
	FSocket* Second = FTcpSocketBuilder(TEXT("TestSecondListener"))
		.AsReusable()
		.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, uint16(First->GetPortNo())))
		.Listening(4)
		.Build();
	EXPECT_EQ(Second, nullptr);

	const TArray<FString> Lines = Log.GetLines();
	EXPECT_TRUE(AnyLineContains(Lines, TEXT("TestSecondListener")));
	EXPECT_TRUE(AnyLineContains(Lines, TEXT("SE_EADDRINUSE")));
}

// As the engine's builder: without a BoundTo* call nothing is bound, and the system picks a port at the first send.
TEST(UdpSocketBuilder, DefaultsToNonBlockingAndUnbound)
{
	FSocketPtr Socket(FUdpSocketBuilder(TEXT("TestUdp")).Build());
	ASSERT_NE(Socket, nullptr);
	EXPECT_EQ(Socket->GetPortNo(), 0);

	uint8 Buffer[8] = {};
	int32 BytesRead = 0;
	const TSharedRef<FInternetAddr> Source = Subsystem().CreateInternetAddr();
	// Non-blocking with nothing queued, so RecvFrom returns false at once with SE_EWOULDBLOCK.
	EXPECT_FALSE(Socket->RecvFrom(Buffer, int32(sizeof(Buffer)), BytesRead, *Source));
	EXPECT_EQ(Subsystem().GetLastErrorCode(), SE_EWOULDBLOCK);

	FSocketPtr Receiver(FUdpSocketBuilder(TEXT("TestReceiver")).BoundToAddress(FIPv4Address::InternalLoopback).Build());
	ASSERT_NE(Receiver, nullptr);
	EXPECT_NE(Receiver->GetPortNo(), 0); // bound: to a kernel-chosen port, as BoundToAddress keeps port 0
	int32 BytesSent = 0;
	ASSERT_TRUE(Socket->SendTo(Buffer, 1, BytesSent, *LoopbackAddr(Receiver->GetPortNo())));
	// The send bound the sender implicitly, so its port is now nonzero.
	EXPECT_NE(Socket->GetPortNo(), 0);
}

TEST(UdpSocketBuilder, BindsWhereTheLastBoundToCallsSay)
{
	FSocketPtr First(FUdpSocketBuilder(TEXT("TestFirst")).BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0)).Build());
	ASSERT_NE(First, nullptr);
	const uint16 Port = uint16(First->GetPortNo());
	// Destroying the first socket frees its port, so the second can bind it without AsReusable.
	First.reset();

	// BoundToPort keeps the address set before it, BoundToAddress the port.
	FSocketPtr Socket(FUdpSocketBuilder(TEXT("TestSecond")).BoundToAddress(FIPv4Address::InternalLoopback).BoundToPort(Port).Build());
	ASSERT_NE(Socket, nullptr);
	const TSharedRef<FInternetAddr> Bound = Subsystem().CreateInternetAddr();
	Socket->GetAddress(*Bound);
	EXPECT_EQ(Bound->ToString(true), FString::Printf(TEXT("127.0.0.1:%d"), int32(Port)));
}

TEST(UdpSocketBuilder, ReusableSocketsShareAPort)
{
	const FIPv4Endpoint AnyPort(FIPv4Address::InternalLoopback, 0);
	// Both sockets set AsReusable, and that is what lets the second bind the same address and
	// port.
	FSocketPtr First(FUdpSocketBuilder(TEXT("TestFirst")).AsReusable().BoundToEndpoint(AnyPort).WithReceiveBufferSize(0x100000).Build());
	ASSERT_NE(First, nullptr);
	const FIPv4Endpoint Shared(FIPv4Address::InternalLoopback, uint16(First->GetPortNo()));

	FSocketPtr Second(FUdpSocketBuilder(TEXT("TestSecond")).AsReusable().BoundToEndpoint(Shared).Build());
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(Second->GetPortNo(), First->GetPortNo());

	// The engine's builder writes its failures to GLog without a category: the failed step, then the error.
	FLogCapture Log(TEXT(""));
	// Without AsReusable, the bind to the held port fails and Build returns null.
	FSocket* NotReusable = FUdpSocketBuilder(TEXT("TestNotReusable")).BoundToEndpoint(Shared).Build();
	EXPECT_EQ(NotReusable, nullptr);
	const TArray<FString> Lines = Log.GetLines();
	// Exact count: any other uncategorized GLog output during Build would break it.
	ASSERT_EQ(Lines.Num(), 2);
	EXPECT_EQ(Lines[0], FString::Printf(TEXT("FUdpSocketBuilder: Failed to bind TestNotReusable to %s"), *Shared.ToString()));
	EXPECT_EQ(Lines[1], FString::Printf(TEXT("FUdpSocketBuilder: Failed to create and initialize socket TestNotReusable (last error: %d)"), int32(SE_EADDRINUSE)));
}

TEST(UdpSocketBuilder, MulticastGroupNeedsAMulticastAddress)
{
	// Joining is refused for a unicast address; no datagram is sent.
	FLogCapture Log(TEXT(""));
	FSocket* Socket = FUdpSocketBuilder(TEXT("TestBadGroup"))
		.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0))
		.JoinedToGroup(FIPv4Address(10, 1, 2, 3), FIPv4Address::InternalLoopback)
		.Build();
	EXPECT_EQ(Socket, nullptr);
	// The message gives the group and the interface as dotted addresses.
	EXPECT_TRUE(AnyLineContains(Log.GetLines(), TEXT("FUdpSocketBuilder: Failed to subscribe TestBadGroup to multicast group 10.1.2.3 on interface 127.0.0.1")));
}
