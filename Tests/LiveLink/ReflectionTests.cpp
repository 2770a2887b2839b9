// What the reflection says about the Live Link and Engine types: the host prints frames by walking these
// properties, and the plug-in's classes derive from these bases.
#include "Components/ActorComponent.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "LiveLinkLensTypes.h"
#include "LiveLinkSourceFactory.h"
#include "LiveLinkSourceSettings.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "Roles/LiveLinkRole.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	/** Reads a float property of an instance through its reflected offset. */
	float ReadFloat(const UScriptStruct* InStruct, const void* InInstance, const TCHAR* InName)
	{
		// FindPropertyByName locates the property, and ContainerPtrToValuePtr adds its offset to
		// the instance pointer. A missing property records a failure and returns 0, so the test
		// goes on.
		const FProperty* Property = InStruct->FindPropertyByName(FName(InName));
		EXPECT_NE(Property, nullptr) << "no property " << TCHAR_TO_UTF8(InName);
		return Property ? *Property->ContainerPtrToValuePtr<float>(InInstance) : 0.0f;
	}

	bool HasProperty(const UStruct* InStruct, const TCHAR* InName)
	{
		return InStruct->FindPropertyByName(FName(InName)) != nullptr;
	}
}

TEST(LiveLinkReflection, LensFrameDescribesEveryFieldAtItsOffset)
{
	const UScriptStruct* Struct = FLiveLinkLensFrameData::StaticStruct();
	// A reflected size equal to sizeof shows that the reflected layout covers the whole C++
	// struct.
	EXPECT_EQ(Struct->GetStructureSize(), int32(sizeof(FLiveLinkLensFrameData)));
	EXPECT_TRUE(Struct->IsChildOf(FLiveLinkCameraFrameData::StaticStruct()));

	FLiveLinkLensFrameData Frame;
	// Each field gets a distinct value from 1 to 5, so a property read at another field's offset
	// returns the wrong number and fails.
	Frame.FieldOfView = 1.0f;
	Frame.AspectRatio = 2.0f;
	Frame.FocalLength = 3.0f;
	Frame.Aperture = 4.0f;
	Frame.FocusDistance = 5.0f;
	EXPECT_EQ(ReadFloat(Struct, &Frame, TEXT("FieldOfView")), 1.0f);
	EXPECT_EQ(ReadFloat(Struct, &Frame, TEXT("AspectRatio")), 2.0f);
	EXPECT_EQ(ReadFloat(Struct, &Frame, TEXT("FocalLength")), 3.0f);
	EXPECT_EQ(ReadFloat(Struct, &Frame, TEXT("Aperture")), 4.0f);
	EXPECT_EQ(ReadFloat(Struct, &Frame, TEXT("FocusDistance")), 5.0f);

	// For these fields only existence is checked, not offsets or values.
	const TCHAR* const OtherFields[] = {TEXT("ProjectionMode"), TEXT("Transform"), TEXT("WorldTime"), TEXT("MetaData"),
		TEXT("PropertyValues"), TEXT("DistortionParameters"), TEXT("FxFy"), TEXT("PrincipalPoint")};
	for (const TCHAR* Name : OtherFields)
	{
		EXPECT_TRUE(HasProperty(Struct, Name)) << TCHAR_TO_UTF8(Name);
	}
	const UScriptStruct* MetaData = FLiveLinkMetaData::StaticStruct();
	EXPECT_TRUE(HasProperty(MetaData, TEXT("StringMetaData")));
	EXPECT_TRUE(HasProperty(MetaData, TEXT("SceneTime")));
}

TEST(LiveLinkReflection, CameraStaticAndBlueprintDataAreDescribed)
{
	const TCHAR* const StaticFields[] = {TEXT("PropertyNames"), TEXT("bIsLocationSupported"), TEXT("bIsRotationSupported"),
		TEXT("bIsScaleSupported"), TEXT("bIsFieldOfViewSupported"), TEXT("bIsAspectRatioSupported"), TEXT("bIsFocalLengthSupported"),
		TEXT("bIsProjectionModeSupported"), TEXT("FilmBackWidth"), TEXT("FilmBackHeight"), TEXT("bIsDepthOfFieldSupported"),
		TEXT("bIsApertureSupported"), TEXT("bIsFocusDistanceSupported")};
	for (const TCHAR* Name : StaticFields)
	{
		EXPECT_TRUE(HasProperty(FLiveLinkCameraStaticData::StaticStruct(), Name)) << TCHAR_TO_UTF8(Name);
	}
	EXPECT_TRUE(HasProperty(FLiveLinkLensStaticData::StaticStruct(), TEXT("LensModel")));

	const UScriptStruct* Blueprint = FLiveLinkCameraBlueprintData::StaticStruct();
	EXPECT_TRUE(Blueprint->IsChildOf(FLiveLinkBaseBlueprintData::StaticStruct()));
	FLiveLinkCameraBlueprintData Data;
	Data.FrameData.FocalLength = 85.0f;
	// FrameData is a nested struct. Its property offset gives a pointer to the inner camera frame,
	// and the camera frame's own reflection then reads FocalLength 85 from it.
	const FProperty* FrameProperty = Blueprint->FindPropertyByName(FName(TEXT("FrameData")));
	ASSERT_NE(FrameProperty, nullptr);
	const void* Frame = FrameProperty->ContainerPtrToValuePtr<void>(&Data);
	EXPECT_EQ(ReadFloat(FLiveLinkCameraFrameData::StaticStruct(), Frame, TEXT("FocalLength")), 85.0f);
}

TEST(LiveLinkReflection, BaseClassesCarryTheirSpecifiers)
{
	// UActorComponent's config name is expected to be "Engine".
	EXPECT_EQ(UActorComponent::StaticClass()->GetConfigName(), FName(TEXT("Engine")));
	// Each of these bases is expected to carry the abstract class flag, while the settings class
	// is expected not to.
	const UClass* const AbstractClasses[] = {UActorComponent::StaticClass(), UBlueprintFunctionLibrary::StaticClass(),
		ULiveLinkSourceFactory::StaticClass(), ULiveLinkRole::StaticClass()};
	for (const UClass* Class : AbstractClasses)
	{
		EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Abstract)) << TCHAR_TO_UTF8(*Class->GetName());
	}
	EXPECT_FALSE(ULiveLinkSourceSettings::StaticClass()->HasAnyClassFlags(CLASS_Abstract));

	// The settings class must reflect each of these fields by name.
	const TCHAR* const SettingsFields[] = {TEXT("Mode"), TEXT("BufferSettings"), TEXT("ConnectionString"), TEXT("Factory"), TEXT("ParentSubject")};
	for (const TCHAR* Name : SettingsFields)
	{
		EXPECT_TRUE(HasProperty(ULiveLinkSourceSettings::StaticClass(), Name)) << TCHAR_TO_UTF8(Name);
	}
}
