// Copyright Vantrel. All Rights Reserved.

#include "VantrelDataTranslator.h"

#include "CameraProperties.h"

namespace VantrelDataTranslatorPrivate
{
	// Float to int32 as C++ truncation would, without undefined behaviour outside int32's range.
	int32 TruncateToInt32(float Value)
	{
		if (!(Value == Value))
		{
			return 0;
		}
		if (Value >= 2147483648.0f)
		{
			return MAX_int32;
		}
		if (Value < -2147483648.0f)
		{
			return MIN_int32;
		}
		return static_cast<int32>(Value);
	}
}

FVantrelValues UVantrelDataTranslator::MakeVantrelValues(TArray<float> values)
{
	using namespace VantrelDataTranslatorPrivate;
	using namespace CameraProperties;

	FVantrelValues Result;
	if (values.IsValidIndex(Iso))
	{
		Result.iso = TruncateToInt32(values[Iso]);
	}
	if (values.IsValidIndex(ColorTemperature))
	{
		Result.colorTemperature = TruncateToInt32(values[ColorTemperature]);
	}
	if (values.IsValidIndex(Tint))
	{
		Result.tint = TruncateToInt32(values[Tint]);
	}
	if (values.IsValidIndex(ExposureAngle))
	{
		Result.shutterSpeed = values[ExposureAngle];
	}
	if (values.IsValidIndex(Genlock) && values[Genlock] > 0.0f)
	{
		Result.syncState = true;
	}
	if (values.IsValidIndex(Record))
	{
		// Other states (3: a camera state that is neither) leave the default.
		if (values[Record] == 0.0f)
		{
			Result.recordState = false;
		}
		else if (values[Record] == 1.0f)
		{
			Result.recordState = true;
		}
	}
	return Result;
}

FVantrelValues UVantrelDataTranslator::MakeVantrelValuesFromFrameData(FLiveLinkCameraFrameData frameData)
{
	FVantrelValues Result = MakeVantrelValues(frameData.PropertyValues);
	if (const FString* Name = frameData.MetaData.StringMetaData.Find(FName(TEXT("name"))))
	{
		Result.cameraName = *Name;
	}
	return Result;
}
