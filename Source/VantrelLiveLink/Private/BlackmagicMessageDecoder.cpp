// Copyright Vantrel. All Rights Reserved.

#include "BlackmagicMessageDecoder.h"

#include "BlackmagicProtocol.h"
#include "CameraJsonReading.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "NumericConversions.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

namespace BlackmagicMessageDecoderPrivate
{
	// Used for message types, actions and property paths alike, so "EVENT" matches "event".
	bool IsText(const FString& Value, const TCHAR* Expected)
	{
		return Value.Equals(Expected, ESearchCase::IgnoreCase);
	}

	using CameraJsonReading::TryGetFiniteNumber;
	using CameraJsonReading::TryGetInt32;

	// Every number a row stores is read finite (a numeric text counts as its number), and an integer
	// field as a number in range: NaN, an infinity or a text such as "abc" stores nothing.

	bool ApplyFocus(const FJsonObject& Value, FCameraData& Out)
	{
		// Each Apply function reads its row's fields into locals first and writes the camera
		// values only after all of them were read, so a failed row leaves every value as it was.
		double Normalised = 0.0;
		if (!TryGetFiniteNumber(Value, TEXT("normalised"), Normalised))
		{
			return false;
		}
		// One normalised position feeds both ends: a value of 0.4 sets focusNear and focusFar to
		// 0.4.
		Out.focusNear = VantrelNumeric::NarrowToFloat(Normalised);
		Out.focusFar = VantrelNumeric::NarrowToFloat(Normalised);
		return true;
	}

	bool ApplyZoom(const FJsonObject& Value, FCameraData& Out)
	{
		double FocalLength = 0.0;
		double Normalised = 0.0;
		// Both fields must be present for the row to store anything, though only the focal length
		// is kept.
		if (!TryGetFiniteNumber(Value, TEXT("focalLength"), FocalLength) || !Value.TryGetNumberField(TEXT("normalised"), Normalised))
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
		// All three fields must be present with the right kinds; only the aperture stop is stored.
		if (!Value.TryGetNumberField(TEXT("apertureNumber"), ApertureNumber)
			|| !TryGetFiniteNumber(Value, TEXT("apertureStop"), ApertureStop)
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
		// A bool becomes 1.0 or 0.0, since the camera values hold floats.
		Out.recordStatus = bRecording ? 1.0f : 0.0f;
		return true;
	}

	bool ApplyTimecode(const FJsonObject& Value, FCameraData& Out)
	{
		int32 Bcd = 0;
		// The timecode arrives as a BCD integer and is converted to SMPTE form by TivarUtilities.
		if (!TryGetInt32(Value, TEXT("timecode"), Bcd))
		{
			return false;
		}
		Out.timecode = TivarUtilities::ConvertBcdToSmpteTimecode(Bcd);
		return true;
	}

	bool ApplyIso(const FJsonObject& Value, FCameraData& Out)
	{
		int32 Iso = 0;
		if (!TryGetInt32(Value, TEXT("iso"), Iso))
		{
			return false;
		}
		// An integer ISO such as 800 is stored as 800.0.
		Out.iso = static_cast<float>(Iso);
		return true;
	}

	// A shutter speed when the camera reports one, else the shutter angle; either counts only with
	// the auto-exposure flag beside it.
	bool ApplyShutter(const FJsonObject& Value, FCameraData& Out)
	{
		double Shutter = 0.0;
		bool bAutoExposure = false;
		// A shutter speed without the flag falls through to the angle branch, which needs the same
		// flag and so fails too. {"shutterAngle":180,"continuousShutterAutoExposure":false} stores
		// 180 in shutterSpeed, the same field a speed would use.
		if (TryGetFiniteNumber(Value, TEXT("shutterSpeed"), Shutter) && Value.TryGetBoolField(TEXT("continuousShutterAutoExposure"), bAutoExposure))
		{
			Out.shutterSpeed = VantrelNumeric::NarrowToFloat(Shutter);
			return true;
		}
		if (!TryGetFiniteNumber(Value, TEXT("shutterAngle"), Shutter) || !Value.TryGetBoolField(TEXT("continuousShutterAutoExposure"), bAutoExposure))
		{
			return false;
		}
		Out.shutterSpeed = VantrelNumeric::NarrowToFloat(Shutter);
		return true;
	}

	bool ApplyWhiteBalance(const FJsonObject& Value, FCameraData& Out)
	{
		int32 Kelvin = 0;
		if (!TryGetInt32(Value, TEXT("whiteBalance"), Kelvin))
		{
			return false;
		}
		Out.colorTemperature = static_cast<float>(Kelvin);
		return true;
	}

	bool ApplyWhiteBalanceTint(const FJsonObject& Value, FCameraData& Out)
	{
		int32 Tint = 0;
		if (!TryGetInt32(Value, TEXT("whiteBalanceTint"), Tint))
		{
			return false;
		}
		Out.tint = static_cast<float>(Tint);
		return true;
	}

	// Pairs a property path with the function that reads its value object into the camera values.
	struct FPropertyRow
	{
		const TCHAR* Path;
		bool (*Apply)(const FJsonObject&, FCameraData&);
	};

	// Searched in order by ApplyProperty; no path appears twice, so the order decides nothing.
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
	// For callers that only care whether the text parsed; the camera-message flag is dropped.
	bool bIsCameraMessage = false;
	return Decode(Text, InOutCameraData, bIsCameraMessage);
}

bool FBlackmagicMessageDecoder::Decode(const FString& Text, FCameraData& InOutCameraData, bool& bOutIsCameraMessage)
{
	using namespace BlackmagicMessageDecoderPrivate;

	// Cleared first so every early return leaves it false.
	bOutIsCameraMessage = false;
	TSharedPtr<FJsonObject> Object;
	// Nesting is checked on the raw text before parsing, so an overly deep message is refused
	// without being parsed.
	if (!CameraJsonReading::HasBoundedNesting(Text)
		|| !FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object) || !Object.IsValid())
	{
		return false;
	}

	FString Type;
	if (!Object->TryGetStringField(TEXT("type"), Type))
	{
		// A JSON object without a type still counts as read (true), but stores nothing and leaves
		// the flag false, so a caller can count it as foreign.
		return true;
	}
	const bool bEvent = IsText(Type, BlackmagicProtocol::TypeEvent);
	const bool bResponse = IsText(Type, BlackmagicProtocol::TypeResponse);
	// Set from the type alone, before data is checked, so an event with no usable data still marks
	// the peer as a camera.
	bOutIsCameraMessage = bEvent || bResponse;

	const FJsonObject* Data = CameraJsonReading::TryGetObject(*Object, TEXT("data"));
	FString Action;
	if (Data == nullptr || !Data->TryGetStringField(TEXT("action"), Action))
	{
		return true;
	}

	if (bEvent)
	{
		FString Property;
		const FJsonObject* Value = CameraJsonReading::TryGetObject(*Data, TEXT("value"));
		if (IsText(Action, BlackmagicProtocol::ActionPropertyValueChanged)
			&& Data->TryGetStringField(TEXT("property"), Property)
			&& Value != nullptr)
		{
			// Its result is ignored: an unknown property or a malformed value leaves the data
			// unchanged and Decode still returns true.
			ApplyProperty(Property, *Value, InOutCameraData);
		}
	}
	else if (bResponse)
	{
		bool bSuccess = false;
		const FJsonObject* Values = CameraJsonReading::TryGetObject(*Data, TEXT("values"));
		// Only a successful subscribe answer carries initial values; each member's key is a
		// property path and its value that property's object.
		if (IsText(Action, BlackmagicProtocol::ActionSubscribe)
			&& Data->TryGetBoolField(TEXT("success"), bSuccess) && bSuccess
			&& Values != nullptr)
		{
			for (const TPair<FString, TSharedPtr<FJsonValue>>& Member : Values->Values)
			{
				const TSharedPtr<FJsonObject>* MemberObject = nullptr;
				// Members whose value is not an object are skipped rather than failing the whole
				// answer.
				if (Member.Value.IsValid() && Member.Value->TryGetObject(MemberObject) && MemberObject->IsValid())
				{
					ApplyProperty(Member.Key, **MemberObject, InOutCameraData);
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
	// No row matched the path: nothing stored.
	return false;
}
