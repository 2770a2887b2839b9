// Copyright Vantrel. All Rights Reserved.

// The ARRI CAP source against a simulated camera on loopback, through the in-process Live Link client:
// login, subscription, keep-alives, decoded values, the connection status and removal under load.

#include "ArriCapLiveLinkSource.h"
#include "LiveLinkSourceSettings.h"
#include "LogCapture.h"
#include "SourceTestFixture.h"
#include "TcpCameraConnection.h"
#include "UObject/UnrealType.h"
#include "RawTcpPeer.h"
#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"
#include "CapProtocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <set>

using namespace SourceTest;

namespace
{
	const std::string Password = "Arri-1234";

	// The subscription, byte for byte: header (length 40, byte5 3, command 0x0084), then type 4 and each id.
	const FBytes SubscribeMessage = {
		0x00, 0x00, 0x00, 0x28, 0x01, 0x03, 0x00, 0x84,
		0x00, 0x04, 0x00, 0x51, 0x00, 0x04, 0x00, 0x53, 0x00, 0x04, 0x00, 0x52, 0x00, 0x04, 0x00, 0x63,
		0x00, 0x04, 0x00, 0x68, 0x00, 0x04, 0x00, 0x82, 0x00, 0x04, 0x00, 0x83, 0x00, 0x04, 0x00, 0x84,
		0x00, 0x04, 0x00, 0x78, 0x00, 0x04, 0x00, 0x40 };

	const FBytes KeepAliveMessage = { 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x80 };
	const FBytes ChallengeRequestMessage = { 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x81 };
	// Header (length 22, byte5 2, command 0x0082), then type 10 and length 16 in front of the MD5 digest.
	const FBytes PasswordMessageStart = { 0x00, 0x00, 0x00, 0x16, 0x01, 0x02, 0x00, 0x82, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x10 };

	// One value for each decoded variable, as the camera sends them.
	const FSimCapVariable TestVariables[] = {
		{ 0x51, SimCap::TypeUInt32, 3200 },
		{ 0x53, SimCap::TypeInt32, 1600 },
		{ 0x52, SimCap::TypeFloat32, std::bit_cast<uint32>(-2.5f) },
		{ 0x63, SimCap::TypeFloat32, std::bit_cast<uint32>(172.8f) },
		{ 0x82, SimCap::TypeInt32, 12345 },
		{ 0x83, SimCap::TypeInt32, 2950 },
		{ 0x84, SimCap::TypeInt32, 24999 },
		{ 0x40, SimCap::TypeUInt32, 2 },
	};

	// A loopback listener whose accept queue is full, so a further connect is never answered: a camera that
	// has gone off the network. Backlog 0 still queues one connection; the listener fills it itself.
	class FUnansweredListener
	{
	public:
		FUnansweredListener()
		{
			sockaddr_in Address{};
			Address.sin_family = AF_INET;
			Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			socklen_t Length = sizeof(Address);
			ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
			FillerFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
			bReady = ListenFd >= 0 && FillerFd >= 0
				&& ::bind(ListenFd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0
				&& ::getsockname(ListenFd, reinterpret_cast<sockaddr*>(&Address), &Length) == 0
				&& ::listen(ListenFd, 0) == 0
				&& ::connect(FillerFd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0;
			Port = ntohs(Address.sin_port);
		}

		~FUnansweredListener()
		{
			for (const int Fd : { FillerFd, ListenFd })
			{
				if (Fd >= 0)
				{
					::close(Fd);
				}
			}
		}

		bool IsReady() const { return bReady; }
		uint16 GetPort() const { return Port; }

	private:
		int ListenFd = -1;
		int FillerFd = -1;
		uint16 Port = 0;
		bool bReady = false;
	};

	// What TestVariables decode to.
	void ExpectTestFrame(const FLiveLinkCameraFrameData& Frame, uint16 Port)
	{
		EXPECT_EQ(Frame.FocalLength, 24.0f);
		EXPECT_EQ(Frame.Aperture, 2.0f);
		EXPECT_EQ(Frame.FocusDistance, 1234.5f);
		EXPECT_EQ(Frame.PropertyValues, TArray<float>({ 1600.0f, 3200.0f, 0.0f, 0.0f, 172.8f, 0.0f, -2.5f, 3.0f }));
		EXPECT_EQ(Frame.MetaData.StringMetaData.Num(), 1);
		EXPECT_EQ(MetaData(Frame, TEXT("name")), "ARRI@127.0.0.1:" + std::to_string(Port));
	}
}

class ArriCapSource : public FSourceTestBase
{
protected:
	void TearDown() override
	{
		Source.Reset();
		FSourceTestBase::TearDown();
		Camera.reset();
	}

	void StartCamera(const std::string& InPassword, const FSimWriteSplit& Split = {})
	{
		FSimulatedArriCameraConfig Config;
		Config.Password = InPassword;
		Camera = std::make_unique<FSimulatedArriCamera>(Config);
		Camera->SetWriteSplit(Split);
		for (const FSimCapVariable& Variable : TestVariables)
		{
			Camera->SetVariable(Variable.Id, Variable.RawBits, Variable.Type);
		}
		ASSERT_TRUE(Camera->Start(0));
	}

	void AddSource(const std::string& InPassword)
	{
		AddSource(InPassword, Camera->GetPort());
	}

	void AddSource(const std::string& InPassword, uint16 Port)
	{
		Source = MakeShared<FArriCapLiveLinkSource>(LoopbackEndpoint(Port), FString(UTF8_TO_TCHAR(InPassword.c_str())));
		Guid = Client->AddSource(Source);
		Key = FLiveLinkSubjectKey(Guid, FName(*FString::Printf(TEXT("ARRI@127.0.0.1:%d"), Port)));
	}

	void RemoveSourceAndCamera()
	{
		Client->RemoveSource(Guid);
		Source.Reset();
		// The client asks the source to shut down and releases it in its next frame.
		RunFrame();
		Camera.reset();
	}

	// Sends TestVariables once the camera has the subscription and waits until the last one is pushed.
	void SendTestVariablesAndWait()
	{
		ASSERT_TRUE(WaitUntil([this] { return Camera->IsSubscribed(); }));
		ASSERT_TRUE(Camera->SendVariableEvents(std::vector<FSimCapVariable>(std::begin(TestVariables), std::end(TestVariables))));
		FLiveLinkCameraFrameData Frame;
		ASSERT_TRUE(WaitUntil([&] { return GetCameraFrame(Key, Frame) && Frame.PropertyValues[Record] == 3.0f; }));
	}

	std::unique_ptr<FSimulatedArriCamera> Camera;
	TSharedPtr<FArriCapLiveLinkSource> Source;
	FGuid Guid;
	FLiveLinkSubjectKey Key;
};

TEST_F(ArriCapSource, RightPasswordLogsInSubscribesAndKeepsAlive)
{
	StartCamera(Password);
	const double Start = FPlatformTime::Seconds();
	AddSource(Password);

	ASSERT_TRUE(WaitUntil([this] { return Camera->IsSubscribed(); }));
	EXPECT_EQ(Camera->GetLoginResult(), ESimLoginResult::Accepted);
	EXPECT_EQ(Camera->GetChallengeRequestCount(), 1);
	EXPECT_EQ(Camera->GetSubscribeBytes(), SubscribeMessage);
	EXPECT_EQ(StatusOf(*Source), "Connected");
	EXPECT_TRUE(Source->IsSourceStillValid());

	// The camera accepted the MD5 answer; the other messages of the login are checked byte for byte.
	for (const FSimCapMessage& Message : Camera->GetReceivedMessages())
	{
		switch (Message.Command)
		{
		case SimCap::CommandKeepAlive:
			EXPECT_EQ(Message.Bytes, KeepAliveMessage);
			break;
		case SimCap::CommandChallenge:
			EXPECT_EQ(Message.Bytes, ChallengeRequestMessage);
			break;
		case SimCap::CommandPassword:
			ASSERT_EQ(Message.Bytes.size(), 30u);
			EXPECT_EQ(FBytes(Message.Bytes.begin(), Message.Bytes.begin() + 14), PasswordMessageStart);
			break;
		default:
			break;
		}
	}

	// One keep-alive at once and then whenever the clock's second changes: not one per pass of the loop.
	ASSERT_TRUE(WaitUntil([this] { return Camera->GetKeepAliveCount() >= 2; }));
	const int KeepAlives = Camera->GetKeepAliveCount();
	EXPECT_LE(KeepAlives, 2 + static_cast<int>(FPlatformTime::Seconds() - Start));
}

TEST_F(ArriCapSource, ChallengeOfEveryByteStringTypeIsAnswered)
{
	for (const uint16 ChallengeType : { SimCap::TypeText, SimCap::TypeBytes, SimCap::TypeBlob })
	{
		SCOPED_TRACE(::testing::Message() << "challenge of type " << ChallengeType);
		FSimulatedArriCameraConfig Config;
		Config.Password = Password;
		Config.ChallengeType = ChallengeType;
		Camera = std::make_unique<FSimulatedArriCamera>(Config);
		ASSERT_TRUE(Camera->Start(0));
		AddSource(Password);
		ASSERT_TRUE(WaitUntil([this] { return Camera->IsSubscribed(); }));
		EXPECT_EQ(Camera->GetLoginResult(), ESimLoginResult::Accepted);
		RemoveSourceAndCamera();
	}
}

TEST_F(ArriCapSource, ValuesDecodeIntoTheCameraSubject)
{
	StartCamera(Password);
	AddSource(Password);
	SendTestVariablesAndWait();

	EXPECT_EQ(Client->GetSubjectRole_AnyThread(Key).Get(), ULiveLinkCameraRole::StaticClass());
	FLiveLinkCameraFrameData Frame;
	ASSERT_TRUE(GetCameraFrame(Key, Frame));
	ExpectTestFrame(Frame, Camera->GetPort());
	FLiveLinkCameraStaticData Static;
	ASSERT_TRUE(GetCameraStaticData(Key, Static));
	ExpectCameraStaticData(Static);
}

// Regression: a refused login left the status at "Connected".
TEST_F(ArriCapSource, WrongPasswordShowsOnScreenAndInTheStatusAndDoesNotSubscribe)
{
	CreateEngine();
	StartCamera(Password);
	AddSource("not the password");

	ASSERT_TRUE(WaitUntil([] { return GEngine->GetOnScreenDebugMessages().Num() > 0; }));
	const FScreenMessageString Message = GEngine->GetOnScreenDebugMessages()[0];
	EXPECT_EQ(Narrow(Message.ScreenMessage), "CAP Wrong Password");
	EXPECT_EQ(Message.DisplayColor, FColor::Red);
	EXPECT_EQ(Message.TimeToDisplay, 15.0f);

	// A new greeting starts a new login with the same password; by its refusal anything the source sent
	// after the first one has reached the camera, and none of it was a subscription.
	ASSERT_TRUE(Camera->SendGreeting());
	ASSERT_TRUE(WaitUntil([this] { return Camera->GetRejectedLoginCount() == 2; }));
	EXPECT_FALSE(Camera->IsSubscribed());
	EXPECT_TRUE(Camera->GetSubscribeBytes().empty());
	EXPECT_EQ(Camera->GetAcceptedLoginCount(), 0);
	EXPECT_EQ(StatusOf(*Source), "Wrong Password");
	EXPECT_EQ(Narrow(FTextInspector::GetKey(Source->GetSourceStatus()).Get(FString())), "SourceStatus_WrongPassword");
	EXPECT_EQ(Narrow(FTextInspector::GetNamespace(Source->GetSourceStatus()).Get(FString())), "ArriCapLiveLinkSource");
}

// Every message the camera sends, login included, cut into writes of a few bytes, down to one.
TEST_F(ArriCapSource, MessagesSplitAcrossWritesDecodeAsWhole)
{
	const size_t ChunkSizes[] = { 0, 1, 2, 3, 5, 7, 13, 17 };
	for (const size_t ChunkBytes : ChunkSizes)
	{
		SCOPED_TRACE(::testing::Message() << "writes of " << ChunkBytes << " bytes (0: whole)");
		StartCamera(Password, FSimWriteSplit{ ChunkBytes, std::chrono::microseconds(500) });
		AddSource(Password);
		SendTestVariablesAndWait();

		EXPECT_EQ(Camera->GetSubscribeBytes(), SubscribeMessage);
		FLiveLinkCameraFrameData Frame;
		ASSERT_TRUE(GetCameraFrame(Key, Frame));
		ExpectTestFrame(Frame, Camera->GetPort());

		RemoveSourceAndCamera();
	}
}

TEST_F(ArriCapSource, RefusedConnectionShowsErrorConnecting)
{
	Camera = std::make_unique<FSimulatedArriCamera>();
	ASSERT_TRUE(Camera->StartRefusing(0));
	AddSource(Password);

	// Never "Connected" before a connection stands.
	const std::string Initial = StatusOf(*Source);
	EXPECT_TRUE(Initial == "Connecting" || Initial == "Error Connecting") << Initial;
	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Error Connecting"; }));
	// Validity does not follow the connection: the source stays until it is removed.
	EXPECT_TRUE(Source->IsSourceStillValid());
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
}

TEST_F(ArriCapSource, ConnectionNeverAnsweredShowsErrorConnecting)
{
	FUnansweredListener Listener;
	ASSERT_TRUE(Listener.IsReady());
	AddSource(Password, Listener.GetPort());

	// "Connecting" for as long as the attempt lasts, then "Error Connecting" once it is given up.
	std::set<std::string> Seen;
	ASSERT_TRUE(WaitUntil([&] { Seen.insert(StatusOf(*Source)); return Seen.count("Error Connecting") > 0; }));
	EXPECT_EQ(Seen, std::set<std::string>({ "Connecting", "Error Connecting" }));
}

// Regression: a camera that closed or reset the connection showed "Error Connecting", as a refused one does.
TEST_F(ArriCapSource, CameraEndingTheConnectionShowsDisconnected)
{
	for (const bool bAbort : { false, true })
	{
		SCOPED_TRACE(bAbort ? "reset" : "closed");
		StartCamera(Password);
		AddSource(Password);
		ASSERT_TRUE(WaitUntil([this] { return Camera->IsSubscribed(); }));
		EXPECT_EQ(StatusOf(*Source), "Connected");

		ASSERT_TRUE(Camera->CloseConnection(bAbort));
		ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Disconnected"; }));
		EXPECT_EQ(Narrow(FTextInspector::GetKey(Source->GetSourceStatus()).Get(FString())), "SourceStatus_Disconnected");
		// The source does not come back on its own.
		EXPECT_EQ(Camera->GetConnectionCount(), 1);

		RemoveSourceAndCamera();
	}
}

// A camera with nothing to say for many passes of the receive loop is still connected and still heard.
TEST_F(ArriCapSource, SilenceEndsNothing)
{
	StartCamera(Password);
	AddSource(Password);
	ASSERT_TRUE(WaitUntil([this] { return Camera->IsSubscribed(); }));
	// Each keep-alive is a second of silence from the camera: several receive waits that come back empty.
	const int KeepAlives = Camera->GetKeepAliveCount();
	ASSERT_TRUE(WaitUntil([&] { return Camera->GetKeepAliveCount() >= KeepAlives + 2; }));
	EXPECT_EQ(StatusOf(*Source), "Connected");
	SendTestVariablesAndWait();
}

// Regression: static data went out before every frame, and each push emptied the subject's frame buffer.
TEST_F(ArriCapSource, StaticDataOnlyWhenTheSubjectIsNewOrItsSettingsChange)
{
	StartCamera(Password);
	AddSource(Password);
	ASSERT_TRUE(WaitUntil([this] { return Camera->IsSubscribed(); }));
	const int32 BufferSize = Client->GetSourceSettings(Guid)->BufferSettings.MaxNumberOfFrameToBuffered;
	ASSERT_GT(BufferSize, 2);

	int32 StaticPushes = 0;
	const FDelegateHandle Handle = Client->OnLiveLinkSubjectStaticDataAdded().AddLambda(
		[&](const FLiveLinkSubjectKey& InKey, TSubclassOf<ULiveLinkRole>, const FLiveLinkStaticDataStruct&) { StaticPushes += InKey == Key ? 1 : 0; });

	// One read per event, each decoded and pushed on its own: after N reads the subject holds min(N, buffer) frames.
	const auto SendEvents = [&](int32 Count, int32 FirstIso)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			ASSERT_TRUE(Camera->SendVariableEvents({ { 0x53, SimCap::TypeInt32, uint32(FirstIso + Index) } }));
			FLiveLinkCameraFrameData Frame;
			ASSERT_TRUE(WaitUntil([&] { return GetCameraFrame(Key, Frame) && Frame.PropertyValues[Iso] == float(FirstIso + Index); }));
		}
	};
	const int64 FramesBefore = Client->GetNumFramesReceived(Key);
	SendEvents(BufferSize + 3, 100);
	EXPECT_EQ(Client->GetNumFramesReceived(Key), FramesBefore + BufferSize + 3);
	EXPECT_EQ(Client->GetNumBufferedFrames(Key), BufferSize);
	EXPECT_EQ(StaticPushes, 0) << "the subject had its static data from the first packet on";

	// A final change of the source's own settings sends the static data once more, which empties the buffer.
	ULiveLinkSourceSettings* Settings = Client->GetSourceSettings(Guid);
	FProperty* Property = Settings->GetClass()->FindPropertyByName(TEXT("SensorSize"));
	ASSERT_NE(Property, nullptr);
	Source->OnSettingsChanged(Settings, FPropertyChangedEvent(Property, EPropertyChangeType::ValueSet));
	SendEvents(2, 500);
	EXPECT_EQ(StaticPushes, 1);
	EXPECT_EQ(Client->GetNumBufferedFrames(Key), 2);
	FLiveLinkCameraStaticData Static;
	ASSERT_TRUE(GetCameraStaticData(Key, Static));
	ExpectCameraStaticData(Static);
	Client->OnLiveLinkSubjectStaticDataAdded().Remove(Handle);
}

// Regression: another protocol on the CAP port left the status at "Connected" and pushed frames of zeros.
TEST_F(ArriCapSource, StreamThatIsNotCapIsAProtocolErrorAndPushesNothing)
{
	FTestLog Log;
	FSimulatedArriCameraConfig Config;
	Config.bGreetOnConnect = false;
	Camera = std::make_unique<FSimulatedArriCamera>(Config);
	ASSERT_TRUE(Camera->Start(0));
	AddSource(Password);
	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Connected" && Camera->IsClientConnected(); }));

	// An HTTP exchange: its first four bytes read as a CAP length of more than a gigabyte.
	const std::string Http = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + std::string(4000, 'x');
	constexpr int Writes = 50;
	for (int Index = 0; Index < Writes; ++Index)
	{
		ASSERT_TRUE(Camera->SendRaw(Text(Http)));
	}
	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Protocol Error"; }));
	EXPECT_EQ(Narrow(FTextInspector::GetKey(Source->GetSourceStatus()).Get(FString())), "SourceStatus_ProtocolError");

	// CAP after the foreign bytes is not believed either. The keep-alives show the receive thread has read on
	// well past the last byte sent.
	ASSERT_TRUE(Camera->SendVariableEvents({ { 0x53, SimCap::TypeInt32, 1600 } }));
	const int KeepAlives = Camera->GetKeepAliveCount();
	ASSERT_TRUE(WaitUntil([&] { return Camera->GetKeepAliveCount() >= KeepAlives + 2; }));
	EXPECT_EQ(Log.CountContaining(TEXT("does not speak CAP")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("Malformed")), 0);
	EXPECT_EQ(Client->GetNumFramesReceived(Key), 0);
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
	EXPECT_EQ(StatusOf(*Source), "Protocol Error");
}

TEST_F(ArriCapSource, Rcp1CameraOnTheCapPortIsAProtocolError)
{
	FTestLog Log;
	FSimulatedRcp1Camera Rcp1Camera;
	ASSERT_TRUE(Rcp1Camera.Start(0));
	Rcp1Camera.SetUpdateRate(200.0);
	AddSource(Password, Rcp1Camera.GetPort());

	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Protocol Error"; }));
	// The camera goes on sending its replies; none becomes a frame.
	const uint64 RepliesBefore = Rcp1Camera.GetRepliesSent();
	ASSERT_TRUE(WaitUntil([&] { return Rcp1Camera.GetRepliesSent() >= RepliesBefore + 50; }));
	RunFrame();
	EXPECT_EQ(StatusOf(*Source), "Protocol Error");
	EXPECT_EQ(Client->GetNumFramesReceived(Key), 0);
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());
	EXPECT_EQ(Log.CountContaining(TEXT("does not speak CAP")), 1);

	Client->RemoveSource(Guid);
	Source.Reset();
	RunFrame();
}

// A corrupt length in a burst: the stream is lost until the next message that can be trusted, and says so.
TEST_F(ArriCapSource, CorruptLengthInMidStreamIsFoundAgain)
{
	FTestLog Log;
	StartCamera(Password);
	AddSource(Password);
	ASSERT_TRUE(WaitUntil([this] { return Camera->IsSubscribed(); }));

	// 1,000 ISO events in one write, message 500 announcing 12 body bytes instead of 10; then a header
	// of a command no camera sends, with nothing after it yet that could be a message.
	std::vector<uint8> Burst;
	for (uint32 Index = 1; Index <= 1000; ++Index)
	{
		std::vector<uint8> Event = SimCap::MakeVariableEvent(0x53, SimCap::TypeInt32, Index);
		Event[3] = Index == 500 ? 12 : Event[3];
		Burst.insert(Burst.end(), Event.begin(), Event.end());
	}
	const FBytes Lost = { 0x00, 0x0A, 0x01, 0x01, 0x00, 0x04, 0x00, 0x53, 0xFF, 0xFF, 0xFF, 0xFF };
	ASSERT_TRUE(Camera->SendRaw(Cat({ Burst, Lost })));
	ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Resynchronizing"; }));
	EXPECT_EQ(Narrow(FTextInspector::GetKey(Source->GetSourceStatus()).Get(FString())), "SourceStatus_Resynchronizing");
	FLiveLinkCameraFrameData Frame;
	ASSERT_TRUE(GetCameraFrame(Key, Frame));
	EXPECT_EQ(Frame.PropertyValues[Iso], 1000.0f);

	// 200 more good events: the stream is found at the first of them, and the last one arrives.
	std::vector<FSimCapVariable> Later;
	for (uint32 Index = 1001; Index <= 1200; ++Index)
	{
		Later.push_back({ 0x53, SimCap::TypeInt32, Index });
	}
	ASSERT_TRUE(Camera->SendVariableEvents(Later, true));
	ASSERT_TRUE(WaitUntil([&] { return GetCameraFrame(Key, Frame) && Frame.PropertyValues[Iso] == 1200.0f; }));
	EXPECT_EQ(StatusOf(*Source), "Connected");
	EXPECT_EQ(Log.CountContaining(TEXT("skipped to the next message")), 2) << "one line for each time the stream was found again";
	EXPECT_EQ(Log.CountContaining(TEXT("16 bytes were skipped")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("12 bytes were skipped")), 1);
}

// Regression: a variable event announcing 1 MiB + 1 body bytes stopped every later value.
TEST_F(ArriCapSource, OversizedMessageInMidStreamIsSkipped)
{
	FTestLog Log;
	StartCamera(Password);
	AddSource(Password);
	ASSERT_TRUE(WaitUntil([this] { return Camera->IsSubscribed(); }));

	std::vector<uint8> Oversized = SimCap::MakeMessage(SimCap::CommandVariableEvent, std::vector<uint8>(CapProtocol::MaxMessageSize + 1, 0x00));
	ASSERT_TRUE(Camera->SendRaw(Cat({ SimCap::MakeVariableEvent(0x53, SimCap::TypeInt32, 1600), Oversized })));
	ASSERT_TRUE(Camera->SendVariableEvents({ { 0x52, SimCap::TypeFloat32, std::bit_cast<uint32>(-2.5f) }, { 0x84, SimCap::TypeInt32, 24999 } }));

	FLiveLinkCameraFrameData Frame;
	ASSERT_TRUE(WaitUntil([&] { return GetCameraFrame(Key, Frame) && Frame.FocalLength == 24.0f; }));
	EXPECT_EQ(Frame.PropertyValues[Iso], 1600.0f);
	EXPECT_EQ(Frame.PropertyValues[Tint], -2.5f);
	EXPECT_EQ(StatusOf(*Source), "Connected");
	EXPECT_EQ(Log.CountContaining(TEXT("is larger than")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("skipped to the next message")), 0);
}

// Regression: a subject removed in Live Link never came back: its frames were dropped for want of static data.
TEST_F(ArriCapSource, RemovedSubjectGetsItsStaticDataAgain)
{
	StartCamera(Password);
	AddSource(Password);
	SendTestVariablesAndWait();

	int32 StaticPushes = 0;
	const FDelegateHandle Handle = Client->OnLiveLinkSubjectStaticDataAdded().AddLambda(
		[&](const FLiveLinkSubjectKey& InKey, TSubclassOf<ULiveLinkRole>, const FLiveLinkStaticDataStruct&) { StaticPushes += InKey == Key ? 1 : 0; });

	for (int32 Round = 1; Round <= 2; ++Round)
	{
		SCOPED_TRACE(::testing::Message() << "removal " << Round);
		Client->RemoveSubject_AnyThread(Key);
		RunFrame();
		ASSERT_TRUE(Client->GetSubjects(true, true).IsEmpty());

		const uint32 IsoValue = 100 * uint32(Round);
		ASSERT_TRUE(Camera->SendVariableEvents({ { 0x53, SimCap::TypeInt32, IsoValue } }));
		FLiveLinkCameraFrameData Frame;
		ASSERT_TRUE(WaitUntil([&] { return GetCameraFrame(Key, Frame) && Frame.PropertyValues[Iso] == float(IsoValue); }));
		EXPECT_EQ(StaticPushes, Round);
		FLiveLinkCameraStaticData Static;
		ASSERT_TRUE(GetCameraStaticData(Key, Static));
		ExpectCameraStaticData(Static);
	}

	// Once back, frames go on without more static data.
	ASSERT_TRUE(Camera->SendVariableEvents({ { 0x53, SimCap::TypeInt32, 999 } }));
	FLiveLinkCameraFrameData Frame;
	ASSERT_TRUE(WaitUntil([&] { return GetCameraFrame(Key, Frame) && Frame.PropertyValues[Iso] == 999.0f; }));
	EXPECT_EQ(StaticPushes, 2);
	Client->OnLiveLinkSubjectStaticDataAdded().Remove(Handle);
}

// Regression: a camera sending flat out grew the process without bound (every read waited in the game
// thread's queue) and the client got a frame per read. Now a stalled game thread stops the reads, TCP
// holds the camera back, and once the game thread runs again it takes one batch, one frame, per tick.
TEST_F(ArriCapSource, FloodIsHeldBackByTcpAndNothingIsLost)
{
	FTestLog Log;
	FRawTcpPeer Peer;
	ASSERT_NE(Peer.GetPort(), 0);
	AddSource(Password, Peer.GetPort());
	constexpr int SmallSendBuffer = 64 * 1024;
	ASSERT_TRUE(Peer.Accept(std::chrono::milliseconds(10000), SmallSendBuffer));
	ASSERT_TRUE(Peer.Send(SimCap::MakeVariableEvent(0x53, SimCap::TypeInt32, 1)));
	FLiveLinkCameraFrameData Frame;
	ASSERT_TRUE(WaitUntil([&] { return GetCameraFrame(Key, Frame) && Frame.PropertyValues[Iso] == 1.0f; }));

	// The game thread stops; the camera writes ISO 2 events until the connection takes no more.
	const std::vector<uint8> Unit = SimCap::MakeVariableEvent(0x53, SimCap::TypeInt32, 2);
	const uint64 Written = Peer.SendUntilRefused(Unit, std::chrono::milliseconds(500), 256ull * 1024 * 1024);
	// The hand-off holds 1 MiB; the rest is in the two sockets' buffers, which the kernel bounds.
	EXPECT_LT(Written, 16ull * 1024 * 1024);
	EXPECT_GT(Written, 0u);

	// The game thread runs again: what waited arrives, one frame a tick at most, and so does a last value.
	int32 MostFramesInATick = 0;
	int32 FramesThisTick = 0;
	const FDelegateHandle Handle = Client->OnLiveLinkSubjectFrameDataAdded().AddLambda(
		[&](const FLiveLinkSubjectKey& InKey, TSubclassOf<ULiveLinkRole>, const FLiveLinkFrameDataStruct&) { FramesThisTick += InKey == Key ? 1 : 0; });
	std::thread Writer([&Peer, &Unit] { Peer.FinishUnit(Unit) && Peer.Send(SimCap::MakeVariableEvent(0x53, SimCap::TypeInt32, 3)); });
	const bool bLastArrived = WaitUntil([&]
	{
		MostFramesInATick = FMath::Max(MostFramesInATick, FramesThisTick);
		FramesThisTick = 0;
		return GetCameraFrame(Key, Frame) && Frame.PropertyValues[Iso] == 3.0f;
	});
	Writer.join();
	EXPECT_TRUE(bLastArrived);
	EXPECT_EQ(MostFramesInATick, 1);
	EXPECT_EQ(Log.CountContaining(TEXT("skipped")), 0) << "nothing was lost on the way";
	Client->OnLiveLinkSubjectFrameDataAdded().Remove(Handle);
}

// A source removed while its camera floods it is gone at once, whatever was waiting.
TEST_F(ArriCapSource, RemovalDuringAFloodIsDoneWithinASecond)
{
	FRawTcpPeer Peer;
	ASSERT_NE(Peer.GetPort(), 0);
	AddSource(Password, Peer.GetPort());
	ASSERT_TRUE(Peer.Accept(std::chrono::milliseconds(10000)));
	std::vector<uint8> Round;
	for (uint32 Index = 0; Index < 1000; ++Index)
	{
		const std::vector<uint8> Event = SimCap::MakeVariableEvent(0x53, SimCap::TypeInt32, Index);
		Round.insert(Round.end(), Event.begin(), Event.end());
	}
	Peer.StartFlood(Round);
	ASSERT_TRUE(WaitUntil([this] { return Client->GetNumFramesReceived(Key) >= 20; }));

	// Leave a full hand-off behind: the game thread stops while the flood goes on, until the source reads no more.
	ASSERT_TRUE(Peer.WaitForFloodToStall(std::chrono::milliseconds(300), std::chrono::milliseconds(10000)));

	TWeakPtr<FArriCapLiveLinkSource> WeakSource = Source;
	Source.Reset();
	const double Start = FPlatformTime::Seconds();
	Client->RemoveSource(Guid);
	RunFrame();
	const double Elapsed = FPlatformTime::Seconds() - Start;
	EXPECT_FALSE(WeakSource.IsValid());
	EXPECT_LT(Elapsed, 1.0);
	EXPECT_TRUE(Peer.IsClosedByPeer(std::chrono::milliseconds(10000))) << "the connection is closed with the source";
	Peer.StopFlood();
}

// The hand-off costs no latency: a message the camera sends is in the client after the very next engine frame.
TEST_F(ArriCapSource, OneMessageReachesTheClientInTheNextFrame)
{
	StartCamera(Password);
	AddSource(Password);
	SendTestVariablesAndWait();

	for (uint32 IsoValue = 2000; IsoValue < 2010; ++IsoValue)
	{
		SCOPED_TRACE(::testing::Message() << "ISO " << IsoValue);
		// Nothing left over from before: frames until no work has come for a while.
		do
		{
			RunFrame();
		} while (FEngineLoopStandIn::WaitForWork(0.05));

		ASSERT_TRUE(Camera->SendVariableEvents({ { 0x53, SimCap::TypeInt32, IsoValue } }));
		ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(WaitTimeoutSeconds)) << "the read is handed to the game thread";
		RunFrame();
		FLiveLinkCameraFrameData Frame;
		ASSERT_TRUE(GetCameraFrame(Key, Frame));
		EXPECT_EQ(Frame.PropertyValues[Iso], float(IsoValue));
	}
}

// Regression: a packet posted to the game thread must not reach a source that has been destroyed.
TEST_F(ArriCapSource, RemoveSourceWhileEventsFlowIsClean)
{
	StartCamera(Password);
	Camera->SetEventRate(1000.0);
	AddSource(Password);
	ASSERT_TRUE(WaitUntil([this] { return Client->GetNumFramesReceived(Key) >= 50; }));

	std::atomic<int32> FramesAfterRemoval{ 0 };
	std::atomic<bool> bRemoved{ false };
	const FDelegateHandle Handle = Client->OnLiveLinkSubjectFrameDataAdded().AddLambda(
		[&](const FLiveLinkSubjectKey& InKey, TSubclassOf<ULiveLinkRole>, const FLiveLinkFrameDataStruct&)
		{
			FramesAfterRemoval += bRemoved.load() && InKey.Source == Guid ? 1 : 0;
		});

	// Leave packets waiting in the game-thread queue, then remove the source under them: the client
	// releases it at the start of its next frame, before the packets of that frame are applied.
	ASSERT_TRUE(FEngineLoopStandIn::WaitForWork(WaitTimeoutSeconds));
	TWeakPtr<FArriCapLiveLinkSource> WeakSource = Source;
	Source.Reset();
	Client->RemoveSource(Guid);
	bRemoved = true;
	RunFrame();
	EXPECT_FALSE(WeakSource.IsValid());
	EXPECT_TRUE(Client->GetSources(true).IsEmpty());
	// The last weak reference goes too, so the source's memory is freed and a late touch shows under ASan.
	WeakSource.Reset();

	// The packets left behind run and do nothing.
	RunFrame();
	EXPECT_EQ(FramesAfterRemoval.load(), 0);
	EXPECT_EQ(Client->GetNumFramesReceived(Key), 0);
	EXPECT_TRUE(Camera->WaitFor([this] { return Camera->GetDisconnectCount() == 1; }, std::chrono::seconds(10)));
	Client->OnLiveLinkSubjectFrameDataAdded().Remove(Handle);
}
