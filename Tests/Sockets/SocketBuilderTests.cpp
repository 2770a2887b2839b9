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
		if (Directory == nullptr)
		{
			return -1;
		}
		while (const dirent* Entry = readdir(Directory))
		{
			const int Descriptor = std::atoi(Entry->d_name);
			char Target[64] = {};
			const std::string Path = std::string("/proc/self/fd/") + Entry->d_name;
			if (Entry->d_name[0] == '.' || readlink(Path.c_str(), Target, sizeof(Target) - 1) <= 0)
			{
				continue;
			}
			if (std::string(Target).rfind("socket:", 0) == 0 && (fcntl(Descriptor, F_GETFD) & FD_CLOEXEC) == 0)
			{
				++Count;
			}
		}
		closedir(Directory);
		return Count;
	}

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
	EXPECT_EQ(Subsystem().CreateSocket(FName(TEXT("Raw")), TEXT("TestRaw")), nullptr);
	EXPECT_TRUE(AnyLineContains(Log.GetLines(), TEXT("TestRaw")));

	EXPECT_EQ(FString(Subsystem().GetSocketError(SE_ECONNREFUSED)), FString(TEXT("SE_ECONNREFUSED")));
}

TEST(SocketSubsystem, EverySocketIsCloseOnExec)
{
	const int32 Before = CountInheritableSockets();
	ASSERT_GE(Before, 0);

	FSocketPtr Listener = MakeLoopbackListener();
	FSocketPtr Client(FTcpSocketBuilder(TEXT("TestClient")).Build());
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
	EXPECT_NE(Listener->GetPortNo(), 0);

	// Nothing is pending; a blocking listener would hang here.
	EXPECT_EQ(Listener->Accept(TEXT("TestAccepted")), nullptr);
	EXPECT_EQ(Subsystem().GetLastErrorCode(), SE_EWOULDBLOCK);
}

TEST(TcpSocketBuilder, UnboundByDefault)
{
	FSocketPtr Client(FTcpSocketBuilder(TEXT("TestClient")).AsReusable().WithReceiveBufferSize(0x100000).Build());
	ASSERT_NE(Client, nullptr);
	EXPECT_EQ(Client->GetPortNo(), 0);
}

TEST(TcpSocketBuilder, PortInUseGivesNoSocketAndAWarning)
{
	FSocketPtr First = MakeLoopbackListener();
	ASSERT_NE(First, nullptr);

	FLogCapture Log(TEXT("LogSockets"));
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

TEST(UdpSocketBuilder, DefaultsToNonBlockingAndBound)
{
	FSocketPtr Socket(FUdpSocketBuilder(TEXT("TestUdp")).Build());
	ASSERT_NE(Socket, nullptr);
	EXPECT_NE(Socket->GetPortNo(), 0); // bound to 0.0.0.0 and a kernel-chosen port

	uint8 Buffer[8];
	int32 BytesRead = 0;
	const TSharedRef<FInternetAddr> Source = Subsystem().CreateInternetAddr();
	EXPECT_FALSE(Socket->RecvFrom(Buffer, int32(sizeof(Buffer)), BytesRead, *Source));
	EXPECT_EQ(Subsystem().GetLastErrorCode(), SE_EWOULDBLOCK);
}

TEST(UdpSocketBuilder, ReusableSocketsShareAPort)
{
	const FIPv4Endpoint AnyPort(FIPv4Address::InternalLoopback, 0);
	FSocketPtr First(FUdpSocketBuilder(TEXT("TestFirst")).AsReusable().BoundToEndpoint(AnyPort).WithReceiveBufferSize(0x100000).Build());
	ASSERT_NE(First, nullptr);
	const FIPv4Endpoint Shared(FIPv4Address::InternalLoopback, uint16(First->GetPortNo()));

	FSocketPtr Second(FUdpSocketBuilder(TEXT("TestSecond")).AsReusable().BoundToEndpoint(Shared).Build());
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(Second->GetPortNo(), First->GetPortNo());

	FLogCapture Log(TEXT("LogSockets"));
	FSocket* NotReusable = FUdpSocketBuilder(TEXT("TestNotReusable")).BoundToEndpoint(Shared).Build();
	EXPECT_EQ(NotReusable, nullptr);
	EXPECT_TRUE(AnyLineContains(Log.GetLines(), TEXT("TestNotReusable")));
}

TEST(UdpSocketBuilder, MulticastGroupNeedsAMulticastAddress)
{
	// Joining is refused for a unicast address; no datagram is sent.
	FLogCapture Log(TEXT("LogSockets"));
	FSocket* Socket = FUdpSocketBuilder(TEXT("TestBadGroup"))
		.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0))
		.JoinedToGroup(FIPv4Address(10, 1, 2, 3), FIPv4Address::InternalLoopback)
		.Build();
	EXPECT_EQ(Socket, nullptr);
	EXPECT_TRUE(AnyLineContains(Log.GetLines(), TEXT("join multicast group 10.1.2.3")));
}
