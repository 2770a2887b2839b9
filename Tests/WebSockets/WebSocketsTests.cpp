// The WebSockets module on loopback: the connection life cycle, messages both ways, closing from either
// side, the engine's warnings, and letting go of a WebSocket that has events still queued.
#include "WebSocketTestServer.h"
#include "WebSocketTestSupport.h"

#include "LogCapture.h"

#include "CoreGlobals.h"
#include "CoreMinimal.h"
#include "IWebSocket.h"
#include "Misc/EngineLoopStandIn.h"
#include "Modules/ModuleManager.h"
#include "WebSocketsModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace WebSocketTest;

namespace
{
	// Reasons the module passes to OnClosed; the tests compare them verbatim.
	constexpr const TCHAR* LocalCloseReason = TEXT("Successfully closed connection to our peer");
	constexpr const TCHAR* PeerGaveNoReason = TEXT("Peer did not specify a reason for initiating the closing");
	constexpr const TCHAR* TooLargeReason = TEXT("Received text message exceeded memory limit");
	// A text message of exactly this many bytes is delivered; one byte more closes with 1009.
	constexpr size_t TextMessageMemoryLimit = 1024 * 1024;
}

class WebSocketsTests : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Draining after the load also clears any wake-ups the load itself posted.
		ASSERT_NE(FModuleManager::Get().LoadModule(TEXT("WebSockets")), nullptr);
		DrainWakes();
	}

	void TearDown() override
	{
		// The module holds the WebSockets a test left connected: its shutdown drops their connections at once,
		// so that none of them raises an event (or wakes the loop) in the next test.
		FModuleManager::Get().UnloadModule(TEXT("WebSockets"));
		// Draining here keeps wake-ups posted during the unload from satisfying the next test's
		// WaitForWork.
		DrainWakes();
	}

	/** This thread runs the frames, so it is the game thread; no wake-up is left from before. */
	static void DrainWakes()
	{
		// Ticks at least once, then keeps ticking while a wake-up is pending; WaitForWork(0.0)
		// polls without blocking.
		do
		{
			FEngineLoopStandIn::Tick();
		} while (FEngineLoopStandIn::WaitForWork(0.0));
	}

	/** A WebSocket to the server, its events logged, connected (OnConnected raised). */
	TSharedPtr<IWebSocket> Connect(FEventLog& Log)
	{
		TSharedRef<IWebSocket> Socket = FWebSocketsModule::Get().CreateWebSocket(Widen(Server.Url()));
		Log.Attach(Socket);
		Socket->Connect();
		// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
		// value; on failure the socket is still returned.
		EXPECT_TRUE(WaitUntil([&Log] { return Log.Connected(); }));
		return Socket;
	}

	// A fixture member, so every test gets a fresh server with Sessions at 0, destroyed only after
	// TearDown has unloaded the module.
	FWebSocketTestServer Server;
};

TEST_F(WebSocketsTests, ConnectRaisesOnConnectedOnTheGameThread)
{
	FEventLog Log;
	TSharedPtr<IWebSocket> Socket = Connect(Log);

	// Exactly one event: nothing else is raised along with the connect.
	EXPECT_EQ(Log.Lines, std::vector<std::string>{"Connected"});
	EXPECT_TRUE(Log.bAllOnGameThread);
	EXPECT_TRUE(Log.bConnectedDuringOnConnected);
	EXPECT_TRUE(Socket->IsConnected());
	EXPECT_EQ(Server.Sessions(), 1);
}

TEST_F(WebSocketsTests, UpgradeRequestCarriesProtocolsAndHeaders)
{
	// The empty entry does not reach the upgrade header, as the expected value below shows.
	const TArray<FString> Protocols = {TEXT(""), TEXT("vantrel.v1"), TEXT("vantrel.v2")};
	TMap<FString, FString> Headers;
	Headers.Add(TEXT("X-Vantrel-Client"), TEXT("tests"));
	TSharedRef<IWebSocket> Socket = FWebSocketsModule::Get().CreateWebSocket(Widen(Server.Url()), Protocols, Headers);
	FEventLog Log;
	Log.Attach(Socket);
	Socket->Connect();
	ASSERT_TRUE(WaitUntil([&Log] { return Log.Connected(); }));

	// The server answers with the first of these, so the handshake succeeds.
	EXPECT_EQ(Server.RequestHeader("Sec-WebSocket-Protocol"), "vantrel.v1, vantrel.v2");
	EXPECT_EQ(Server.RequestHeader("X-Vantrel-Client"), "tests");
}

TEST_F(WebSocketsTests, EventsWaitForAFrame)
{
	TSharedRef<IWebSocket> Socket = FWebSocketsModule::Get().CreateWebSocket(Widen(Server.Url()));
	FEventLog Log;
	Log.Attach(Socket);
	Socket->Connect();

	// The module wakes the loop once the connection is up, but raises nothing until a frame runs.
	ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(TimeoutSeconds));
	// WaitForWork returning true means the loop was woken, yet no event has been raised before
	// Tick.
	EXPECT_TRUE(Log.Lines.empty());
	EXPECT_FALSE(Socket->IsConnected());

	FEngineLoopStandIn::Tick();
	EXPECT_EQ(Log.Lines, std::vector<std::string>{"Connected"});
	EXPECT_TRUE(Socket->IsConnected());

	Server.SendText("hello");
	// The same holds for a message: the wake comes first, and OnMessage is raised only inside
	// Tick.
	ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(TimeoutSeconds));
	EXPECT_TRUE(Log.Messages.empty());
	FEngineLoopStandIn::Tick();
	EXPECT_EQ(Log.Messages, std::vector<FString>{TEXT("hello")});
}

TEST_F(WebSocketsTests, TextMessagesKeepTheirOrderBothWays)
{
	FEventLog Log;
	TSharedPtr<IWebSocket> Socket = Connect(Log);

	constexpr int32 Count = 200;
	std::vector<std::string> Expected;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// Two-, three- and four-byte UTF-8 sequences check the Widen and Narrow round trip as well
		// as order.
		Expected.push_back("Grüße aus 東京 😀 #" + std::to_string(Index));
	}

	for (const std::string& Text : Expected)
	{
		Socket->Send(Widen(Text));
	}
	// Lws raises OnMessageSent from Send itself, before anything is written.
	EXPECT_EQ(Log.Sent, Count);
	// Waiting for at least the expected count means an extra message fails the equality below
	// rather than hanging the wait.
	ASSERT_TRUE(WaitUntil([&] { return Server.Received().size() >= Expected.size(); }));
	EXPECT_EQ(Server.Received(), Expected);

	for (const std::string& Text : Expected)
	{
		Server.SendText(Text);
	}
	ASSERT_TRUE(WaitUntil([&] { return Log.Messages.size() >= Expected.size(); }));
	std::vector<FString> ExpectedStrings;
	for (const std::string& Text : Expected)
	{
		ExpectedStrings.push_back(Widen(Text));
	}
	EXPECT_EQ(Log.Messages, ExpectedStrings);
	EXPECT_TRUE(Log.bAllOnGameThread);
}

TEST_F(WebSocketsTests, SendsFromSeveralThreadsArriveWhole)
{
	FEventLog Log;
	TSharedPtr<IWebSocket> Socket = Connect(Log);

	constexpr int32 ThreadCount = 4;
	constexpr int32 PerThread = 250;
	// Each message ends in 300 'x' bytes, so two messages mixed together would fail the Padding
	// check.
	const std::string Padding(300, 'x');
	std::vector<std::thread> Senders;
	for (int32 ThreadIndex = 0; ThreadIndex < ThreadCount; ++ThreadIndex)
	{
		Senders.emplace_back([&, ThreadIndex]
		{
			for (int32 Index = 0; Index < PerThread; ++Index)
			{
				const std::string Text = std::to_string(ThreadIndex) + ":" + std::to_string(Index) + ":" + Padding;
				// This raw-byte overload with false sends binary frames, which the server records
				// like text.
				Socket->Send(Text.data(), Text.size(), false);
			}
		});
	}
	for (std::thread& Sender : Senders)
	{
		Sender.join();
	}

	ASSERT_TRUE(WaitUntil([&] { return Server.Received().size() >= size_t(ThreadCount * PerThread); }));
	std::vector<int32> NextIndex(ThreadCount, 0);
	for (const std::string& Text : Server.Received())
	{
		const size_t First = Text.find(':');
		const size_t Second = Text.find(':', First + 1);
		ASSERT_NE(Second, std::string::npos) << Text;
		const int32 ThreadIndex = std::stoi(Text.substr(0, First));
		// For "2:17:xxx…", First is 1, Second is 4, the thread is 2 and the index 17, which must
		// equal that thread's next expected index. Order within one thread is kept even though
		// threads interleave.
		EXPECT_EQ(std::stoi(Text.substr(First + 1, Second - First - 1)), NextIndex[ThreadIndex]++);
		EXPECT_EQ(Text.substr(Second + 1), Padding);
	}
	// Every thread delivered all of its messages.
	EXPECT_EQ(NextIndex, std::vector<int32>(ThreadCount, PerThread));
}

TEST_F(WebSocketsTests, SendsQueuedBeforeConnectAreDroppedAndAfterItDelivered)
{
	TSharedRef<IWebSocket> Socket = FWebSocketsModule::Get().CreateWebSocket(Widen(Server.Url()));
	FEventLog Log;
	Log.Attach(Socket);
	// Sent before Connect, so it is dropped. The send after Connect is held and written once the
	// handshake completes.
	Socket->Send(TEXT("before connect"));
	Socket->Connect();
	Socket->Send(TEXT("while connecting"));

	ASSERT_TRUE(WaitUntil([&] { return !Server.Received().empty(); }));
	// Running frames a while longer gives a late "before connect" time to arrive.
	RunFramesFor(QuietSeconds);
	EXPECT_EQ(Server.Received(), std::vector<std::string>{"while connecting"});
}

TEST_F(WebSocketsTests, RefusedConnectionRaisesOnlyOnConnectionError)
{
	// The port has just been released, so nothing is listening and the connection is refused.
	const FString Url = FString::Printf(TEXT("ws://127.0.0.1:%d/"), int32(FWebSocketTestServer::UnusedPort()));
	TSharedRef<IWebSocket> Socket = FWebSocketsModule::Get().CreateWebSocket(Url);
	FEventLog Log;
	Log.Attach(Socket);
	Socket->Connect();

	ASSERT_TRUE(WaitUntil([&Log] { return Log.Finals > 0; }));
	RunFramesFor(QuietSeconds);
	// Only the error: no Connected and no Closed follow it.
	ASSERT_EQ(Log.Lines.size(), 1u);
	// rfind at position 0 returning 0 is a prefix test.
	EXPECT_EQ(Log.Lines[0].rfind("Error: ", 0), 0u) << Log.Lines[0];
	EXPECT_FALSE(Socket->IsConnected());
}

TEST_F(WebSocketsTests, BadUrlsFailWithTheEngineText)
{
	struct FCase
	{
		const TCHAR* Url;
		std::string Error;
	};
	// Port 99999 lies outside 0 to 65535. A URL with no host, or with no scheme, is also reported
	// as a bad URL.
	const FCase Cases[] = {
		{TEXT("http://127.0.0.1:1/"), "Error: Bad protocol 'http'. Use either 'ws', 'wss', or 'wss+insecure'"},
		{TEXT("ftp://127.0.0.1/"), "Error: Bad protocol 'ftp'. Use either 'ws', 'wss', or 'wss+insecure'"},
		{TEXT("ws://"), "Error: Bad URL"},
		{TEXT("127.0.0.1:80"), "Error: Bad URL"},
		{TEXT("ws://127.0.0.1:99999/"), "Error: Bad URL"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Narrow(Case.Url));
		TSharedRef<IWebSocket> Socket = FWebSocketsModule::Get().CreateWebSocket(Case.Url);
		FEventLog Log;
		Log.Attach(Socket);
		Socket->Connect();
		// Even errors found while parsing the URL wait for a frame.
		EXPECT_TRUE(Log.Lines.empty()) << "raised before a frame ran";
		ASSERT_TRUE(WaitUntil([&Log] { return Log.Finals > 0; }));
		EXPECT_EQ(Log.Lines, std::vector<std::string>{Case.Error});
	}

	// Secure schemes are the engine's, but this build speaks ws only: it says so the same way.
	TSharedRef<IWebSocket> Secure = FWebSocketsModule::Get().CreateWebSocket(TEXT("wss://127.0.0.1:1/"));
	FEventLog Log;
	Log.Attach(Secure);
	Secure->Connect();
	ASSERT_TRUE(WaitUntil([&Log] { return Log.Finals > 0; }));
	ASSERT_EQ(Log.Lines.size(), 1u);
	// Only the prefix is pinned; the rest of the message is not checked.
	EXPECT_EQ(Log.Lines[0].rfind("Error: Bad protocol 'wss'", 0), 0u) << Log.Lines[0];
}

TEST_F(WebSocketsTests, PeerCloseReportsItsCodeAndReason)
{
	struct FCase
	{
		uint16_t Code;
		std::string Reason;
		std::string Expected;
	};
	const FCase Cases[] = {
		{4000, "bye", "Closed 4000 bye clean"},
		{1001, "", "Closed 1001 " + Narrow(PeerGaveNoReason) + " clean"},
		// A close frame without a status reads as 1005, "no status received".
		{0, "", "Closed 1005 " + Narrow(PeerGaveNoReason) + " clean"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Expected);
		FEventLog Log;
		TSharedPtr<IWebSocket> Socket = Connect(Log);
		// Posted to the server thread; Code 0 sends a close frame without a status.
		Server.Close(Case.Code, Case.Reason);
		ASSERT_TRUE(WaitUntil([&Log] { return Log.Finals > 0; }));
		// Quiet frames show that no second final event follows the first.
		RunFramesFor(QuietSeconds);
		EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Connected", Case.Expected}));
		EXPECT_FALSE(Socket->IsConnected());
	}
}

TEST_F(WebSocketsTests, DroppedConnectionReportsAbnormalClosure)
{
	FEventLog Log;
	TSharedPtr<IWebSocket> Socket = Connect(Log);
	Server.Drop();

	ASSERT_TRUE(WaitUntil([&Log] { return Log.Finals > 0; }));
	RunFramesFor(QuietSeconds);
	// Connected, then Closed; code 1006 and "unclean" mean no close frame was received.
	ASSERT_EQ(Log.Lines.size(), 2u);
	EXPECT_EQ(Log.Lines[1].rfind("Closed 1006 ", 0), 0u) << Log.Lines[1];
	EXPECT_TRUE(Log.Lines[1].ends_with(" unclean")) << Log.Lines[1];
	EXPECT_FALSE(Socket->IsConnected());
}

TEST_F(WebSocketsTests, LocalCloseRunsTheHandshake)
{
	struct FCase
	{
		int32 Code;
		const TCHAR* Reason;
		uint16_t ServerSees;
	};
	const FCase Cases[] = {
		{1000, TEXT(""), 1000},
		{4001, TEXT("done"), 4001},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Code);
		// A fresh server per case; the fixture server's newest record would still show the
		// previous case's client close.
		FWebSocketTestServer OwnServer;
		TSharedRef<IWebSocket> Socket = FWebSocketsModule::Get().CreateWebSocket(Widen(OwnServer.Url()));
		FEventLog Log;
		Log.Attach(Socket);
		Socket->Connect();
		ASSERT_TRUE(WaitUntil([&Log] { return Log.Connected(); }));

		Socket->Close(Case.Code, Case.Reason);
		EXPECT_TRUE(Socket->IsConnected()) << "stays connected until OnClosed";
		ASSERT_TRUE(WaitUntil([&Log] { return Log.Finals > 0; }));

		// The server's record holds the code and reason the client actually sent, which OnClosed
		// does not report.
		ASSERT_TRUE(WaitUntil([&OwnServer] { return OwnServer.ClientClosed(); }));
		EXPECT_EQ(OwnServer.ClientCloseCode(), Case.ServerSees);
		EXPECT_EQ(OwnServer.ClientCloseReason(), Narrow(Case.Reason));
		// As Lws reports it, whatever code the close carried.
		EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Connected", "Closed 1000 " + Narrow(LocalCloseReason) + " clean"}));
		// IsConnected is already false inside OnClosed.
		EXPECT_FALSE(Log.bConnectedDuringOnClosed);
		EXPECT_FALSE(Socket->IsConnected());
	}
}

TEST_F(WebSocketsTests, SecondCloseWarnsAndDoesNothing)
{
	FEventLog Log;
	TSharedPtr<IWebSocket> Socket = Connect(Log);
	// Created after Connect, so only the close calls' warnings are counted.
	FTestLog Warnings;

	Socket->Close();
	// A second Close while the first is in progress warns once and is ignored, so the server sees
	// 1000, not 4002.
	Socket->Close(4002, TEXT("again"));
	EXPECT_EQ(Warnings.CountContaining(TEXT("Already closing")), 1);

	ASSERT_TRUE(WaitUntil([&Log] { return Log.Finals > 0; }));
	ASSERT_TRUE(WaitUntil([&] { return Server.ClientClosed(); }));
	RunFramesFor(QuietSeconds);
	EXPECT_EQ(Server.ClientCloseCode(), 1000);
	// Exactly one final event, despite two Close calls.
	EXPECT_EQ(Log.Finals, 1);
}

TEST_F(WebSocketsTests, ConnectOnAWebSocketThatIsNotNewWarns)
{
	TSharedRef<IWebSocket> Socket = FWebSocketsModule::Get().CreateWebSocket(Widen(Server.Url()));
	FEventLog Log;
	Log.Attach(Socket);
	FTestLog Warnings;

	Socket->Connect();
	// A second Connect while connecting, and a third once connected, both warn; only one session
	// opens.
	Socket->Connect();
	ASSERT_TRUE(WaitUntil([&Log] { return Log.Connected(); }));
	Socket->Connect();

	EXPECT_EQ(Warnings.CountContaining(TEXT("unable to start connecting")), 2);
	RunFramesFor(QuietSeconds);
	EXPECT_EQ(Server.Sessions(), 1);
	EXPECT_EQ(Log.Lines, std::vector<std::string>{"Connected"});
}

TEST_F(WebSocketsTests, MessagesAfterACloseRequestAreNotDelivered)
{
	FEventLog Log;
	TSharedPtr<IWebSocket> Socket = Connect(Log);

	// The message has arrived (the loop was woken for it) but no frame has raised it yet.
	Server.SendText("late");
	ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(TimeoutSeconds));
	// Closing before the next Tick discards the message that already arrived instead of raising
	// it.
	Socket->Close();

	ASSERT_TRUE(WaitUntil([&Log] { return Log.Finals > 0; }));
	EXPECT_TRUE(Log.Messages.empty());
	EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Connected", "Closed 1000 " + Narrow(LocalCloseReason) + " clean"}));
}

TEST_F(WebSocketsTests, TextMessageOverTheMemoryLimitCloses1009)
{
	struct FCase
	{
		size_t Size;
		bool bDelivered;
	};
	// Exactly at the limit is delivered; one byte over is refused.
	const FCase Cases[] = {
		{TextMessageMemoryLimit, true},
		{TextMessageMemoryLimit + 1, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Size);
		FWebSocketTestServer OwnServer;
		TSharedRef<IWebSocket> Socket = FWebSocketsModule::Get().CreateWebSocket(Widen(OwnServer.Url()));
		FEventLog Log;
		Log.Attach(Socket);
		Socket->Connect();
		ASSERT_TRUE(WaitUntil([&Log] { return Log.Connected(); }));

		// All 'a', so each byte is one character and Len equals Size.
		OwnServer.SendText(std::string(Case.Size, 'a'));
		if (Case.bDelivered)
		{
			ASSERT_TRUE(WaitUntil([&Log] { return !Log.Messages.empty(); }));
			EXPECT_EQ(Log.Messages[0].Len(), int32(Case.Size));
			// The case stops here while still connected; OwnServer and the module's teardown end
			// the connection.
			EXPECT_TRUE(Socket->IsConnected());
			continue;
		}
		ASSERT_TRUE(WaitUntil([&Log] { return Log.Finals > 0; }));
		// The client closes with 1009 and reports it through OnClosed as clean; the server
		// receives the same code and reason.
		EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Connected", "Closed 1009 " + Narrow(TooLargeReason) + " clean"}));
		ASSERT_TRUE(WaitUntil([&OwnServer] { return OwnServer.ClientClosed(); }));
		EXPECT_EQ(OwnServer.ClientCloseCode(), 1009);
		EXPECT_EQ(OwnServer.ClientCloseReason(), Narrow(TooLargeReason));
	}
}

// The module holds a connected WebSocket until its connection ends (pinned in the engine-behaviour suite), so a
// user lets one go by closing it and unbinding its handlers first: nothing more reaches them, messages already
// queued included, and the peer sees a normal closure.
TEST_F(WebSocketsTests, ClosedAndUnboundWebSocketGoesQuietly)
{
	// Declared outside the block, so the log and its handlers go before the last reference is
	// released.
	TSharedPtr<IWebSocket> Socket;
	{
		FEventLog Log;
		Socket = Connect(Log);
		for (int32 Index = 0; Index < 3; ++Index)
		{
			Server.SendText("queued");
		}
		// The messages have arrived but not been raised when Close and the unbinding happen.
		ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(TimeoutSeconds));
		Socket->Close();
		// The log unbinds its handlers as it goes.
	}
	// The test now holds no reference while the close is still in flight.
	Socket.Reset();

	// The session ends with the client's close frame carrying 1000, even though no handler is
	// bound.
	ASSERT_TRUE(WaitUntil([&] { return Server.SessionOver(); }));
	EXPECT_TRUE(Server.ClientClosed());
	EXPECT_EQ(Server.ClientCloseCode(), 1000);
}
