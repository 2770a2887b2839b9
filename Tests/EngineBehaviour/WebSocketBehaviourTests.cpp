// The WebSockets module as the engine's libwebsockets back-end behaves: Connect belongs to the game thread; the
// module holds a WebSocket from Connect until its connection ends, so one its user released goes on raising
// events to the handlers still bound; a frame raises the whole queue, messages that come in meanwhile
// included; a WebSocket whose connection ended connects again.
#include "WebSocketTestServer.h"
#include "WebSocketTestSupport.h"

#include "Async/TaskGraphInterfaces.h"
#include "CoreMinimal.h"
#include "IWebSocket.h"
#include "Misc/EngineLoopStandIn.h"
#include "Modules/ModuleManager.h"
#include "WebSocketsModule.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace WebSocketTest;

namespace
{
	class WebSocketBehaviour : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_NE(FModuleManager::Get().LoadModule(TEXT("WebSockets")), nullptr);
			DrainWakes();
		}

		void TearDown() override
		{
			// Drops whatever a test left connected, so that nothing of it reaches the next test.
			FModuleManager::Get().UnloadModule(TEXT("WebSockets"));
			DrainWakes();
		}

		static void DrainWakes()
		{
			do
			{
				FEngineLoopStandIn::Tick();
			} while (FEngineLoopStandIn::WaitForWork(0.0));
		}

		TSharedRef<IWebSocket> Create(const std::string& Url) const
		{
			return FWebSocketsModule::Get().CreateWebSocket(Widen(Url));
		}

		FWebSocketTestServer Server;
	};
}

// The engine's manager keeps its WebSockets in an array the game thread walks every frame, and a Connect from
// another thread races that walk; the stand-in fails at once, wherever the engine would race.
TEST_F(WebSocketBehaviour, ConnectOffTheGameThreadFailsACheck)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
		{
			TSharedRef<IWebSocket> Socket = Create(Server.Url());
			std::thread([&Socket] { Socket->Connect(); }).join();
		},
		"IsInGameThread");
}

// Released while connected, or while it connects: the module goes on delivering its events to the handlers
// still bound, until the connection ends; then it lets the WebSocket go.
TEST_F(WebSocketBehaviour, ReleasedWebSocketLivesUntilItsConnectionEnds)
{
	for (const bool bWhileConnecting : { true, false })
	{
		SCOPED_TRACE(bWhileConnecting ? "released while connecting" : "released while connected");
		FWebSocketTestServer OwnServer;
		FEventLog Log;
		TWeakPtr<IWebSocket> Weak;
		{
			TSharedPtr<IWebSocket> Socket = Create(OwnServer.Url());
			Log.Attach(Socket);
			Socket->Connect();
			if (!bWhileConnecting)
			{
				ASSERT_TRUE(WaitUntil([&Log] { return Log.Connected(); }));
			}
			Weak = Socket;
		}
		EXPECT_TRUE(Weak.IsValid());

		ASSERT_TRUE(WaitUntil([&Log] { return Log.Connected(); }));
		OwnServer.SendText("after release");
		ASSERT_TRUE(WaitUntil([&Log] { return !Log.Messages.empty(); }));
		EXPECT_EQ(Log.Messages, std::vector<FString>{TEXT("after release")});
		EXPECT_TRUE(Weak.IsValid());
		EXPECT_FALSE(OwnServer.SessionOver());

		OwnServer.Close(4000, "bye");
		ASSERT_TRUE(WaitUntil([&Log] { return Log.Finals > 0; }));
		EXPECT_EQ(Log.Lines.back(), "Closed 4000 bye clean");
		EXPECT_FALSE(Weak.IsValid()) << "the module lets go once the connection has ended";
	}
}

// Released by a handler of its own: the rest of its events still come.
TEST_F(WebSocketBehaviour, WebSocketReleasedInAHandlerGoesOnRaisingEvents)
{
	FEventLog Log;
	TSharedPtr<IWebSocket> Socket = Create(Server.Url());
	Log.Attach(Socket);
	Socket->Connect();
	ASSERT_TRUE(WaitUntil([&Log] { return Log.Connected(); }));

	Socket->OnMessage().AddLambda([&Socket](const FString&) { Socket.Reset(); });
	Server.SendText("first");
	ASSERT_TRUE(WaitUntil([&Socket] { return !Socket.IsValid(); }));
	Server.SendText("second");
	ASSERT_TRUE(WaitUntil([&Log] { return Log.Messages.size() >= 2; }));
	EXPECT_EQ(Log.Messages, (std::vector<FString>{TEXT("first"), TEXT("second")}));
}

// One frame raises every message queued, and those the network thread queues while the frame raises them: a
// handler has the server send another message and waits until it is queued; it comes in the same frame.
TEST_F(WebSocketBehaviour, AFrameRaisesTheWholeQueueAndWhatJoinsIt)
{
	FEventLog Log;
	TSharedPtr<IWebSocket> Socket = Create(Server.Url());
	Log.Attach(Socket);
	Socket->Connect();
	ASSERT_TRUE(WaitUntil([&Log] { return Log.Connected(); }));

	constexpr int32 Joining = 3;
	int32 Raised = 0;
	Socket->OnMessage().AddLambda([this, &Raised](const FString&)
	{
		if (++Raised <= Joining)
		{
			// The queue is empty now: the message's arrival wakes the loop (an earlier wake-up is used up first).
			FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
			Server.SendText("joined");
			ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(TimeoutSeconds));
		}
	});
	Server.SendText("first");
	ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(TimeoutSeconds));
	FEngineLoopStandIn::Tick();
	EXPECT_EQ(Raised, Joining + 1);
	EXPECT_EQ(Log.Messages.size(), size_t(Joining + 1));
}

// After OnClosed, and after OnConnectionError, the WebSocket is as new: Connect works again.
TEST_F(WebSocketBehaviour, AWebSocketConnectsAgainOnceItsConnectionEnded)
{
	FEventLog Log;
	TSharedRef<IWebSocket> Socket = Create(Server.Url());
	Log.Attach(Socket);
	for (int32 Session = 1; Session <= 2; ++Session)
	{
		SCOPED_TRACE(Session);
		Socket->Connect();
		ASSERT_TRUE(WaitUntil([this, Session] { return Server.Sessions() == Session; }));
		ASSERT_TRUE(WaitUntil([Socket] { return Socket->IsConnected(); }));
		Socket->Send(TEXT("hello"));
		ASSERT_TRUE(WaitUntil([this] { return Server.Received() == std::vector<std::string>{"hello"}; }));
		Socket->Close();
		ASSERT_TRUE(WaitUntil([&Log, Session] { return Log.Finals == Session; }));
		EXPECT_FALSE(Socket->IsConnected());
	}

	FEventLog RefusedLog;
	TSharedRef<IWebSocket> Refused = Create("ws://127.0.0.1:" + std::to_string(FWebSocketTestServer::UnusedPort()) + "/");
	RefusedLog.Attach(Refused);
	for (int32 Attempt = 1; Attempt <= 2; ++Attempt)
	{
		SCOPED_TRACE(Attempt);
		Refused->Connect();
		ASSERT_TRUE(WaitUntil([&RefusedLog, Attempt] { return RefusedLog.Finals == Attempt; }));
		EXPECT_EQ(RefusedLog.Lines.back().rfind("Error: ", 0), 0u) << RefusedLog.Lines.back();
	}
}

// Whether messages are raised at all is decided at Connect, by whether OnMessage is bound then.
TEST_F(WebSocketBehaviour, MessagesReachOnlyHandlersBoundBeforeConnect)
{
	TSharedRef<IWebSocket> Socket = Create(Server.Url());
	bool bConnected = false;
	Socket->OnConnected().AddLambda([&bConnected] { bConnected = true; });
	Socket->Connect();
	std::vector<FString> Late;
	Socket->OnMessage().AddLambda([&Late](const FString& Message) { Late.push_back(Message); });
	ASSERT_TRUE(WaitUntil([&bConnected] { return bConnected; }));

	Server.SendText("unheard");
	ASSERT_TRUE(WaitUntil([this] { return Server.Sent() == 1; }));
	RunFramesFor(QuietSeconds);
	EXPECT_TRUE(Late.empty());
	Socket->OnMessage().Clear();
	Socket->OnConnected().Clear();
	Socket->Close();
}
