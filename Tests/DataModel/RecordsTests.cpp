// Copyright Vantrel. All Rights Reserved.

#include "TivarUtilities.h"
#include "VantrelDataTranslator.h"
#include "VantrelFunctionLibrary.h"
#include "VantrelSubjectSettings.h"

#include <gtest/gtest.h>

namespace
{
	// Asserts each of the twelve number fields listed here equals Value. A test can check the zero
	// defaults or the filled 7.5 state in one call, and EXPECT_EQ keeps looping after a mismatch,
	// so every wrong field is reported.
	void ExpectCameraNumbers(const FCameraData& Data, float Value)
	{
		for (float Field : { Data.focusDistance, Data.focusNear, Data.focusFar, Data.fStop, Data.iso, Data.shutterSpeed,
				 Data.tint, Data.zoom, Data.recordStatus, Data.genlockStatus, Data.aperture, Data.colorTemperature })
		{
			EXPECT_EQ(Field, Value);
		}
	}

	// Builds a record whose three strings differ from the defaults and whose listed numbers are
	// all 7.5. A moved, copied or self-assigned object can then be told apart from a
	// default-constructed one.
	FCameraData MakeFilledCameraData()
	{
		FCameraData Data;
		Data.cameraName = TEXT("A-Cam");
		Data.timecode = TEXT("01:02:03:04");
		Data.password = TEXT("secret");
		// Writing through pointers names each field once. A field left out of this list would stay
		// 0, and ExpectCameraNumbers(..., 7.5f) would fail on it.
		for (float* Field : { &Data.focusDistance, &Data.focusNear, &Data.focusFar, &Data.fStop, &Data.iso, &Data.shutterSpeed,
				 &Data.tint, &Data.zoom, &Data.recordStatus, &Data.genlockStatus, &Data.aperture, &Data.colorTemperature })
		{
			*Field = 7.5f;
		}
		return Data;
	}
}

TEST(Records, CameraDataDefaults)
{
	const FCameraData Data;
	EXPECT_TRUE(Data.cameraName.Equals(TEXT("Camera")));
	EXPECT_TRUE(Data.timecode.Equals(TEXT("00:00:00:00")));
	EXPECT_TRUE(Data.password.Equals(VANTREL_DEFAULT_CAMERA_PASSWORD));
	ExpectCameraNumbers(Data, 0.0f);
}

// Moving takes the strings and leaves the source's strings empty. The floats are copied, so the
// source keeps 7.5 after both the move construction and the move assignment.
TEST(Records, CameraDataMoveTakesStringsAndCopiesNumbers)
{
	FCameraData Source = MakeFilledCameraData();
	FCameraData Moved(MoveTemp(Source));
	EXPECT_TRUE(Moved.cameraName.Equals(TEXT("A-Cam")));
	EXPECT_TRUE(Moved.timecode.Equals(TEXT("01:02:03:04")));
	EXPECT_TRUE(Moved.password.Equals(TEXT("secret")));
	ExpectCameraNumbers(Moved, 7.5f);
	EXPECT_TRUE(Source.cameraName.IsEmpty() && Source.timecode.IsEmpty() && Source.password.IsEmpty());
	// The moved-from object still holds 7.5 in every number, because moving a float is a copy.
	ExpectCameraNumbers(Source, 7.5f);

	FCameraData Assigned;
	Assigned = MoveTemp(Moved);
	EXPECT_TRUE(Assigned.cameraName.Equals(TEXT("A-Cam")));
	ExpectCameraNumbers(Assigned, 7.5f);
	EXPECT_TRUE(Moved.cameraName.IsEmpty() && Moved.timecode.IsEmpty() && Moved.password.IsEmpty());

	// A copy, unlike a move, leaves the password in both objects.
	FCameraData Copy(Assigned);
	EXPECT_TRUE(Copy.password.Equals(TEXT("secret")));
	EXPECT_TRUE(Assigned.password.Equals(TEXT("secret")));
}

// Assigns an object to itself through a reference, first by copy and then by move, and every field
// must stay as it was. A move that emptied its source before reading it would lose all three
// strings here.
TEST(Records, SelfAssignmentChangesNothing)
{
	FCameraData Data = MakeFilledCameraData();
	FCameraData& Alias = Data;
	Data = Alias;
	Data = MoveTemp(Alias);
	EXPECT_TRUE(Data.cameraName.Equals(TEXT("A-Cam")));
	EXPECT_TRUE(Data.timecode.Equals(TEXT("01:02:03:04")));
	EXPECT_TRUE(Data.password.Equals(TEXT("secret")));
	ExpectCameraNumbers(Data, 7.5f);

	// The connection settings get the same self-assignment check; the password is never set, so it
	// must still be the default afterwards.
	FCameraIPPasswordConnectionSettings Settings;
	Settings.IPAddress = TEXT("10.0.0.7");
	FCameraIPPasswordConnectionSettings& SettingsAlias = Settings;
	Settings = SettingsAlias;
	Settings = MoveTemp(SettingsAlias);
	EXPECT_TRUE(Settings.IPAddress.Equals(TEXT("10.0.0.7")));
	EXPECT_TRUE(Settings.password.Equals(VANTREL_DEFAULT_CAMERA_PASSWORD));
}

// A fresh settings object has the loopback address and the default password, and a move empties
// both of the source's strings.
TEST(Records, ConnectionSettingsDefaultsAndMove)
{
	FCameraIPPasswordConnectionSettings Settings;
	EXPECT_TRUE(Settings.IPAddress.Equals(TEXT("127.0.0.1")));
	EXPECT_TRUE(Settings.password.Equals(VANTREL_DEFAULT_CAMERA_PASSWORD));

	FCameraIPPasswordConnectionSettings Moved(MoveTemp(Settings));
	EXPECT_TRUE(Moved.IPAddress.Equals(TEXT("127.0.0.1")));
	EXPECT_TRUE(Settings.IPAddress.IsEmpty() && Settings.password.IsEmpty());
}

// These defaults match what the translator returns for an empty value array: 800 ISO, 5600 colour
// temperature, 0 tint, 180 shutter, both flags false and the name "camera".
TEST(Records, BlueprintTypeDefaults)
{
	const FVantrelValues Values;
	EXPECT_EQ(Values.colorTemperature, 5600);
	EXPECT_EQ(Values.tint, 0);
	EXPECT_EQ(Values.iso, 800);
	EXPECT_EQ(Values.shutterSpeed, 180.0f);
	EXPECT_FALSE(Values.recordState);
	EXPECT_FALSE(Values.syncState);
	EXPECT_TRUE(Values.cameraName.Equals(TEXT("camera")));

	const FBlueprintLiveLinkSubject Subject;
	EXPECT_TRUE(Subject.SubjectName.IsNone());
	EXPECT_TRUE(Subject.bEnabled);
	EXPECT_FALSE(Subject.SourceGuid.IsValid());

	const FBlueprintLiveLinkSource Source;
	EXPECT_FALSE(Source.SourceGuid.IsValid());
	EXPECT_EQ(Source.SourceType, ELiveLinkSourceType::RedRcp);
	EXPECT_TRUE(Source.ConnectionString.IsEmpty());
	EXPECT_EQ(Source.ActiveSubjects.Num(), 0);
}

// As with FCameraData, moving clears the source's string and array, while plain numbers such as
// iso keep 1600.
TEST(Records, BlueprintStructMovesLeaveStringsAndArraysEmpty)
{
	FVantrelValues Values;
	Values.cameraName = TEXT("B-Cam");
	Values.iso = 1600;
	FVantrelValues MovedValues(MoveTemp(Values));
	EXPECT_TRUE(MovedValues.cameraName.Equals(TEXT("B-Cam")));
	EXPECT_TRUE(Values.cameraName.IsEmpty());
	EXPECT_EQ(Values.iso, 1600);

	FBlueprintLiveLinkSource Source;
	Source.ConnectionString = TEXT("10.0.0.9");
	Source.ActiveSubjects.AddDefaulted(2);
	FBlueprintLiveLinkSource MovedSource(MoveTemp(Source));
	EXPECT_EQ(MovedSource.ActiveSubjects.Num(), 2);
	EXPECT_TRUE(Source.ConnectionString.IsEmpty());
	EXPECT_EQ(Source.ActiveSubjects.Num(), 0);
}

// The sensor defaults checked here are 3840 by 2160 pixels on 26.4 by 14.85 millimetres, the same
// figures the MIRAX 2 line-record test uses for its focal-length pair.
TEST(Records, NewSubjectSettingsHoldSensorDefaults)
{
	UVantrelSubjectSettings* Settings = NewObject<UVantrelSubjectSettings>();
	ASSERT_NE(Settings, nullptr);
	EXPECT_TRUE(Settings->SensorSize.CameraName.Equals(TEXT("Camera A")));
	EXPECT_EQ(Settings->SensorSize.Resolution, FVector2D(3840.0, 2160.0));
	EXPECT_EQ(Settings->SensorSize.SensorSize, FVector2D(26.4, 14.85));
	// Deriving from ULiveLinkSourceSettings lets this object be used wherever Live Link source
	// settings are expected.
	EXPECT_TRUE(Settings->IsA<ULiveLinkSourceSettings>());
}
