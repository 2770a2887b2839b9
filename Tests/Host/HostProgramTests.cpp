// The built vantrel-livelink program, run as a child process against simulated cameras on loopback.
#include "HostProgramRun.h"
#include "JsonSyntax.h"
#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SimulatedCameras/SimulatedBlackmagicCamera.h"
#include "SimulatedCameras/SimulatedRcp2Camera.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <map>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace HostProgramRun;

namespace
{
	/**
	 * The RCP2 cameras of these tests: port 9998 is fixed, so each test's camera gets a loopback address that no
	 * other test uses (ctest runs tests side by side).
	 */
	constexpr const char* WatchRcp2Address = "127.0.10.1";
	constexpr const char* SimcamRcp2Address = "127.0.10.2";

	/** Index of the first line holding every one of Parts, or -1. */
	int FindLine(const std::vector<std::string>& InLines, std::initializer_list<std::string> Parts)
	{
		for (size_t Index = 0; Index < InLines.size(); ++Index)
		{
			bool bAll = true;
			for (const std::string& Part : Parts)
			{
				bAll = bAll && Has(InLines[Index], Part);
			}
			if (bAll)
			{
				return static_cast<int>(Index);
			}
		}
		return -1;
	}
}

namespace
{
	/** The number after "Key": in a JSON line, or NaN when the line has no such member. */
	double NumberAfter(const std::string& Line, const std::string& Key)
	{
		const size_t At = Line.find("\"" + Key + "\":");
		return At == std::string::npos ? std::nan("") : std::strtod(Line.c_str() + At + Key.size() + 3, nullptr);
	}

	/** The numbers of a frame line's "PropertyValues" array. */
	std::vector<double> PropertyValues(const std::string& Line)
	{
		std::vector<double> Values;
		size_t At = Line.find("\"PropertyValues\":[");
		if (At == std::string::npos)
		{
			return Values;
		}
		const char* Cursor = Line.c_str() + At + 18;
		while (*Cursor != ']' && *Cursor != '\0')
		{
			char* End = nullptr;
			Values.push_back(std::strtod(Cursor, &End));
			Cursor = *End == ',' ? End + 1 : End;
		}
		return Values;
	}

	/**
	 * Every line is one JSON object with an "event" member first, and the lines end in one "end" event whose
	 * counts agree with the events written before it.
	 */
	void ExpectEndEvent(const std::vector<std::string>& Out, int Sources)
	{
		ASSERT_FALSE(Out.empty());
		std::map<std::string, int> Counts;
		for (size_t Index = 0; Index < Out.size(); ++Index)
		{
			EXPECT_TRUE(FJsonSyntax::IsValid(Out[Index]) && Out[Index].front() == '{') << Out[Index];
			const size_t At = Out[Index].find("\"event\":\"");
			ASSERT_EQ(At, 1u) << Out[Index];
			if (Index + 1 < Out.size())
			{
				++Counts[Out[Index].substr(10, Out[Index].find('"', 10) - 10)];
			}
		}
		EXPECT_EQ(Counts.count("end"), 0u);
		const std::string& End = Out.back();
		EXPECT_EQ(End.rfind(R"({"event":"end","seconds":)", 0), 0u) << End;
		EXPECT_GT(NumberAfter(End, "seconds"), 0.0) << End;
		const std::string Tail = "\"sources\":" + std::to_string(Sources) + ",\"removed\":" + std::to_string(Sources)
			+ ",\"counts\":{\"source\":" + std::to_string(Counts["source"]) + ",\"static\":" + std::to_string(Counts["static"])
			+ ",\"frame\":" + std::to_string(Counts["frame"]) + ",\"log\":" + std::to_string(Counts["log"])
			+ ",\"screen\":" + std::to_string(Counts["screen"]) + "}}";
		EXPECT_TRUE(Has(End, Tail)) << End << "\nexpected it to end in " << Tail;
	}

	/** What a camera's frames carry of the focus. */
	enum class ECameraKind
	{
		/** The focus distance in millimetres; no near and far limits. */
		Arri,
		/** Near and far limits in millimetres, the focus distance halfway between. */
		Red,
		/** The lens's 0-1 focus position, as near, far and focus distance alike. */
		Blackmagic,
	};

	/**
	 * The frames of Subject move as SimCameraMotion says: ISO one of its steps, colour temperature from 3200 to
	 * 6500 K, a 24-70 mm zoom, and the focus distance between 1800 and 3000 mm (Blackmagic: a lens position up
	 * to 1), with the near limit below the far one for RED. Frames before the first values arrive carry zeros
	 * and are skipped. Returns the number of frames looked at.
	 */
	int ExpectSharedMotion(const std::vector<std::string>& Out, const std::string& Subject, ECameraKind Kind)
	{
		int Checked = 0;
		for (const std::string& Line : Out)
		{
			if (!Has(Line, R"({"event":"frame",)") || !Has(Line, "\"subject\":\"" + Subject + "\""))
			{
				continue;
			}
			const std::vector<double> Values = PropertyValues(Line);
			EXPECT_EQ(Values.size(), 8u) << Line;
			if (Values.size() != 8u)
			{
				continue;
			}
			const double FocalLength = NumberAfter(Line, "FocalLength");
			const double FocusDistance = NumberAfter(Line, "FocusDistance");
			const bool bLimits = Kind != ECameraKind::Arri;
			if (Values[0] == 0.0 || Values[1] == 0.0 || FocalLength == 0.0 || FocusDistance == 0.0 || (bLimits && (Values[2] == 0.0 || Values[3] == 0.0)))
			{
				continue;
			}
			++Checked;
			EXPECT_TRUE(Values[0] == 400.0 || Values[0] == 800.0 || Values[0] == 1280.0 || Values[0] == 1600.0 || Values[0] == 3200.0) << Line;
			EXPECT_GE(Values[1], 3200.0) << Line;
			EXPECT_LE(Values[1], 6500.0) << Line;
			EXPECT_GE(FocalLength, 24.0) << Line;
			EXPECT_LE(FocalLength, 70.0) << Line;
			switch (Kind)
			{
			case ECameraKind::Red:
				// The demo once sent RCP1's FOCUSN as the near limit and FOCUSF as the far one, so near came out above far.
				EXPECT_LT(Values[2], Values[3]) << Line;
				[[fallthrough]];
			case ECameraKind::Arri:
				EXPECT_GE(FocusDistance, 1800.0) << Line;
				EXPECT_LE(FocusDistance, 3000.0) << Line;
				break;
			case ECameraKind::Blackmagic:
				EXPECT_LE(FocusDistance, 1.0) << Line;
				EXPECT_EQ(Values[2], FocusDistance) << Line;
				break;
			}
		}
		return Checked;
	}

	/**
	 * The frames of a MIRAX 2 encoder subject move as SimCameraMotion says: a 24-70 mm zoom, the focus distance
	 * between 1800 and 3000 mm, an aperture that is set. Returns the number of frames looked at.
	 */
	int ExpectMirax2EncoderMotion(const std::vector<std::string>& Out, const std::string& Subject)
	{
		int Checked = 0;
		for (const std::string& Line : Out)
		{
			if (!Has(Line, R"({"event":"frame",)") || !Has(Line, "\"subject\":\"" + Subject + "\""))
			{
				continue;
			}
			++Checked;
			EXPECT_TRUE(Has(Line, R"("role":"Camera")")) << Line;
			EXPECT_TRUE(PropertyValues(Line).empty()) << Line;
			EXPECT_GE(NumberAfter(Line, "FocalLength"), 24.0) << Line;
			EXPECT_LE(NumberAfter(Line, "FocalLength"), 70.0) << Line;
			EXPECT_GE(NumberAfter(Line, "FocusDistance"), 1800.0) << Line;
			EXPECT_LE(NumberAfter(Line, "FocusDistance"), 3000.0) << Line;
			EXPECT_GT(NumberAfter(Line, "Aperture"), 0.0) << Line;
		}
		return Checked;
	}

	/** The subjects of the "static" lines, in order. */
	std::vector<std::string> StaticSubjects(const std::vector<std::string>& Out)
	{
		std::vector<std::string> Subjects;
		const std::string Key = "\"subject\":\"";
		for (const std::string& Line : Out)
		{
			const size_t At = Line.find(Key);
			if (Line.rfind(R"({"event":"static",)", 0) == 0 && At != std::string::npos)
			{
				const size_t Start = At + Key.size();
				Subjects.push_back(Line.substr(Start, Line.find('"', Start) - Start));
			}
		}
		return Subjects;
	}
}

TEST(HostProgram, WatchJsonShowsTheArriCameraSubject)
{
	FSimulatedArriCameraConfig Config;
	Config.Password = "on-set";
	FSimulatedArriCamera Camera(Config);
	Camera.SetEventRate(20.0);
	ASSERT_TRUE(Camera.Start());
	const std::string Endpoint = "127.0.0.1:" + std::to_string(Camera.GetPort());

	const FProgramRun Run = RunHost({ "watch", "--json", "--seconds", "3", "--source", "arri", Endpoint + ",on-set" });
	ASSERT_FALSE(Run.bTimedOut);
	EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
	// Log lines travel as JSON on standard output; standard error stays empty.
	EXPECT_EQ(Run.Err, "");
	EXPECT_GE(Camera.GetAcceptedLoginCount(), 1);

	const std::vector<std::string> Out = Lines(Run.Out);
	const int SourceLine = FindLine(Out, { R"({"event":"source",)", R"("kind":"Arri CAP LiveLink")", "\"machine\":\"" + Endpoint + "\"",
		R"("type":"Arri CAP")" });
	const int StaticLine = FindLine(Out, { R"({"event":"static",)", "\"subject\":\"ARRI@" + Endpoint + "\"", R"("role":"Camera")",
		R"("PropertyNames":["ISO","COLOR_TEMPERATURE","FOCUS_DIST_NEAR","FOCUS_DIST_FAR","EXPOSURE_ANGLE","GENLOCK_STATE","TINT","RECORD_STATE"])",
		R"("bIsLocationSupported":false)", R"("bIsFocalLengthSupported":true)", R"("bIsApertureSupported":true)",
		R"("bIsFocusDistanceSupported":true)" });
	// The camera's starting values: zoom 50000, iris 4000 (T2.8), focus 15000, ISO 800, 5600 K, 180 degrees. The
	// aperture is the float 2.828427 as the Json module writes every number: widened to double, 17 digits.
	const int FrameLine = FindLine(Out, { R"({"event":"frame",)", "\"subject\":\"ARRI@" + Endpoint + "\"", R"("role":"Camera")",
		R"("PropertyValues":[800,5600,0,0,180,0,0,0])", R"("FocalLength":50,"Aperture":2.8284270763397217,"FocusDistance":1500,)" });
	ASSERT_GE(SourceLine, 0) << Run.Out;
	ASSERT_GE(StaticLine, 0) << Run.Out;
	ASSERT_GE(FrameLine, 0) << Run.Out;
	EXPECT_LT(SourceLine, StaticLine);
	EXPECT_GE(FindLine(Out, { R"({"event":"log","category":"ModuleLog","verbosity":"Warning","message":"Setup Arri Cap"})" }), 0);
	ExpectEndEvent(Out, 1);
}

TEST(HostProgram, WatchJsonShowsTheWebSocketCameraSubjects)
{
	// Each camera at its starting values, answering what the source asks and sending nothing on its own.
	FSimulatedRcp2Camera Rcp2;
	ASSERT_TRUE(Rcp2.Start(WatchRcp2Address));
	FSimulatedBlackmagicCamera Blackmagic;
	ASSERT_TRUE(Blackmagic.Start("127.0.0.1", 0));
	const std::string BlackmagicAddress = "127.0.0.1:" + std::to_string(Blackmagic.GetPort());

	struct FCase
	{
		std::string Kind;
		std::string Connection;
		std::string DisplayName;
		std::string Type;
		std::string Subject;
		/** What the last frame shows of the camera's values. */
		std::string Values;
		std::string Lens;
	};
	const FCase Cases[] = {
		// ISO 800, 5600 K, focus from 1000 to 3000 mm, 180 degrees (180000), genlock, tint 1 (1000), not recording;
		// 50 mm and f/5.6 (56), the float 5.6 widened to double.
		{ "rcp2", WatchRcp2Address, "RED RCP2 LiveLink", "RCP2 LiveLink", std::string("RED@") + WatchRcp2Address,
			R"("PropertyValues":[800,5600,1000,3000,180,1,1,0],)", R"("FocalLength":50,"Aperture":5.5999999046325684,"FocusDistance":2000,)" },
		// ISO 800, 5600 K, focus at half the lens's travel, 180 degrees, tint 0, not recording; 50 mm and f/2.8,
		// the focus distance as the lens position.
		{ "Blackmagic LiveLink", BlackmagicAddress, "Blackmagic LiveLink", "Blackmagic LiveLink", "Blackmagic@" + BlackmagicAddress,
			R"("PropertyValues":[800,5600,0.5,0.5,180,0,0,0],)", R"("FocalLength":50,"Aperture":2.7999999523162842,"FocusDistance":0.5,)" },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Kind);
		const FProgramRun Run = RunHost({ "watch", "--json", "--seconds", "3", "--source", Case.Kind, Case.Connection });
		ASSERT_FALSE(Run.bTimedOut);
		EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
		EXPECT_EQ(Run.Err, "");

		const std::vector<std::string> Out = Lines(Run.Out);
		const int Connected = FindLine(Out, { R"({"event":"source",)", "\"kind\":\"" + Case.DisplayName + "\"", R"("status":"Connected")",
			"\"type\":\"" + Case.Type + "\"" });
		const int StaticLine = FindLine(Out, { R"({"event":"static",)", "\"subject\":\"" + Case.Subject + "\"", R"("role":"Camera")",
			R"("PropertyNames":["ISO","COLOR_TEMPERATURE","FOCUS_DIST_NEAR","FOCUS_DIST_FAR","EXPOSURE_ANGLE","GENLOCK_STATE","TINT","RECORD_STATE"])" });
		const int FrameLine = FindLine(Out, { R"({"event":"frame",)", "\"subject\":\"" + Case.Subject + "\"", Case.Values, Case.Lens });
		ASSERT_GE(Connected, 0) << Run.Out;
		ASSERT_GE(StaticLine, 0) << Run.Out;
		ASSERT_GE(FrameLine, 0) << Run.Out;
		EXPECT_LT(Connected, FrameLine);
		ExpectEndEvent(Out, 1);
	}
}

TEST(HostProgram, DemoCamerasMoveAsTheSharedMotion)
{
	const FProgramRun Run = RunHost({ "demo", "--json", "--seconds", "2" });
	ASSERT_FALSE(Run.bTimedOut);
	EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
	EXPECT_EQ(Run.Err, "");
	const std::vector<std::string> Out = Lines(Run.Out);

	// One subject per camera: the RCP2 one named after its address alone, 127.0.0.2 unless another demo holds
	// that address's port 9998 (then the next free one, said in a warning); the MIRAX 2 one after the camera
	// name its datagrams carry.
	const std::vector<std::string> Subjects = StaticSubjects(Out);
	ASSERT_EQ(Subjects.size(), 5u) << Run.Out;
	std::map<std::string, std::string> SubjectOf;
	for (const std::string& Subject : Subjects)
	{
		const std::string Kind = Subject.substr(0, Subject.find('@'));
		SubjectOf[Kind == "RED" && Subject.find(':') == std::string::npos ? "RCP2" : Kind] = Subject;
	}
	EXPECT_EQ(SubjectOf["ARRI"].rfind("ARRI@127.0.0.1:", 0), 0u) << Run.Out;
	EXPECT_EQ(SubjectOf["RED"].rfind("RED@127.0.0.1:", 0), 0u) << Run.Out;
	EXPECT_EQ(SubjectOf["Blackmagic"].rfind("Blackmagic@127.0.0.1:", 0), 0u) << Run.Out;
	ASSERT_EQ(SubjectOf["RCP2"].rfind("RED@127.0.0.", 0), 0u) << Run.Out;
	if (SubjectOf["RCP2"] != "RED@127.0.0.2")
	{
		EXPECT_GE(FindLine(Out, { R"({"event":"log","category":"LogVantrelDemo","verbosity":"Warning","message":"127.0.0.2:9998 is taken;)" }), 0);
	}

	EXPECT_GT(ExpectSharedMotion(Out, SubjectOf["ARRI"], ECameraKind::Arri), 0) << Run.Out;
	EXPECT_GT(ExpectSharedMotion(Out, SubjectOf["RED"], ECameraKind::Red), 0) << Run.Out;
	EXPECT_GT(ExpectSharedMotion(Out, SubjectOf["RCP2"], ECameraKind::Red), 0) << Run.Out;
	EXPECT_GT(ExpectSharedMotion(Out, SubjectOf["Blackmagic"], ECameraKind::Blackmagic), 0) << Run.Out;
	ASSERT_EQ(SubjectOf.count("SimCam Encoders"), 1u) << Run.Out;
	EXPECT_GT(ExpectMirax2EncoderMotion(Out, "SimCam Encoders"), 0) << Run.Out;
	// The motion's timecode starts at 01:00:00:00.
	EXPECT_GE(FindLine(Out, { R"({"event":"frame",)", R"("timecode":"01:00:0)" }), 0) << Run.Out;
	ExpectEndEvent(Out, 5);
}

TEST(HostProgram, SimcamMovesAsTheSharedMotion)
{
	struct FCase
	{
		std::vector<std::string> SimcamArgs;
		std::string Kind;
		/** The connection string; "@" stands for the camera's address, "#" for its port. */
		std::string Connection;
		/** The subject's name after "@". */
		std::string SubjectPrefix;
		ECameraKind CameraKind;
	};
	const FCase Cases[] = {
		{ { "arri", "--port", "0", "--password", "on-set", "--rate", "20" }, "arri", "@:#,on-set", "ARRI@", ECameraKind::Arri },
		{ { "rcp1", "--port", "0", "--rate", "20" }, "rcp1", "@:#,", "RED@", ECameraKind::Red },
		// The RCP2 source always dials port 9998: the camera has an address of its own.
		{ { "rcp2", "--address", SimcamRcp2Address, "--rate", "60" }, "rcp2", "@", "RED@", ECameraKind::Red },
		{ { "blackmagic", "--address", "127.0.0.1", "--port", "0", "--rate", "45" }, "blackmagic", "@:#", "Blackmagic@", ECameraKind::Blackmagic },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Kind);
		FSimCamProcess Simcam(Case.SimcamArgs);
		ASSERT_GT(Simcam.Port, 0);
		std::string Connection = Case.Connection;
		Connection.replace(Connection.find('@'), 1, Simcam.Address);
		if (const size_t Hash = Connection.find('#'); Hash != std::string::npos)
		{
			Connection.replace(Hash, 1, std::to_string(Simcam.Port));
		}
		const FProgramRun Run = RunHost({ "watch", "--json", "--seconds", "2", "--source", Case.Kind, Connection });
		ASSERT_FALSE(Run.bTimedOut);
		EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
		const std::vector<std::string> Out = Lines(Run.Out);
		const std::string Subject = Case.SubjectPrefix + Connection.substr(0, Connection.find(','));
		EXPECT_GT(ExpectSharedMotion(Out, Subject, Case.CameraKind), 0) << Run.Out;
		ExpectEndEvent(Out, 1);
	}
}

// The MIRAX 2 source against vantrel-simcam mirax2 sending all four objects and the line record: every subject the
// datagrams name, with its role and static data once, then its frames.
TEST(HostProgram, WatchJsonShowsWhatTheMirax2SourcePushes)
{
	// The port the source will listen on, free a moment ago; the sender sends to it from the start.
	const int Port = PickFreeUdpPort("127.0.0.1");
	ASSERT_GT(Port, 0);
	FSimCamProcess Simcam({ "mirax2", "--address", "127.0.0.1", "--port", std::to_string(Port), "--objects", "all", "--rate", "20" });
	ASSERT_EQ(Simcam.Port, Port);
	const std::string Endpoint = "127.0.0.1:" + std::to_string(Port);

	const FProgramRun Run = RunHost({ "watch", "--json", "--seconds", "5", "--source", "mirax2", Endpoint });
	ASSERT_FALSE(Run.bTimedOut);
	EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
	EXPECT_EQ(Run.Err, "");
	const std::vector<std::string> Out = Lines(Run.Out);
	const int SourceLine = FindLine(Out, { R"({"event":"source",)", R"("kind":"MIRAX 2 LiveLink")", "\"machine\":\"" + Endpoint + "\"",
		R"("status":"Receiving")", R"("type":"MIRAX 2 LiveLink")" });
	ASSERT_GE(SourceLine, 0) << Run.Out;
	EXPECT_GE(FindLine(Out, { R"({"event":"log","category":"ModuleLog","verbosity":"Warning","message":"Setup socket"})" }), 0) << Run.Out;

	// Each subject's static data, once, before its frames; the datagram's objects in their order, then the line.
	EXPECT_EQ(StaticSubjects(Out), (std::vector<std::string>{ "SimCam Encoders", "SimCam Lens", "SimCam", "SimPad Controller", "SimLens" })) << Run.Out;
	struct FSubject
	{
		std::string Name;
		std::string Role;
		/** What its static data holds. */
		std::vector<std::string> Static;
		/** What each of its frames holds. */
		std::vector<std::string> Frame;
	};
	const FSubject Subjects[] = {
		{ "SimCam Encoders", "Camera", { R"("PropertyNames":[],"bIsLocationSupported":false,)", R"("bIsFocalLengthSupported":true,)",
			R"("bIsApertureSupported":true,"bIsFocusDistanceSupported":true,)" }, { R"("PropertyValues":[],)", R"("Rate":[24,1])" } },
		{ "SimCam Lens", "Lens", { R"("PropertyNames":[],)", R"("LensModel":"spherical")" },
			{ R"("PrincipalPoint":{"X":0.5,"Y":0.5})", R"("ProjectionMode":"Perspective")" } },
		{ "SimCam", "Camera", { R"("PropertyNames":["whiteBalance","tint","ISO","shutter","sensorX","sensorY"],"bIsLocationSupported":true,"bIsRotationSupported":true,)" },
			{ R"("Rate":[24,1])" } },
		{ "SimPad Controller", "Basic", { R"("data":{"PropertyNames":["button1","button2","button3","trigger","touchpadPressed","touchpadX","touchpadY"]}})" },
			{ R"("Rate":[24,1])" } },
		// The line record's lens: the film back from the source's settings at their defaults.
		{ "SimLens", "Lens", { R"("PropertyNames":["entrance_pupil","hyperfocal",)", R"("FilmBackWidth":26.399999618530273,"FilmBackHeight":14.850000381469727,)",
			R"("LensModel":"spherical")" }, { R"("StringMetaData":{})" } },
	};
	for (const FSubject& Subject : Subjects)
	{
		SCOPED_TRACE(Subject.Name);
		const std::string Named = "\"subject\":\"" + Subject.Name + "\",\"role\":\"" + Subject.Role + "\"";
		std::vector<std::string> StaticParts = { R"({"event":"static",)", Named };
		StaticParts.insert(StaticParts.end(), Subject.Static.begin(), Subject.Static.end());
		int StaticLine = -1;
		int Statics = 0;
		int Frames = 0;
		for (size_t Index = 0; Index < Out.size(); ++Index)
		{
			const bool bStatic = Has(Out[Index], R"({"event":"static",)") && Has(Out[Index], Named);
			StaticLine = bStatic && StaticLine < 0 ? static_cast<int>(Index) : StaticLine;
			Statics += bStatic ? 1 : 0;
			if (Has(Out[Index], R"({"event":"frame",)") && Has(Out[Index], Named))
			{
				++Frames;
				EXPECT_GT(static_cast<int>(Index), StaticLine) << Out[Index];
				for (const std::string& Part : Subject.Frame)
				{
					EXPECT_TRUE(Has(Out[Index], Part)) << "missing: " << Part << "\n" << Out[Index];
				}
			}
		}
		EXPECT_EQ(Statics, 1);
		ASSERT_GE(StaticLine, 0) << Run.Out;
		for (const std::string& Part : Subject.Static)
		{
			EXPECT_TRUE(Has(Out[StaticLine], Part)) << "missing: " << Part << "\n" << Out[StaticLine];
		}
		// 20 rounds a second for five seconds: far more than a few frames, whatever the start-up costs.
		EXPECT_GT(Frames, 10);
	}
	EXPECT_GT(ExpectMirax2EncoderMotion(Out, "SimCam Encoders"), 10);
	ExpectEndEvent(Out, 1);
}

TEST(HostProgram, TypesListsThePluginsReflectedTypes)
{
	const FProgramRun Text = RunHost({ "types" });
	ASSERT_FALSE(Text.bTimedOut);
	EXPECT_EQ(Text.ExitCode, 0) << Text.Err;
	for (const char* Part : {
			 "/Script/VantrelLiveLink: ",
			 "class UVantrelDataTranslator : UActorComponent\n",
			 "BlueprintSpawnableComponent=\"\"",
			 "IsBlueprintBase=\"true\"",
			 "    function MakeVantrelValues\n        specifiers  static, BlueprintCallable\n",
			 "class UVantrelSubjectSettings : ULiveLinkSourceSettings\n",
			 "struct FVantrelValues\n    specifiers  BlueprintType\n",
			 "    property ActiveSubjects: TArray<FBlueprintLiveLinkSubject>\n        specifiers  EditAnywhere, BlueprintReadWrite\n",
			 "enum ELiveLinkSourceType\n",
			 "    RedRcp = 0  DisplayName=\"RED RCP\"\n",
		 })
	{
		EXPECT_TRUE(Has(Text.Out, Part)) << "missing: " << Part << "\n" << Text.Out;
	}

	const FProgramRun Json = RunHost({ "types", "--json" });
	EXPECT_EQ(Json.ExitCode, 0) << Json.Err;
	EXPECT_TRUE(FJsonSyntax::IsValid(Json.Out)) << Json.Out;
	EXPECT_TRUE(Has(Json.Out, R"({"package":"/Script/VantrelLiveLink","classes":[)")) << Json.Out;
	EXPECT_TRUE(Has(Json.Out, R"({"name":"UVantrelDataTranslator","super":"UActorComponent",)")) << Json.Out;
}

TEST(HostProgram, RefusesWhatItCannotWatch)
{
	struct FCase
	{
		std::vector<std::string> Args;
		/** The start of the last line on standard error. */
		std::string Error;
		/** Lines on standard error: the text view lets the factory's warning through to it before the error. */
		size_t ErrLines;
		/** What standard output must hold (empty: nothing). */
		std::string Out;
	};
	const std::string WatchForm = "watch takes [--json] [--seconds N] --source KIND CONNECTION [--source KIND CONNECTION ...] [--resend SUBJECT IP PORT true|false ...]\n";
	const std::vector<std::string> Watched = { "watch", "--source", "arri", "127.0.0.1:1,pw" };
	const auto Resend = [&Watched](std::vector<std::string> Args)
	{
		Args.insert(Args.begin(), Watched.begin(), Watched.end());
		return Args;
	};
	const FCase Cases[] = {
		// MIRAX 2 reads an endpoint alone, and logs nothing about a string it cannot read.
		{ { "watch", "--json", "--source", "mirax2", "127.0.0.1" },
			"vantrel-livelink: no MIRAX 2 LiveLink source can be made from \"127.0.0.1\": expected \"A.B.C.D:PORT\"\n", 1, "" },
		{ { "watch", "--source", "MIRAX 2 LiveLink", "127.0.0.1:60609,password" },
			"vantrel-livelink: no MIRAX 2 LiveLink source can be made from \"127.0.0.1:60609,password\": expected \"A.B.C.D:PORT\"\n", 1, "" },
		{ { "watch", "--source", "nikon", "10.0.0.1:1," }, "vantrel-livelink: unknown source kind nikon (one of arri, rcp1, rcp2, blackmagic, mirax2, or an entry's display name)\n", 1, "" },
		{ { "watch", "--seconds", "soon", "--source", "arri", "127.0.0.1:1,pw" }, "vantrel-livelink: --seconds needs a number of seconds above 0, such as 5 or 2.5, not \"soon\"\n", 1, "" },
		{ { "watch", "--source", "arri" }, "vantrel-livelink: --source needs a kind and a connection string: --source KIND CONNECTION", 1, "" },
		{ { "watch", "--verbose", "--source", "arri", "127.0.0.1:1,pw" }, "vantrel-livelink: unknown option --verbose: " + WatchForm, 1, "" },
		{ { "watch", "--json" }, "vantrel-livelink: watch needs at least one source: watch [--json]", 1, "" },
		{ { "demo", "--seconds", "-1" }, "vantrel-livelink: --seconds needs a number of seconds above 0", 1, "" },
		// --resend: a subject, an IPv4 address, a port and true or false, all of them readable.
		{ Resend({ "--resend", "Cam", "127.0.0.1", "60608" }),
			"vantrel-livelink: --resend needs a subject, an address, a port and true or false: --resend SUBJECT IP PORT true|false\n", 1, "" },
		{ Resend({ "--resend", "", "127.0.0.1", "60608", "false" }), "vantrel-livelink: --resend needs a subject name of 1 to 1023 characters\n", 1, "" },
		{ Resend({ "--resend", std::string(1024, 's'), "127.0.0.1", "60608", "false" }),
			"vantrel-livelink: --resend needs a subject name of 1 to 1023 characters\n", 1, "" },
		{ Resend({ "--resend", "Cam", "localhost", "60608", "false" }),
			"vantrel-livelink: --resend needs an IPv4 address such as 127.0.0.1, not \"localhost\"\n", 1, "" },
		{ Resend({ "--resend", "Cam", "127.0.0.1", "0", "false" }), "vantrel-livelink: --resend needs a port from 1 to 65535, not \"0\"\n", 1, "" },
		{ Resend({ "--resend", "Cam", "127.0.0.1", "65536", "false" }), "vantrel-livelink: --resend needs a port from 1 to 65535, not \"65536\"\n", 1, "" },
		{ Resend({ "--resend", "Cam", "127.0.0.1", "+80", "false" }), "vantrel-livelink: --resend needs a port from 1 to 65535, not \"+80\"\n", 1, "" },
		{ Resend({ "--resend", "Cam", "127.0.0.1", "60608", "yes" }),
			"vantrel-livelink: --resend needs true (multicast) or false (unicast) after the port, not \"yes\"\n", 1, "" },
		// The string yields no source: the error names the form the entry reads. With --json the factory's
		// warning arrives as a log event on standard output; the table lets it through to standard error.
		{ { "watch", "--json", "--source", "arri", "127.0.0.1:1," },
			"vantrel-livelink: no Arri CAP LiveLink source can be made from \"127.0.0.1:1,\": expected \"A.B.C.D:PORT,PASSWORD\"\n", 1,
			R"({"event":"log","category":"ModuleLog","verbosity":"Warning","message":"Cant parse IP and Password"})" "\n" },
		{ { "watch", "--json", "--source", "rcp1", ",," },
			"vantrel-livelink: no RED RCP1 LiveLink source can be made from \",,\": expected \"A.B.C.D:PORT,\"\n", 1,
			R"({"event":"log","category":"ModuleLog","verbosity":"Warning","message":"Cant parse IP"})" "\n" },
		{ { "watch", "--source", "arri", "127.0.0.1:5055" },
			"vantrel-livelink: no Arri CAP LiveLink source can be made from \"127.0.0.1:5055\": expected \"A.B.C.D:PORT,PASSWORD\"\n", 2, "" },
		{ { "watch", "--source", "rcp1", "red-camera:1111," },
			"vantrel-livelink: no RED RCP1 LiveLink source can be made from \"red-camera:1111,\": expected \"A.B.C.D:PORT,\"\n", 2, "" },
		// The WebSocket kinds refuse only an empty address, and log nothing about it.
		{ { "watch", "--json", "--source", "rcp2", "" },
			"vantrel-livelink: no RED RCP2 LiveLink source can be made from \"\": expected \"A.B.C.D\"\n", 1, "" },
		{ { "watch", "--source", "Blackmagic LiveLink", "" },
			"vantrel-livelink: no Blackmagic LiveLink source can be made from \"\": expected \"A.B.C.D[:PORT]\"\n", 1, "" },
	};
	for (const FCase& Case : Cases)
	{
		const FProgramRun Run = RunHost(Case.Args);
		SCOPED_TRACE(Case.Error);
		ASSERT_FALSE(Run.bTimedOut);
		EXPECT_EQ(Run.ExitCode, 2);
		const std::vector<std::string> ErrLines = Lines(Run.Err);
		ASSERT_EQ(ErrLines.size(), Case.ErrLines) << Run.Err;
		EXPECT_EQ((ErrLines.back() + "\n").rfind(Case.Error, 0), 0u) << Run.Err;
		EXPECT_EQ(Run.Out, Case.Out);
	}
}

TEST(HostProgram, SourcesListsTheEntriesLiveLinkFinds)
{
	const FProgramRun Run = RunHost({ "sources" });
	ASSERT_FALSE(Run.bTimedOut);
	EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
	// In Live Link's order, by display name.
	const std::vector<std::string> Expected = {
		"ENTRY                 KIND        MENU        TOOLTIP",
		"Arri CAP LiveLink     arri        SubPanel    Creates a connection to a Arri CAP Stream",
		"Blackmagic LiveLink   blackmagic  SubPanel    Camera IP",
		"MIRAX 2 LiveLink      mirax2      SubPanel    Creates a connection to a MIRAX 2 UDP Stream",
		"RED RCP1 LiveLink     rcp1        SubPanel    Creates a connection to a RED RCP1 Stream",
		"RED RCP2 LiveLink     rcp2        SubPanel    Camera IP",
	};
	EXPECT_EQ(Lines(Run.Out), Expected);
	EXPECT_EQ(Run.Err, "");
}

TEST(HostProgram, AddShowsThePanelAndAsksForEachBox)
{
	// Nothing listens at 127.0.13.9: the source that comes of "Ok" ends in "Error Connecting", exit code 3.
	const FProgramRun Run = RunProgram(VANTREL_LIVELINK_PROGRAM, { "add", "arri", "--seconds", "1" }, "127.0.13.9\n");
	ASSERT_FALSE(Run.bTimedOut);
	EXPECT_EQ(Run.ExitCode, 3) << Run.Err;
	for (const char* Part : {
			 "Arri CAP LiveLink: Creates a connection to a Arri CAP Stream\n"
			 "  IP Address          [127.0.0.1         ]\n"
			 "  Password            [vole              ]\n"
			 "                                    [ Ok ]\n"
			 "            Supports SXT and up\n"
			 "            Max 1 client SXT/LF\n"
			 "            Others max 4 clients\n",
			 // The answer replaces the address; the input ends before the password, which keeps its text.
			 "IP Address [127.0.0.1]: Password [vole]: \n",
			 "Live Link's callback received \"127.0.13.9:5055,vole\" with a source\n",
			 "Error Connecting",
			 "a source ended in an error status",
		 })
	{
		EXPECT_TRUE(Has(Run.Out, Part)) << "missing: " << Part << "\n" << Run.Out;
	}

	// With --set nothing is asked, and with --json standard output holds JSON lines only.
	const FProgramRun Kept = RunProgram(VANTREL_LIVELINK_PROGRAM, { "add", "rcp1", "--json", "--set", "IP Address=127.0.13.9", "--seconds", "1" });
	EXPECT_EQ(Kept.ExitCode, 3) << Kept.Err;
	EXPECT_TRUE(Has(Kept.Out, R"({"event":"created","kind":"RED RCP1 LiveLink","connection":"127.0.13.9:1111,","source":true})" "\n")) << Kept.Out;
	EXPECT_TRUE(Has(Kept.Out, R"("status":"Error Connecting")")) << Kept.Out;
	EXPECT_EQ(Kept.Err, "");
}

TEST(HostProgram, AddRefusesWhatMakesNoSource)
{
	struct FCase
	{
		std::vector<std::string> Args;
		/** The start of the last line on standard error. */
		std::string Error;
		/** What standard output must hold, if anything. */
		std::string Out;
	};
	const FCase Cases[] = {
		{ { "add" }, "vantrel-livelink: add needs a kind: add KIND [--set LABEL=TEXT ...] [--json] [--seconds N]", "" },
		{ { "add", "nikon" }, "vantrel-livelink: unknown source kind nikon (one of arri, rcp1, rcp2, blackmagic, mirax2", "" },
		{ { "add", "arri", "--set", "IP Address" }, "vantrel-livelink: --set needs LABEL=TEXT", "" },
		{ { "add", "arri", "--set", "Port=5055" }, "vantrel-livelink: the Arri CAP LiveLink panel has no box labelled \"Port\" (its labels: \"IP Address\", \"Password\")", "" },
		// The panel does not accept the address: "Ok" fires nothing.
		{ { "add", "arri", "--set", "IP Address=camera.local" },
			"vantrel-livelink: \"Ok\" in the Arri CAP LiveLink panel fired nothing: it did not accept IP Address \"camera.local\", Password \"vole\"", "" },
		{ { "add", "rcp1", "--json", "--set", "ip address=" }, "vantrel-livelink: \"Ok\" in the RED RCP1 LiveLink panel fired nothing", "" },
		// The panel accepts, the factory makes no source of the string: Live Link's callback gets none.
		{ { "add", "arri", "--json", "--set", "IP Address=127.0.13.9", "--set", "Password=" },
			"vantrel-livelink: no Arri CAP LiveLink source came with \"127.0.13.9:5055,\": the factory reads \"A.B.C.D:PORT,PASSWORD\"",
			R"({"event":"log","category":"ModuleLog","verbosity":"Warning","message":"Cant parse IP and Password"})" "\n"
			R"({"event":"created","kind":"Arri CAP LiveLink","connection":"127.0.13.9:5055,","source":false})" "\n" },
		{ { "add", "rcp2", "--json", "--set", "IP Address=" + std::string(1500, 'a') },
			"vantrel-livelink: no RED RCP2 LiveLink source came with", "Camera address of 1500 characters is too long to name a subject" },
	};
	for (const FCase& Case : Cases)
	{
		const FProgramRun Run = RunHost(Case.Args);
		SCOPED_TRACE(Case.Error);
		ASSERT_FALSE(Run.bTimedOut);
		EXPECT_EQ(Run.ExitCode, 2);
		const std::vector<std::string> ErrLines = Lines(Run.Err);
		ASSERT_FALSE(ErrLines.empty());
		EXPECT_EQ(ErrLines.back().rfind(Case.Error, 0), 0u) << Run.Err;
		EXPECT_TRUE(Has(Run.Out, Case.Out)) << Run.Out;
	}
}

TEST(HostProgram, ASourceEndingInAnErrorStatusEndsTheRunWithExitCode3)
{
	FSimulatedArriCameraConfig Config;
	Config.Password = "mintreed";
	FSimulatedArriCamera Camera(Config);
	ASSERT_TRUE(Camera.Start(0));
	const std::string Endpoint = "127.0.0.1:" + std::to_string(Camera.GetPort());

	struct FCase
	{
		std::vector<std::string> Args;
		int ExitCode;
		std::string Status;
	};
	const FCase Cases[] = {
		{ { "watch", "--json", "--seconds", "2", "--source", "arri", Endpoint + ",mintreed" }, 0, "Connected" },
		{ { "watch", "--json", "--seconds", "2", "--source", "arri", Endpoint + ",wrong" }, 3, "Wrong Password" },
		{ { "watch", "--json", "--seconds", "1", "--source", "rcp1", "127.0.13.9:1111," }, 3, "Error Connecting" },
		// One source in error is enough.
		{ { "watch", "--json", "--seconds", "2", "--source", "arri", Endpoint + ",mintreed", "--source", "blackmagic", "127.0.13.9:9090" }, 3, "Error Connecting" },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Status);
		const FProgramRun Run = RunHost(Case.Args);
		ASSERT_FALSE(Run.bTimedOut);
		EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Err;
		EXPECT_TRUE(Has(Run.Out, "\"status\":\"" + Case.Status + "\"")) << Run.Out;
	}
}

TEST(HostProgram, SimcamSaysWhatItExpectsAndWhyItCannotListen)
{
	const FProgramRun Help = RunProgram(VANTREL_SIMCAM_PROGRAM, { "--help" });
	ASSERT_FALSE(Help.bTimedOut);
	EXPECT_EQ(Help.ExitCode, 0);
	EXPECT_EQ(Help.Out.rfind("usage: vantrel-simcam arri --port P [--password PW]", 0), 0u) << Help.Out;
	EXPECT_TRUE(Has(Help.Out, "--flood")) << Help.Out;
	EXPECT_EQ(Help.Err, "");

	// Without --password the ARRI camera expects the default one, and says so with the source it takes.
	const FProgramRun Arri = RunProgram(VANTREL_SIMCAM_PROGRAM, { "arri", "--port", "0", "--seconds", "0.2" });
	ASSERT_FALSE(Arri.bTimedOut);
	EXPECT_EQ(Arri.ExitCode, 0) << Arri.Err;
	const std::string Port = Arri.Out.substr(Arri.Out.find(':') + 1, Arri.Out.find('\n') - Arri.Out.find(':') - 1);
	EXPECT_TRUE(Has(Arri.Err, "arri: expects the password \"mintreed\" (no --password given): --source arri 127.0.0.1:" + Port
		+ ",mintreed\n")) << Arri.Err;
	const FProgramRun Given = RunProgram(VANTREL_SIMCAM_PROGRAM, { "arri", "--port", "0", "--password", "on-set", "--seconds", "0.2" });
	EXPECT_TRUE(Has(Given.Err, "arri: expects the password \"on-set\": --source arri 127.0.0.1:")) << Given.Err;

	FSimCamProcess Holder({ "rcp1", "--port", "0" });
	ASSERT_GT(Holder.Port, 0);
	const FProgramRun Taken = RunProgram(VANTREL_SIMCAM_PROGRAM, { "rcp1", "--port", std::to_string(Holder.Port) });
	ASSERT_FALSE(Taken.bTimedOut);
	EXPECT_EQ(Taken.ExitCode, 1);
	EXPECT_EQ(Taken.Err, "rcp1: cannot listen on 127.0.0.1:" + std::to_string(Holder.Port)
		+ ": Address already in use (another camera or program listens there)\n");
	EXPECT_EQ(Taken.Out, "");

	const FProgramRun NotLoopback = RunProgram(VANTREL_SIMCAM_PROGRAM, { "blackmagic", "--address", "camera.local", "--port", "0" });
	EXPECT_EQ(NotLoopback.ExitCode, 1);
	EXPECT_EQ(NotLoopback.Err, "blackmagic: cannot listen on camera.local:0: not an IPv4 address\n");
}

TEST(HostProgram, SimcamFloodReportsWhatItOffered)
{
	const std::string Timeline = ::testing::TempDir() + "simcam-flood-timeline.txt";
	// No client comes, so nothing is offered; the line and the (empty) timeline are written all the same.
	const FProgramRun Flood = RunProgram(VANTREL_SIMCAM_PROGRAM, { "rcp1", "--port", "0", "--flood", "--timeline", Timeline, "--seconds", "0.2" });
	ASSERT_FALSE(Flood.bTimedOut);
	EXPECT_EQ(Flood.ExitCode, 0) << Flood.Err;
	const std::vector<std::string> Out = Lines(Flood.Out);
	ASSERT_EQ(Out.size(), 2u) << Flood.Out;
	EXPECT_EQ(Out[0].rfind("listening 127.0.0.1:", 0), 0u);
	EXPECT_EQ(Out[1], "offered 0 messages");
	EXPECT_EQ(access(Timeline.c_str(), R_OK), 0);
	std::remove(Timeline.c_str());

	const FProgramRun Misplaced = RunProgram(VANTREL_SIMCAM_PROGRAM, { "rcp1", "--port", "0", "--timeline", Timeline });
	EXPECT_EQ(Misplaced.ExitCode, 2);
	EXPECT_EQ(Lines(Misplaced.Err).front(), "vantrel-simcam: --timeline goes with --flood");
}
