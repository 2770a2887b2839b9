// Copyright Vantrel. All Rights Reserved.

#include "VantrelDataTranslator.h"

namespace VantrelDataTranslatorPrivate
{
	// Where each value sits in a camera subject's property values (the sources push this order).
	constexpr int32 IsoIndex = 0;
	constexpr int32 ColorTemperatureIndex = 1;
	constexpr int32 ExposureAngleIndex = 4;
	constexpr int32 GenlockStateIndex = 5;
	constexpr int32 TintIndex = 6;
	constexpr int32 RecordStateIndex = 7;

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

	FVantrelValues Result;
	if (values.IsValidIndex(IsoIndex))
	{
		Result.iso = TruncateToInt32(values[IsoIndex]);
	}
	if (values.IsValidIndex(ColorTemperatureIndex))
	{
		Result.colorTemperature = TruncateToInt32(values[ColorTemperatureIndex]);
	}
	if (values.IsValidIndex(TintIndex))
	{
		Result.tint = TruncateToInt32(values[TintIndex]);
	}
	if (values.IsValidIndex(ExposureAngleIndex))
	{
		Result.shutterSpeed = values[ExposureAngleIndex];
	}
	if (values.IsValidIndex(GenlockStateIndex) && values[GenlockStateIndex] > 0.0f)
	{
		Result.syncState = true;
	}
	if (values.IsValidIndex(RecordStateIndex))
	{
		// Other states (3: a camera state that is neither) leave the default.
		if (values[RecordStateIndex] == 0.0f)
		{
			Result.recordState = false;
		}
		else if (values[RecordStateIndex] == 1.0f)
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
