// Copyright Vantrel. All Rights Reserved.

// The MIRAX 2 datagram on bytes alone: the line record's fields, the form rule, and the frames and static data
// each object and the line record give.

#include "LiveLinkLensRole.h"
#include "LiveLinkLensTypes.h"
#include "MIRAX2DatagramDecoder.h"
#include "MIRAX2LineRecord.h"
#include "Roles/LiveLinkBasicRole.h"
#include "Roles/LiveLinkCameraRole.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "UObject/UObjectGlobals.h"
#include "VantrelSubjectSettings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <vector>

namespace
{
	// The 41 fields of a line record whose number fields each hold their own index (field 7 holds 7), with
	// the texts a sender writes; a test changes the fields it looks at.
	std::vector<std::string> MakeFields()
	{
		// Starts as field N = "N" for all 41 fields, so a field read from the wrong position shows
		// up as a wrong number.
		std::vector<std::string> Fields;
		for (int Index = 0; Index < 41; ++Index)
		{
			Fields.push_back(std::to_string(Index));
		}
		// The 0xF3 byte at the front is what makes the decoder treat the datagram as a line record
		// rather than JSON.
		Fields[0] = "\xF3MX2";
		Fields[1] = "Lens1";
		Fields[34] = "01:00:00:00";
		Fields[35] = "1";
		Fields[36] = "24";
		Fields[37] = "serial";
		Fields[38] = "model";
		Fields[39] = "firmware";
		Fields[40] = "end";
		return Fields;
	}

	// Puts the separator only between fields, so an empty vector gives an empty string and no
	// leading separator appears.
	std::string Join(const std::vector<std::string>& Fields, const std::string& Separator = ",")
	{
		std::string Line;
		for (size_t Index = 0; Index < Fields.size(); ++Index)
		{
			Line += (Index > 0 ? Separator : "") + Fields[Index];
		}
		return Line;
	}

	// The bytes as the source's text: one character per byte.
	FString Latin1(const std::string& Bytes)
	{
		FString Text;
		for (char Byte : Bytes)
		{
			// Going through uint8 first keeps bytes at or above 0x80 from sign-extending into
			// large negative TCHAR values; byte 0xF3 becomes U+00F3.
			Text.AppendChar(static_cast<TCHAR>(static_cast<uint8>(Byte)));
		}
		return Text;
	}

	std::string Narrow(const FString& Text)
	{
		// Converting back to UTF-8 lets results compare with std::string, which is why U+00F3
		// comes out as the two bytes C3 B3.
		return std::string(TCHAR_TO_UTF8(*Text));
	}

	struct FDecoded
	{
		EMIRAX2DatagramResult Result = EMIRAX2DatagramResult::Decoded;
		std::vector<FMIRAX2Subject> Subjects;
	};

	FDecoded Decode(const std::string& Bytes, const FSensorData& Sensor = FSensorData())
	{
		FDecoded Out;
		// The decoder passes each subject to the callback as it is made, so Subjects keeps the
		// decoder's order. Result is whatever the decoder returns, even when no subject was made.
		Out.Result = FMIRAX2DatagramDecoder::Decode(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()), Sensor,
			[&Out](FMIRAX2Subject&& Subject) { Out.Subjects.push_back(MoveTemp(Subject)); });
		return Out;
	}

	template <typename FrameType>
	const FrameType& FrameOf(const FMIRAX2Subject& Subject)
	{
		// Cast gives null when the frame holds some other struct. The failure is recorded, and a
		// static default frame is returned so later checks read defaults instead of dereferencing
		// null.
		const FrameType* Frame = Subject.FrameData.Cast<FrameType>();
		EXPECT_NE(Frame, nullptr) << Narrow(Subject.Name);
		static const FrameType Empty;
		return Frame != nullptr ? *Frame : Empty;
	}

	// Numbers that are not finite. The engine's JSON reader takes NaN and 1e400 (infinity) as numbers; the
	// stand-in's reader refuses such a document, so here they come as numeric strings, which a number read
	// converts (a numeral of 401 digits is beyond a double).
	const std::string Inf = "\"1" + std::string(400, '0') + "\"";
	// The same 401-digit numeral with a minus sign, so it converts to negative infinity.
	const std::string NegInf = "\"-1" + std::string(400, '0') + "\"";

	// ProcessNewlyLoadedUObjects runs once before the suite so the frame and static-data structs
	// can be created and cast. The Mirax2LineRecord tests build no frames and do without it.
	class Mirax2Decoding : public ::testing::Test
	{
	protected:
		// The struct types of the frames exist once the reflected types are built.
		static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }
	};
}

// Line record: fields

TEST(Mirax2LineRecord, FieldsLandInTheirMembers)
{
	// Fields past the 41st are accepted and ignored.
	std::vector<std::string> Fields = MakeFields();
	Fields.push_back("41");
	Fields.push_back("ignored");
	const TOptional<FMIRAX2LineRecord> Record = ParseMIRAX2Line(Latin1(Join(Fields)));
	ASSERT_TRUE(Record.IsSet());
	EXPECT_EQ(Narrow(Record->Field0), "\xC3\xB3MX2"); // the marker byte is part of the field, as the character U+00F3
	EXPECT_EQ(Narrow(Record->Name), "Lens1");
	// Fields 2 to 33 are the number fields, read through Number().
	for (int32 Field = 2; Field <= 33; ++Field)
	{
		EXPECT_EQ(Record->Number(Field), static_cast<float>(Field)) << "field " << Field;
	}
	EXPECT_EQ(Narrow(Record->Timecode), "01:00:00:00");
	// Field 35 "1" reads as a true flag, and field 36 "24" is the frame rate.
	EXPECT_TRUE(Record->bFlag);
	EXPECT_EQ(Record->FrameRate, 24.0f);
	EXPECT_EQ(Narrow(Record->Field37), "serial");
	EXPECT_EQ(Narrow(Record->Field38), "model");
	EXPECT_EQ(Narrow(Record->Field39), "firmware");
	EXPECT_EQ(Narrow(Record->Field40), "end");
}

TEST(Mirax2LineRecord, EmptyPiecesAreDroppedBeforeCounting)
{
	// "a,b,,3": three fields; so a doubled comma moves nothing, and leading or trailing commas add nothing.
	std::vector<std::string> Fields = MakeFields();
	// The text has a leading comma, doubled commas and three trailing commas, and still parses as
	// the same 41 fields.
	const std::string Spaced = "," + Join(Fields, ",,") + ",,,";
	const TOptional<FMIRAX2LineRecord> Record = ParseMIRAX2Line(Latin1(Spaced));
	ASSERT_TRUE(Record.IsSet());
	EXPECT_EQ(Record->Number(2), 2.0f);
	EXPECT_EQ(Narrow(Record->Field40), "end");

	// An empty field in the middle moves every later field one place forward: 40 fields are no record.
	Fields[2] = "";
	EXPECT_FALSE(ParseMIRAX2Line(Latin1(Join(Fields))).IsSet());
}

TEST(Mirax2LineRecord, FewerThan41FieldsGiveNoRecord)
{
	// Each pass drops one more field, so every count from 40 down to 0 is shown to fail.
	std::vector<std::string> Fields = MakeFields();
	while (!Fields.empty())
	{
		Fields.pop_back();
		EXPECT_FALSE(ParseMIRAX2Line(Latin1(Join(Fields))).IsSet()) << Fields.size() << " fields";
	}
	EXPECT_FALSE(ParseMIRAX2Line(FString()).IsSet());
	// Four commas alone leave zero pieces once the empty ones are dropped.
	EXPECT_FALSE(ParseMIRAX2Line(TEXT(",,,,")).IsSet());
}

TEST(Mirax2LineRecord, NumbersReadAsThePlatformConversionReadsThem)
{
	struct FCase
	{
		const char* Text;
		float Expected;
	};
	// Leading whitespace is skipped and reading stops at the first character that cannot continue
	// a number. A text with no number gives 0.
	const FCase Cases[] = {
		{ " 12.5x", 12.5f },
		{ "abc", 0.0f },
		{ "-2.5", -2.5f },
		{ "+7", 7.0f },
		{ "1e3", 1000.0f },
		{ "\t3", 3.0f },
		{ ".5", 0.5f },
		{ "1500", 1500.0f },
		// Not finite: no value, so the field stays 0.
		{ "1e400", 0.0f },
		{ "-1e400", 0.0f },
		{ "nan", 0.0f },
		{ "inf", 0.0f },
		// Finite, but beyond a float: clamped, never an undefined conversion.
		{ "1e39", FLT_MAX },
		{ "-1e39", -FLT_MAX },
		{ "0.1", 0.1f },
	};
	for (const FCase& Case : Cases)
	{
		std::vector<std::string> Fields = MakeFields();
		// The same text goes into a number field and into the frame-rate field, showing both go
		// through one conversion.
		Fields[3] = Case.Text;
		Fields[36] = Case.Text;
		const TOptional<FMIRAX2LineRecord> Record = ParseMIRAX2Line(Latin1(Join(Fields)));
		ASSERT_TRUE(Record.IsSet()) << Case.Text;
		EXPECT_EQ(Record->Number(3), Case.Expected) << Case.Text;
		EXPECT_EQ(Record->FrameRate, Case.Expected) << Case.Text;
	}
}

TEST(Mirax2LineRecord, FlagIsTrueWhenItReadsAsANonZeroInteger)
{
	// "0.9" reads as the integer 0, so the flag is false. "99999999999" is beyond int32 but still
	// non-zero, so the flag is true.
	const std::pair<const char*, bool> Cases[] = {
		{ "0", false }, { "1", true }, { " 7x", true }, { "-1", true }, { "abc", false }, { "0.9", false }, { "99999999999", true },
	};
	for (const auto& [Text, bExpected] : Cases)
	{
		std::vector<std::string> Fields = MakeFields();
		Fields[35] = Text;
		const TOptional<FMIRAX2LineRecord> Record = ParseMIRAX2Line(Latin1(Join(Fields)));
		ASSERT_TRUE(Record.IsSet()) << Text;
		EXPECT_EQ(Record->bFlag, bExpected) << Text;
	}
}

TEST(Mirax2LineRecord, TextFieldsAreTakenAsTheyAre)
{
	std::vector<std::string> Fields = MakeFields();
	// Leading, inner and trailing spaces survive, because text fields are not trimmed.
	Fields[1] = " Lens 1 ";
	const TOptional<FMIRAX2LineRecord> Record = ParseMIRAX2Line(Latin1(Join(Fields)));
	ASSERT_TRUE(Record.IsSet());
	EXPECT_EQ(Narrow(Record->Name), " Lens 1 ");
}

// Form rule

TEST_F(Mirax2Decoding, AnyF3ByteMakesALineRecord)
{
	// Valid JSON, but a name holds the UTF-8 form of U+C0000, whose second byte is 0xF3: a line record, and
	// far too short to be one.
	const std::string Json = "{\"encoder_data\":{\"cameraName\":\"A\xF3\xC0\x80\x80\"}}";
	// One 0xF3 byte anywhere sends the datagram down the line-record path, so this valid JSON
	// fails as a line that is too short.
	EXPECT_EQ(Decode(Json).Result, EMIRAX2DatagramResult::ShortLine);
	EXPECT_TRUE(Decode(Json).Subjects.empty());
}

TEST_F(Mirax2Decoding, MalformedJsonGivesNothing)
{
	struct FCase
	{
		const char* Name;
		std::string Bytes;
		EMIRAX2DatagramResult Result;
	};
	// A root that is not a JSON object gives NotAnObject. An object whose known members are absent
	// or of the wrong type still counts as Decoded but yields no subjects.
	const FCase Cases[] = {
		{ "empty", "", EMIRAX2DatagramResult::NotAnObject },
		{ "not JSON", "encoder_data", EMIRAX2DatagramResult::NotAnObject },
		{ "array root", "[{\"encoder_data\":{}}]", EMIRAX2DatagramResult::NotAnObject },
		{ "cut short", "{\"encoder_data\":{\"cameraName\":\"A\"", EMIRAX2DatagramResult::NotAnObject },
		{ "no known member", "{\"lens\":{\"cameraName\":\"A\"}}", EMIRAX2DatagramResult::Decoded },
		{ "object given as a number", "{\"encoder_data\":5}", EMIRAX2DatagramResult::Decoded },
		{ "object given as an array", "{\"distortion_data\":[1,2]}", EMIRAX2DatagramResult::Decoded },
		{ "object given as null", "{\"controller_data\":null}", EMIRAX2DatagramResult::Decoded },
	};
	for (const FCase& Case : Cases)
	{
		const FDecoded Decoded = Decode(Case.Bytes);
		EXPECT_EQ(Decoded.Result, Case.Result) << Case.Name;
		EXPECT_TRUE(Decoded.Subjects.empty()) << Case.Name;
	}
}

// JSON objects

TEST_F(Mirax2Decoding, FourObjectsGiveFourSubjectsInOrder)
{
	// Members in another order than they are read: the order of reading is fixed.
	const FDecoded Decoded = Decode(R"({
		"controller_data": {"controllerName": "P"},
		"camera_transform_data": {"cameraName": "A"},
		"distortion_data": {"cameraName": "A"},
		"encoder_data": {"cameraName": "A"},
		"other": {"cameraName": "B"}})");
	// Only the four known members make subjects, and "other" is skipped. They come out as encoder,
	// distortion, camera transform, controller, whatever order the JSON uses.
	ASSERT_EQ(Decoded.Subjects.size(), 4u);
	// Encoder and distortion subjects append a suffix to cameraName, and the controller appends
	// one to controllerName. The camera transform uses cameraName unchanged.
	const std::pair<EMIRAX2SubjectKind, const char*> Expected[] = {
		{ EMIRAX2SubjectKind::Encoders, "A Encoders" },
		{ EMIRAX2SubjectKind::Lens, "A Lens" },
		{ EMIRAX2SubjectKind::CameraTransform, "A" },
		{ EMIRAX2SubjectKind::Controller, "P Controller" },
	};
	for (size_t Index = 0; Index < 4; ++Index)
	{
		EXPECT_EQ(Decoded.Subjects[Index].Kind, Expected[Index].first);
		EXPECT_EQ(Narrow(Decoded.Subjects[Index].Name), Expected[Index].second);
	}
	EXPECT_NE(Decoded.Subjects[0].FrameData.Cast<FLiveLinkCameraFrameData>(), nullptr);
	EXPECT_NE(Decoded.Subjects[1].FrameData.Cast<FLiveLinkLensFrameData>(), nullptr);
	EXPECT_NE(Decoded.Subjects[2].FrameData.Cast<FLiveLinkCameraFrameData>(), nullptr);
	// The controller frame must be exactly the base frame struct, so the struct is compared rather
	// than cast.
	EXPECT_EQ(Decoded.Subjects[3].FrameData.GetStruct(), FLiveLinkBaseFrameData::StaticStruct());
}

TEST_F(Mirax2Decoding, AbsentNamesLeaveTheSuffixAlone)
{
	// A missing name reads as empty, so only the suffix remains, and the camera transform's name
	// is empty.
	const FDecoded Decoded = Decode(R"({"encoder_data":{},"distortion_data":{},"camera_transform_data":{},"controller_data":{}})");
	ASSERT_EQ(Decoded.Subjects.size(), 4u);
	EXPECT_EQ(Narrow(Decoded.Subjects[0].Name), " Encoders");
	EXPECT_EQ(Narrow(Decoded.Subjects[1].Name), " Lens");
	EXPECT_EQ(Narrow(Decoded.Subjects[2].Name), "");
	EXPECT_EQ(Narrow(Decoded.Subjects[3].Name), " Controller");
}

TEST_F(Mirax2Decoding, EncoderDataGivesTheMappedLensValues)
{
	const FDecoded Decoded = Decode(R"({"encoder_data":{"cameraName":"A","focalLengthMapped":35.5,"focalLengthRaw":1,
		"focusMapped":2.5,"focusRaw":2,"irisMapped":2.8,"irisRaw":3,"frameRate":24,"timecode":"01:00:00:12",
		"timestamp":"2024-01-01T00:00:00.000Z","type":"encoder_data"}})");
	ASSERT_EQ(Decoded.Subjects.size(), 1u);
	const FLiveLinkCameraFrameData& Frame = FrameOf<FLiveLinkCameraFrameData>(Decoded.Subjects[0]);
	EXPECT_EQ(Frame.FocalLength, 35.5f);
	EXPECT_EQ(Frame.FocusDistance, 2.5f);
	EXPECT_EQ(Frame.Aperture, 2.8f);
	// "01:00:00:12" at 24 fps is 3600 seconds times 24, which is 86400, plus 12 frames.
	EXPECT_EQ(Frame.MetaData.SceneTime.Time.GetFrame().Value, 86400 + 12);
	EXPECT_EQ(Frame.MetaData.SceneTime.Rate, FFrameRate(24, 1));
	// Raw encoder values are not kept, so no property values or string metadata are written.
	EXPECT_TRUE(Frame.MetaData.StringMetaData.IsEmpty());
	EXPECT_TRUE(Frame.PropertyValues.IsEmpty());
}

TEST_F(Mirax2Decoding, EncoderDataWithoutTimecodeKeepsTheDefaultSceneTime)
{
	// The sender of this plug-in writes no "frameRate": with a timecode the rate reads as 0.
	const FDecoded WithoutTimecode = Decode(R"({"encoder_data":{"cameraName":"A","frameRate":24}})");
	// A timecode without a frame rate still sets the scene time, but at rate 0/1.
	const FDecoded WithoutRate = Decode(R"({"encoder_data":{"cameraName":"A","timecode":"00:00:01:00"}})");
	ASSERT_EQ(WithoutTimecode.Subjects.size(), 1u);
	ASSERT_EQ(WithoutRate.Subjects.size(), 1u);
	const FQualifiedFrameTime Default;
	// Without a timecode the scene time keeps its default, even though a frame rate was sent.
	EXPECT_EQ(FrameOf<FLiveLinkCameraFrameData>(WithoutTimecode.Subjects[0]).MetaData.SceneTime.Rate, Default.Rate);
	EXPECT_EQ(FrameOf<FLiveLinkCameraFrameData>(WithoutTimecode.Subjects[0]).MetaData.SceneTime.Time.GetFrame().Value, Default.Time.GetFrame().Value);
	EXPECT_EQ(FrameOf<FLiveLinkCameraFrameData>(WithoutRate.Subjects[0]).MetaData.SceneTime.Rate, FFrameRate(0, 1));
}

// Absent number keys read as 0; numbers that are not finite leave the frame's own default.
TEST_F(Mirax2Decoding, AbsentNumbersReadAsZeroAndNonFiniteOnesLeaveTheField)
{
	// A fresh frame is the reference for fields that a non-finite number leaves untouched.
	const FLiveLinkCameraFrameData Default;
	const FDecoded Absent = Decode(R"({"encoder_data":{"cameraName":"A"}})");
	const FDecoded NotFinite = Decode(R"({"encoder_data":{"cameraName":"A","focalLengthMapped":)" + Inf + R"(,"focusMapped":)" + NegInf
		+ R"(,"irisMapped":)" + Inf + "}}");
	// Values of the wrong JSON type read as 0, the same as absent keys.
	const FDecoded NotNumbers = Decode(R"({"encoder_data":{"cameraName":"A","focalLengthMapped":"abc","focusMapped":{},"irisMapped":[1]}})");
	// 1e300 and -1e300 are finite doubles outside the float range.
	const FDecoded Huge = Decode(R"({"encoder_data":{"cameraName":"A","focalLengthMapped":1e300,"focusMapped":-1e300}})");
	ASSERT_EQ(Absent.Subjects.size(), 1u);
	ASSERT_EQ(NotFinite.Subjects.size(), 1u);
	ASSERT_EQ(NotNumbers.Subjects.size(), 1u);
	ASSERT_EQ(Huge.Subjects.size(), 1u);

	const FLiveLinkCameraFrameData& AbsentFrame = FrameOf<FLiveLinkCameraFrameData>(Absent.Subjects[0]);
	EXPECT_EQ(AbsentFrame.FocalLength, 0.0f);
	EXPECT_EQ(AbsentFrame.FocusDistance, 0.0f);
	EXPECT_EQ(AbsentFrame.Aperture, 0.0f);

	const FLiveLinkCameraFrameData& NotFiniteFrame = FrameOf<FLiveLinkCameraFrameData>(NotFinite.Subjects[0]);
	// Unlike an absent key, which writes 0, a non-finite number leaves the frame's default in
	// place.
	EXPECT_EQ(NotFiniteFrame.FocalLength, Default.FocalLength);
	EXPECT_EQ(NotFiniteFrame.FocusDistance, Default.FocusDistance);
	EXPECT_EQ(NotFiniteFrame.Aperture, Default.Aperture);

	const FLiveLinkCameraFrameData& NotNumbersFrame = FrameOf<FLiveLinkCameraFrameData>(NotNumbers.Subjects[0]);
	EXPECT_EQ(NotNumbersFrame.FocalLength, 0.0f);
	EXPECT_EQ(NotNumbersFrame.FocusDistance, 0.0f);
	EXPECT_EQ(NotNumbersFrame.Aperture, 0.0f);

	// Finite doubles beyond a float are clamped to it.
	EXPECT_EQ(FrameOf<FLiveLinkCameraFrameData>(Huge.Subjects[0]).FocalLength, FLT_MAX);
	EXPECT_EQ(FrameOf<FLiveLinkCameraFrameData>(Huge.Subjects[0]).FocusDistance, -FLT_MAX);
}

TEST_F(Mirax2Decoding, DistortionDataGivesTheLensModel)
{
	const FDecoded Decoded = Decode(R"({"distortion_data":{"cameraName":"A","fXfY":[1.25,2.5],"principalPoint":[0.25,0.75],
		"distortionParameters":[0.1,-0.2,0.3,-0.4,0.5],"focalLengthMapped":35,"focalLengthRaw":1,"irisMapped":4,"irisRaw":2,
		"focusMapped":3,"focusRaw":3,"frameRate":25,"timecode":"00:00:02:05"}})");
	ASSERT_EQ(Decoded.Subjects.size(), 1u);
	const FLiveLinkLensFrameData& Frame = FrameOf<FLiveLinkLensFrameData>(Decoded.Subjects[0]);
	EXPECT_EQ(Frame.FxFy, FVector2D(1.25, 2.5));
	EXPECT_EQ(Frame.PrincipalPoint, FVector2D(0.25, 0.75));
	EXPECT_EQ(Frame.DistortionParameters, (TArray<float>{ 0.1f, -0.2f, 0.3f, -0.4f, 0.5f }));
	EXPECT_EQ(Frame.FocalLength, 35.0f);
	EXPECT_EQ(Frame.Aperture, 4.0f);
	EXPECT_EQ(Frame.FocusDistance, 3.0f);
	EXPECT_EQ(Frame.ProjectionMode, ELiveLinkCameraProjectionMode::Perspective);
	// "00:00:02:05" at 25 fps is 2 times 25 plus 5, which is 55.
	EXPECT_EQ(Frame.MetaData.SceneTime.Time.GetFrame().Value, 55);
	EXPECT_EQ(Frame.MetaData.SceneTime.Rate, FFrameRate(25, 1));
}

TEST_F(Mirax2Decoding, DistortionArraysOfOtherLengths)
{
	const FLiveLinkLensFrameData Default;
	struct FCase
	{
		const char* Name;
		std::string Members;
		FVector2D FxFy;
		FVector2D PrincipalPoint;
		TArray<float> Parameters;
	};
	// A pair is read element by element, with missing or non-numeric elements as 0, but one
	// non-finite element drops the whole pair. The coefficient array is taken only when every
	// element is a finite number.
	const FCase Cases[] = {
		{ "absent arrays keep the defaults", "", Default.FxFy, Default.PrincipalPoint, {} },
		{ "longer pairs use their first two", R"("fXfY":[1,2,3,4],"principalPoint":[5,6,7])", FVector2D(1, 2), FVector2D(5, 6), {} },
		{ "shorter pairs read 0 for what they lack", R"("fXfY":[3],"principalPoint":[])", FVector2D(3, 0), FVector2D(0, 0), {} },
		{ "elements that are no number read as 0", R"("fXfY":["x",2],"principalPoint":[{},1])", FVector2D(0, 2), FVector2D(0, 1), {} },
		{ "a pair with a value that is not finite is left as it was", R"("fXfY":[)" + Inf + R"(,2],"principalPoint":[1,)" + NegInf + "]", Default.FxFy, Default.PrincipalPoint, {} },
		{ "coefficients all or none: one not finite", R"("distortionParameters":[0.1,)" + Inf + ",0.3]", Default.FxFy, Default.PrincipalPoint, {} },
		{ "coefficients all or none: one no number", R"("distortionParameters":[0.1,"x",0.3])", Default.FxFy, Default.PrincipalPoint, {} },
		{ "no coefficients", R"("distortionParameters":[])", Default.FxFy, Default.PrincipalPoint, {} },
		{ "not arrays", R"("fXfY":5,"principalPoint":"a","distortionParameters":{})", Default.FxFy, Default.PrincipalPoint, {} },
	};
	for (const FCase& Case : Cases)
	{
		// The comma goes in only when there are members, so the empty case stays valid JSON.
		const std::string Json = std::string(R"({"distortion_data":{"cameraName":"A")") + (Case.Members.empty() ? "" : ",") + Case.Members + "}}";
		const FDecoded Decoded = Decode(Json);
		ASSERT_EQ(Decoded.Subjects.size(), 1u) << Case.Name;
		const FLiveLinkLensFrameData& Frame = FrameOf<FLiveLinkLensFrameData>(Decoded.Subjects[0]);
		EXPECT_EQ(Frame.FxFy, Case.FxFy) << Case.Name;
		EXPECT_EQ(Frame.PrincipalPoint, Case.PrincipalPoint) << Case.Name;
		EXPECT_EQ(Frame.DistortionParameters, Case.Parameters) << Case.Name;
	}

	// A huge array is read whole, element for element.
	std::string Many = R"({"distortion_data":{"cameraName":"A","distortionParameters":[0)";
	// Builds a leading 0 plus 19999 more elements, 20000 in all, with no cap on the count read.
	for (int Index = 1; Index < 20000; ++Index)
	{
		Many += ",0.5";
	}
	const FDecoded Decoded = Decode(Many + "]}}");
	ASSERT_EQ(Decoded.Subjects.size(), 1u);
	EXPECT_EQ(FrameOf<FLiveLinkLensFrameData>(Decoded.Subjects[0]).DistortionParameters.Num(), 20000);
}

TEST_F(Mirax2Decoding, CameraTransformDataGivesPoseExposureAndRawLensValues)
{
	const FDecoded Decoded = Decode(R"({"camera_transform_data":{"cameraName":"A","whiteBalance":5600,"tint":-3,"ISO":800,
		"shutter":172.8,"focalLengthRaw":24,"irisRaw":5.6,"focusRaw":300,"focalLengthMapped":1,"irisMapped":1,"focusMapped":1,
		"frameRate":30,"dropFrame":false,"position":[10,20,30],"orientation":[0.1,0.2,0.3,0.4],"sensorSize":[24.89,14],
		"timecode":"00:00:10:00"}})");
	ASSERT_EQ(Decoded.Subjects.size(), 1u);
	const FLiveLinkCameraFrameData& Frame = FrameOf<FLiveLinkCameraFrameData>(Decoded.Subjects[0]);
	// position becomes the translation and the scale stays at 1.
	EXPECT_EQ(Frame.Transform.GetTranslation(), FVector(10, 20, 30));
	// Not normalised: the quaternion is stored as sent.
	const FQuat Rotation = Frame.Transform.GetRotation();
	EXPECT_DOUBLE_EQ(Rotation.X, 0.1);
	EXPECT_DOUBLE_EQ(Rotation.Y, 0.2);
	EXPECT_DOUBLE_EQ(Rotation.Z, 0.3);
	EXPECT_DOUBLE_EQ(Rotation.W, 0.4);
	EXPECT_EQ(Frame.Transform.GetScale3D(), FVector(1, 1, 1));
	EXPECT_EQ(Frame.FocalLength, 24.0f);
	EXPECT_EQ(Frame.Aperture, 5.6f);
	EXPECT_EQ(Frame.FocusDistance, 300.0f);
	// The order is whiteBalance, tint, ISO, shutter, then sensorSize x and y, matching the
	// property names in this kind's static data. The lens fields come from the raw values, so the
	// mapped values of 1 are ignored.
	EXPECT_EQ(Frame.PropertyValues, (TArray<float>{ 5600.0f, -3.0f, 800.0f, 172.8f, 24.89f, 14.0f }));
	// "00:00:10:00" at 30 fps is 10 times 30, which is 300.
	EXPECT_EQ(Frame.MetaData.SceneTime.Time.GetFrame().Value, 300);
	EXPECT_EQ(Frame.MetaData.SceneTime.Rate, FFrameRate(30, 1));
}

TEST_F(Mirax2Decoding, CameraTransformArraysOfOtherLengths)
{
	const FDecoded Short = Decode(R"({"camera_transform_data":{"position":[7],"orientation":[0,0,1],"sensorSize":[36]}})");
	const FDecoded Absent = Decode(R"({"camera_transform_data":{}})");
	const FDecoded NotFinite = Decode(R"({"camera_transform_data":{"position":[1,)" + Inf + R"(,3],"orientation":[0,0,0,)" + NegInf
		+ R"(],"sensorSize":[)" + Inf + R"(,5],"ISO":)" + Inf + "}}");
	ASSERT_EQ(Short.Subjects.size(), 1u);
	ASSERT_EQ(Absent.Subjects.size(), 1u);
	ASSERT_EQ(NotFinite.Subjects.size(), 1u);

	const FLiveLinkCameraFrameData& ShortFrame = FrameOf<FLiveLinkCameraFrameData>(Short.Subjects[0]);
	// Missing elements read as 0, so [7] gives (7, 0, 0) and [0, 0, 1] leaves W at 0.
	EXPECT_EQ(ShortFrame.Transform.GetTranslation(), FVector(7, 0, 0));
	EXPECT_EQ(ShortFrame.Transform.GetRotation().W, 0.0); // what it lacks reads as 0, however odd the result
	// sensorSize [36] fills slot 4 only, and every absent number is 0.
	EXPECT_EQ(ShortFrame.PropertyValues, (TArray<float>{ 0, 0, 0, 0, 36, 0 }));

	// Absent arrays leave translation and rotation as the fresh frame has them.
	const FLiveLinkCameraFrameData& AbsentFrame = FrameOf<FLiveLinkCameraFrameData>(Absent.Subjects[0]);
	EXPECT_EQ(AbsentFrame.Transform.GetTranslation(), FVector(0, 0, 0));
	EXPECT_EQ(AbsentFrame.Transform.GetRotation().W, 1.0);
	EXPECT_EQ(AbsentFrame.PropertyValues, (TArray<float>{ 0, 0, 0, 0, 0, 0 }));

	const FLiveLinkCameraFrameData& NotFiniteFrame = FrameOf<FLiveLinkCameraFrameData>(NotFinite.Subjects[0]);
	// A non-finite element keeps translation and rotation at their defaults. sensorSize is handled
	// per element: its non-finite x leaves slot 4 at 0, while y still gives 5. The infinite ISO
	// stays 0.
	EXPECT_EQ(NotFiniteFrame.Transform.GetTranslation(), FVector(0, 0, 0));
	EXPECT_EQ(NotFiniteFrame.Transform.GetRotation().W, 1.0);
	EXPECT_EQ(NotFiniteFrame.PropertyValues, (TArray<float>{ 0, 0, 0, 0, 0, 5 }));
}

TEST_F(Mirax2Decoding, ControllerDataGivesItsSevenValues)
{
	const FDecoded Decoded = Decode(R"({"controller_data":{"controllerName":"P","button1":1,"button2":0,"button3":1,"trigger":0.5,
		"touchpadPressed":1,"touchpadX":-0.25,"touchpadY":0.75,"frameRate":24,"timecode":"00:00:00:05"}})");
	ASSERT_EQ(Decoded.Subjects.size(), 1u);
	const FLiveLinkBaseFrameData& Frame = *Decoded.Subjects[0].FrameData.GetBaseData();
	// The seven values follow the key order button1, button2, button3, trigger, touchpadPressed,
	// touchpadX, touchpadY.
	EXPECT_EQ(Frame.PropertyValues, (TArray<float>{ 1, 0, 1, 0.5f, 1, -0.25f, 0.75f }));
	EXPECT_EQ(Frame.MetaData.SceneTime.Time.GetFrame().Value, 5);
}

TEST_F(Mirax2Decoding, NamesAreReadOneCharacterPerByte)
{
	// "é" sent as UTF-8 (C3 A9) comes back as two characters, U+00C3 U+00A9.
	const FDecoded Decoded = Decode("{\"encoder_data\":{\"cameraName\":\"Cam\xC3\xA9\"}}");
	ASSERT_EQ(Decoded.Subjects.size(), 1u);
	const FString& Name = Decoded.Subjects[0].Name;
	// "Cam" plus two byte-characters is 5 characters, and " Encoders" adds 9.
	ASSERT_EQ(Name.Len(), 5 + 9);
	EXPECT_EQ(Name[3], static_cast<TCHAR>(0xC3));
	EXPECT_EQ(Name[4], static_cast<TCHAR>(0xA9));
}

// Line records

TEST_F(Mirax2Decoding, LineRecordGivesALensFrame)
{
	std::vector<std::string> Fields = MakeFields();
	// Field 2 is focus, scaled by 0.1; field 3 is aperture; field 4 is focal length.
	Fields[2] = "1500";
	Fields[3] = "2.8";
	Fields[4] = "35";
	Fields[34] = "01:00:00:12";
	Fields[36] = "24";
	const FDecoded Decoded = Decode(Join(Fields));
	ASSERT_EQ(Decoded.Result, EMIRAX2DatagramResult::Decoded);
	ASSERT_EQ(Decoded.Subjects.size(), 1u);
	EXPECT_EQ(Decoded.Subjects[0].Kind, EMIRAX2SubjectKind::LineLens);
	EXPECT_EQ(Narrow(Decoded.Subjects[0].Name), "Lens1");

	const FLiveLinkLensFrameData& Frame = FrameOf<FLiveLinkLensFrameData>(Decoded.Subjects[0]);
	EXPECT_EQ(Frame.FocusDistance, 1500.0f * 0.1f);
	EXPECT_FLOAT_EQ(Frame.FocusDistance, 150.0f);
	EXPECT_EQ(Frame.Aperture, 2.8f);
	EXPECT_EQ(Frame.FocalLength, 35.0f);
	// The default settings: 3840 by 2160 pixels on 26.4 by 14.85 millimetres.
	EXPECT_DOUBLE_EQ(Frame.FxFy.X, 35.0 * 3840.0 / 26.4);
	EXPECT_DOUBLE_EQ(Frame.FxFy.Y, 35.0 * 2160.0 / 14.85);
	// 35 times 3840 is 134400, and 134400 divided by 26.4 is about 5090.909 pixels.
	EXPECT_NEAR(Frame.FxFy.X, 5090.909, 0.001);
	// The principal point comes from fields 32 and 33, and the distortion coefficients from fields
	// 24, 25 and 28; each holds its own index.
	EXPECT_EQ(Frame.PrincipalPoint, FVector2D(32, 33));
	EXPECT_EQ(Frame.DistortionParameters, (TArray<float>{ 24, 25, 28 }));
	EXPECT_EQ(Frame.ProjectionMode, ELiveLinkCameraProjectionMode::Perspective);
	// Fields 5 to 33 become the 29 property values in order, so property 0 is 5 and property 28 is
	// 33.
	ASSERT_EQ(Frame.PropertyValues.Num(), 29);
	for (int32 Index = 0; Index < 29; ++Index)
	{
		EXPECT_EQ(Frame.PropertyValues[Index], static_cast<float>(5 + Index)) << "property " << Index;
	}
	EXPECT_EQ(Frame.MetaData.SceneTime.Time.GetFrame().Value, 86400 + 12);
	EXPECT_EQ(Frame.MetaData.SceneTime.Rate, FFrameRate(24, 1));
	EXPECT_TRUE(Frame.MetaData.StringMetaData.IsEmpty());
}

TEST_F(Mirax2Decoding, LineRecordFocalPairFollowsTheSensorSettings)
{
	std::vector<std::string> Fields = MakeFields();
	Fields[4] = "50";
	FSensorData Sensor;
	Sensor.Resolution = FVector2D(1920, 1080);
	Sensor.SensorSize = FVector2D(36, 24);
	const FDecoded Decoded = Decode(Join(Fields), Sensor);
	ASSERT_EQ(Decoded.Subjects.size(), 1u);
	// The pair is focal length times pixels over millimetres: 50 * 1920 / 36 is about 2666.67, and
	// 50 * 1080 / 24 is 2250.
	EXPECT_DOUBLE_EQ(FrameOf<FLiveLinkLensFrameData>(Decoded.Subjects[0]).FxFy.X, 50.0 * 1920.0 / 36.0);
	EXPECT_DOUBLE_EQ(FrameOf<FLiveLinkLensFrameData>(Decoded.Subjects[0]).FxFy.Y, 50.0 * 1080.0 / 24.0);
}

// A sensor width or height of 0 would make the focal-length pair infinite: the datagram gives nothing.
TEST_F(Mirax2Decoding, LineRecordWithAZeroSensorSideGivesNothing)
{
	const std::string Line = Join(MakeFields());
	for (const FVector2D& SensorSize : { FVector2D(0, 14.85), FVector2D(26.4, 0), FVector2D(0, 0) })
	{
		FSensorData Sensor;
		Sensor.SensorSize = SensorSize;
		const FDecoded Decoded = Decode(Line, Sensor);
		// Any zero side gives UnusableSensorSize and no subject, rather than a frame with an
		// infinite pair.
		EXPECT_EQ(Decoded.Result, EMIRAX2DatagramResult::UnusableSensorSize) << Narrow(SensorSize.ToString());
		EXPECT_TRUE(Decoded.Subjects.empty());
	}
}

TEST_F(Mirax2Decoding, ShortLineRecordGivesNothing)
{
	std::vector<std::string> Fields = MakeFields();
	Fields.resize(40);
	const FDecoded Decoded = Decode(Join(Fields));
	// 40 fields with the marker byte give ShortLine, not NotAnObject.
	EXPECT_EQ(Decoded.Result, EMIRAX2DatagramResult::ShortLine);
	EXPECT_TRUE(Decoded.Subjects.empty());
}

// Static data and roles

TEST_F(Mirax2Decoding, EachKindHasItsRoleAndStaticData)
{
	FSensorData Sensor;
	Sensor.SensorSize = FVector2D(36.0, 24.0);

	// Both lens kinds use the lens role, the encoder and transform kinds use the camera role, and
	// the controller uses the basic role.
	EXPECT_EQ(FMIRAX2DatagramDecoder::GetRole(EMIRAX2SubjectKind::LineLens), ULiveLinkLensRole::StaticClass());
	EXPECT_EQ(FMIRAX2DatagramDecoder::GetRole(EMIRAX2SubjectKind::Lens), ULiveLinkLensRole::StaticClass());
	EXPECT_EQ(FMIRAX2DatagramDecoder::GetRole(EMIRAX2SubjectKind::Encoders), ULiveLinkCameraRole::StaticClass());
	EXPECT_EQ(FMIRAX2DatagramDecoder::GetRole(EMIRAX2SubjectKind::CameraTransform), ULiveLinkCameraRole::StaticClass());
	EXPECT_EQ(FMIRAX2DatagramDecoder::GetRole(EMIRAX2SubjectKind::Controller), ULiveLinkBasicRole::StaticClass());

	// Only the camera-transform kind claims location and rotation. Every camera kind claims focal
	// length, aperture and focus, and nothing else.
	const auto ExpectCameraFlags = [](const FLiveLinkCameraStaticData& Static, bool bTransform)
	{
		EXPECT_EQ(Static.bIsLocationSupported, bTransform);
		EXPECT_EQ(Static.bIsRotationSupported, bTransform);
		EXPECT_FALSE(Static.bIsScaleSupported);
		EXPECT_TRUE(Static.bIsFocalLengthSupported);
		EXPECT_TRUE(Static.bIsApertureSupported);
		EXPECT_TRUE(Static.bIsFocusDistanceSupported);
		EXPECT_FALSE(Static.bIsFieldOfViewSupported);
		EXPECT_FALSE(Static.bIsAspectRatioSupported);
		EXPECT_FALSE(Static.bIsProjectionModeSupported);
		EXPECT_FALSE(Static.bIsDepthOfFieldSupported);
	};
	const auto Names = [](const TArray<FName>& InNames)
	{
		std::vector<std::string> Out;
		for (const FName& Name : InNames)
		{
			Out.push_back(Narrow(Name.ToString()));
		}
		return Out;
	};

	// The line-record lens takes its film back from the sensor settings (36 by 24 here) and names
	// its 29 properties in the order of its frame's property values.
	const FLiveLinkStaticDataStruct LineLens = FMIRAX2DatagramDecoder::MakeStaticData(EMIRAX2SubjectKind::LineLens, Sensor);
	const FLiveLinkLensStaticData* LineLensStatic = LineLens.Cast<FLiveLinkLensStaticData>();
	ASSERT_NE(LineLensStatic, nullptr);
	ExpectCameraFlags(*LineLensStatic, false);
	EXPECT_EQ(LineLensStatic->LensModel, FName(TEXT("spherical")));
	EXPECT_EQ(LineLensStatic->FilmBackWidth, 36.0f);
	EXPECT_EQ(LineLensStatic->FilmBackHeight, 24.0f);
	const std::vector<std::string> LineNames = Names(LineLensStatic->PropertyNames);
	ASSERT_EQ(LineNames.size(), 29u);
	EXPECT_EQ(LineNames.front(), "entrance_pupil");
	EXPECT_EQ(LineNames[5], "image_height_0");
	EXPECT_EQ(LineNames[12], "shading_0");
	EXPECT_EQ(LineNames[19], "K1");
	EXPECT_EQ(LineNames.back(), "Cy");

	const FLiveLinkStaticDataStruct Lens = FMIRAX2DatagramDecoder::MakeStaticData(EMIRAX2SubjectKind::Lens, Sensor);
	ASSERT_NE(Lens.Cast<FLiveLinkLensStaticData>(), nullptr);
	ExpectCameraFlags(*Lens.Cast<FLiveLinkLensStaticData>(), false);
	EXPECT_EQ(Lens.Cast<FLiveLinkLensStaticData>()->LensModel, FName(TEXT("spherical")));
	EXPECT_TRUE(Lens.Cast<FLiveLinkLensStaticData>()->PropertyNames.IsEmpty());
	// The JSON lens kind ignores the sensor settings: its film back stays at the struct default
	// and it names no properties.
	EXPECT_EQ(Lens.Cast<FLiveLinkLensStaticData>()->FilmBackWidth, FLiveLinkCameraStaticData().FilmBackWidth);

	const FLiveLinkStaticDataStruct Encoders = FMIRAX2DatagramDecoder::MakeStaticData(EMIRAX2SubjectKind::Encoders, Sensor);
	// The exact struct is compared, so a lens static struct would fail here.
	ASSERT_EQ(Encoders.GetStruct(), FLiveLinkCameraStaticData::StaticStruct());
	ExpectCameraFlags(*Encoders.Cast<FLiveLinkCameraStaticData>(), false);
	EXPECT_TRUE(Encoders.Cast<FLiveLinkCameraStaticData>()->PropertyNames.IsEmpty());

	const FLiveLinkStaticDataStruct Transform = FMIRAX2DatagramDecoder::MakeStaticData(EMIRAX2SubjectKind::CameraTransform, Sensor);
	ASSERT_EQ(Transform.GetStruct(), FLiveLinkCameraStaticData::StaticStruct());
	ExpectCameraFlags(*Transform.Cast<FLiveLinkCameraStaticData>(), true);
	// The names follow the order of the camera-transform frame's property values.
	EXPECT_EQ(Names(Transform.Cast<FLiveLinkCameraStaticData>()->PropertyNames),
		(std::vector<std::string>{ "whiteBalance", "tint", "ISO", "shutter", "sensorX", "sensorY" }));

	const FLiveLinkStaticDataStruct Controller = FMIRAX2DatagramDecoder::MakeStaticData(EMIRAX2SubjectKind::Controller, Sensor);
	// The controller uses the base static struct, with names in the same order as its seven frame
	// values.
	ASSERT_EQ(Controller.GetStruct(), FLiveLinkBaseStaticData::StaticStruct());
	EXPECT_EQ(Names(Controller.GetBaseData()->PropertyNames),
		(std::vector<std::string>{ "button1", "button2", "button3", "trigger", "touchpadPressed", "touchpadX", "touchpadY" }));
}
