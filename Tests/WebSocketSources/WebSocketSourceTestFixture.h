// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "SourceTestFixture.h"

#include "SimulatedCameras/SimulatedWebSocketServer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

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
