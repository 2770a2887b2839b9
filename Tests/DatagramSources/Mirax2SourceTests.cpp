// Copyright Vantrel. All Rights Reserved.

// The MIRAX 2 source over loopback: a simulated sender's datagrams become the subjects, roles, static data,
// frames and scene times they name; malformed, short and hostile datagrams change nothing else.

#include "Mirax2TestFixture.h"

#include "UObject/UnrealType.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace Mirax2Test;
using SourceTest::Narrow;

TEST_F(FMirax2SourceTest, ShowsItsTypeEndpointAndStatus)
{
	FTestLog Log;
	Source = MakeSource();
	ASSERT_TRUE(Source.IsValid());
	EXPECT_EQ(Narrow(Source->GetSourceType().ToString()), "MIRAX 2 LiveLink");
	EXPECT_EQ(Narrow(Source->GetSourceMachineName().ToString()), Narrow(Endpoint.ToString()));
	EXPECT_EQ(StatusOf(*Source), "Receiving");
	EXPECT_TRUE(Source->IsSourceStillValid());
	EXPECT_TRUE(Log.Contains(TEXT("Setup socket")));

	EXPECT_TRUE(Source->RequestSourceShutdown());
	EXPECT_FALSE(Source->IsSourceStillValid());
}

// An address this machine does not have cannot be bound: no socket, no thread.
TEST_F(FMirax2SourceTest, AnEndpointThatCannotBeBoundLeavesDeviceNotFound)
{
	const FIPv4Endpoint Foreign(FIPv4Address(192, 0, 2, 1), 60608); // TEST-NET-1: never an address of ours
	const TSharedPtr<FMIRAX2LiveLinkSource> Unbound = MakeShared<FMIRAX2LiveLinkSource>(Foreign);
	EXPECT_EQ(StatusOf(*Unbound), "Device Not Found");
	EXPECT_FALSE(Unbound->IsSourceStillValid());
	EXPECT_EQ(Narrow(Unbound->GetSourceMachineName().ToString()), "192.0.2.1:60608");
	EXPECT_TRUE(Unbound->RequestSourceShutdown());
}

TEST_F(FMirax2SourceTest, EveryObjectKindAndTheLineRecordMakeTheirSubjects)
{
	ASSERT_TRUE(StartSourceAndSender());
	FSimMirax2Objects All;
	ASSERT_TRUE(FSimMirax2Objects::Parse("all", All));
	Sender.SetObjects(All);
	FSimMirax2Names Names;
	Names.Camera = "A";
	Names.Controller = "P";
	Names.Lens = "Lens1";
	Sender.SetNames(Names);
	FSimCameraValues Values = SimCameraMotion::ValuesAt(0.0);
	Values.Timecode = FSimTimecode{ 1, 0, 2, 12 };
	Sender.ApplyCameraValues(Values);

	ASSERT_TRUE(Sender.SendRound());
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames() == 5; }));

	// The JSON datagram's four objects in their order, then the line record.
	EXPECT_EQ(Recorder->FrameSubjects(), (std::vector<std::string>{ "A Encoders", "A Lens", "A", "P Controller", "Lens1" }));
	struct FExpected
	{
		const TCHAR* Subject;
		UClass* Role;
		const UScriptStruct* Static;
		const UScriptStruct* Frame;
	};
	const FExpected Expected[] = {
		{ TEXT("A Encoders"), ULiveLinkCameraRole::StaticClass(), FLiveLinkCameraStaticData::StaticStruct(), FLiveLinkCameraFrameData::StaticStruct() },
		{ TEXT("A Lens"), ULiveLinkLensRole::StaticClass(), FLiveLinkLensStaticData::StaticStruct(), FLiveLinkLensFrameData::StaticStruct() },
		{ TEXT("A"), ULiveLinkCameraRole::StaticClass(), FLiveLinkCameraStaticData::StaticStruct(), FLiveLinkCameraFrameData::StaticStruct() },
		{ TEXT("P Controller"), ULiveLinkBasicRole::StaticClass(), FLiveLinkBaseStaticData::StaticStruct(), FLiveLinkBaseFrameData::StaticStruct() },
		{ TEXT("Lens1"), ULiveLinkLensRole::StaticClass(), FLiveLinkLensStaticData::StaticStruct(), FLiveLinkLensFrameData::StaticStruct() },
	};
	for (const FExpected& Subject : Expected)
	{
		EXPECT_EQ(Recorder->CountStatic(Subject.Subject), 1) << Narrow(Subject.Subject);
		const FApplied* Static = Recorder->Last(Subject.Subject, true);
		const FApplied* Frame = Recorder->Last(Subject.Subject, false);
		ASSERT_NE(Static, nullptr) << Narrow(Subject.Subject);
		ASSERT_NE(Frame, nullptr) << Narrow(Subject.Subject);
		EXPECT_EQ(Static->Role, Subject.Role) << Narrow(Subject.Subject);
		EXPECT_EQ(Static->Static.GetStruct(), Subject.Static) << Narrow(Subject.Subject);
		EXPECT_EQ(Frame->Frame.GetStruct(), Subject.Frame) << Narrow(Subject.Subject);
		// Every object's timecode, 01:00:02:12 at 24 frames a second, is its frame's scene time.
		EXPECT_EQ(Frame->Frame.GetBaseData()->MetaData.SceneTime.Time.GetFrame().Value, (3600 + 2) * 24 + 12) << Narrow(Subject.Subject);
		EXPECT_EQ(Frame->Frame.GetBaseData()->MetaData.SceneTime.Rate, FFrameRate(24, 1)) << Narrow(Subject.Subject);
		EXPECT_TRUE(Frame->Frame.GetBaseData()->MetaData.StringMetaData.IsEmpty()) << Narrow(Subject.Subject);
	}

	// Where the values land: one row per subject.
	const FLiveLinkCameraFrameData* Encoders = Recorder->Last(TEXT("A Encoders"), false)->Frame.Cast<FLiveLinkCameraFrameData>();
	EXPECT_FLOAT_EQ(Encoders->FocalLength, static_cast<float>(Values.FocalLength));
	EXPECT_FLOAT_EQ(Encoders->FocusDistance, static_cast<float>(Values.FocusDistance()));
	EXPECT_FLOAT_EQ(Encoders->Aperture, static_cast<float>(Values.Iris));
	const FLiveLinkLensFrameData* Lens = Recorder->Last(TEXT("A Lens"), false)->Frame.Cast<FLiveLinkLensFrameData>();
	EXPECT_EQ(Lens->DistortionParameters.Num(), 3);
	EXPECT_EQ(Lens->PrincipalPoint, FVector2D(0.5, 0.5));
	const FLiveLinkCameraFrameData* Camera = Recorder->Last(TEXT("A"), false)->Frame.Cast<FLiveLinkCameraFrameData>();
	ASSERT_EQ(Camera->PropertyValues.Num(), 6);
	EXPECT_EQ(Camera->PropertyValues[2], static_cast<float>(Values.Iso));
	EXPECT_TRUE(Recorder->Last(TEXT("A"), true)->Static.Cast<FLiveLinkCameraStaticData>()->bIsLocationSupported);
	const FLiveLinkBaseFrameData* Controller = Recorder->Last(TEXT("P Controller"), false)->Frame.GetBaseData();
	EXPECT_EQ(Controller->PropertyValues.Num(), 7);
	const FLiveLinkLensFrameData* LineLens = Recorder->Last(TEXT("Lens1"), false)->Frame.Cast<FLiveLinkLensFrameData>();
	EXPECT_FLOAT_EQ(LineLens->FocusDistance, static_cast<float>(Values.FocusDistance())); // sent in tenths
	EXPECT_EQ(LineLens->PropertyValues.Num(), 29);
	const FLiveLinkLensStaticData* LineLensStatic = Recorder->Last(TEXT("Lens1"), true)->Static.Cast<FLiveLinkLensStaticData>();
	EXPECT_EQ(LineLensStatic->FilmBackWidth, 26.4f);
	EXPECT_EQ(LineLensStatic->FilmBackHeight, 14.85f);
}

TEST_F(FMirax2SourceTest, StaticDataOncePerNameAndAFrameForEveryDatagram)
{
	ASSERT_TRUE(StartSourceAndSender());
	ASSERT_TRUE(SendAndWaitForFrames(EncoderDatagram("Cam", 24.0)));
	ASSERT_TRUE(SendAndWaitForFrames(EncoderDatagram("Cam", 70.0)));
	EXPECT_EQ(Recorder->CountStatic(TEXT("Cam Encoders")), 1);
	EXPECT_EQ(Recorder->CountFrames(TEXT("Cam Encoders")), 2);
	// The new values, not the first datagram's.
	EXPECT_EQ(Recorder->Last(TEXT("Cam Encoders"), false)->Frame.Cast<FLiveLinkCameraFrameData>()->FocalLength, 70.0f);
	EXPECT_EQ(Client->GetNumBufferedFrames(Key(TEXT("Cam Encoders"))), 2);
}

// One name, one static data, whatever object names it: the first kind fixes the subject's role.
TEST_F(FMirax2SourceTest, ANameSeenOnceSuppressesTheStaticDataOfAnyOtherKind)
{
	ASSERT_TRUE(StartSourceAndSender());
	ASSERT_TRUE(SendAndWaitForFrames(R"({"camera_transform_data":{"cameraName":"X Lens","timecode":"00:00:00:00"}})"));
	ASSERT_TRUE(Sender.SendRaw(R"({"distortion_data":{"cameraName":"X","timecode":"00:00:00:00"}})"));
	ASSERT_TRUE(SendAndWaitForFrames(EncoderDatagram("Sentinel")));
	EXPECT_EQ(Recorder->CountStatic(TEXT("X Lens")), 1);
	EXPECT_EQ(Client->GetSubjectRole_AnyThread(Key(TEXT("X Lens"))).Get(), ULiveLinkCameraRole::StaticClass());
	// The lens frame does not fit the camera subject: the client keeps only the first frame.
	EXPECT_EQ(Recorder->CountFrames(TEXT("X Lens")), 1);
}

TEST_F(FMirax2SourceTest, SettingsChangeSendsStaticDataAgain)
{
	ASSERT_TRUE(StartSourceAndSender());
	FSimMirax2Objects Line;
	ASSERT_TRUE(FSimMirax2Objects::Parse("line", Line));
	Sender.SetObjects(Line);
	ASSERT_TRUE(Sender.SendRound());
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames(TEXT("SimLens")) == 1; }));
	ASSERT_TRUE(Sender.SendRound());
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames(TEXT("SimLens")) == 2; }));
	EXPECT_EQ(Recorder->CountStatic(TEXT("SimLens")), 1);

	// The user sets another sensor in the source's details.
	UVantrelSubjectSettings* Settings = Cast<UVantrelSubjectSettings>(Client->GetSourceSettings(SourceGuid));
	ASSERT_NE(Settings, nullptr);
	Settings->SensorSize.SensorSize = FVector2D(36.0, 24.0);
	FProperty* Property = UVantrelSubjectSettings::StaticClass()->FindPropertyByName(TEXT("SensorSize"));
	Source->OnSettingsChanged(Settings, FPropertyChangedEvent(Property, EPropertyChangeType::ValueSet));

	ASSERT_TRUE(Sender.SendRound());
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames(TEXT("SimLens")) == 3; }));
	EXPECT_EQ(Recorder->CountStatic(TEXT("SimLens")), 2);
	const FLiveLinkLensStaticData* Static = Recorder->Last(TEXT("SimLens"), true)->Static.Cast<FLiveLinkLensStaticData>();
	EXPECT_EQ(Static->FilmBackWidth, 36.0f);
	EXPECT_EQ(Static->FilmBackHeight, 24.0f);
	const FLiveLinkLensFrameData* Frame = Recorder->Last(TEXT("SimLens"), false)->Frame.Cast<FLiveLinkLensFrameData>();
	EXPECT_DOUBLE_EQ(Frame->FxFy.X, double(Frame->FocalLength) * 3840.0 / 36.0);
}

TEST_F(FMirax2SourceTest, WithoutAClientADatagramChangesNothing)
{
	Source = MakeSource();
	ASSERT_TRUE(Source.IsValid());
	// Decoded before Live Link handed over its client: dropped, and the name is not noted as seen.
	Source->HandleReceivedData(SourceTest::MakePacket(SourceTest::Text(EncoderDatagram("Early"))));

	SourceGuid = Client->AddSource(Source);
	ASSERT_TRUE(Sender.Start(Narrow(Endpoint.Address.ToString()), Endpoint.Port));
	ASSERT_TRUE(SendAndWaitForFrames(EncoderDatagram("Early")));
	EXPECT_EQ(Recorder->CountStatic(TEXT("Early Encoders")), 1);
	EXPECT_EQ(Recorder->CountFrames(TEXT("Early Encoders")), 1);
}

TEST_F(FMirax2SourceTest, DatagramsAfterShutdownAreDropped)
{
	ASSERT_TRUE(StartSourceAndSender());
	ASSERT_TRUE(SendAndWaitForFrames(EncoderDatagram("Cam")));
	ASSERT_TRUE(Source->RequestSourceShutdown());
	// A datagram already handed to the game thread is dropped there too.
	Source->HandleReceivedData(SourceTest::MakePacket(SourceTest::Text(EncoderDatagram("Cam"))));
	ASSERT_TRUE(Sender.SendRaw(EncoderDatagram("Cam")));
	RunFrame();
	RunFrame();
	EXPECT_EQ(Recorder->CountFrames(TEXT("Cam Encoders")), 1);
}

// An empty datagram keeps a socket readable while it reports no pending data: read past it, or every datagram
// behind it would be stuck for good.
TEST_F(FMirax2SourceTest, AnEmptyDatagramHoldsNothingUp)
{
	ASSERT_TRUE(StartSourceAndSender());
	ASSERT_TRUE(Sender.SendRaw(""));
	ASSERT_TRUE(SendAndWaitForFrames(EncoderDatagram("AfterEmpty")));
	EXPECT_EQ(Recorder->CountFrames(TEXT("AfterEmpty Encoders")), 1);
}

namespace
{
	// A datagram that must leave every subject as it was, apart from frames it validly carries.
	struct FHostileCase
	{
		const char* Name;
		std::string Bytes;
	};

	std::string Repeat(const std::string& Text, int Count)
	{
		std::string Out;
		for (int Index = 0; Index < Count; ++Index)
		{
			Out += Text;
		}
		return Out;
	}

	std::string LineWithName(const std::string& Name, int FieldCount = 41)
	{
		std::string Line = "\xF3MX2," + Name;
		for (int Field = 2; Field < FieldCount; ++Field)
		{
			Line += Field == 34 ? ",01:00:00:00" : ",1";
		}
		return Line;
	}
}

TEST_F(FMirax2SourceTest, MalformedShortAndHostileDatagramsMakeNothing)
{
	ASSERT_TRUE(StartSourceAndSender());
	// The subject name reaches 1,024 characters with the suffix: no name the engine takes.
	const std::string LongCamera(1024 - 9, 'c');      // + " Encoders"
	const std::string LongController(1024 - 11, 'p'); // + " Controller"
	const FHostileCase Cases[] = {
		{ "not JSON", "encoder_data" },
		{ "cut short", R"({"encoder_data":{"cameraName":"Bad")" },
		{ "array root", R"([{"encoder_data":{"cameraName":"Bad"}}])" },
		{ "objects of the wrong kind", R"({"encoder_data":1,"distortion_data":"x","camera_transform_data":[],"controller_data":null})" },
		{ "line of 40 fields", LineWithName("BadLens", 40) },
		{ "JSON with a 0xF3 byte", "{\"encoder_data\":{\"cameraName\":\"Bad\xF3\"}}" },
		{ "long camera name", "{\"encoder_data\":{\"cameraName\":\"" + LongCamera + "\"},\"distortion_data\":{\"cameraName\":\"" + LongCamera + "cccc\"}}" },
		{ "long controller name", "{\"controller_data\":{\"controllerName\":\"" + LongController + "\",\"timecode\":\"00:00:00:00\"}}" },
		{ "long lens name", LineWithName(std::string(1024, 'l')) },
		{ "deep nesting", Repeat("[", 20000) + Repeat("]", 20000) },
		{ "largest datagram of noise", std::string(65507, '\x7F') },
	};
	FTestLog Log;
	for (const FHostileCase& Case : Cases)
	{
		ASSERT_TRUE(Sender.SendRaw(Case.Bytes)) << Case.Name;
	}
	// Sent last, so once it shows, every case before it has been handled.
	ASSERT_TRUE(SendAndWaitForFrames(EncoderDatagram("Sentinel")));
	const TArray<FLiveLinkSubjectKey> Subjects = Client->GetSubjects(true, true);
	ASSERT_EQ(Subjects.Num(), 1);
	EXPECT_EQ(Subjects[0].SubjectName, FName(TEXT("Sentinel Encoders")));
	EXPECT_EQ(Recorder->CountFrames(), 1);

	// Three datagrams with names too long, one warning for the source.
	EXPECT_EQ(Log.CountContaining(TEXT("longer than Live Link takes")), 1);

	// One character less is a name the engine takes.
	ASSERT_TRUE(SendAndWaitForFrames("{\"encoder_data\":{\"cameraName\":\"" + LongCamera.substr(1) + "\"}}"));
	EXPECT_EQ(Client->GetSubjects(true, true).Num(), 2);
}

// What the hand-off gives the game thread in one batch is read datagram by datagram, in order: one that does not
// decode (or an empty one) costs only itself.
TEST_F(FMirax2SourceTest, ABatchIsReadOneDatagramAtATimeInOrder)
{
	Source = MakeSource();
	ASSERT_TRUE(Source.IsValid());
	SourceGuid = Client->AddSource(Source);
	using SourceTest::Text;
	const SourceTest::FBatch Batch({ Text(EncoderDatagram("One", 24.0)), Text("not JSON"), {}, Text(LineWithName("Glass")),
		Text(EncoderDatagram("Two")), Text(R"({"encoder_data":{"cameraName":"Cut)"), Text(EncoderDatagram("One", 70.0)) });
	Source->HandleReceivedBatch(Batch.Batch);
	RunFrame();
	EXPECT_EQ(Recorder->FrameSubjects(), (std::vector<std::string>{ "One Encoders", "Glass", "Two Encoders", "One Encoders" }));
	EXPECT_EQ(Recorder->CountStatic(TEXT("One Encoders")), 1);
	EXPECT_EQ(Recorder->Last(TEXT("One Encoders"), false)->Frame.Cast<FLiveLinkCameraFrameData>()->FocalLength, 70.0f);
}

TEST_F(FMirax2SourceTest, NumbersThatAreNotFiniteNeverReachAFrame)
{
	ASSERT_TRUE(StartSourceAndSender());
	// Every number not finite. The engine's JSON reader takes NaN and 1e400 as numbers; the stand-in's refuses
	// such a document, so here they are numeric strings beyond a double, which a number read converts.
	const std::string Inf = "\"1" + std::string(400, '0') + "\"";
	std::string Json = R"({
		"encoder_data":{"cameraName":"N","focalLengthMapped":@,"focusMapped":@,"irisMapped":@,"frameRate":@,"timecode":"00:00:01:00"},
		"distortion_data":{"cameraName":"N","fXfY":[@,1],"principalPoint":[@,0],"distortionParameters":[1,@],"focalLengthMapped":@,
			"irisMapped":@,"focusMapped":@,"frameRate":@,"timecode":"00:00:01:00"},
		"camera_transform_data":{"cameraName":"N","whiteBalance":@,"tint":@,"ISO":@,"shutter":@,"focalLengthRaw":@,
			"irisRaw":@,"focusRaw":@,"position":[@,@,@],"orientation":[@,0,0,1],"sensorSize":[@,@],"timecode":"00:00:01:00"},
		"controller_data":{"controllerName":"N","button1":@,"button2":@,"button3":@,"trigger":@,"touchpadPressed":@,
			"touchpadX":@,"touchpadY":@,"timecode":"00:00:01:00"}})";
	for (size_t At = Json.find('@'); At != std::string::npos; At = Json.find('@', At + Inf.size()))
	{
		Json.replace(At, 1, Inf);
	}
	// A line field reads its own way: "nan", "inf" and numbers beyond a double.
	std::string Line = "\xF3MX2,NanLens";
	const char* const NotFinite[] = { ",nan", ",inf", ",-1e999" };
	for (int Field = 2; Field < 41; ++Field)
	{
		Line += Field == 34 ? ",00:00:01:00" : NotFinite[Field % 3];
	}
	ASSERT_TRUE(Sender.SendRaw(Json));
	ASSERT_TRUE(SendAndWaitForFrames(Line, 5));
	ASSERT_EQ(Recorder->CountFrames(), 5);
	for (const FApplied& Applied : Recorder->GetApplied())
	{
		if (!Applied.bStatic)
		{
			EXPECT_TRUE(AllFinite(Applied.Frame)) << Narrow(Applied.Subject.ToString());
		}
	}
}

TEST_F(FMirax2SourceTest, HugeArraysAreReadOnlyAsFarAsNeeded)
{
	ASSERT_TRUE(StartSourceAndSender());
	const std::string Many = Repeat("1.5,", 4500) + "2";
	ASSERT_TRUE(Sender.SendRaw(R"({"distortion_data":{"cameraName":"H","fXfY":[3,4,)" + Many + R"(],"principalPoint":[0.25,0.75,)" + Many
		+ R"(],"timecode":"00:00:00:00"},"camera_transform_data":{"cameraName":"H","position":[1,2,3,)" + Many + R"(],"timecode":"00:00:00:00"}})"));
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames() == 2; }));
	const FLiveLinkLensFrameData* Lens = Recorder->Last(TEXT("H Lens"), false)->Frame.Cast<FLiveLinkLensFrameData>();
	EXPECT_EQ(Lens->FxFy, FVector2D(3, 4));
	EXPECT_EQ(Lens->PrincipalPoint, FVector2D(0.25, 0.75));
	EXPECT_EQ(Recorder->Last(TEXT("H"), false)->Frame.Cast<FLiveLinkCameraFrameData>()->Transform.GetTranslation(), FVector(1, 2, 3));
}

// A sensor of width 0 would make the line record's focal pair infinite: those datagrams are dropped, with one
// warning for the source, and the JSON ones go on.
TEST_F(FMirax2SourceTest, LineRecordsWaitForAUsableSensorSize)
{
	ASSERT_TRUE(StartSourceAndSender());
	UVantrelSubjectSettings* Settings = Cast<UVantrelSubjectSettings>(Client->GetSourceSettings(SourceGuid));
	ASSERT_NE(Settings, nullptr);
	Settings->SensorSize.SensorSize = FVector2D(0.0, 14.85);

	FTestLog Log;
	FSimMirax2Objects Objects;
	ASSERT_TRUE(FSimMirax2Objects::Parse("encoder,line", Objects));
	Sender.SetObjects(Objects);
	ASSERT_TRUE(Sender.SendRound());
	ASSERT_TRUE(Sender.SendRound());
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames(TEXT("SimCam Encoders")) == 2; }));
	ASSERT_TRUE(SendAndWaitForFrames(EncoderDatagram("Sentinel")));
	EXPECT_EQ(Recorder->CountFrames(TEXT("SimLens")), 0);
	EXPECT_EQ(Recorder->CountStatic(TEXT("SimLens")), 0);
	EXPECT_EQ(Log.CountContaining(TEXT("sensor size")), 1);

	Settings->SensorSize.SensorSize = FVector2D(26.4, 14.85);
	ASSERT_TRUE(Sender.SendRound());
	ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames(TEXT("SimLens")) == 1; }));
}

// A sender that names ever new subjects gets a bounded number of them; the others' data is dropped.
TEST_F(FMirax2SourceTest, SubjectNamesAreBoundedPerSource)
{
	ASSERT_TRUE(StartSourceAndSender());
	FTestLog Log;
	// In rounds under the client's 256 new subjects per frame, so that every static data is kept.
	constexpr int32 Round = 200;
	int32 Sent = 0;
	while (Sent < FMIRAX2LiveLinkSource::MaxSubjects)
	{
		const int32 ThisRound = FMath::Min(Round, FMIRAX2LiveLinkSource::MaxSubjects - Sent);
		for (int32 Index = 0; Index < ThisRound; ++Index)
		{
			ASSERT_TRUE(Sender.SendRaw(EncoderDatagram("Cam" + std::to_string(Sent + Index))));
		}
		Sent += ThisRound;
		ASSERT_TRUE(WaitUntil([&] { return Recorder->CountFrames() == Sent; })) << Sent;
	}
	ASSERT_TRUE(Sender.SendRaw(EncoderDatagram("OneTooMany")));
	ASSERT_TRUE(Sender.SendRaw(EncoderDatagram("TwoTooMany")));
	// A known name still gets through, after the two new ones.
	ASSERT_TRUE(SendAndWaitForFrames(EncoderDatagram("Cam0")));
	EXPECT_EQ(Client->GetSubjects(true, true).Num(), FMIRAX2LiveLinkSource::MaxSubjects);
	EXPECT_EQ(Recorder->CountFrames(TEXT("OneTooMany Encoders")), 0);
	EXPECT_EQ(Log.CountContaining(TEXT("subject names")), 1);
}

// Datagrams wait for the game thread up to a bound; past it they are dropped at the socket, and once the game
// thread runs the source takes new ones again.
TEST_F(FMirax2SourceTest, WaitingDatagramsAreBounded)
{
	ASSERT_TRUE(StartSourceAndSender());
	FTestLog Log;
	const std::string Datagram = R"({"encoder_data":{"cameraName":"Flood"}})";
	// In bursts the socket buffer holds whole, so that the socket itself drops nothing; the game thread does
	// not run meanwhile.
	constexpr int32 Burst = 256;
	int32 Sent = 0;
	while (Sent < FMIRAX2LiveLinkSource::MaxWaitingDatagrams)
	{
		for (int32 Index = 0; Index < Burst; ++Index)
		{
			ASSERT_TRUE(Sender.SendRaw(Datagram));
		}
		Sent += Burst;
		ASSERT_TRUE(WaitWithoutEngineFrames([&] { return Source->GetNumWaitingDatagrams() == Sent; })) << Sent;
	}
	constexpr int32 Extra = 100;
	for (int32 Index = 0; Index < Extra; ++Index)
	{
		ASSERT_TRUE(Sender.SendRaw(Datagram));
	}
	ASSERT_TRUE(WaitWithoutEngineFrames([&] { return Source->GetNumDroppedDatagrams() == Extra; }));
	EXPECT_EQ(Source->GetNumWaitingDatagrams(), FMIRAX2LiveLinkSource::MaxWaitingDatagrams);
	// A hundred dropped, one warning for the source.
	EXPECT_EQ(Log.CountContaining(TEXT("datagrams arrive faster than they are handled")), 1);

	// One engine frame takes all that waits; the client keeps what its frame allows.
	RunFrame();
	EXPECT_EQ(Source->GetNumWaitingDatagrams(), 0);
	EXPECT_EQ(Client->GetNumFramesReceived(Key(TEXT("Flood Encoders"))) + Client->GetNumFramesDropped(), FMIRAX2LiveLinkSource::MaxWaitingDatagrams);
	ASSERT_TRUE(SendAndWaitForFrames(R"({"encoder_data":{"cameraName":"Flood","focalLengthMapped":85}})"));
	EXPECT_EQ(Recorder->Last(TEXT("Flood Encoders"), false)->Frame.Cast<FLiveLinkCameraFrameData>()->FocalLength, 85.0f);
	EXPECT_EQ(Source->GetNumDroppedDatagrams(), Extra);
}

// The bound is also one of bytes: large datagrams fill the hand-off long before its count of datagrams.
TEST_F(FMirax2SourceTest, WaitingBytesAreBounded)
{
	ASSERT_TRUE(StartSourceAndSender());
	// A valid datagram padded with blanks, as JSON allows, to near the largest a UDP datagram can be.
	const std::string Head = R"({"encoder_data":{"cameraName":"Large"}})";
	const std::string Datagram = Head + std::string(60000 - Head.size(), ' ');
	const int32 Fits = FMIRAX2LiveLinkSource::MaxWaitingBytes / int32(Datagram.size());
	// One at a time, each taken from the socket before the next is sent: only the hand-off drops.
	for (int32 Sent = 1; Sent <= Fits; ++Sent)
	{
		ASSERT_TRUE(Sender.SendRaw(Datagram));
		ASSERT_TRUE(WaitWithoutEngineFrames([&] { return Source->GetNumWaitingDatagrams() == Sent; })) << Sent;
	}
	ASSERT_TRUE(Sender.SendRaw(Datagram));
	ASSERT_TRUE(WaitWithoutEngineFrames([&] { return Source->GetNumDroppedDatagrams() == 1; }));
	EXPECT_EQ(Source->GetNumWaitingDatagrams(), Fits);

	// The game thread's next batch makes room again.
	RunFrame();
	EXPECT_EQ(Source->GetNumWaitingDatagrams(), 0);
	EXPECT_EQ(Client->GetNumFramesReceived(Key(TEXT("Large Encoders"))), Fits);
	ASSERT_TRUE(SendAndWaitForFrames(Datagram));
	EXPECT_EQ(Source->GetNumDroppedDatagrams(), 1);
}

// Under a flood the game thread still ends its frame: one drain per frame, and what arrives during it waits for
// the next frame, where a task posted again at once would run in the same frame, and again, for as long as the
// flood lasts.
TEST_F(FMirax2SourceTest, AFloodNeverHoldsTheGameThreadInOneFrame)
{
	ASSERT_TRUE(StartSourceAndSender());
	ASSERT_TRUE(SendAndWaitForFrames(EncoderDatagram("Flood")));
	const FLiveLinkSubjectKey FloodKey = Key(TEXT("Flood Encoders"));
	const std::string Datagram = EncoderDatagram("Flood");

	std::atomic<bool> bFlooding{ true };
	std::thread Flood([&] {
		const double Deadline = FPlatformTime::Seconds() + 30.0; // a frame that never ends still ends the test
		while (bFlooding && FPlatformTime::Seconds() < Deadline)
		{
			Sender.SendRaw(Datagram);
		}
	});
	// The queue is full before the frame starts, and the flood goes on during it.
	ASSERT_TRUE(WaitWithoutEngineFrames([&] { return Source->GetNumWaitingDatagrams() == FMIRAX2LiveLinkSource::MaxWaitingDatagrams; }));
	const int64 HandledBefore = Client->GetNumFramesReceived(FloodKey) + Client->GetNumFramesDropped();
	const int64 DroppedBefore = Source->GetNumDroppedDatagrams();
	RunFrame();
	const int64 Handled = Client->GetNumFramesReceived(FloodKey) + Client->GetNumFramesDropped() - HandledBefore;
	const bool bArrivedDuringTheFrame = Source->GetNumWaitingDatagrams() > 0 || Source->GetNumDroppedDatagrams() > DroppedBefore;
	bFlooding = false;
	Flood.join();

	// One frame, one full drain: what came during it was left for the next frame.
	EXPECT_EQ(Handled, FMIRAX2LiveLinkSource::MaxWaitingDatagrams);
	EXPECT_TRUE(bArrivedDuringTheFrame);
	const int64 Waiting = Source->GetNumWaitingDatagrams();
	RunFrame();
	EXPECT_EQ(Client->GetNumFramesReceived(FloodKey) + Client->GetNumFramesDropped() - HandledBefore, Handled + Waiting);
}
