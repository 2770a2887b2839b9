// Copyright Vantrel. All Rights Reserved.

#include "BlackmagicMessageDecoder.h"

#include "BlackmagicProtocol.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "NumericConversions.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

namespace BlackmagicMessageDecoderPrivate
{
	bool IsText(const FString& Value, const TCHAR* Expected)
	{
		return Value.Equals(Expected, ESearchCase::IgnoreCase);
	}

	bool ApplyFocus(const FJsonObject& Value, FCameraData& Out)
	{
		double Normalised = 0.0;
		if (!Value.TryGetNumberField(TEXT("normalised"), Normalised))
		{
			return false;
		}
		Out.focusNear = VantrelNumeric::NarrowToFloat(Normalised);
		Out.focusFar = VantrelNumeric::NarrowToFloat(Normalised);
		return true;
	}

	bool ApplyZoom(const FJsonObject& Value, FCameraData& Out)
	{
		double FocalLength = 0.0;
		double Normalised = 0.0;
		if (!Value.TryGetNumberField(TEXT("focalLength"), FocalLength) || !Value.TryGetNumberField(TEXT("normalised"), Normalised))
		{
			return false;
		}
		Out.zoom = VantrelNumeric::NarrowToFloat(FocalLength);
		return true;
	}

	bool ApplyIris(const FJsonObject& Value, FCameraData& Out)
	{
		double ApertureNumber = 0.0;
		double ApertureStop = 0.0;
		bool bAutoExposure = false;
		if (!Value.TryGetNumberField(TEXT("apertureNumber"), ApertureNumber)
			|| !Value.TryGetNumberField(TEXT("apertureStop"), ApertureStop)
			|| !Value.TryGetBoolField(TEXT("continuousApertureAutoExposure"), bAutoExposure))
		{
			return false;
		}
		Out.aperture = VantrelNumeric::NarrowToFloat(ApertureStop);
		return true;
	}

	bool ApplyRecord(const FJsonObject& Value, FCameraData& Out)
	{
		bool bRecording = false;
		if (!Value.TryGetBoolField(TEXT("recording"), bRecording))
		{
			return false;
		}
		Out.recordStatus = bRecording ? 1.0f : 0.0f;
		return true;
	}

	bool ApplyTimecode(const FJsonObject& Value, FCameraData& Out)
	{
		int32 Bcd = 0;
		if (!Value.TryGetNumberField(TEXT("timecode"), Bcd))
		{
			return false;
		}
		Out.timecode = TivarUtilities::ConvertBcdToSmpteTimecode(Bcd);
		return true;
	}

	bool ApplyIso(const FJsonObject& Value, FCameraData& Out)
	{
		int32 Iso = 0;
		if (!Value.TryGetNumberField(TEXT("iso"), Iso))
		{
			return false;
		}
		Out.iso = static_cast<float>(Iso);
		return true;
	}

	// A shutter speed when the camera reports one, else the shutter angle; either counts only with
	// the auto-exposure flag beside it.
	bool ApplyShutter(const FJsonObject& Value, FCameraData& Out)
	{
		double Shutter = 0.0;
		bool bAutoExposure = false;
		if (Value.TryGetNumberField(TEXT("shutterSpeed"), Shutter) && Value.TryGetBoolField(TEXT("continuousShutterAutoExposure"), bAutoExposure))
		{
			Out.shutterSpeed = VantrelNumeric::NarrowToFloat(Shutter);
			return true;
		}
		if (!Value.TryGetNumberField(TEXT("shutterAngle"), Shutter) || !Value.TryGetBoolField(TEXT("continuousShutterAutoExposure"), bAutoExposure))
		{
			return false;
		}
		Out.shutterSpeed = VantrelNumeric::NarrowToFloat(Shutter);
		return true;
	}

	bool ApplyWhiteBalance(const FJsonObject& Value, FCameraData& Out)
	{
		int32 Kelvin = 0;
		if (!Value.TryGetNumberField(TEXT("whiteBalance"), Kelvin))
		{
			return false;
		}
		Out.colorTemperature = static_cast<float>(Kelvin);
		return true;
	}

	bool ApplyWhiteBalanceTint(const FJsonObject& Value, FCameraData& Out)
	{
		int32 Tint = 0;
		if (!Value.TryGetNumberField(TEXT("whiteBalanceTint"), Tint))
		{
			return false;
		}
		Out.tint = static_cast<float>(Tint);
		return true;
	}

	struct FPropertyRow
	{
		const TCHAR* Path;
		bool (*Apply)(const FJsonObject&, FCameraData&);
	};

	const FPropertyRow PropertyTable[] = {
		{ BlackmagicProtocol::PathFocus, &ApplyFocus },
		{ BlackmagicProtocol::PathZoom, &ApplyZoom },
		{ BlackmagicProtocol::PathIris, &ApplyIris },
		{ BlackmagicProtocol::PathRecord, &ApplyRecord },
		{ BlackmagicProtocol::PathIso, &ApplyIso },
		{ BlackmagicProtocol::PathShutter, &ApplyShutter },
		{ BlackmagicProtocol::PathWhiteBalance, &ApplyWhiteBalance },
		{ BlackmagicProtocol::PathWhiteBalanceTint, &ApplyWhiteBalanceTint },
		{ BlackmagicProtocol::PathTimecode, &ApplyTimecode },
	};
}

bool FBlackmagicMessageDecoder::Decode(const FString& Text, FCameraData& InOutCameraData)
{
	using namespace BlackmagicMessageDecoderPrivate;

	TSharedPtr<FJsonObject> Object;
	const TSharedRef<TJsonReader<TCHAR>> Reader = TJsonReaderFactory<TCHAR>::Create(Text);
	if (!FJsonSerializer::Deserialize(Reader, Object) || !Object.IsValid())
	{
		return false;
	}

	FString Type;
	const TSharedPtr<FJsonObject>* Data = nullptr;
	FString Action;
	if (!Object->TryGetStringField(TEXT("type"), Type)
		|| !Object->TryGetObjectField(TEXT("data"), Data)
		|| !(*Data)->TryGetStringField(TEXT("action"), Action))
	{
		return true;
	}

	if (IsText(Type, BlackmagicProtocol::TypeEvent))
	{
		FString Property;
		const TSharedPtr<FJsonObject>* Value = nullptr;
		if (IsText(Action, BlackmagicProtocol::ActionPropertyValueChanged)
			&& (*Data)->TryGetStringField(TEXT("property"), Property)
			&& (*Data)->TryGetObjectField(TEXT("value"), Value))
		{
			ApplyProperty(Property, **Value, InOutCameraData);
		}
	}
	else if (IsText(Type, BlackmagicProtocol::TypeResponse))
	{
		bool bSuccess = false;
		const TSharedPtr<FJsonObject>* Values = nullptr;
		if (IsText(Action, BlackmagicProtocol::ActionSubscribe)
			&& (*Data)->TryGetBoolField(TEXT("success"), bSuccess) && bSuccess
			&& (*Data)->TryGetObjectField(TEXT("values"), Values))
		{
			for (const TPair<FString, TSharedPtr<FJsonValue>>& Member : (*Values)->Values)
			{
				if (Member.Value.IsValid() && Member.Value->Type == EJson::Object)
				{
					ApplyProperty(Member.Key, *Member.Value->AsObject(), InOutCameraData);
				}
			}
		}
	}
	return true;
}

bool FBlackmagicMessageDecoder::ApplyProperty(const FString& Property, const FJsonObject& Value, FCameraData& InOutCameraData)
{
	using namespace BlackmagicMessageDecoderPrivate;

	for (const FPropertyRow& Row : PropertyTable)
	{
		if (IsText(Property, Row.Path))
		{
			return Row.Apply(Value, InOutCameraData);
		}
	}
	return false;
}
