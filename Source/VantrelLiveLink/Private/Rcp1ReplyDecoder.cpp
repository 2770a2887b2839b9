// Copyright Vantrel. All Rights Reserved.

#include "Rcp1ReplyDecoder.h"

#include "Rcp1Protocol.h"

// Each of the low four bytes becomes one field, from the highest to the lowest, so 0x01020304
// gives "01:02:03:04". The 0xFF mask keeps every field within 0 to 255, so no field prints more
// than three digits. Bits above the low four bytes, and a sign, are ignored.
FString Rcp1ReplyDecoder::TimecodeFromPacked(int64 Packed)
{
	const int32 Hours = static_cast<int32>((Packed >> 24) & 0xFF);
	const int32 Minutes = static_cast<int32>((Packed >> 16) & 0xFF);
	const int32 Seconds = static_cast<int32>((Packed >> 8) & 0xFF);
	const int32 Frames = static_cast<int32>(Packed & 0xFF);
	return FString::Printf(TEXT("%02d:%02d:%02d:%02d"), Hours, Minutes, Seconds, Frames);
}

bool Rcp1ReplyDecoder::ApplyReplyLine(const FString& InLine, FCameraData& InOutCameraData, FString& InOutTimecodeText, FString& InOutNameText)
{
	using namespace Rcp1Protocol;

	bool bAllFinite = true;
	// Integer fields are stored as float with no finiteness check, because an int32 always
	// converts to a finite float.
	auto AsInteger = [](const FString& Field) { return static_cast<float>(FCString::Atoi(*Field)); };
	// Scales are at most 1, so a finite reading stays finite.
	auto StoreDecimal = [&bAllFinite](float& OutValue, const FString& Field, float Scale)
	{
		// Atof reads text such as "nan", "inf" or "1e999" as a non-finite float, which this branch
		// refuses to store.
		const float Value = FCString::Atof(*Field);
		if (FMath::IsFinite(Value))
		{
			OutValue = Value * Scale;
		}
		else
		{
			bAllFinite = false;
		}
	};

	TArray<FString> Lines;
	// ParseIntoArrayLines also splits at carriage returns and drops empty pieces, so one framed
	// line may yield several reply lines, applied in order.
	InLine.ParseIntoArrayLines(Lines, true);

	TArray<FString> Fields;
	for (const FString& Line : Lines)
	{
		Fields.Reset();
		// Culling empty fields shifts the indices: "#$EXT:G:ISO:800" gives "#$EXT", "G", "ISO",
		// "800", with the id at 2 and the value at 3.
		Line.ParseIntoArray(Fields, TEXT(":"), true);
		// A line with fewer than three fields sets no value and keeps the current name.
		if (Fields.Num() <= ParameterField)
		{
			continue;
		}

		// A line of exactly three fields has no value, so it only renames.
		if (Fields.Num() > ValueField)
		{
			const FString& Id = Fields[ParameterField];
			const FString& Value = Fields[ValueField];
			if (Id.Equals(ISO, ESearchCase::IgnoreCase))
			{
				InOutCameraData.iso = AsInteger(Value);
			}
			else if (Id.Equals(ColorTemperature, ESearchCase::IgnoreCase))
			{
				InOutCameraData.colorTemperature = AsInteger(Value);
			}
			else if (Id.Equals(FocusNear, ESearchCase::IgnoreCase))
			{
				StoreDecimal(InOutCameraData.focusNear, Value, 1.0f);
			}
			else if (Id.Equals(FocusFar, ESearchCase::IgnoreCase))
			{
				StoreDecimal(InOutCameraData.focusFar, Value, 1.0f);
			}
			else if (Id.Equals(ShutterAngle, ESearchCase::IgnoreCase))
			{
				StoreDecimal(InOutCameraData.shutterSpeed, Value, ShutterAngleScale);
			}
			else if (Id.Equals(Genlock, ESearchCase::IgnoreCase))
			{
				InOutCameraData.genlockStatus = AsInteger(Value);
			}
			else if (Id.Equals(Tint, ESearchCase::IgnoreCase))
			{
				StoreDecimal(InOutCameraData.tint, Value, TintScale);
			}
			else if (Id.Equals(Record, ESearchCase::IgnoreCase))
			{
				InOutCameraData.recordStatus = AsInteger(Value);
			}
			else if (Id.Equals(Aperture, ESearchCase::IgnoreCase))
			{
				StoreDecimal(InOutCameraData.aperture, Value, ApertureScale);
			}
			else if (Id.Equals(FocalLength, ESearchCase::IgnoreCase))
			{
				StoreDecimal(InOutCameraData.zoom, Value, FocalLengthScale);
			}
			else if (Id.Equals(Timecode, ESearchCase::IgnoreCase))
			{
				// POSTTC is parsed as 64-bit, so a value above the int32 range still reaches the
				// byte fields intact.
				InOutTimecodeText = TimecodeFromPacked(FCString::Atoi64(*Value));
			}
		}

		// Runs for every line of at least three fields, so the last such line sets the name;
		// "#$EXT" becomes "EXT".
		FString Name = Fields[HeaderField];
		Name.RemoveFromStart(ReplyHeaderPrefix, ESearchCase::IgnoreCase);
		InOutNameText = MoveTemp(Name);
	}
	// False if any decimal in any line was not finite; integer and timecode fields never make it
	// false.
	return bAllFinite;
}
