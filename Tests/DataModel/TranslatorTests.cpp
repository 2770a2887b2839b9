// Copyright Vantrel. All Rights Reserved.

#include "VantrelDataTranslator.h"

#include "ReflectedCall.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
	// One row of the table: the float array passed in, and the fields expected back.
	struct FValuesCase
	{
		const char* Name;
		TArray<float> Values;
		int32 Iso;
		int32 ColorTemperature;
		int32 Tint;
		float ShutterSpeed;
		bool bSync;
		bool bRecord;
	};

	const float Inf = std::numeric_limits<float>::infinity();
	const float NaN = std::numeric_limits<float>::quiet_NaN();

	// Slot 0 is ISO, 1 colour temperature, 4 shutter, 5 genlock, 6 tint and 7 record. In "all
	// eight", 400.7 becomes 400 and -3.9 becomes -3, since whole numbers truncate toward zero. A
	// genlock of 1 or 6 sets syncState, but 0 or -1 do not. A record of 1 sets recordState, while
	// 0 and 3 do not.
	const FValuesCase ValuesCases[] = {
		{ "empty gives the defaults", {}, 800, 5600, 0, 180.0f, false, false },
		{ "all eight", { 400.7f, 3200.f, 0.f, 0.f, 172.8f, 1.f, -3.9f, 1.f }, 400, 3200, -3, 172.8f, true, true },
		{ "record state 3 is neither", { 800.f, 5600.f, 0.f, 0.f, 180.f, 0.f, 0.f, 3.f }, 800, 5600, 0, 180.0f, false, false },
		{ "record 0 and negative genlock", { 800.f, 5600.f, 0.f, 0.f, 180.f, -1.f, 0.f, 0.f }, 800, 5600, 0, 180.0f, false, false },
		{ "five values leave the rest", { 1600.f, 4300.f, 1.f, 2.f, 90.f }, 1600, 4300, 0, 90.0f, false, false },
		{ "values past eight are not read", { 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 0.f, 99.f }, 1, 2, 7, 5.0f, true, false },
		// Outside int32 the whole numbers stop at the nearest end, and not-a-number gives 0.
		{ "out of range", { 1e20f, -1e20f, 0.f, 0.f, 0.f, 0.f, NaN, 0.f }, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min(), 0, 0.0f, false, false },
		{ "infinite", { Inf, -Inf, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f }, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min(), 0, 0.0f, false, false },
	};

	// Both the native call and the reflected call are checked against the same row here. The name
	// is always "camera" because the float array carries no name.
	void ExpectValues(const FVantrelValues& Result, const FValuesCase& Case)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(Result.iso, Case.Iso);
		EXPECT_EQ(Result.colorTemperature, Case.ColorTemperature);
		EXPECT_EQ(Result.tint, Case.Tint);
		EXPECT_EQ(Result.shutterSpeed, Case.ShutterSpeed);
		EXPECT_EQ(Result.syncState, Case.bSync);
		EXPECT_EQ(Result.recordState, Case.bRecord);
		EXPECT_TRUE(Result.cameraName.Equals(TEXT("camera")));
	}
}

TEST(Translator, MakeVantrelValues)
{
	for (const FValuesCase& Case : ValuesCases)
	{
		ExpectValues(UVantrelDataTranslator::MakeVantrelValues(Case.Values), Case);
	}
}

// Runs the same function as a Blueprint node would. FReflectedCall lays out the parameter block,
// "values" is filled, ProcessEvent runs the generated thunk on the class default object, and the
// result is read from "ReturnValue". A thunk that marshalled a parameter differently would
// disagree with the native rows.
TEST(Translator, MakeVantrelValuesThroughItsThunk)
{
	UClass* Class = UVantrelDataTranslator::StaticClass();
	UFunction* Function = Class->FindFunctionByName(TEXT("MakeVantrelValues"));
	ASSERT_NE(Function, nullptr);
	for (const FValuesCase& Case : ValuesCases)
	{
		// Each row gets a fresh parameter block, so nothing from the previous row's return value
		// can carry over.
		FReflectedCall Call(Function);
		Call.Param<TArray<float>>(TEXT("values")) = Case.Values;
		Call.Invoke(Class->GetDefaultObject());
		ExpectValues(Call.Param<FVantrelValues>(TEXT("ReturnValue")), Case);
	}
}

// The name comes from the "name" string metadata. With no such entry the default "camera" stays,
// while an empty entry gives an empty name rather than the default.
TEST(Translator, CameraNameComesFromTheFrameMetadata)
{
	UClass* Class = UVantrelDataTranslator::StaticClass();
	UFunction* Function = Class->FindFunctionByName(TEXT("MakeVantrelValuesFromFrameData"));
	ASSERT_NE(Function, nullptr);

	struct FNameCase
	{
		const TCHAR* MetaName;  // null: no "name" entry
		const TCHAR* Expected;
	};
	const FNameCase Cases[] = {
		{ nullptr, TEXT("camera") },
		{ TEXT(""), TEXT("") },
		{ TEXT("ARRI@127.0.0.1:5055"), TEXT("ARRI@127.0.0.1:5055") },
	};
	for (const FNameCase& Case : Cases)
	{
		FLiveLinkCameraFrameData Frame;
		// Same slot layout as the table: 1600 ISO, 3200 colour temperature, genlock 1 and record
		// 1, so both flags must come out true.
		Frame.PropertyValues = { 1600.f, 3200.f, 0.f, 0.f, 172.8f, 1.f, 2.f, 1.f };
		Frame.MetaData.StringMetaData.Add(FName(TEXT("timecode")), TEXT("01:00:00:00"));
		if (Case.MetaName != nullptr)
		{
			Frame.MetaData.StringMetaData.Add(FName(TEXT("name")), Case.MetaName);
		}

		const FVantrelValues Native = UVantrelDataTranslator::MakeVantrelValuesFromFrameData(Frame);
		FReflectedCall Call(Function);
		Call.Param<FLiveLinkCameraFrameData>(TEXT("frameData")) = Frame;
		Call.Invoke(Class->GetDefaultObject());
		const FVantrelValues& Reflected = Call.Param<FVantrelValues>(TEXT("ReturnValue"));

		// The native result and the reflected result must agree on every check.
		for (const FVantrelValues* Result : { &Native, &Reflected })
		{
			EXPECT_TRUE(Result->cameraName.Equals(Case.Expected));
			EXPECT_EQ(Result->iso, 1600);
			EXPECT_EQ(Result->colorTemperature, 3200);
			EXPECT_TRUE(Result->recordState);
			EXPECT_TRUE(Result->syncState);
		}
	}
}
