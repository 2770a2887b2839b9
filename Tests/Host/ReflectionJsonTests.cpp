// The walk from a reflected struct to JSON, on the structs the plug-in's sources push.
#include "JsonSyntax.h"
#include "HostJson.h"
#include "LiveLinkLensTypes.h"
#include "ReflectionJson.h"
#include "Roles/LiveLinkCameraTypes.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
	// Every JSON text the tests compare is first checked as valid JSON.
	std::string ToJson(const UStruct* Struct, const void* Data)
	{
		const std::string Json = HostJson::ToCondensedUtf8(HostReflectionJson::StructToJson(Struct, Data));
		EXPECT_TRUE(FJsonSyntax::IsValid(Json)) << Json;
		return Json;
	}

	FLiveLinkCameraFrameData MakeCameraFrame()
	{
		FLiveLinkCameraFrameData Frame;
		Frame.WorldTime = FLiveLinkWorldTime(12.5, 0.25);
		Frame.MetaData.StringMetaData.Add(FName(TEXT("timecode")), TEXT("01:02:03:04"));
		// Frame 86400 with subframe 0.25 at 24/1 fps. The expected text writes the rate as the
		// array [24,1].
		Frame.MetaData.SceneTime = FQualifiedFrameTime(FFrameTime(FFrameNumber(86400), 0.25f), FFrameRate(24, 1));
		// Eight floats. 0.1f and 172.8f show their widened 17-digit forms in the expected text,
		// while whole numbers such as 800 stay short.
		Frame.PropertyValues = { 800.0f, 5600.0f, 0.1f, 0.0f, 172.8f, 1.0f, -3.0f, 0.0f };
		Frame.Transform.SetTranslation(FVector(1.0, 2.0, 3.0));
		Frame.FocalLength = 35.0f;
		Frame.Aperture = 2.8f;
		Frame.FocusDistance = 1234.5f;
		// Orthographic is set so the expected text shows the enum written by its name.
		Frame.ProjectionMode = ELiveLinkCameraProjectionMode::Orthographic;
		return Frame;
	}
}

TEST(HostReflectionJson, CameraFrameHasEveryFieldUnderItsOwnName)
{
	// FieldOfView 90 and AspectRatio 1.777778 are never set here, so those values come from the
	// struct's defaults.
	const FLiveLinkCameraFrameData Frame = MakeCameraFrame();
	// Base struct's fields first, each struct's in declaration order; floats widened to double and written with
	// 17 digits, as the Json module writes every number (2.8f is 2.7999999523162842).
	EXPECT_EQ(ToJson(FLiveLinkCameraFrameData::StaticStruct(), &Frame),
		R"({"WorldTime":{"Time":12.5,"Offset":0.25},)"
		R"("MetaData":{"StringMetaData":{"timecode":"01:02:03:04"},"SceneTime":{"Frame":86400,"SubFrame":0.25,"Rate":[24,1]}},)"
		R"("PropertyValues":[800,5600,0.10000000149011612,0,172.80000305175781,1,-3,0],)"
		R"("Transform":{"Translation":[1,2,3],"Rotation":[0,0,0,1],"Scale3D":[1,1,1]},)"
		R"("FieldOfView":90,"AspectRatio":1.7777780294418335,"FocalLength":35,"Aperture":2.7999999523162842,"FocusDistance":1234.5,)"
		R"("ProjectionMode":"Orthographic"})");
}

TEST(HostReflectionJson, PushedHolderIsWalkedAsItsConcreteStruct)
{
	// What the client hands to its listeners: a base-typed holder of the camera frame.
	FLiveLinkCameraFrameData Frame = MakeCameraFrame();
	// The holder refers to the same frame through its base type and keeps the concrete struct
	// alongside it.
	const FLiveLinkFrameDataStruct Pushed(FLiveLinkCameraFrameData::StaticStruct(), &Frame);
	// Walking GetStruct over GetBaseData must give the full camera text, not only the base
	// struct's fields.
	EXPECT_EQ(ToJson(Pushed.GetStruct(), Pushed.GetBaseData()), ToJson(FLiveLinkCameraFrameData::StaticStruct(), &Frame));
}

TEST(HostReflectionJson, CameraStaticDataNamesItsProperties)
{
	FLiveLinkCameraStaticData Static;
	Static.PropertyNames = { FName(TEXT("ISO")), FName(TEXT("EXPOSURE_ANGLE")) };
	Static.bIsFocalLengthSupported = true;
	// Only PropertyNames and bIsFocalLengthSupported are set. Every other flag and the two -1
	// film-back sizes are the struct's defaults, which the expected text fixes.
	EXPECT_EQ(ToJson(FLiveLinkCameraStaticData::StaticStruct(), &Static),
		R"({"PropertyNames":["ISO","EXPOSURE_ANGLE"],"bIsLocationSupported":true,"bIsRotationSupported":true,"bIsScaleSupported":true,)"
		R"("bIsFieldOfViewSupported":false,"bIsAspectRatioSupported":false,"bIsFocalLengthSupported":true,"bIsProjectionModeSupported":false,)"
		R"("FilmBackWidth":-1,"FilmBackHeight":-1,"bIsApertureSupported":false,"bIsFocusDistanceSupported":false,"bIsDepthOfFieldSupported":false})");
}

TEST(HostReflectionJson, LensFrameAddsItsDistortionFields)
{
	FLiveLinkLensFrameData Frame;
	Frame.DistortionParameters = { 0.125f, -0.5f };
	Frame.FxFy = FVector2D(1.5, 0.75);
	const std::string Json = ToJson(FLiveLinkLensFrameData::StaticStruct(), &Frame);
	// Only the tail from ProjectionMode on is searched, so changes in the earlier camera fields do
	// not affect this check. PrincipalPoint keeps its default 0.5, 0.5.
	EXPECT_NE(Json.find(R"("ProjectionMode":"Perspective","DistortionParameters":[0.125,-0.5],"FxFy":{"X":1.5,"Y":0.75},"PrincipalPoint":{"X":0.5,"Y":0.5}})"),
		std::string::npos) << Json;
}

TEST(HostReflectionJson, NonFiniteValuesBecomeNull)
{
	FLiveLinkCameraFrameData Frame;
	// NaN and infinity each become null, while the finite 1 beside them stays a number.
	Frame.PropertyValues = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0f };
	Frame.FocalLength = -std::numeric_limits<float>::infinity();
	const std::string Json = ToJson(FLiveLinkCameraFrameData::StaticStruct(), &Frame);
	EXPECT_NE(Json.find(R"("PropertyValues":[null,null,1])"), std::string::npos) << Json;
	// A negative infinity in a scalar field is written as null too.
	EXPECT_NE(Json.find(R"("FocalLength":null)"), std::string::npos) << Json;
}
