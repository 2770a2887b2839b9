// The Live Link data types: the role-data holder, subject keys, defaults, and the roles' structs.
#include "LiveLinkLensRole.h"
#include "LiveLinkLensTypes.h"
#include "LiveLinkTypes.h"
#include "Roles/LiveLinkBasicRole.h"
#include "Roles/LiveLinkBasicTypes.h"
#include "Roles/LiveLinkCameraRole.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "Roles/LiveLinkTransformRole.h"
#include "Roles/LiveLinkTransformTypes.h"

#include <gtest/gtest.h>

// Cast returns the held memory for the held struct or any of its parent structs. The camera frame
// derives from the transform frame, which derives from the base frame. The lens frame derives from
// the camera frame, so casting down to it gives null, and the unrelated static-data struct gives
// null too.
TEST(LiveLinkDataStruct, CastGivesTheStructOrItsBasesAndNullOtherwise)
{
	FLiveLinkFrameDataStruct Frame(FLiveLinkCameraFrameData::StaticStruct());
	ASSERT_TRUE(Frame.IsValid());
	EXPECT_EQ(Frame.GetStruct(), FLiveLinkCameraFrameData::StaticStruct());

	void* Memory = Frame.GetBaseData();
	EXPECT_EQ(static_cast<void*>(Frame.Cast<FLiveLinkCameraFrameData>()), Memory);
	EXPECT_EQ(static_cast<void*>(Frame.Cast<FLiveLinkTransformFrameData>()), Memory);
	EXPECT_EQ(static_cast<void*>(Frame.Cast<FLiveLinkBaseFrameData>()), Memory);
	EXPECT_EQ(Frame.Cast<FLiveLinkLensFrameData>(), nullptr);
	EXPECT_EQ(Frame.Cast<FLiveLinkCameraStaticData>(), nullptr);

	// A default-constructed holder has no struct, so every cast on it returns null.
	const FLiveLinkFrameDataStruct Empty;
	EXPECT_FALSE(Empty.IsValid());
	EXPECT_EQ(Empty.Cast<FLiveLinkBaseFrameData>(), nullptr);
}

TEST(LiveLinkDataStruct, StructOfAnotherBaseLeavesItEmpty)
{
	// A frame-data struct passed to a static-data holder is rejected, leaving the holder empty
	// with a null struct.
	const FLiveLinkStaticDataStruct Static(FLiveLinkCameraFrameData::StaticStruct());
	EXPECT_FALSE(Static.IsValid());
	EXPECT_EQ(Static.GetStruct(), nullptr);
}

TEST(LiveLinkDataStruct, MoveHandsOverTheMemoryAndCopyIsDeep)
{
	FLiveLinkFrameDataStruct Original(FLiveLinkLensFrameData::StaticStruct());
	FLiveLinkLensFrameData* Lens = Original.Cast<FLiveLinkLensFrameData>();
	Lens->FocalLength = 35.0f;
	Lens->DistortionParameters = {0.1f, -0.02f, 0.003f};
	Lens->FxFy = FVector2D(5090.9, 5090.9);
	Lens->MetaData.StringMetaData.Add(FName(TEXT("timecode")), TEXT("01:02:03:04"));

	// Moving passes over the same allocation: Moved still points at Lens, and Original becomes
	// invalid.
	FLiveLinkFrameDataStruct Moved(MoveTemp(Original));
	EXPECT_FALSE(Original.IsValid());
	ASSERT_EQ(Moved.Cast<FLiveLinkLensFrameData>(), Lens);

	FLiveLinkFrameDataStruct Copy;
	// Copying from another holder allocates new memory and copies the values deeply. The later
	// changes to the copy's array and map leave the original at 3 parameters and 1 metadata entry.
	Copy.InitializeWith(Moved);
	FLiveLinkLensFrameData* CopiedLens = Copy.Cast<FLiveLinkLensFrameData>();
	ASSERT_NE(CopiedLens, nullptr);
	ASSERT_NE(CopiedLens, Lens);
	EXPECT_EQ(CopiedLens->FocalLength, 35.0f);
	EXPECT_EQ(CopiedLens->DistortionParameters, Lens->DistortionParameters);
	EXPECT_EQ(CopiedLens->FxFy, FVector2D(5090.9, 5090.9));

	CopiedLens->DistortionParameters.Add(1.0f);
	CopiedLens->MetaData.StringMetaData.Add(FName(TEXT("name")), TEXT("Lens1"));
	EXPECT_EQ(Lens->DistortionParameters.Num(), 3);
	EXPECT_EQ(Lens->MetaData.StringMetaData.Num(), 1);

	// Initialising from data of another type replaces the held struct.
	FLiveLinkCameraFrameData Camera;
	Camera.FocalLength = 24.0f;
	// The copy held lens data; initialising it from camera data swaps the held struct to the
	// camera struct and copies FocalLength 24.
	Copy.InitializeWith(FLiveLinkCameraFrameData::StaticStruct(), &Camera);
	EXPECT_EQ(Copy.GetStruct(), FLiveLinkCameraFrameData::StaticStruct());
	EXPECT_EQ(Copy.Cast<FLiveLinkCameraFrameData>()->FocalLength, 24.0f);

	FLiveLinkCameraFrameData CameraCopySource;
	CameraCopySource.Aperture = 5.6f;
	// The constructor that takes a struct and a pointer copies the pointed-to data, here Aperture
	// 5.6.
	const FLiveLinkFrameDataStruct FromData(FLiveLinkCameraFrameData::StaticStruct(), &CameraCopySource);
	EXPECT_EQ(FromData.Cast<FLiveLinkCameraFrameData>()->Aperture, 5.6f);

	Copy.Reset();
	EXPECT_FALSE(Copy.IsValid());
}

// Keys are equal only when the guid matches. The names compare without regard to case, since FName
// comparison ignores case, and the hashes agree, so the map lookup with "red" finds the entry
// added under "RED" and the map holds 2 entries.
TEST(LiveLinkTypes, SubjectKeysCompareByGuidAndNameIgnoringCase)
{
	const FGuid Source = FGuid::NewGuid();
	const FLiveLinkSubjectKey Key(Source, FName(TEXT("RED@10.0.0.5")));
	const FLiveLinkSubjectKey SameOtherCase(Source, FName(TEXT("red@10.0.0.5")));
	const FLiveLinkSubjectKey OtherSource(FGuid::NewGuid(), FName(TEXT("RED@10.0.0.5")));
	const FLiveLinkSubjectKey OtherName(Source, FName(TEXT("RED@10.0.0.6")));

	EXPECT_EQ(Key, SameOtherCase);
	EXPECT_EQ(GetTypeHash(Key), GetTypeHash(SameOtherCase));
	EXPECT_NE(Key, OtherSource);
	EXPECT_NE(Key, OtherName);

	TMap<FLiveLinkSubjectKey, int32> Map;
	Map.Add(Key, 1);
	Map.Add(OtherSource, 2);
	EXPECT_EQ(Map.FindRef(SameOtherCase), 1);
	EXPECT_EQ(Map.Num(), 2);
}

TEST(LiveLinkTypes, DefaultsAreTheEnginesDefaults)
{
	const FLiveLinkTransformStaticData Transform;
	EXPECT_TRUE(Transform.bIsLocationSupported);
	EXPECT_TRUE(Transform.bIsRotationSupported);
	EXPECT_TRUE(Transform.bIsScaleSupported);

	const FLiveLinkCameraStaticData CameraStatic;
	EXPECT_TRUE(CameraStatic.bIsLocationSupported);
	EXPECT_FALSE(CameraStatic.bIsFieldOfViewSupported);
	EXPECT_FALSE(CameraStatic.bIsAspectRatioSupported);
	EXPECT_FALSE(CameraStatic.bIsFocalLengthSupported);
	EXPECT_FALSE(CameraStatic.bIsProjectionModeSupported);
	EXPECT_FALSE(CameraStatic.bIsDepthOfFieldSupported);
	EXPECT_FALSE(CameraStatic.bIsApertureSupported);
	EXPECT_FALSE(CameraStatic.bIsFocusDistanceSupported);
	// Both film back sizes default to -1 rather than to a real size.
	EXPECT_EQ(CameraStatic.FilmBackWidth, -1.0f);
	EXPECT_EQ(CameraStatic.FilmBackHeight, -1.0f);

	const FLiveLinkCameraFrameData CameraFrame;
	EXPECT_EQ(CameraFrame.FieldOfView, 90.0f);
	// EXPECT_EQ compares floats exactly, so the default must be the float nearest to this literal,
	// not merely close to 16/9.
	EXPECT_EQ(CameraFrame.AspectRatio, 1.777778f);
	EXPECT_EQ(CameraFrame.FocalLength, 50.0f);
	EXPECT_EQ(CameraFrame.Aperture, 2.8f);
	EXPECT_EQ(CameraFrame.FocusDistance, 100000.0f);
	EXPECT_EQ(CameraFrame.ProjectionMode, ELiveLinkCameraProjectionMode::Perspective);
	EXPECT_TRUE(CameraFrame.PropertyValues.IsEmpty());
	EXPECT_TRUE(CameraFrame.MetaData.StringMetaData.IsEmpty());

	const FLiveLinkLensStaticData LensStatic;
	EXPECT_TRUE(LensStatic.LensModel.IsNone());
	const FLiveLinkLensFrameData LensFrame;
	// The engine's default: a normalised focal length for a 16:9 image.
	EXPECT_EQ(LensFrame.FxFy, FVector2D(1.0f, 16.0f / 9.0f));
	// The principal point defaults to the image centre in normalised coordinates.
	EXPECT_EQ(LensFrame.PrincipalPoint, FVector2D(0.5, 0.5));
}

// FindPropertyValue looks up the name's index in PropertyNames and reads PropertyValues at that
// index. "tint" matches "TINT" at index 1 and reads -3. RECORD_STATE is at index 2, but the frame
// has only 2 values, so the call fails. ZOOM is not listed at all, so it fails too.
TEST(LiveLinkTypes, FindPropertyValueReadsTheValueAtTheNamesIndex)
{
	FLiveLinkBaseStaticData Static;
	Static.PropertyNames = {FName(TEXT("ISO")), FName(TEXT("TINT")), FName(TEXT("RECORD_STATE"))};
	FLiveLinkBaseFrameData Frame;
	Frame.PropertyValues = {800.0f, -3.0f};

	float Value = 0.0f;
	EXPECT_TRUE(Static.FindPropertyValue(Frame, FName(TEXT("tint")), Value));
	EXPECT_EQ(Value, -3.0f);
	EXPECT_FALSE(Static.FindPropertyValue(Frame, FName(TEXT("RECORD_STATE")), Value)); // no value at that index
	EXPECT_FALSE(Static.FindPropertyValue(Frame, FName(TEXT("ZOOM")), Value));
}

TEST(LiveLinkRoles, EachRoleNamesItsStructs)
{
	struct FCase
	{
		const ULiveLinkRole* Role;
		UScriptStruct* Static;
		UScriptStruct* Frame;
		UScriptStruct* Blueprint;
		const TCHAR* DisplayName;
	};
	// One row per role: its default object, the static, frame and blueprint structs it should
	// report, and its display name.
	const FCase Cases[] = {
		{ULiveLinkBasicRole::StaticClass()->GetDefaultObject<ULiveLinkBasicRole>(), FLiveLinkBaseStaticData::StaticStruct(), FLiveLinkBaseFrameData::StaticStruct(), FLiveLinkBasicBlueprintData::StaticStruct(), TEXT("Basic")},
		{ULiveLinkTransformRole::StaticClass()->GetDefaultObject<ULiveLinkTransformRole>(), FLiveLinkTransformStaticData::StaticStruct(), FLiveLinkTransformFrameData::StaticStruct(), FLiveLinkTransformBlueprintData::StaticStruct(), TEXT("Transform")},
		{ULiveLinkCameraRole::StaticClass()->GetDefaultObject<ULiveLinkCameraRole>(), FLiveLinkCameraStaticData::StaticStruct(), FLiveLinkCameraFrameData::StaticStruct(), FLiveLinkCameraBlueprintData::StaticStruct(), TEXT("Camera")},
		{ULiveLinkLensRole::StaticClass()->GetDefaultObject<ULiveLinkLensRole>(), FLiveLinkLensStaticData::StaticStruct(), FLiveLinkLensFrameData::StaticStruct(), FLiveLinkLensBlueprintData::StaticStruct(), TEXT("Lens")},
	};
	for (const FCase& Case : Cases)
	{
		// &Case - Cases is the row index, 0 to 3, so a failure names the role that failed.
		SCOPED_TRACE(testing::Message() << "role " << (&Case - Cases));
		ASSERT_NE(Case.Role, nullptr);
		EXPECT_EQ(Case.Role->GetStaticDataStruct(), Case.Static);
		EXPECT_EQ(Case.Role->GetFrameDataStruct(), Case.Frame);
		EXPECT_EQ(Case.Role->GetBlueprintDataStruct(), Case.Blueprint);
		EXPECT_EQ(Case.Role->GetDisplayName().ToString(), FString(Case.DisplayName));
		EXPECT_TRUE(Case.Static->IsChildOf(FLiveLinkBaseStaticData::StaticStruct()));
		EXPECT_TRUE(Case.Frame->IsChildOf(FLiveLinkBaseFrameData::StaticStruct()));
	}
	// The role classes form a chain: lens derives from camera, and camera derives from transform.
	EXPECT_TRUE(ULiveLinkLensRole::StaticClass()->IsChildOf(ULiveLinkCameraRole::StaticClass()));
	EXPECT_TRUE(ULiveLinkCameraRole::StaticClass()->IsChildOf(ULiveLinkTransformRole::StaticClass()));
}
