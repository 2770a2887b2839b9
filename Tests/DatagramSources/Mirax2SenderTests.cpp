// Copyright Vantrel. All Rights Reserved.

// The translator component's MIRAX 2 sender over loopback: its datagram byte for byte, where it goes and from
// which port, its fallbacks, and the datagram read back by the MIRAX 2 source.
//
// Every datagram leaves from local port 60608: ctest runs these tests one at a time (a resource lock), and
// each receives on a loopback port of its own.

#include "Mirax2TestFixture.h"

#include "Common/UdpSocketBuilder.h"
#include "IPAddress.h"
#include "ReflectedCall.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "VantrelDataTranslator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using SourceTest::Narrow;

namespace
{
	constexpr uint16 SenderPort = 60608;

	// A datagram as a receiver saw it.
	struct FReceived
	{
		std::string Bytes;
		int32 FromPort = 0;
	};

	// A UDP socket on 127.0.0.1 and a port of its own, to catch what the sender sends.
	class FLoopbackReceiver
	{
	public:
		FLoopbackReceiver()
			: Socket(FUdpSocketBuilder(TEXT("TestMirax2Receiver")).BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0)).Build())
		{
		}

		~FLoopbackReceiver()
		{
			ISocketSubsystem::Get()->DestroySocket(Socket);
		}

		int32 GetPort() const { return Socket != nullptr ? Socket->GetPortNo() : 0; }

		// The next datagram within the timeout; an empty result and port 0 when none came.
		FReceived Receive(double TimeoutSeconds = SourceTest::WaitTimeoutSeconds)
		{
			FReceived Out;
			TArray<uint8> Buffer;
			Buffer.SetNumUninitialized(0x10000);
			int32 BytesRead = 0;
			const TSharedRef<FInternetAddr> From = ISocketSubsystem::Get()->CreateInternetAddr();
			if (Socket != nullptr && Socket->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(TimeoutSeconds))
				&& Socket->RecvFrom(Buffer.GetData(), Buffer.Num(), BytesRead, *From))
			{
				Out.Bytes.assign(reinterpret_cast<const char*>(Buffer.GetData()), static_cast<size_t>(BytesRead));
				Out.FromPort = From->GetPort();
			}
			return Out;
		}

		bool IsQuiet() { return !Socket->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromMilliseconds(200)); }

	private:
		FSocket* Socket;
	};

	// A camera as a Blueprint reads it from Live Link: frame values and the "name" and "timecode" metadata.
	FLiveLinkCameraBlueprintData MakeCamera(float FocalLength, float FocusDistance, float Aperture, const TCHAR* Name, const TCHAR* Timecode)
	{
		FLiveLinkCameraBlueprintData Camera;
		Camera.FrameData.FocalLength = FocalLength;
		Camera.FrameData.FocusDistance = FocusDistance;
		Camera.FrameData.Aperture = Aperture;
		if (Name != nullptr)
		{
			Camera.FrameData.MetaData.StringMetaData.Add(FName(TEXT("name")), Name);
		}
		if (Timecode != nullptr)
		{
			Camera.FrameData.MetaData.StringMetaData.Add(FName(TEXT("timecode")), Timecode);
		}
		return Camera;
	}

	// The "timestamp" value of a datagram; empty when it has none.
	std::string TimestampOf(const std::string& Datagram)
	{
		const std::string Key = "\"timestamp\": \"";
		const size_t Start = Datagram.find(Key);
		const size_t End = Start == std::string::npos ? std::string::npos : Datagram.find('"', Start + Key.size());
		return End == std::string::npos ? std::string() : Datagram.substr(Start + Key.size(), End - Start - Key.size());
	}

	// ISO 8601 to the millisecond, as FDateTime writes it: 2024-05-01T10:20:30.400Z.
	bool IsIso8601(const std::string& Text)
	{
		const std::string Shape = "dddd-dd-ddTdd:dd:dd.dddZ";
		if (Text.size() != Shape.size())
		{
			return false;
		}
		for (size_t Index = 0; Index < Shape.size(); ++Index)
		{
			const bool bDigit = Text[Index] >= '0' && Text[Index] <= '9';
			if (Shape[Index] == 'd' ? !bDigit : Text[Index] != Shape[Index])
			{
				return false;
			}
		}
		return true;
	}

	// The datagram with its send time put in place of <TIMESTAMP>.
	std::string WithTimestamp(std::string Golden, const std::string& Timestamp)
	{
		Golden.replace(Golden.find("<TIMESTAMP>"), 11, Timestamp);
		return Golden;
	}

	// The datagram's text for one camera, in the JSON writer's indented layout: CR LF line ends, a tab per level.
	std::string EncoderGolden(const std::string& Name, const std::string& FocalLength, const std::string& Focus, const std::string& Iris, const std::string& Timecode)
	{
		return "{\r\n"
			"\t\"encoder_data\":\r\n"
			"\t{\r\n"
			"\t\t\"cameraName\": \"" + Name + "\",\r\n"
			"\t\t\"focalLengthMapped\": " + FocalLength + ",\r\n"
			"\t\t\"focalLengthRaw\": " + FocalLength + ",\r\n"
			"\t\t\"focusMapped\": " + Focus + ",\r\n"
			"\t\t\"focusRaw\": " + Focus + ",\r\n"
			"\t\t\"irisMapped\": " + Iris + ",\r\n"
			"\t\t\"irisRaw\": " + Iris + ",\r\n"
			"\t\t\"timestamp\": \"<TIMESTAMP>\",\r\n"
			"\t\t\"timecode\": \"" + Timecode + "\",\r\n"
			"\t\t\"type\": \"encoder_data\"\r\n"
			"\t}\r\n"
			"}";
	}

	class Mirax2Sender : public FMirax2SourceTest
	{
	protected:
		void SetUp() override
		{
			FMirax2SourceTest::SetUp();
			Translator = NewObject<UVantrelDataTranslator>();
		}

		void TearDown() override
		{
			if (Translator != nullptr)
			{
				Translator->ConditionalBeginDestroy();
				Translator = nullptr;
			}
			FMirax2SourceTest::TearDown();
		}

		bool SendUnicast(const FLiveLinkCameraBlueprintData& Camera, int32 Port, const FString& OverrideName = FString())
		{
			return Translator->TranslateLiveLinkCameraToMirax(Camera, TEXT("127.0.0.1"), Port, false, OverrideName);
		}

		int32 CountScreenMessages(const TCHAR* Text) const
		{
			int32 Count = 0;
			for (const FScreenMessageString& Message : GEngine->GetOnScreenDebugMessages())
			{
				Count += Message.ScreenMessage == Text ? 1 : 0;
			}
			return Count;
		}

		UVantrelDataTranslator* Translator = nullptr;
	};
}

TEST_F(Mirax2Sender, DatagramIsTheWritersLayoutByteForByte)
{
	FLoopbackReceiver Receiver;
	ASSERT_NE(Receiver.GetPort(), 0);
	// 2.8 as a float widened to a double is 2.7999999523162842.
	ASSERT_TRUE(SendUnicast(MakeCamera(35.5f, 2.8f, 4.0f, TEXT("CamA"), TEXT("01:02:03:04")), Receiver.GetPort()));

	const FReceived Datagram = Receiver.Receive();
	EXPECT_EQ(Datagram.FromPort, SenderPort);
	const std::string Timestamp = TimestampOf(Datagram.Bytes);
	EXPECT_TRUE(IsIso8601(Timestamp)) << Timestamp;
	EXPECT_EQ(Datagram.Bytes, WithTimestamp(EncoderGolden("CamA", "35.5", "2.7999999523162842", "4", "01:02:03:04"), Timestamp));
}

TEST_F(Mirax2Sender, ValuesJsonCannotCarryAndMissingMetadataHaveStandIns)
{
	constexpr float Infinity = std::numeric_limits<float>::infinity();
	constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
	struct FCase
	{
		const char* Name;
		FLiveLinkCameraBlueprintData Camera;
		const TCHAR* OverrideName;
		std::string Golden;
	};
	const FCase Cases[] = {
		{ "focal length not a number", MakeCamera(NaN, 1.5f, 2.0f, TEXT("C"), TEXT("00:00:00:01")), TEXT(""),
			EncoderGolden("C", "9999", "1.5", "2", "00:00:00:01") },
		{ "focal length infinite, focus infinite", MakeCamera(Infinity, Infinity, 2.0f, TEXT("C"), TEXT("00:00:00:01")), TEXT(""),
			EncoderGolden("C", "9999", "1", "2", "00:00:00:01") },
		{ "aperture not a number", MakeCamera(50.0f, 1.5f, -NaN, TEXT("C"), TEXT("00:00:00:01")), TEXT(""),
			EncoderGolden("C", "50", "1.5", "1", "00:00:00:01") },
		{ "no timecode, no name", MakeCamera(50.0f, 1.5f, 2.0f, nullptr, nullptr), TEXT(""),
			EncoderGolden("camera", "50", "1.5", "2", "00:00:00:00") },
		{ "a name given replaces the frame's", MakeCamera(50.0f, 1.5f, 2.0f, TEXT("C"), nullptr), TEXT("Override"),
			EncoderGolden("Override", "50", "1.5", "2", "00:00:00:00") },
		{ "quotes and backslashes escaped", MakeCamera(50.0f, 1.5f, 2.0f, TEXT("A \"B\" \\ C/D"), nullptr), TEXT(""),
			EncoderGolden("A \\\"B\\\" \\\\ C/D", "50", "1.5", "2", "00:00:00:00") },
	};
	FLoopbackReceiver Receiver;
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(SendUnicast(Case.Camera, Receiver.GetPort(), Case.OverrideName)) << Case.Name;
		const FReceived Datagram = Receiver.Receive();
		EXPECT_EQ(Datagram.Bytes, WithTimestamp(Case.Golden, TimestampOf(Datagram.Bytes))) << Case.Name;
	}
}

TEST_F(Mirax2Sender, NonAsciiNamesGoOutAsUtf8)
{
	FLoopbackReceiver Receiver;
	// "Kamera Ä" with a character beyond the Basic Multilingual Plane: 10 characters, 14 bytes.
	const FString Name = FString(TEXT("Kamera \u00C4")) + FString(TEXT("\U0001F3A5"));
	ASSERT_TRUE(SendUnicast(MakeCamera(50.0f, 1.0f, 2.0f, *Name, nullptr), Receiver.GetPort()));
	const FReceived Datagram = Receiver.Receive();
	EXPECT_NE(Datagram.Bytes.find("\"cameraName\": \"Kamera \xC3\x84\xF0\x9F\x8E\xA5\""), std::string::npos);
}

TEST_F(Mirax2Sender, TheFirstSocketFixesWhereDatagramsGo)
{
	CreateEngine();
	FLoopbackReceiver First;
	FLoopbackReceiver Second;
	const FLiveLinkCameraBlueprintData Camera = MakeCamera(50.0f, 1.0f, 2.0f, TEXT("C"), nullptr);

	ASSERT_TRUE(SendUnicast(Camera, First.GetPort()));
	EXPECT_EQ(First.Receive().FromPort, SenderPort);
	EXPECT_EQ(CountScreenMessages(TEXT("setup unicast")), 1);
	const TArray<FScreenMessageString> Messages = GEngine->GetOnScreenDebugMessages();
	ASSERT_EQ(Messages.Num(), 1);
	EXPECT_EQ(Messages[0].DisplayColor, FColor::Green);
	EXPECT_EQ(Messages[0].TimeToDisplay, 1.0f);

	// Another address, port and mode: all ignored once a socket exists; no set-up, no message.
	ASSERT_TRUE(Translator->TranslateLiveLinkCameraToMirax(Camera, TEXT("127.0.0.2"), Second.GetPort(), true, TEXT("")));
	EXPECT_FALSE(First.Receive().Bytes.empty());
	EXPECT_TRUE(Second.IsQuiet());
	EXPECT_EQ(GEngine->GetOnScreenDebugMessages().Num(), 1);
}

// No socket: false, the set-up message still shown, and the next call sets up again with its own arguments.
TEST_F(Mirax2Sender, AFailedSetUpIsTriedAgain)
{
	CreateEngine();
	FLoopbackReceiver Receiver;
	const FLiveLinkCameraBlueprintData Camera = MakeCamera(50.0f, 1.0f, 2.0f, TEXT("C"), nullptr);

	// Multicast to an address that is no group: the system refuses to join it, and nothing is sent anywhere.
	EXPECT_FALSE(Translator->TranslateLiveLinkCameraToMirax(Camera, TEXT("127.0.0.1"), Receiver.GetPort(), true, TEXT("")));
	EXPECT_EQ(CountScreenMessages(TEXT("setup multicast")), 1);
	EXPECT_TRUE(Receiver.IsQuiet());

	ASSERT_TRUE(SendUnicast(Camera, Receiver.GetPort()));
	EXPECT_EQ(CountScreenMessages(TEXT("setup unicast")), 1);
	EXPECT_EQ(Receiver.Receive().FromPort, SenderPort);
}

TEST_F(Mirax2Sender, TheSocketGoesWithTheComponent)
{
	FLoopbackReceiver Receiver;
	ASSERT_TRUE(SendUnicast(MakeCamera(50.0f, 1.0f, 2.0f, TEXT("C"), nullptr), Receiver.GetPort()));
	ASSERT_FALSE(Receiver.Receive().Bytes.empty());

	// While the component's socket holds the port, a socket that does not share ports cannot have it.
	const FIPv4Endpoint SenderEndpoint(FIPv4Address::Any, SenderPort);
	FSocket* Blocked = FUdpSocketBuilder(TEXT("TestExclusive")).BoundToEndpoint(SenderEndpoint).Build();
	EXPECT_EQ(Blocked, nullptr);
	ISocketSubsystem::Get()->DestroySocket(Blocked);

	Translator->ConditionalBeginDestroy();
	Translator = nullptr;
	FSocket* Free = FUdpSocketBuilder(TEXT("TestExclusive")).BoundToEndpoint(SenderEndpoint).Build();
	EXPECT_NE(Free, nullptr);
	ISocketSubsystem::Get()->DestroySocket(Free);
}

// As a Blueprint (or the host) calls it: through reflection, with the parameter block the engine makes.
TEST_F(Mirax2Sender, CallableThroughReflection)
{
	UFunction* Function = UVantrelDataTranslator::StaticClass()->FindFunctionByName(FName(TEXT("TranslateLiveLinkCameraToMirax")));
	ASSERT_NE(Function, nullptr);
	EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable));
	EXPECT_EQ(Function->GetMetaData(TEXT("CPP_Default_IP_Address")), FString(TEXT("236.12.12.12")));
	EXPECT_EQ(Function->GetMetaData(TEXT("CPP_Default_port")), FString(TEXT("60608")));
	EXPECT_EQ(Function->GetMetaData(TEXT("CPP_Default_isMulticast")), FString(TEXT("true")));

	FLoopbackReceiver Receiver;
	FReflectedCall Call(Function);
	Call.Param<FLiveLinkCameraBlueprintData>(TEXT("cameraData")) = MakeCamera(24.0f, 3.0f, 5.6f, TEXT("Reflected"), nullptr);
	Call.Param<FString>(TEXT("IP_Address")) = TEXT("127.0.0.1");
	Call.Param<int32>(TEXT("port")) = Receiver.GetPort();
	Call.Param<bool>(TEXT("isMulticast")) = false;
	Call.Invoke(Translator);
	EXPECT_TRUE(Call.Param<bool>(TEXT("ReturnValue")));
	EXPECT_NE(Receiver.Receive().Bytes.find("\"cameraName\": \"Reflected\""), std::string::npos);
}

// The sender's datagram, read by the MIRAX 2 source: one camera subject, "<name> Encoders", and no other.
TEST_F(Mirax2Sender, TheSourceReadsTheDatagramBack)
{
	Source = MakeSource();
	ASSERT_TRUE(Source.IsValid());
	SourceGuid = Client->AddSource(Source);
	ASSERT_TRUE(SendUnicast(MakeCamera(35.5f, 2.8f, 4.0f, TEXT("CamA"), TEXT("01:00:00:12")), Endpoint.Port));
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames() == 1; }));

	EXPECT_EQ(Recorder->FrameSubjects(), (std::vector<std::string>{ "CamA Encoders" }));
	EXPECT_EQ(Recorder->Last(TEXT("CamA Encoders"), true)->Role, ULiveLinkCameraRole::StaticClass());
	const FLiveLinkCameraFrameData* Frame = Recorder->Last(TEXT("CamA Encoders"), false)->Frame.Cast<FLiveLinkCameraFrameData>();
	ASSERT_NE(Frame, nullptr);
	EXPECT_EQ(Frame->FocalLength, 35.5f);
	EXPECT_EQ(Frame->FocusDistance, 2.8f);
	EXPECT_EQ(Frame->Aperture, 4.0f);
	// The sender writes no "frameRate": it reads as 0.
	EXPECT_EQ(Frame->MetaData.SceneTime.Rate, FFrameRate(0, 1));

	// A name beyond ASCII goes out as UTF-8 and comes back one character per byte: another subject.
	ASSERT_TRUE(SendUnicast(MakeCamera(35.5f, 2.8f, 4.0f, TEXT("Cam\u00C4"), nullptr), Endpoint.Port));
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames() == 2; }));
	EXPECT_EQ(Recorder->FrameSubjects()[1], Narrow(FString(TEXT("Cam\u00C3\u0084 Encoders"))));
}
