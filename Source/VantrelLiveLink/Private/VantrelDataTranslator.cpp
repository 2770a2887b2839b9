// Copyright Vantrel. All Rights Reserved.

#include "VantrelDataTranslator.h"

#include "CameraProperties.h"
#include "NumericConversions.h"

FVantrelValues UVantrelDataTranslator::MakeVantrelValues(TArray<float> values)
{
	using namespace CameraProperties;

	FVantrelValues Result;
	if (values.IsValidIndex(Iso))
	{
		Result.iso = VantrelNumeric::TruncateToInt32(values[Iso]);
	}
	if (values.IsValidIndex(ColorTemperature))
	{
		Result.colorTemperature = VantrelNumeric::TruncateToInt32(values[ColorTemperature]);
	}
	if (values.IsValidIndex(Tint))
	{
		Result.tint = VantrelNumeric::TruncateToInt32(values[Tint]);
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
