// Copyright Vantrel. All Rights Reserved.

// The RED RCP2 source against a simulated camera on loopback, through the in-process Live Link client: the
// requests the camera receives, the values and subjects that reach Live Link, the status through a
// connection's life, and shutdown. RCP2 always uses port 9998, so every test gives its camera a loopback
// address of its own (127.0.9.N) and the tests can run side by side.

#include "RedRcpSource.h"
#include "WebSocketSourceTestFixture.h"

#include "LogCapture.h"
#include "SimulatedCameras/SimulatedRcp2Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SourceTest;
using namespace WebSocketSourceTest;

namespace
{
	// An address of 127.0.9.0/24 that no other test uses.
	std::string CameraAddress(int Host)
	{
		return "127.0.9." + std::to_string(Host);
	}

	std::string CurInt(const std::string& Id, const std::string& Value, const std::string& Type = "rcp_cur_int")
	{
		return FSimJsonObject().String("type", Type).String("id", Id).Raw("cur", "{\"val\":" + Value + "}").ToString();
	}

	// The camera's answers to the twelve parameter requests.
	constexpr uint64 DefaultAnswers = 12;

	// A value scaled as the source scales it: in double from the integer, then rounded to float.
	float Scaled(int64 Value, double Scale)
	{
		return static_cast<float>(static_cast<double>(Value) * Scale);
	}
}

class RedRcpSource : public TWebSocketSourceTest<FRedRcpSource, FSimulatedRcp2Camera>
{
protected:
	void StartCamera(const std::string& Address)
	{
		Camera = std::make_unique<FSimulatedRcp2Camera>();
		ASSERT_TRUE(Camera->Start(Address));
	}

	void AddSource(const std::string& Address)
	{
		ConstructSource(Address, "RED@");
		AddToClient();
	}

	// Waits until everything the camera sent so far is in the subject. The source pushes once for the
	// messages a frame hands it, so frames do not count messages: the camera sends a "TIMECODE" text that
	// no message carried before, and the frame that carries it comes after everything sent before it.
	void Sync()
	{
		const std::string Marker = "sync " + std::to_string(++SyncCount);
		ASSERT_TRUE(Camera->SendText(FSimJsonObject().String("type", "rcp_cur_str").String("id", "TIMECODE")
			.Raw("display", FSimJsonObject().String("str", Marker).ToString()).ToString()));
		ASSERT_TRUE(WaitUntil([this, &Marker]
		{
			FLiveLinkCameraFrameData Frame;
			return GetCameraFrame(Key, Frame) && MetaData(Frame, TEXT("TIMECODE")) == Marker;
		})) << Marker;
	}

	// Connects and waits until every default answer is in the subject.
	void ConnectAndTakeDefaultAnswers(const std::string& Address)
	{
		StartCamera(Address);
		AddSource(Address);
		ASSERT_TRUE(WaitUntil([this] { return Camera->GetValueMessagesSent() >= DefaultAnswers; }));
		Sync();
	}

	// Lets the camera send Text, then waits until its frame is in the subject.
	void SendAndTake(const std::string& Text)
	{
		const int64 Before = FramesReceived();
		ASSERT_TRUE(Camera->SendText(Text));
		ASSERT_TRUE(WaitForFramesReceived(Before + 1)) << Text;
	}

	void SendValueAndTake(const std::string& Id)
	{
		const int64 Before = FramesReceived();
		ASSERT_TRUE(Camera->SendValue(Id));
		ASSERT_TRUE(WaitForFramesReceived(Before + 1)) << Id;
	}

	int32 SyncCount = 0;

	std::vector<std::string> SubjectNames() const
	{
		std::vector<std::string> Names;
		for (const FLiveLinkSubjectKey& Subject : Client->GetSubjects(true, true))
		{
			Names.push_back(Narrow(Subject.SubjectName.ToString()));
		}
		return Names;
	}
};

TEST_F(RedRcpSource, CameraReceivesConfigurationThenTwelveParameterRequests)
{
	const std::string Address = CameraAddress(1);
	StartCamera(Address);
	AddSource(Address);
	ASSERT_TRUE(WaitUntil([this] { return Camera->GetRequests().size() >= 13u; }));

	EXPECT_EQ(Camera->GetLastRequestTarget(), "/rcp");
	const std::vector<FSimRcp2Request> Requests = Camera->GetRequests();
	ASSERT_EQ(Requests.size(), 13u);
	EXPECT_EQ(Requests[0].Text, CrLfLines({
		"{",
		"\t\"type\": \"rcp_config\",",
		"\t\"strings_decoded\": 1,",
		"\t\"json_minified\": 1,",
		"\t\"include_cacheable_flags\": 0,",
		"\t\"encoding_type\": \"html\"",
		"}" }));

	const std::vector<std::string> Ids = {
		"ISO", "COLOR_TEMPERATURE", "FOCUS_DIST_NEAR", "FOCUS_DIST_FAR", "APERTURE", "LENS_FOCAL_LENGTH",
		"EXPOSURE_ANGLE", "CAMERA_ID", "TIMECODE", "GENLOCK_STATE", "TINT", "RECORD_STATE" };
	for (size_t Index = 0; Index < Ids.size(); ++Index)
	{
		EXPECT_EQ(Requests[Index + 1].Text, CrLfLines({ "{", "\t\"type\": \"rcp_get\",", "\t\"id\": \"" + Ids[Index] + "\"", "}" }))
			<< "request " << Index + 1;
	}

	const std::vector<FSimWsMessage> Received = Camera->GetReceivedMessages();
	for (const FSimWsMessage& Message : Received)
	{
		EXPECT_TRUE(Message.bText);
	}
	EXPECT_EQ(Camera->GetConfigRequestCount(), 1);
	EXPECT_EQ(Camera->GetConnectionCount(), 1);
}

TEST_F(RedRcpSource, StatusGoesFromSetupToConnected)
{
	const std::string Address = CameraAddress(2);
	StartCamera(Address);
	AddSource(Address);

	// The connected event comes in a later engine frame.
	EXPECT_EQ(StatusOf(*Source), "Setup");
	EXPECT_EQ(Narrow(Source->GetSourceType().ToString()), "RCP2 LiveLink");
	EXPECT_TRUE(Source->GetSourceMachineName().IsEmpty());
	EXPECT_TRUE(Source->IsSourceStillValid());

	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Connected"; }));
	EXPECT_TRUE(Source->IsSourceStillValid());
}

TEST_F(RedRcpSource, DefaultAnswersReachTheSubject)
{
	const std::string Address = CameraAddress(3);
	ConnectAndTakeDefaultAnswers(Address);

	EXPECT_EQ(Client->GetSubjectRole_AnyThread(Key).Get(), ULiveLinkCameraRole::StaticClass());
	FLiveLinkCameraStaticData Static;
	ASSERT_TRUE(GetCameraStaticData(Key, Static));
	ExpectCameraStaticData(Static);

	// The last answer is RECORD_STATE; every value before it has been stored.
	const FLiveLinkCameraFrameData Frame = LatestFrame();
	EXPECT_EQ(Frame.PropertyValues, TArray<float>({ 800.0f, 5600.0f, 1000.0f, 3000.0f, 180.0f, 1.0f, 1.0f, 0.0f }));
	EXPECT_EQ(Frame.FocusDistance, 2000.0f);
	EXPECT_EQ(Frame.Aperture, Scaled(56, 0.1));
	EXPECT_EQ(Frame.FocalLength, 50.0f);
	EXPECT_EQ(MetaData(Frame, TEXT("name")), "RED@" + Address);
	EXPECT_EQ(MetaData(Frame, TEXT("TIMECODE")), "sync 1");
	EXPECT_EQ(Frame.MetaData.StringMetaData.Num(), 2);
}

// Each row is one message from the camera; the rows run in order on one connection, so a row sees what the
// rows before it stored (the focus rows depend on it).
TEST_F(RedRcpSource, IntegerValuesConvertIntoTheFrame)
{
	struct FCase
	{
		std::string Message;
		float (*Read)(const FLiveLinkCameraFrameData&);
		float Expected;
	};
	const FCase Cases[] = {
		{ CurInt("APERTURE", "28"), [](const FLiveLinkCameraFrameData& F) { return F.Aperture; }, Scaled(28, 0.1) },
		{ CurInt("EXPOSURE_ANGLE", "180000"), [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[ExposureAngle]; }, 180.0f },
		{ CurInt("LENS_FOCAL_LENGTH", "35"), [](const FLiveLinkCameraFrameData& F) { return F.FocalLength; }, 35.0f },
		// The camera's far focus is 0 here: near alone gives half of it.
		{ CurInt("FOCUS_DIST_NEAR", "1000"), [](const FLiveLinkCameraFrameData& F) { return F.FocusDistance; }, 500.0f },
		{ CurInt("FOCUS_DIST_FAR", "3000"), [](const FLiveLinkCameraFrameData& F) { return F.FocusDistance; }, 2000.0f },
		{ CurInt("ISO", "1600"), [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Iso]; }, 1600.0f },
		{ CurInt("COLOR_TEMPERATURE", "5600.9"), [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[ColorTemperature]; }, 5600.0f },
		{ CurInt("TINT", "-2700"), [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Tint]; }, Scaled(-2700, 0.001) },
		{ CurInt("GENLOCK_STATE", "0"), [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Genlock]; }, 0.0f },
		{ CurInt("RECORD_STATE", "1"), [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Record]; }, 1.0f },
		// Type and id are compared without regard to case.
		{ CurInt("iso", "640", "RCP_CUR_INT"), [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Iso]; }, 640.0f },
		// Ids the source does not follow, and integer messages for its string ids, store nothing.
		{ CurInt("SENSOR_TEMP", "45"), [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Iso]; }, 640.0f },
		{ CurInt("CAMERA_ID", "7"), [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Iso]; }, 640.0f },
	};

	const std::string Address = CameraAddress(4);
	StartCamera(Address);
	Camera->SetIntValue("FOCUS_DIST_NEAR", 0);
	Camera->SetIntValue("FOCUS_DIST_FAR", 0);
	AddSource(Address);
	ASSERT_TRUE(WaitUntil([this] { return Camera->GetValueMessagesSent() >= DefaultAnswers; }));
	Sync();
	ASSERT_EQ(LatestFrame().FocusDistance, 0.0f);

	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Message);
		SendAndTake(Case.Message);
		const FLiveLinkCameraFrameData Frame = LatestFrame();
		ASSERT_EQ(Frame.PropertyValues.Num(), int32(PropertyCount));
		EXPECT_EQ(Case.Read(Frame), Case.Expected);
	}

	const FLiveLinkCameraFrameData Frame = LatestFrame();
	EXPECT_EQ(Frame.PropertyValues[FocusNear], 1000.0f);
	EXPECT_EQ(Frame.PropertyValues[FocusFar], 3000.0f);
	EXPECT_EQ(Frame.Aperture, Scaled(28, 0.1));
	EXPECT_EQ(Frame.FocalLength, 35.0f);
}

// A camera id names the frame of its own message, a subject that has no static data, so Live Link drops that
// frame; the subject the source set up keeps its name, its static data and its metadata.
TEST_F(RedRcpSource, CameraIdFrameGoesToASubjectLiveLinkDrops)
{
	const std::string Address = CameraAddress(5);
	ConnectAndTakeDefaultAnswers(Address);
	// The default answers carried CAMERA_ID "A001" already.
	EXPECT_EQ(SubjectNames(), std::vector<std::string>({ "RED@" + Address }));
	EXPECT_EQ(Client->GetNumFramesDropped(), 1);

	const int64 ReceivedBefore = FramesReceived();
	ASSERT_TRUE(Camera->SendValue("CAMERA_ID"));
	// The next message's frame shows the camera id's has been handled.
	Camera->SetIntValue("ISO", 3200);
	SendValueAndTake("ISO");

	EXPECT_EQ(FramesReceived(), ReceivedBefore + 1);
	EXPECT_EQ(Client->GetNumFramesDropped(), 2);
	EXPECT_EQ(SubjectNames(), std::vector<std::string>({ "RED@" + Address }));
	EXPECT_FALSE(Client->GetLatestFrameData(FLiveLinkSubjectKey(Guid, FName(TEXT("A001")))).IsValid());
	FLiveLinkCameraStaticData Static;
	EXPECT_TRUE(GetCameraStaticData(Key, Static));

	const FLiveLinkCameraFrameData Frame = LatestFrame();
	EXPECT_EQ(Frame.PropertyValues[Iso], 3200.0f);
	EXPECT_EQ(MetaData(Frame, TEXT("name")), "RED@" + Address);
}

TEST_F(RedRcpSource, TimecodeStringGoesIntoThatFrameOnly)
{
	const std::string Address = CameraAddress(6);
	ConnectAndTakeDefaultAnswers(Address);

	Camera->SetTextValue("TIMECODE", "12:34:56:07");
	SendValueAndTake("TIMECODE");
	FLiveLinkCameraFrameData Frame = LatestFrame();
	EXPECT_EQ(MetaData(Frame, TEXT("TIMECODE")), "12:34:56:07");
	EXPECT_EQ(MetaData(Frame, TEXT("name")), "RED@" + Address);
	EXPECT_EQ(Frame.MetaData.StringMetaData.Num(), 2);

	SendValueAndTake("ISO");
	Frame = LatestFrame();
	EXPECT_EQ(MetaData(Frame, TEXT("TIMECODE")), "<missing>");
	EXPECT_EQ(MetaData(Frame, TEXT("name")), "RED@" + Address);
}

// Messages that arrive before Live Link hands the source its client are dropped whole, the camera's
// "rcp_config" answer among them, so that connection never asks for parameters.
TEST_F(RedRcpSource, MessagesBeforeReceiveClientAreDroppedAndAskForNothing)
{
	const FString NotReady = TEXT("LiveLink client not ready, buffering or discarding data");
	FTestLog Log;
	const std::string Address = CameraAddress(7);
	StartCamera(Address);
	ConstructSource(Address, "RED@");

	// The camera's answer to the configuration request.
	ASSERT_TRUE(WaitUntil([&] { return Log.Contains(NotReady); }));
	ASSERT_TRUE(Camera->SendValue("COLOR_TEMPERATURE"));
	ASSERT_TRUE(WaitUntil([&] { return Log.CountContaining(*NotReady) == 2; }));
	for (const FTestLog::FLine& Line : Log.Lines())
	{
		if (Line.Message == NotReady)
		{
			EXPECT_EQ(Line.Category, FName(TEXT("ModuleLog")));
			EXPECT_EQ(Line.Verbosity, ELogVerbosity::Warning);
		}
	}

	AddToClient();
	Camera->SetIntValue("ISO", 1234);
	SendValueAndTake("ISO");
	const FLiveLinkCameraFrameData Frame = LatestFrame();
	EXPECT_EQ(Frame.PropertyValues[Iso], 1234.0f);
	// Dropped before it was read: the color temperature was never stored.
	EXPECT_EQ(Frame.PropertyValues[ColorTemperature], 0.0f);
	EXPECT_EQ(FramesReceived(), 1);

	// The close the source sends comes after anything it sent before, so the camera has seen it all.
	RemoveFromClient();
	ASSERT_TRUE(WaitForCameraDisconnect());
	EXPECT_EQ(Camera->GetConfigRequestCount(), 1);
	EXPECT_TRUE(Camera->GetRequestedIds().empty());
	EXPECT_EQ(Camera->GetRequests().size(), 1u);
}

TEST_F(RedRcpSource, RefusedConnectionShowsErrorConnecting)
{
	// Nothing listens on this address.
	AddSource(CameraAddress(8));
	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Error Connecting"; }));
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
	// A failed connection leaves the source valid; stopping it only sets the flag.
	EXPECT_TRUE(Source->IsSourceStillValid());
	EXPECT_TRUE(Source->RequestSourceShutdown());
	EXPECT_FALSE(Source->IsSourceStillValid());
}

TEST_F(RedRcpSource, CameraEndingTheConnectionShowsDisconnected)
{
	for (const bool bDrop : { false, true })
	{
		SCOPED_TRACE(bDrop ? "dropped" : "closed");
		const std::string Address = CameraAddress(bDrop ? 10 : 9);
		ConnectAndTakeDefaultAnswers(Address);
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

TEST_F(RedRcpSource, ShutdownRequestClosesTheWebSocket)
{
	const std::string Address = CameraAddress(11);
	ConnectAndTakeDefaultAnswers(Address);

	EXPECT_TRUE(Source->RequestSourceShutdown());
	EXPECT_FALSE(Source->IsSourceStillValid());
	ASSERT_TRUE(WaitForCameraDisconnect());
	EXPECT_EQ(Camera->GetLastClientCloseCode(), 1000);
}

// The client removes the source while the camera sends as fast as it can: the connection goes with it, and
// the messages still on their way reach nothing.
TEST_F(RedRcpSource, RemovalWhileTheCameraFloodsMessages)
{
	const std::string Address = CameraAddress(12);
	StartCamera(Address);
	Camera->SetUpdateRate(5000.0);
	AddSource(Address);
	ASSERT_TRUE(WaitUntil([this] { return Camera->GetValueMessagesSent() >= DefaultAnswers + 100 && FramesReceived() > 0; }));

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
TEST_F(RedRcpSource, RemovalWhileConnecting)
{
	const std::string Address = CameraAddress(13);
	StartCamera(Address);
	AddSource(Address);
	RemoveFromClient();
	EXPECT_TRUE(Client->GetSourceGuids().IsEmpty());
	ASSERT_TRUE(WaitUntil([this] { return !Camera->IsClientConnected(); }));
	for (int32 Frame = 0; Frame < 10; ++Frame)
	{
		RunFrame();
	}
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
	EXPECT_EQ(Camera->GetConfigRequestCount(), 0);
}

// The engine's WebSockets connect on the game thread only (the stand-in's Connect fails a check anywhere
// else): the source's thread hands the connect over, and it happens when the game thread runs its tasks.
TEST_F(RedRcpSource, ConnectsOnTheGameThread)
{
	const std::string Address = CameraAddress(14);
	StartCamera(Address);
	AddSource(Address);

	// The source's thread has posted its work: nothing has connected, since the game thread has not run it.
	ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(WaitTimeoutSeconds));
	EXPECT_EQ(Camera->GetConnectionCount(), 0);
	ASSERT_TRUE(RunGameThreadTasksUntil([this] { return Camera->GetConnectionCount() == 1; }));
	EXPECT_EQ(StatusOf(*Source), "Setup") << "no frame has raised the connected event yet";

	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Connected"; }));
}

// Removed while its WebSocket connects (the camera has taken the connection, the game thread has not yet seen
// it): the engine's module keeps such a WebSocket, so the source closes it; the camera gets a normal closure
// and nothing else, since no handler of the destroyed source runs.
TEST_F(RedRcpSource, RemovalWhileConnectingLeavesNoOpenConnection)
{
	const std::string Address = CameraAddress(15);
	StartCamera(Address);
	AddSource(Address);
	ASSERT_TRUE(RunGameThreadTasksUntil([this] { return Camera->GetConnectionCount() == 1; }));
	EXPECT_EQ(StatusOf(*Source), "Setup");

	RemoveFromClient();
	EXPECT_TRUE(Client->GetSourceGuids().IsEmpty());
	ASSERT_TRUE(WaitForCameraDisconnect());
	EXPECT_FALSE(Camera->IsClientConnected());
	EXPECT_EQ(Camera->GetLastClientCloseCode(), 1000);
	EXPECT_EQ(Camera->GetConfigRequestCount(), 0);
	EXPECT_EQ(Camera->GetConnectionCount(), 1);
}

// Each numeric parameter, in the engine's reader: a text that is no number, NaN and infinities store nothing;
// a numeric text counts as its number ("800.6" as 800.6, truncated to 800).
TEST_F(RedRcpSource, NumbersThatAreNotNumbersChangeNothing)
{
	struct FField
	{
		const char* Id;
		float (*Read)(const FLiveLinkCameraFrameData&);
		float From800;  // what "800.6" stores
	};
	const FField Fields[] = {
		{ "ISO", [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Iso]; }, 800.0f },
		{ "COLOR_TEMPERATURE", [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[ColorTemperature]; }, 800.0f },
		{ "FOCUS_DIST_NEAR", [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[FocusNear]; }, 800.0f },
		{ "FOCUS_DIST_FAR", [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[FocusFar]; }, 800.0f },
		{ "APERTURE", [](const FLiveLinkCameraFrameData& F) { return F.Aperture; }, Scaled(800, 0.1) },
		{ "LENS_FOCAL_LENGTH", [](const FLiveLinkCameraFrameData& F) { return F.FocalLength; }, 800.0f },
		{ "EXPOSURE_ANGLE", [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[ExposureAngle]; }, Scaled(800, 0.001) },
		{ "GENLOCK_STATE", [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Genlock]; }, 800.0f },
		{ "TINT", [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Tint]; }, Scaled(800, 0.001) },
		{ "RECORD_STATE", [](const FLiveLinkCameraFrameData& F) { return F.PropertyValues[Record]; }, 800.0f },
	};
	const char* NotNumbers[] = { "\"abc\"", "NaN", "-NaN", "1e400", "-1e400", "\"\"", "null", "{}" };

	const std::string Address = CameraAddress(16);
	ConnectAndTakeDefaultAnswers(Address);
	const FLiveLinkCameraFrameData Before = LatestFrame();
	for (const FField& Field : Fields)
	{
		for (const char* Value : NotNumbers)
		{
			ASSERT_TRUE(Camera->SendText(CurInt(Field.Id, Value)));
		}
	}
	Sync();
	const FLiveLinkCameraFrameData After = LatestFrame();
	EXPECT_EQ(After.PropertyValues, Before.PropertyValues);
	EXPECT_EQ(After.FocalLength, Before.FocalLength);
	EXPECT_EQ(After.Aperture, Before.Aperture);
	EXPECT_EQ(After.FocusDistance, Before.FocusDistance);

	for (const FField& Field : Fields)
	{
		SCOPED_TRACE(Field.Id);
		SendAndTake(CurInt(Field.Id, "\"800.6\""));
		EXPECT_EQ(Field.Read(LatestFrame()), Field.From800);
	}
}

// A camera id that cannot be a name (1,024 characters or more) drops only its own frame, with one log line;
// the subject goes on. Past a few distinct ids, later ids name nothing either: a camera cannot grow the
// name table without bound.
TEST_F(RedRcpSource, CameraIdsNameFramesWithinBounds)
{
	const std::string Address = CameraAddress(17);
	ConnectAndTakeDefaultAnswers(Address);
	FTestLog Log;
	const int64 DroppedBefore = Client->GetNumFramesDropped();

	const std::string LongId = LongText(2000);
	for (int32 Repeat = 0; Repeat < 3; ++Repeat)
	{
		Camera->SetTextValue("CAMERA_ID", LongId);
		ASSERT_TRUE(Camera->SendValue("CAMERA_ID"));
	}
	Camera->SetIntValue("ISO", 1250);
	SendValueAndTake("ISO");
	EXPECT_EQ(LatestFrame().PropertyValues[Iso], 1250.0f);
	EXPECT_EQ(Client->GetNumFramesDropped(), DroppedBefore) << "no frame went out under the long id";
	EXPECT_EQ(Log.CountContaining(TEXT("camera id of 2000 characters")), 1);
	EXPECT_EQ(SubjectNames(), std::vector<std::string>({ "RED@" + Address }));

	// The default answers named "A001"; three more distinct ids are named, later ones not (one log line).
	for (int32 Index = 0; Index < 10; ++Index)
	{
		Camera->SetTextValue("CAMERA_ID", "B" + std::to_string(Index));
		ASSERT_TRUE(Camera->SendValue("CAMERA_ID"));
		Sync();
	}
	EXPECT_EQ(Client->GetNumFramesDropped(), DroppedBefore + 3);
	EXPECT_EQ(Log.CountContaining(TEXT("more than 4 camera ids")), 1);
}

// An address whose subject name Live Link would refuse: the source says so, connects to nothing and pushes
// nothing, and no check is reached.
TEST_F(RedRcpSource, AddressTooLongForASubjectName)
{
	FTestLog Log;
	Source = MakeShared<FRedRcpSource>(FString(UTF8_TO_TCHAR(LongText(2000).c_str())));
	EXPECT_EQ(StatusOf(*Source), "Invalid Address");
	EXPECT_FALSE(Source->IsSourceStillValid());
	EXPECT_EQ(Log.CountContaining(TEXT("address of 2000 characters")), 1);

	Guid = Client->AddSource(Source);
	RunFramesFor(QuietSeconds);
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
	EXPECT_TRUE(Source->RequestSourceShutdown());
}

// Removed while the camera sends as fast as its connection takes: the source is gone in the frame that removes
// it, and the camera sees the connection end well within a second.
TEST_F(RedRcpSource, RemovalDuringAFloodIsDoneWithinASecond)
{
	const std::string Address = CameraAddress(18);
	ConnectAndTakeDefaultAnswers(Address);
	const int64 FramesBefore = FramesReceived();
	FCameraFlood Flood(*Camera, [](uint64_t Index) { return CurInt("ISO", std::to_string(100 + Index % 100000)); });
	ASSERT_TRUE(WaitUntil([&Flood, this, FramesBefore] { return Flood.GetOffered() > 20000 && FramesReceived() > FramesBefore + 10; }));

	const TWeakPtr<FRedRcpSource> Weak = Source;
	const double Start = FPlatformTime::Seconds();
	RemoveFromClient();
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_TRUE(WaitUntil([this] { return !Camera->IsClientConnected(); }, 1.0));
	EXPECT_LT(FPlatformTime::Seconds() - Start, 1.0);
}

// A peer at the camera's address and path that speaks something else: after a few of its messages the source
// shows a protocol error, ends the connection and pushes nothing more.
TEST_F(RedRcpSource, PeerOfAnotherProtocolShowsAProtocolError)
{
	const std::string Address = CameraAddress(19);
	std::vector<std::string> Greeting;
	for (int32 Index = 0; Index < 20; ++Index)
	{
		Greeting.push_back(Index % 2 == 0 ? "HELLO " + std::to_string(Index) : "{\"jsonrpc\":\"2.0\",\"method\":\"notify\",\"params\":[" + std::to_string(Index) + "]}");
	}
	auto Peer = std::make_unique<FForeignPeer>(Greeting);
	ASSERT_TRUE(Peer->Start(Address, FSimulatedRcp2Camera::DefaultPort, FSimulatedRcp2Camera::Path));
	FTestLog Log;
	AddSource(Address);

	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Protocol Error"; }));
	const int64 Frames = FramesReceived();
	ASSERT_TRUE(WaitUntil([&Peer] { return Peer->GetDisconnectCount() == 1; }));
	RunFramesFor(QuietSeconds);
	EXPECT_EQ(StatusOf(*Source), "Protocol Error");
	EXPECT_EQ(FramesReceived(), Frames);
	EXPECT_EQ(Log.CountContaining(TEXT("does not speak RCP2")), 1);
}
