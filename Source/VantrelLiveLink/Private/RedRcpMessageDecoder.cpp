// Copyright Vantrel. All Rights Reserved.

#include "RedRcpMessageDecoder.h"

#include "CameraJsonReading.h"
#include "Dom/JsonObject.h"
#include "NumericConversions.h"
#include "RedRcpProtocol.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

namespace RedRcpMessageDecoderPrivate
{
	// Type, id and parameter names all compare without regard to case.
	bool IsText(const FString& Value, const TCHAR* Expected)
	{
		return Value.Equals(Expected, ESearchCase::IgnoreCase);
	}

	// The field of a scaled parameter: computed in double from the integer, then stored as float.
	float Scaled(int32 Value, double Scale)
	{
		// An int32 is exact in double, so rounding happens once, at the float: APERTURE 56 × 0.1
		// gives 5.6.
		return static_cast<float>(static_cast<double>(Value) * Scale);
	}
}

bool FRedRcpMessageDecoder::Decode(const FString& Text, FCameraData& InOutCameraData, FRedRcpMessage& OutMessage)
{
	using namespace RedRcpMessageDecoderPrivate;

	// Reset first so that a false return, or an object without "type", leaves every flag false and
	// both strings empty.
	OutMessage = FRedRcpMessage();

	TSharedPtr<FJsonObject> Object;
	// The nesting depth is checked on the raw text before any parsing. Any of the three checks
	// failing returns false with InOutCameraData untouched.
	if (!CameraJsonReading::HasBoundedNesting(Text)
		|| !FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object) || !Object.IsValid())
	{
		return false;
	}

	FString Type;
	if (!Object->TryGetStringField(TEXT("type"), Type))
	{
		// A valid object without a string "type" returns true with bIsRcpMessage false, which the
		// source counts as a foreign message.
		return true;
	}
	// The prefix also compares without case, so "RCP_cur_int" counts as RCP2.
	OutMessage.bIsRcpMessage = Type.StartsWith(RedRcpProtocol::TypePrefix, ESearchCase::IgnoreCase);
	FString Id;
	// A missing id leaves Id empty, which matches no parameter below.
	Object->TryGetStringField(TEXT("id"), Id);

	if (IsText(Type, RedRcpProtocol::TypeConfig))
	{
		OutMessage.bIsConfig = true;
	}
	else if (IsText(Type, RedRcpProtocol::TypeCurrentInt))
	{
		// A numeric text counts as its number; NaN and infinities are no value at all.
		const FJsonObject* Current = CameraJsonReading::TryGetObject(*Object, TEXT("cur"));
		double Value = 0.0;
		if (Current != nullptr && CameraJsonReading::TryGetFiniteNumber(*Current, TEXT("val"), Value))
		{
			// Truncates toward zero and clamps: 5.9 becomes 5, and 1e20 becomes the int32 maximum.
			ApplyIntegerValue(Id, VantrelNumeric::TruncateToInt32(Value), InOutCameraData);
		}
	}
	else if (IsText(Type, RedRcpProtocol::TypeCurrentString))
	{
		const FJsonObject* Display = CameraJsonReading::TryGetObject(*Object, TEXT("display"));
		FString Value;
		if (Display != nullptr && Display->TryGetStringField(TEXT("str"), Value))
		{
			// A string with any other id is read but not kept.
			if (IsText(Id, RedRcpProtocol::ParameterCameraId))
			{
				OutMessage.bHasCameraId = true;
				OutMessage.CameraId = MoveTemp(Value);
			}
			else if (IsText(Id, RedRcpProtocol::ParameterTimecode))
			{
				OutMessage.bHasTimecode = true;
				OutMessage.Timecode = MoveTemp(Value);
			}
		}
	}
	// True even when nothing was stored; only malformed text returns false.
	return true;
}

void FRedRcpMessageDecoder::ApplyIntegerValue(const FString& Id, int32 Value, FCameraData& InOutCameraData)
{
	using namespace RedRcpMessageDecoderPrivate;

	// The first matching id wins. Focus distances and focal length are stored unscaled; only
	// aperture, exposure angle and tint are scaled.
	if (IsText(Id, TEXT("ISO")))
	{
		InOutCameraData.iso = static_cast<float>(Value);
	}
	else if (IsText(Id, TEXT("COLOR_TEMPERATURE")))
	{
		InOutCameraData.colorTemperature = static_cast<float>(Value);
	}
	else if (IsText(Id, TEXT("FOCUS_DIST_NEAR")))
	{
		InOutCameraData.focusNear = static_cast<float>(Value);
	}
	else if (IsText(Id, TEXT("FOCUS_DIST_FAR")))
	{
		InOutCameraData.focusFar = static_cast<float>(Value);
	}
	else if (IsText(Id, TEXT("APERTURE")))
	{
		InOutCameraData.aperture = Scaled(Value, RedRcpProtocol::ApertureScale);
	}
	else if (IsText(Id, TEXT("LENS_FOCAL_LENGTH")))
	{
		InOutCameraData.zoom = static_cast<float>(Value);
	}
	else if (IsText(Id, TEXT("EXPOSURE_ANGLE")))
	{
		// For example, 180000 × 0.001 gives 180.
		InOutCameraData.shutterSpeed = Scaled(Value, RedRcpProtocol::ExposureAngleScale);
	}
	else if (IsText(Id, TEXT("GENLOCK_STATE")))
	{
		InOutCameraData.genlockStatus = static_cast<float>(Value);
	}
	else if (IsText(Id, TEXT("TINT")))
	{
		InOutCameraData.tint = Scaled(Value, RedRcpProtocol::TintScale);
	}
	else if (IsText(Id, TEXT("RECORD_STATE")))
	{
		InOutCameraData.recordStatus = static_cast<float>(Value);
	}
}
