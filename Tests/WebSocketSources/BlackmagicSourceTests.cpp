// Copyright Vantrel. All Rights Reserved.

// The Blackmagic source against a simulated camera on loopback, through the in-process Live Link client: the
// subscribe request the camera receives, the answer and change events that reach Live Link, messages that
// push nothing, the status through a connection's life, and removal. The camera listens on a port of its
// own, which the address text carries ("127.0.0.1:PORT").

#include "BlackmagicSource.h"
#include "WebSocketSourceTestFixture.h"

#include "LogCapture.h"
#include "SimulatedCameras/SimulatedBlackmagicCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace SourceTest;
using namespace WebSocketSourceTest;

namespace
{
	std::string Event(const std::string& Property, const std::string& ValueJson, const std::string& Type = "event",
		const std::string& Action = "propertyValueChanged")
	{
		return FSimJsonObject().String("type", Type)
			.Raw("data", FSimJsonObject().String("action", Action).String("property", Property).Raw("value", ValueJson).ToString())
			.ToString();
	}

	// What a frame carries of the camera's values, to compare frames as a whole.
	struct FPushedValues
	{
		TArray<float> PropertyValues;
		float FocalLength = 0.0f;
		float Aperture = 0.0f;
		float FocusDistance = 0.0f;
		std::string Timecode;

		explicit FPushedValues(const FLiveLinkCameraFrameData& Frame)
			: PropertyValues(Frame.PropertyValues)
			, FocalLength(Frame.FocalLength)
			, Aperture(Frame.Aperture)
			, FocusDistance(Frame.FocusDistance)
			, Timecode(MetaData(Frame, TEXT("timecode")))
		{
		}

		bool operator==(const FPushedValues& Other) const
		{
			return PropertyValues == Other.PropertyValues && FocalLength == Other.FocalLength && Aperture == Other.Aperture
				&& FocusDistance == Other.FocusDistance && Timecode == Other.Timecode;
		}
	};

	void PrintTo(const FPushedValues& Values, std::ostream* Out)
	{
		*Out << "{";
		for (const float Value : Values.PropertyValues)
		{
			*Out << Value << " ";
		}
		*Out << "focal " << Values.FocalLength << " aperture " << Values.Aperture << " focus " << Values.FocusDistance
			<< " timecode " << Values.Timecode << "}";
	}
}

class BlackmagicSource : public TWebSocketSourceTest<FBlackmagicSource, FSimulatedBlackmagicCamera>
{
protected:
	void StartCamera()
	{
		Camera = std::make_unique<FSimulatedBlackmagicCamera>();
		ASSERT_TRUE(Camera->Start("127.0.0.1", 0));
	}

	std::string CameraAddress() const
	{
		return "127.0.0.1:" + std::to_string(Camera->GetPort());
	}

	void AddSource()
	{
		ConstructSource(CameraAddress(), "Blackmagic@");
		AddToClient();
	}

	// Connects and waits until the answer to the subscribe request is in the subject.
	void ConnectAndTakeSubscribeAnswer()
	{
		StartCamera();
		AddSource();
		ASSERT_TRUE(WaitForFramesReceived(1));
	}

	// Lets the camera send Text, then waits until its frame is in the subject.
	void SendAndTake(const std::string& Text)
	{
		const int64 Before = FramesReceived();
		ASSERT_TRUE(Camera->SendText(Text));
		ASSERT_TRUE(WaitForFramesReceived(Before + 1)) << Text;
	}
};

TEST_F(BlackmagicSource, CameraReceivesTheSubscribeRequestOnceConnected)
{
	FTestLog Log;
	StartCamera();
	AddSource();
	EXPECT_EQ(StatusOf(*Source), "Setup");
	EXPECT_EQ(Narrow(Source->GetSourceType().ToString()), "Blackmagic LiveLink");
	EXPECT_TRUE(Source->GetSourceMachineName().IsEmpty());

	ASSERT_TRUE(WaitUntil([this] { return Camera->GetSubscribeCount() == 1; }));
	EXPECT_EQ(StatusOf(*Source), "Connected");
	EXPECT_EQ(Camera->GetLastRequestTarget(), "/control/api/v1/event/websocket");

	const std::string Expected = CrLfLines({
		"{",
		"\t\"type\": \"request\",",
		"\t\"data\":",
		"\t{",
		"\t\t\"action\": \"subscribe\",",
		"\t\t\"properties\": [",
		"\t\t\t\"/lens/focus\",",
		"\t\t\t\"/lens/iris\",",
		"\t\t\t\"/lens/zoom\",",
		"\t\t\t\"/transports/0/record\",",
		"\t\t\t\"/transports/0/timecode\",",
		"\t\t\t\"/video/iso\",",
		"\t\t\t\"/video/shutter\",",
		"\t\t\t\"/video/whiteBalance\",",
		"\t\t\t\"/video/whiteBalanceTint\"",
		"\t\t]",
		"\t}",
		"}" });
	const std::vector<FSimBlackmagicRequest> Requests = Camera->GetRequests();
	ASSERT_EQ(Requests.size(), 1u);
	EXPECT_EQ(Requests[0].Text, Expected);
	EXPECT_EQ(Camera->GetSubscribedProperties(), FSimulatedBlackmagicCamera::PropertyPaths());

	const FString Subscribed = FString(TEXT("vantrel Subscribed to properties: ")) + UTF8_TO_TCHAR(Expected.c_str());
	const TArray<FTestLog::FLine> Lines = Log.Lines();
	const FTestLog::FLine* Line = Lines.FindByPredicate([&](const FTestLog::FLine& Candidate) { return Candidate.Message == Subscribed; });
	ASSERT_NE(Line, nullptr);
	EXPECT_EQ(Line->Category, FName(TEXT("LogTemp")));
	EXPECT_EQ(Line->Verbosity, ELogVerbosity::Log);
}

TEST_F(BlackmagicSource, SubscribeAnswerFillsTheFrame)
{
	StartCamera();
	Camera->SetFocus(0.25);
	Camera->SetZoom(35.0, 0.3);
	Camera->SetIris(3.0, 2.8, true);
	Camera->SetRecording(true);
	Camera->SetTimecode(16909060);
	Camera->SetIso(1600);
	Camera->SetShutterAngle(172.8);
	Camera->SetWhiteBalance(4300);
	Camera->SetWhiteBalanceTint(-7);
	AddSource();
	ASSERT_TRUE(WaitForFramesReceived(1));

	EXPECT_EQ(Client->GetSubjectRole_AnyThread(Key).Get(), ULiveLinkCameraRole::StaticClass());
	FLiveLinkCameraStaticData Static;
	ASSERT_TRUE(GetCameraStaticData(Key, Static));
	ExpectCameraStaticData(Static);

	const FLiveLinkCameraFrameData Frame = LatestFrame();
	EXPECT_EQ(Frame.FocalLength, 35.0f);
	EXPECT_EQ(Frame.Aperture, 2.8f);
	EXPECT_EQ(Frame.FocusDistance, 0.25f);
	// Genlock is never sent by these cameras.
	EXPECT_EQ(Frame.PropertyValues, TArray<float>({ 1600.0f, 4300.0f, 0.25f, 0.25f, 172.8f, 0.0f, -7.0f, 1.0f }));
	EXPECT_EQ(MetaData(Frame, TEXT("name")), "Blackmagic@" + CameraAddress());
	EXPECT_EQ(MetaData(Frame, TEXT("timecode")), "01:02:03:04");
	EXPECT_EQ(Frame.MetaData.StringMetaData.Num(), 2);
}

// Each row is one change event; the rows run in order on one connection.
TEST_F(BlackmagicSource, ChangeEventsUpdateTheirProperty)
{
	struct FCase
	{
		std::string Message;
		void (*Check)(const FLiveLinkCameraFrameData&);
	};
	const FCase Cases[] = {
		// Paths, types and actions are compared without regard to case.
		{ Event("/LENS/FOCUS", "{\"normalised\":0.75}"), [](const FLiveLinkCameraFrameData& F) {
			EXPECT_EQ(F.FocusDistance, 0.75f);
			EXPECT_EQ(F.PropertyValues[FocusNear], 0.75f);
			EXPECT_EQ(F.PropertyValues[FocusFar], 0.75f);
		} },
		{ Event("/lens/zoom", "{\"focalLength\":85,\"normalised\":0.9}", "EVENT", "PROPERTYVALUECHANGED"),
			[](const FLiveLinkCameraFrameData& F) { EXPECT_EQ(F.FocalLength, 85.0f); } },
		{ Event("/Lens/Iris", "{\"apertureNumber\":4,\"apertureStop\":4.0,\"continuousApertureAutoExposure\":false}"),
			[](const FLiveLinkCameraFrameData& F) { EXPECT_EQ(F.Aperture, 4.0f); } },
		{ Event("/video/iso", "{\"iso\":3200}"), [](const FLiveLinkCameraFrameData& F) { EXPECT_EQ(F.PropertyValues[Iso], 3200.0f); } },
		{ Event("/video/shutter", "{\"shutterSpeed\":50,\"continuousShutterAutoExposure\":true}"),
			[](const FLiveLinkCameraFrameData& F) { EXPECT_EQ(F.PropertyValues[ExposureAngle], 50.0f); } },
		{ Event("/video/shutter", "{\"shutterAngle\":90,\"continuousShutterAutoExposure\":false}"),
			[](const FLiveLinkCameraFrameData& F) { EXPECT_EQ(F.PropertyValues[ExposureAngle], 90.0f); } },
		{ Event("/video/whiteBalance", "{\"whiteBalance\":3200}"),
			[](const FLiveLinkCameraFrameData& F) { EXPECT_EQ(F.PropertyValues[ColorTemperature], 3200.0f); } },
		{ Event("/video/whiteBalanceTint", "{\"whiteBalanceTint\":-12}"),
			[](const FLiveLinkCameraFrameData& F) { EXPECT_EQ(F.PropertyValues[Tint], -12.0f); } },
		{ Event("/transports/0/record", "{\"recording\":true}"), [](const FLiveLinkCameraFrameData& F) { EXPECT_EQ(F.PropertyValues[Record], 1.0f); } },
		{ Event("/transports/0/timecode", "{\"timecode\":16909060}"),
			[](const FLiveLinkCameraFrameData& F) { EXPECT_EQ(MetaData(F, TEXT("timecode")), "01:02:03:04"); } },
	};

	ConnectAndTakeSubscribeAnswer();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Message);
		SendAndTake(Case.Message);
		const FLiveLinkCameraFrameData Frame = LatestFrame();
		ASSERT_EQ(Frame.PropertyValues.Num(), int32(PropertyCount));
		Case.Check(Frame);
	}
}

// Each message lacks something its property needs, or is not a change the source follows: it stores nothing,
// yet its frame is pushed with the values as they were.
TEST_F(BlackmagicSource, MessagesMissingAFieldChangeNothing)
{
	const std::string Messages[] = {
		Event("/lens/focus", "{\"position\":0.1}"),
		Event("/lens/zoom", "{\"focalLength\":35}"),
		Event("/lens/iris", "{\"apertureNumber\":4,\"apertureStop\":4.0}"),
		Event("/video/shutter", "{\"shutterSpeed\":50}"),
		Event("/video/shutter", "{\"shutterAngle\":90}"),
		Event("/video/iso", "{}"),
		Event("/video/whiteBalance", "{\"kelvin\":3200}"),
		Event("/video/whiteBalanceTint", "{}"),
		Event("/transports/0/record", "{}"),
		Event("/transports/0/timecode", "{\"display\":\"02:00:00:00\"}"),
		Event("/video/iso", "1600"),
		Event("/video/gain", "{\"gain\":6}"),
		Event("/video/iso", "{\"iso\":1600}", "event", "propertyAdded"),
		Event("/video/iso", "{\"iso\":1600}", "notification"),
		FSimJsonObject().String("type", "event").String("data", "/video/iso").ToString(),
		FSimJsonObject().Raw("data", "{\"action\":\"propertyValueChanged\",\"property\":\"/video/iso\",\"value\":{\"iso\":1600}}").ToString(),
		FSimJsonObject().String("type", "response")
			.Raw("data", "{\"action\":\"subscribe\",\"success\":false,\"values\":{\"/video/iso\":{\"iso\":1600}}}").ToString(),
		FSimJsonObject().String("type", "response")
			.Raw("data", "{\"action\":\"subscribe\",\"values\":{\"/video/iso\":{\"iso\":1600}}}").ToString(),
		FSimJsonObject().String("type", "response")
			.Raw("data", "{\"action\":\"subscribe\",\"success\":true,\"values\":{\"/video/iso\":1600}}").ToString(),
	};

	ConnectAndTakeSubscribeAnswer();
	const FPushedValues Before(LatestFrame());
	for (const std::string& Message : Messages)
	{
		SCOPED_TRACE(Message);
		SendAndTake(Message);
		EXPECT_EQ(FPushedValues(LatestFrame()), Before);
	}

	// A successful answer stores its object members and skips the others.
	SendAndTake(FSimJsonObject().String("type", "response")
		.Raw("data", "{\"action\":\"SUBSCRIBE\",\"success\":true,\"values\":{\"/video/iso\":1600,\"/video/whiteBalance\":{\"whiteBalance\":3200}}}")
		.ToString());
	const FLiveLinkCameraFrameData Frame = LatestFrame();
	EXPECT_EQ(Frame.PropertyValues[Iso], Before.PropertyValues[Iso]);
	EXPECT_EQ(Frame.PropertyValues[ColorTemperature], 3200.0f);
}

// Only a JSON object pushes: the empty one static data and a frame of the values as they start. The messages are
// handed over as the WebSocket hands them, one by one and then the push, to a source whose camera never answers.
TEST_F(BlackmagicSource, OnlyJsonObjectsArePushed)
{
	// A port the camera had and gave up: nothing listens there.
	StartCamera();
	const std::string Address = CameraAddress();
	Camera->Stop();
	ConstructSource(Address, "Blackmagic@");
	AddToClient();
	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Error Connecting"; }));

	for (const char* Text : { "[1,2]", "[{}]", "not json", "", "{\"type\":\"event\"" })
	{
		Source->HandleReceivedData(MakeShared<FString, ESPMode::ThreadSafe>(FString(UTF8_TO_TCHAR(Text))));
	}
	Source->PushPendingFrames();
	RunFrame();
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());

	Source->HandleReceivedData(MakeShared<FString, ESPMode::ThreadSafe>(TEXT("{}")));
	Source->PushPendingFrames();
	ASSERT_TRUE(WaitForFramesReceived(1));
	FLiveLinkCameraStaticData Static;
	ASSERT_TRUE(GetCameraStaticData(Key, Static));
	ExpectCameraStaticData(Static);
	const FLiveLinkCameraFrameData Frame = LatestFrame();
	EXPECT_EQ(Frame.PropertyValues, TArray<float>({ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
	EXPECT_EQ(Frame.FocalLength, 0.0f);
	EXPECT_EQ(MetaData(Frame, TEXT("name")), "Blackmagic@" + Address);
	EXPECT_EQ(MetaData(Frame, TEXT("timecode")), "00:00:00:00");
	EXPECT_EQ(FramesReceived(), 1);
}

// Before Live Link hands the source its client, a message stores its values and pushes nothing.
TEST_F(BlackmagicSource, MessagesBeforeReceiveClientUpdateValuesButPushNothing)
{
	StartCamera();
	Camera->SetIso(1600);
	Camera->SetTimecode(0x10203040);
	ConstructSource(CameraAddress(), "Blackmagic@");
	ASSERT_TRUE(WaitUntil([this] { return Camera->GetMessagesSent() == 1; }));

	// The close event follows the answer, so once the source has seen the close it has handled the answer.
	ASSERT_TRUE(Camera->CloseConnection(1000));
	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Disconnected"; }));

	AddToClient();
	RunFrame();
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());

	// The next message, handed over as the WebSocket hands it, pushes what the answer stored.
	Source->HandleReceivedData(MakeShared<FString, ESPMode::ThreadSafe>(TEXT("{}")));
	Source->PushPendingFrames();
	ASSERT_TRUE(WaitForFramesReceived(1));
	const FLiveLinkCameraFrameData Frame = LatestFrame();
	EXPECT_EQ(Frame.PropertyValues[Iso], 1600.0f);
	EXPECT_EQ(Frame.FocalLength, 50.0f);
	EXPECT_EQ(MetaData(Frame, TEXT("timecode")), "10:20:30:40");
	EXPECT_EQ(FramesReceived(), 1);
}

TEST_F(BlackmagicSource, RefusedConnectionShowsErrorConnecting)
{
	// A port that was just free again: nothing listens there.
	StartCamera();
	const std::string Address = CameraAddress();
	Camera->Stop();
	ConstructSource(Address, "Blackmagic@");
	AddToClient();

	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Error Connecting"; }));
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
	EXPECT_TRUE(Source->IsSourceStillValid());
}

TEST_F(BlackmagicSource, CameraEndingTheConnectionShowsDisconnected)
{
	for (const bool bDrop : { false, true })
	{
		SCOPED_TRACE(bDrop ? "dropped" : "closed");
		ConnectAndTakeSubscribeAnswer();
		ASSERT_TRUE(bDrop ? Camera->DropConnection() : Camera->CloseConnection(1001, "going away"));
		ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Disconnected"; }));

		// No new connection: the source stays as it is until it is removed.
		for (int32 Frame = 0; Frame < 10; ++Frame)
		{
			RunFrame();
			FEngineLoopStandIn::WaitForWork(FrameWaitSeconds);
		}
		EXPECT_EQ(Camera->GetConnectionCount(), 1);
		EXPECT_EQ(StatusOf(*Source), "Disconnected");
		EXPECT_TRUE(Source->IsSourceStillValid());

		RemoveFromClient();
		Camera.reset();
	}
}

// Static data goes out with the first message only: each push of it would empty the subject's buffer.
TEST_F(BlackmagicSource, SubjectFillsItsFrameBuffer)
{
	ConnectAndTakeSubscribeAnswer();
	const int32 BufferSize = Client->GetSourceSettings(Guid)->BufferSettings.MaxNumberOfFrameToBuffered;
	ASSERT_GT(BufferSize, 1);
	EXPECT_EQ(Client->GetNumBufferedFrames(Key), 1);

	for (int32 Messages = 2; Messages <= BufferSize + 3; ++Messages)
	{
		SCOPED_TRACE(::testing::Message() << Messages << " messages");
		Camera->SetIso(100 + Messages);
		ASSERT_TRUE(Camera->SendPropertyChange("/video/iso"));
		ASSERT_TRUE(WaitForFramesReceived(Messages));
		EXPECT_EQ(LatestFrame().PropertyValues[Iso], float(100 + Messages));
		EXPECT_EQ(Client->GetNumBufferedFrames(Key), std::min(Messages, BufferSize));
	}
}

// Stopping leaves the WebSocket open, but what the camera sends from then on is neither decoded nor pushed.
TEST_F(BlackmagicSource, MessagesAfterAShutdownRequestAreSkipped)
{
	ConnectAndTakeSubscribeAnswer();
	const int64 Before = FramesReceived();
	EXPECT_TRUE(Source->RequestSourceShutdown());
	EXPECT_FALSE(Source->IsSourceStillValid());

	Camera->SetIso(6400);
	ASSERT_TRUE(Camera->SendPropertyChange("/video/iso"));
	ASSERT_TRUE(WaitUntil([this] { return Camera->GetEventsSent() >= 1; }));
	RunFramesFor(QuietSeconds);
	EXPECT_EQ(FramesReceived(), Before);
	EXPECT_EQ(LatestFrame().PropertyValues[Iso], 800.0f);
	EXPECT_TRUE(Camera->IsClientConnected());
}

// The client removes the source while events flow: the connection goes with it, and the messages still on
// their way reach nothing.
TEST_F(BlackmagicSource, RemovalWhileEventsFlow)
{
	StartCamera();
	Camera->SetEventRate(5000.0);
	AddSource();
	ASSERT_TRUE(WaitForFramesReceived(100));

	RemoveFromClient();
	EXPECT_TRUE(Client->GetSourceGuids().IsEmpty());
	// The source asks for a normal closure but is released in the same frame, before the WebSocket may
	// have written the close frame: the camera sees the connection go, with or without it.
	ASSERT_TRUE(WaitForCameraDisconnect());
	for (int32 Frame = 0; Frame < 10; ++Frame)
	{
		RunFrame();
	}
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
}

// Removed before its thread has bound the handlers or the connection is up: the source waits for its thread
// and the WebSocket goes without raising an event on it.
TEST_F(BlackmagicSource, RemovalWhileConnecting)
{
	StartCamera();
	AddSource();
	RemoveFromClient();
	EXPECT_TRUE(Client->GetSourceGuids().IsEmpty());
	ASSERT_TRUE(WaitUntil([this] { return !Camera->IsClientConnected(); }));
	for (int32 Frame = 0; Frame < 10; ++Frame)
	{
		RunFrame();
	}
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
	EXPECT_EQ(Camera->GetSubscribeCount(), 0);
}

// The engine's WebSockets connect on the game thread only (the stand-in's Connect fails a check anywhere
// else): the source's thread hands the connect over, and it happens when the game thread runs its tasks.
TEST_F(BlackmagicSource, ConnectsOnTheGameThread)
{
	StartCamera();
	AddSource();

	ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(WaitTimeoutSeconds));
	EXPECT_EQ(Camera->GetConnectionCount(), 0);
	ASSERT_TRUE(RunGameThreadTasksUntil([this] { return Camera->GetConnectionCount() == 1; }));
	EXPECT_EQ(StatusOf(*Source), "Setup") << "no frame has raised the connected event yet";

	ASSERT_TRUE(WaitUntil([this] { return Camera->GetSubscribeCount() == 1; }));
}

// Removed while its WebSocket connects: the source closes it, the camera gets a normal closure and no
// subscription, since no handler of the destroyed source runs.
TEST_F(BlackmagicSource, RemovalWhileConnectingLeavesNoOpenConnection)
{
	StartCamera();
	AddSource();
	ASSERT_TRUE(RunGameThreadTasksUntil([this] { return Camera->GetConnectionCount() == 1; }));

	RemoveFromClient();
	ASSERT_TRUE(WaitForCameraDisconnect());
	EXPECT_FALSE(Camera->IsClientConnected());
	EXPECT_EQ(Camera->GetLastClientCloseCode(), 1000);
	EXPECT_EQ(Camera->GetSubscribeCount(), 0);
}

// Each number a property stores, in the engine's reader: a text that is no number, NaN and infinities store
// nothing, and neither does an integer beyond 32 bits; a numeric text counts as its number (an integer field
// rounds "800.6" to 801, as the engine rounds a number it reads as an integer).
TEST_F(BlackmagicSource, NumbersThatAreNotNumbersChangeNothing)
{
	struct FField
	{
		const char* Path;
		std::string (*Value)(const std::string& Number);
		bool (*Stored)(const FLiveLinkCameraFrameData&);  // what "800.6" stores
	};
	const FField Fields[] = {
		{ "/lens/focus", [](const std::string& N) { return "{\"normalised\":" + N + "}"; },
			[](const FLiveLinkCameraFrameData& F) { return F.FocusDistance == 800.6f && F.PropertyValues[FocusFar] == 800.6f; } },
		{ "/lens/zoom", [](const std::string& N) { return "{\"focalLength\":" + N + ",\"normalised\":0.5}"; },
			[](const FLiveLinkCameraFrameData& F) { return F.FocalLength == 800.6f; } },
		{ "/lens/iris", [](const std::string& N) { return "{\"apertureNumber\":4,\"apertureStop\":" + N + ",\"continuousApertureAutoExposure\":false}"; },
			[](const FLiveLinkCameraFrameData& F) { return F.Aperture == 800.6f; } },
		{ "/video/iso", [](const std::string& N) { return "{\"iso\":" + N + "}"; },
			[](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Iso] == 801.0f; } },
		{ "/video/shutter", [](const std::string& N) { return "{\"shutterSpeed\":" + N + ",\"continuousShutterAutoExposure\":false}"; },
			[](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[ExposureAngle] == 800.6f; } },
		{ "/video/shutter", [](const std::string& N) { return "{\"shutterAngle\":" + N + ",\"continuousShutterAutoExposure\":false}"; },
			[](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[ExposureAngle] == 800.6f; } },
		{ "/video/whiteBalance", [](const std::string& N) { return "{\"whiteBalance\":" + N + "}"; },
			[](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[ColorTemperature] == 801.0f; } },
		{ "/video/whiteBalanceTint", [](const std::string& N) { return "{\"whiteBalanceTint\":" + N + "}"; },
			[](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Tint] == 801.0f; } },
		{ "/transports/0/timecode", [](const std::string& N) { return "{\"timecode\":" + N + "}"; },
			[](const FLiveLinkCameraFrameData& F) { return MetaData(F, TEXT("timecode")) == "00:00:03:21"; } },
	};
	const char* NotNumbers[] = { "\"abc\"", "NaN", "-NaN", "1e400", "-1e400", "\"\"", "null", "{}" };

	ConnectAndTakeSubscribeAnswer();
	const FPushedValues Before(LatestFrame());
	for (const FField& Field : Fields)
	{
		for (const char* Number : NotNumbers)
		{
			SCOPED_TRACE(std::string(Field.Path) + " " + Number);
			SendAndTake(Event(Field.Path, Field.Value(Number)));
			EXPECT_EQ(FPushedValues(LatestFrame()), Before);
		}
	}
	SendAndTake(Event("/video/iso", "{\"iso\":1e12}"));
	EXPECT_EQ(FPushedValues(LatestFrame()), Before);

	for (const FField& Field : Fields)
	{
		SCOPED_TRACE(Field.Path);
		SendAndTake(Event(Field.Path, Field.Value("\"800.6\"")));
		EXPECT_TRUE(Field.Stored(LatestFrame()));
	}
}

// An address whose subject name Live Link would refuse: the source says so, connects to nothing and pushes
// nothing, and no check is reached.
TEST_F(BlackmagicSource, AddressTooLongForASubjectName)
{
	FTestLog Log;
	Source = MakeShared<FBlackmagicSource>(FString(UTF8_TO_TCHAR(LongText(2000).c_str())));
	EXPECT_EQ(StatusOf(*Source), "Invalid Address");
	EXPECT_FALSE(Source->IsSourceStillValid());
	EXPECT_EQ(Log.CountContaining(TEXT("address of 2000 characters")), 1);

	Guid = Client->AddSource(Source);
	RunFramesFor(QuietSeconds);
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
}

// Removed while the camera sends as fast as its connection takes: the source is gone in the frame that removes
// it, and the camera sees the connection end well within a second.
TEST_F(BlackmagicSource, RemovalDuringAFloodIsDoneWithinASecond)
{
	ConnectAndTakeSubscribeAnswer();
	const int64 FramesBefore = FramesReceived();
	FCameraFlood Flood(*Camera, [](uint64_t Index) { return Event("/video/iso", "{\"iso\":" + std::to_string(100 + Index % 100000) + "}"); });
	ASSERT_TRUE(WaitUntil([&Flood, this, FramesBefore] { return Flood.GetOffered() > 20000 && FramesReceived() > FramesBefore + 10; }));

	const TWeakPtr<FBlackmagicSource> Weak = Source;
	const double Start = FPlatformTime::Seconds();
	RemoveFromClient();
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_TRUE(WaitUntil([this] { return !Camera->IsClientConnected(); }, 1.0));
	EXPECT_LT(FPlatformTime::Seconds() - Start, 1.0);
}

// A peer at the camera's path that speaks something else: after a few of its messages the source shows a
// protocol error, ends the connection and pushes nothing more.
TEST_F(BlackmagicSource, PeerOfAnotherProtocolShowsAProtocolError)
{
	std::vector<std::string> Greeting;
	for (int32 Index = 0; Index < 20; ++Index)
	{
		Greeting.push_back(Index % 2 == 0 ? "HELLO " + std::to_string(Index) : "{\"type\":\"rcp_cur_int\",\"id\":\"ISO\",\"cur\":{\"val\":" + std::to_string(Index) + "}}");
	}
	auto Peer = std::make_unique<FForeignPeer>(Greeting);
	ASSERT_TRUE(Peer->Start("127.0.0.1", 0, FSimulatedBlackmagicCamera::Path));
	FTestLog Log;
	ConstructSource("127.0.0.1:" + std::to_string(Peer->GetPort()), "Blackmagic@");
	AddToClient();

	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Protocol Error"; }));
	const int64 Frames = FramesReceived();
	ASSERT_TRUE(WaitUntil([&Peer] { return Peer->GetDisconnectCount() == 1; }));
	RunFramesFor(QuietSeconds);
	EXPECT_EQ(StatusOf(*Source), "Protocol Error");
	EXPECT_EQ(FramesReceived(), Frames);
	EXPECT_EQ(Log.CountContaining(TEXT("is no Blackmagic camera")), 1);
}
