// Copyright Vantrel. All Rights Reserved.

// The RED RCP1 source against a simulated camera on loopback, through the in-process Live Link client:
// the requests it sends, the replies it decodes, replies cut anywhere, and a refused connection.

#include "LogCapture.h"
#include "RawTcpPeer.h"
#include "RedRcp1LiveLinkSource.h"
#include "SourceTestFixture.h"
#include "SimulatedCameras/SimulatedCapMessages.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace SourceTest;

namespace
{
	// The camera's default replies, as the source decodes them.
	void ExpectDefaultFrame(const FLiveLinkCameraFrameData& Frame)
	{
		const float Shutter = static_cast<float>(180000.0) * 0.001f;
		EXPECT_EQ(Frame.PropertyValues, TArray<float>({ 800.0f, 5600.0f, 1000.0f, 3000.0f, Shutter, 1.0f, 1.0f, 0.0f }));
		EXPECT_EQ(Frame.PropertyValues[ExposureAngle], 180.00002f);
		EXPECT_EQ(Frame.FocusDistance, 2000.0f);
		EXPECT_EQ(Frame.Aperture, static_cast<float>(56.0) * 0.1f);
		EXPECT_EQ(Frame.FocalLength, 50.0f);
		EXPECT_EQ(MetaData(Frame, TEXT("name")), "EXT");
		EXPECT_EQ(MetaData(Frame, TEXT("timecode")), "0:0:0:0");
	}
}

class RedRcp1Source : public FSourceTestBase
{
protected:
	void TearDown() override
	{
		Source.Reset();
		FSourceTestBase::TearDown();
		Camera.reset();
	}

	void StartCamera(const FSimWriteSplit& Split = {})
	{
		Camera = std::make_unique<FSimulatedRcp1Camera>();
		Camera->SetWriteSplit(Split);
		ASSERT_TRUE(Camera->Start(0));
	}

	void AddSource()
	{
		Source = MakeShared<FRedRcp1LiveLinkSource>(LoopbackEndpoint(Camera->GetPort()), FString());
		Guid = Client->AddSource(Source);
		Key = FLiveLinkSubjectKey(Guid, FName(*FString::Printf(TEXT("RED@127.0.0.1:%d"), Camera->GetPort())));
	}

	// Waits until the reply to the last request (FLENGTH) is pushed.
	void WaitForDefaultReplies()
	{
		FLiveLinkCameraFrameData Frame;
		ASSERT_TRUE(WaitUntil([&] { return GetCameraFrame(Key, Frame) && Frame.FocalLength == 50.0f; }));
	}

	FLiveLinkCameraFrameData Frame() const
	{
		FLiveLinkCameraFrameData Out;
		EXPECT_TRUE(GetCameraFrame(Key, Out));
		return Out;
	}

	std::unique_ptr<FSimulatedRcp1Camera> Camera;
	TSharedPtr<FRedRcp1LiveLinkSource> Source;
	FGuid Guid;
	FLiveLinkSubjectKey Key;
};

TEST_F(RedRcp1Source, SendsTwentyRequestsOnceConnected)
{
	StartCamera();
	AddSource();
	// The replies to all ten "G" requests have come back, so every request has arrived.
	WaitForDefaultReplies();
	EXPECT_EQ(StatusOf(*Source), "Connected");

	const std::vector<FSimRcp1Request> Requests = Camera->GetRequests();
	ASSERT_EQ(Requests.size(), 20u);
	FBytes First = Text("#$EXT:I:ISO:0\n");
	First.resize(FSimulatedRcp1Camera::FrameBytes, 0x00);
	EXPECT_EQ(Requests[0].Frame, First);

	const std::vector<std::string> Ids = FSimulatedRcp1Camera::RequestedIds();
	for (size_t Index = 0; Index < Requests.size(); ++Index)
	{
		SCOPED_TRACE(::testing::Message() << "request " << Index);
		EXPECT_TRUE(Requests[Index].bWellFormed);
		EXPECT_EQ(Requests[Index].Frame.size(), FSimulatedRcp1Camera::FrameBytes);
		EXPECT_EQ(Requests[Index].Kind, Index < 10 ? 'I' : 'G');
		EXPECT_EQ(Requests[Index].ParamId, Ids[Index % 10]);
	}
	EXPECT_EQ(Camera->GetConnectionCount(), 1);
}

TEST_F(RedRcp1Source, DefaultRepliesDecodeIntoTheCameraSubject)
{
	StartCamera();
	AddSource();
	WaitForDefaultReplies();

	EXPECT_EQ(Client->GetSubjectRole_AnyThread(Key).Get(), ULiveLinkCameraRole::StaticClass());
	ExpectDefaultFrame(Frame());
	FLiveLinkCameraStaticData Static;
	ASSERT_TRUE(GetCameraStaticData(Key, Static));
	ExpectCameraStaticData(Static);
}

TEST_F(RedRcp1Source, LineCutBetweenReadsIsCompletedByTheNext)
{
	StartCamera();
	AddSource();
	WaitForDefaultReplies();
	ASSERT_TRUE(Camera->SendReply("#$EXT:G:ISO:400\n"));
	ASSERT_TRUE(WaitUntil([this] { return Frame().PropertyValues[Iso] == 400.0f; }));
	const int64 FramesBefore = Client->GetNumFramesReceived(Key);

	// The first part is read and handed over on its own before the rest is even written.
	ASSERT_TRUE(Camera->SendReply("#$EXT:G:ISO:8"));
	ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(WaitTimeoutSeconds));
	RunFrame();
	EXPECT_EQ(Client->GetNumFramesReceived(Key), FramesBefore);
	EXPECT_EQ(Frame().PropertyValues[Iso], 400.0f);

	ASSERT_TRUE(Camera->SendReply("00\n"));
	ASSERT_TRUE(WaitUntil([&] { return Client->GetNumFramesReceived(Key) > FramesBefore; }));
	EXPECT_EQ(Frame().PropertyValues[Iso], 800.0f);
}

// Every reply cut into writes of a few bytes, down to one.
TEST_F(RedRcp1Source, RepliesSplitAcrossWritesDecodeAsWhole)
{
	const size_t ChunkSizes[] = { 0, 1, 2, 3, 7 };
	for (const size_t ChunkBytes : ChunkSizes)
	{
		SCOPED_TRACE(::testing::Message() << "writes of " << ChunkBytes << " bytes (0: whole)");
		StartCamera(FSimWriteSplit{ ChunkBytes, std::chrono::microseconds(500) });
		AddSource();
		WaitForDefaultReplies();
		ExpectDefaultFrame(Frame());

		Client->RemoveSource(Guid);
		Source.Reset();
		RunFrame();
		Camera.reset();
	}
}

TEST_F(RedRcp1Source, RefusedConnectionShowsErrorConnectingAndPushesNothing)
{
	Camera = std::make_unique<FSimulatedRcp1Camera>();
	ASSERT_TRUE(Camera->StartRefusing(0));
	AddSource();

	const std::string Initial = StatusOf(*Source);
	EXPECT_TRUE(Initial == "Connecting" || Initial == "Error Connecting") << Initial;
	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Error Connecting"; }));
	EXPECT_EQ(Camera->GetRequestCount(), 0u);
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
}

// Regression: a camera that closed or reset the connection showed "Error Connecting", as a refused one does.
TEST_F(RedRcp1Source, CameraEndingTheConnectionShowsDisconnected)
{
	for (const bool bAbort : { false, true })
	{
		SCOPED_TRACE(bAbort ? "reset" : "closed");
		StartCamera();
		AddSource();
		WaitForDefaultReplies();
		ASSERT_TRUE(Camera->CloseConnection(bAbort));
		ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Disconnected"; }));
		EXPECT_EQ(Camera->GetConnectionCount(), 1);

		Client->RemoveSource(Guid);
		Source.Reset();
		RunFrame();
		Camera.reset();
	}
}

// Regression: static data went out with every reply, and each push emptied the subject's frame buffer.
TEST_F(RedRcp1Source, ReadsFillTheFrameBuffer)
{
	StartCamera();
	AddSource();
	WaitForDefaultReplies();
	const int32 BufferSize = Client->GetSourceSettings(Guid)->BufferSettings.MaxNumberOfFrameToBuffered;
	for (int32 Index = 0; Index < BufferSize + 2; ++Index)
	{
		const int32 IsoValue = 100 + Index;
		ASSERT_TRUE(Camera->SendReply("#$EXT:G:ISO:" + std::to_string(IsoValue) + "\n"));
		ASSERT_TRUE(WaitUntil([&] { return Frame().PropertyValues[Iso] == float(IsoValue); }));
	}
	EXPECT_EQ(Client->GetNumBufferedFrames(Key), BufferSize);
}

// Regression: reply values "nan", "inf", "-inf" and "1e999" reached Live Link as values that are not finite.
TEST_F(RedRcp1Source, RepliesThatAreNotFiniteKeepTheLastValues)
{
	FTestLog Log;
	StartCamera();
	AddSource();
	WaitForDefaultReplies();

	ASSERT_TRUE(Camera->SendReply("#$EXT:G:FOCUSF:nan\n#$EXT:G:FOCUSN:inf\n#$EXT:G:SHANGLE:-inf\n#$EXT:G:TINT:1e999\n"
		"#$EXT:G:APRTR:NaN\n#$EXT:G:FLENGTH:-1e39\n#$EXT:G:ISO:1234\n"));
	FLiveLinkCameraFrameData Frame;
	ASSERT_TRUE(WaitUntil([&] { return GetCameraFrame(Key, Frame) && Frame.PropertyValues[Iso] == 1234.0f; }));
	for (const float Value : Frame.PropertyValues)
	{
		EXPECT_TRUE(FMath::IsFinite(Value)) << Value;
	}
	Frame.PropertyValues[Iso] = 800.0f;
	ExpectDefaultFrame(Frame);
	EXPECT_EQ(Log.CountContaining(TEXT("not a finite number")), 1);

	// Limits so far apart that their float difference overflows still give a finite focus distance between them.
	ASSERT_TRUE(Camera->SendReply("#$EXT:G:FOCUSF:-3e38\n#$EXT:G:FOCUSN:3e38\n#$EXT:G:ISO:4321\n"));
	ASSERT_TRUE(WaitUntil([&] { return GetCameraFrame(Key, Frame) && Frame.PropertyValues[Iso] == 4321.0f; }));
	EXPECT_EQ(Frame.FocusDistance, 0.0f);
}

// An ARRI camera on the RCP1 port: its binary greeting is no RCP1 text.
TEST_F(RedRcp1Source, PeerOfAnotherProtocolIsAProtocolErrorAndPushesNothing)
{
	FTestLog Log;
	auto Peer = std::make_unique<FRawTcpPeer>();
	ASSERT_NE(Peer->GetPort(), 0);
	Source = MakeShared<FRedRcp1LiveLinkSource>(LoopbackEndpoint(Peer->GetPort()), FString());
	Guid = Client->AddSource(Source);
	Key = FLiveLinkSubjectKey(Guid, FName(*FString::Printf(TEXT("RED@127.0.0.1:%d"), Peer->GetPort())));
	ASSERT_TRUE(Peer->Accept(std::chrono::milliseconds(10000)));

	ASSERT_TRUE(Peer->Send(Cat({ SimCap::MakeMessage(SimCap::CommandHello, {}), SimCap::MakeVariableEvent(0x53, SimCap::TypeInt32, 800) })));
	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Protocol Error"; }));
	EXPECT_EQ(Narrow(FTextInspector::GetNamespace(Source->GetSourceStatus()).Get(FString())), "RedRcp1LiveLinkSource");

	// Text that looks like RCP1 afterwards is not believed, and the peer hanging up leaves the status as it is.
	ASSERT_TRUE(Peer->Send(Text("#$EXT:G:ISO:800\n#$EXT:G:TINT:1000\n")));
	Peer.reset();
	ASSERT_TRUE(WaitUntil([&] { return Log.CountContaining(TEXT("closed the connection")) == 1; }));
	RunFrame();
	EXPECT_EQ(StatusOf(*Source), "Protocol Error");
	EXPECT_EQ(Client->GetNumFramesReceived(Key), 0);
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
	EXPECT_EQ(Log.CountContaining(TEXT("does not speak RCP1")), 1);
}

// The reads of one batch are decoded in order and push once, named as the last read that completed a line.
TEST_F(RedRcp1Source, BatchPushesOnceNamedByItsLastReadWithALine)
{
	Camera = std::make_unique<FSimulatedRcp1Camera>();
	ASSERT_TRUE(Camera->StartRefusing(0));
	AddSource();
	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Error Connecting"; }));

	const FBatch Reads({ Text("#$A:G:ISO:400\n"), Text("#$B:G:TINT:2000"), Text("\n"), Text("#$C:G:ISO:5") });
	Source->HandleReceivedBatch(Reads.Batch);
	RunFrame();
	EXPECT_EQ(Client->GetNumFramesReceived(Key), 1);
	const FLiveLinkCameraFrameData After = Frame();
	EXPECT_EQ(After.PropertyValues[Iso], 400.0f);
	EXPECT_EQ(After.PropertyValues[Tint], 2.0f);
	EXPECT_EQ(MetaData(After, TEXT("name")), "B");

	// A batch without a whole line pushes nothing; the cut-off line waits for its end.
	const FBatch NoLine({ Text("00") });
	Source->HandleReceivedBatch(NoLine.Batch);
	RunFrame();
	EXPECT_EQ(Client->GetNumFramesReceived(Key), 1);
	const FBatch End({ Text("\n") });
	Source->HandleReceivedBatch(End.Batch);
	RunFrame();
	EXPECT_EQ(Frame().PropertyValues[Iso], 500.0f);
	EXPECT_EQ(MetaData(Frame(), TEXT("name")), "C");
}
