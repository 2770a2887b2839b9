// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "SourceTestFixture.h"

#include "Async/TaskGraphInterfaces.h"
#include "SimulatedCameras/SimulatedWebSocketServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace WebSocketSourceTest
{
	// How long a test runs frames watching for something that must not happen.
	constexpr double QuietSeconds = 0.2;

	// Lines as the engine's JSON writer joins them: CR LF between lines, none after the last.
	inline std::string CrLfLines(std::initializer_list<std::string> Lines)
	{
		std::string Out;
		const char* Separator = "";
		for (const std::string& Line : Lines)
		{
			Out += Separator;
			Out += Line;
			Separator = "\r\n";
		}
		return Out;
	}
}

namespace WebSocketSourceTest
{
	// A camera that sends as fast as its connection takes: a thread of its own hands the camera one message
	// after another, keeping at most MaxWaiting in the camera's queue so that the flood costs the test bounded
	// memory, until it is stopped or the camera has no client.
	class FCameraFlood
	{
	public:
		static constexpr uint64_t MaxWaiting = 2000;

		FCameraFlood(FSimulatedWebSocketServer& InCamera, std::function<std::string(uint64_t)> InMakeMessage)
			: Camera(InCamera)
			, MakeMessage(std::move(InMakeMessage))
			, SentBefore(InCamera.GetMessagesSent())
			, Thread([this] { Run(); })
		{
		}

		~FCameraFlood()
		{
			bStop = true;
			Thread.join();
		}

		uint64_t GetOffered() const { return Offered.load(); }

	private:
		void Run()
		{
			while (!bStop)
			{
				if (Offered.load() > Camera.GetMessagesSent() - SentBefore + MaxWaiting)
				{
					std::this_thread::sleep_for(std::chrono::microseconds(50));
					continue;
				}
				if (!Camera.SendText(MakeMessage(Offered.load())))
				{
					return;
				}
				++Offered;
			}
		}

		FSimulatedWebSocketServer& Camera;
		const std::function<std::string(uint64_t)> MakeMessage;
		const uint64_t SentBefore;
		std::atomic<bool> bStop{false};
		std::atomic<uint64_t> Offered{0};
		std::thread Thread;
	};

	// A peer at a camera's address and path that speaks something else: once a client is connected it sends
	// Greeting, message by message, and answers nothing.
	class FForeignPeer : public FSimulatedWebSocketServer
	{
	public:
		explicit FForeignPeer(std::vector<std::string> InGreeting) : Greeting(std::move(InGreeting)) {}
		~FForeignPeer() override { Stop(); }

	protected:
		void OnClientConnected() override
		{
			for (const std::string& Message : Greeting)
			{
				SendText(Message);
			}
		}
		void OnTextMessage(const std::string&) override {}

	private:
		const std::vector<std::string> Greeting;
	};

	// Runs the game thread's posted tasks, but no engine frame (so no WebSocket event is raised), until
	// Predicate holds; false on timeout.
	inline bool RunGameThreadTasksUntil(const std::function<bool()>& Predicate, double TimeoutSeconds = SourceTest::WaitTimeoutSeconds)
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TimeoutSeconds);
		while (!Predicate())
		{
			if (std::chrono::steady_clock::now() >= Deadline)
			{
				return false;
			}
			FEngineLoopStandIn::WaitForWork(SourceTest::FrameWaitSeconds);
			FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
		}
		return true;
	}

	// A text of Length characters.
	inline std::string LongText(size_t Length)
	{
		std::string Text;
		Text.reserve(Length);
		for (size_t Index = 0; Index < Length; ++Index)
		{
			Text += char('a' + Index % 26);
		}
		return Text;
	}
}

// A WebSocket source of type TSource against one simulated camera of type TCamera, through the in-process
// Live Link client. The test thread is the game thread: the WebSockets module raises the source's events in
// the engine frames that WaitUntil runs, and the client applies the pushes in the frame after.
template <typename TSource, typename TCamera>
class TWebSocketSourceTest : public FSourceTestBase
{
protected:
	void TearDown() override
	{
		// The client releases the source, which closes its WebSocket; the camera goes last.
		Source.Reset();
		FSourceTestBase::TearDown();
		Camera.reset();
	}

	// Makes the source for Address without handing it to Live Link.
	void ConstructSource(const std::string& Address, const std::string& SubjectPrefix)
	{
		Source = MakeShared<TSource>(FString(UTF8_TO_TCHAR(Address.c_str())));
		SubjectName = FName(UTF8_TO_TCHAR((SubjectPrefix + Address).c_str()));
	}

	// Hands the constructed source to Live Link, which calls ReceiveClient at once.
	void AddToClient()
	{
		Guid = Client->AddSource(Source);
		Key = FLiveLinkSubjectKey(Guid, SubjectName);
	}

	// Marks the source for removal, drops the test's reference and runs the frame in which the client
	// shuts it down and releases it: the source is destroyed in that frame.
	void RemoveFromClient()
	{
		Client->RemoveSource(Guid);
		Source.Reset();
		RunFrame();
	}

	// Runs engine frames for Seconds.
	void RunFramesFor(double Seconds)
	{
		const double Deadline = FPlatformTime::Seconds() + Seconds;
		while (FPlatformTime::Seconds() < Deadline)
		{
			RunFrame();
			FEngineLoopStandIn::WaitForWork(SourceTest::FrameWaitSeconds);
		}
	}

	// The subject's newest frame; a default frame (and a failure) when it has none.
	FLiveLinkCameraFrameData LatestFrame() const
	{
		FLiveLinkCameraFrameData Out;
		EXPECT_TRUE(GetCameraFrame(Key, Out));
		return Out;
	}

	int64 FramesReceived() const
	{
		return Client->GetNumFramesReceived(Key);
	}

	// Runs frames until the subject has taken Count frames in all; false on timeout.
	bool WaitForFramesReceived(int64 Count)
	{
		return WaitUntil([this, Count] { return FramesReceived() >= Count; });
	}

	// Runs frames until the camera has seen its client go (GetLastClientCloseCode tells how).
	bool WaitForCameraDisconnect(int ExpectedDisconnects = 1)
	{
		return WaitUntil([this, ExpectedDisconnects] { return Camera->GetDisconnectCount() >= ExpectedDisconnects; });
	}

	std::unique_ptr<TCamera> Camera;
	TSharedPtr<TSource> Source;
	FName SubjectName;
	FGuid Guid;
	FLiveLinkSubjectKey Key;
};
