// Copyright Vantrel. All Rights Reserved.

#include "MIRAX2DatagramDecoder.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "LiveLinkLensRole.h"
#include "LiveLinkLensTypes.h"
#include "MIRAX2LineRecord.h"
#include "MIRAX2Protocol.h"
#include "NumericConversions.h"
#include "Roles/LiveLinkBasicRole.h"
#include "Roles/LiveLinkCameraRole.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "TivarUtilities.h"
#include "VantrelSubjectSettings.h"

#include <cmath>
#include <cstring>

namespace MIRAX2DatagramDecoderPrivate
{
	using namespace MIRAX2Protocol;

	// The datagram as text, one character per byte of the same code; notes whether it is a line record.
	FString ToText(const uint8* Data, int32 Num, bool& bOutLineRecord)
	{
		FString Text;
		bOutLineRecord = false;
		// Empty or negative input gives an empty string and is treated as JSON, not as a line
		// record.
		if (Num <= 0)
		{
			return Text;
		}
		// A single marker byte anywhere in the datagram routes it to the line parser.
		bOutLineRecord = std::memchr(Data, LineRecordMarker, static_cast<size_t>(Num)) != nullptr;
		TArray<TCHAR>& Chars = Text.GetCharArray();
		// The extra slot holds the terminator that FString expects after its characters.
		Chars.SetNumUninitialized(Num + 1);
		TCHAR* Out = Chars.GetData();
		for (int32 Index = 0; Index < Num; ++Index)
		{
			// Each byte is widened unchanged, so byte 0xE9 becomes character U+00E9; multi-byte
			// UTF-8 is not decoded.
			Out[Index] = static_cast<TCHAR>(Data[Index]);
		}
		Out[Num] = TEXT('\0');
		return Text;
	}

	// A number member narrowed to a float field: an absent member, or one that is no number, reads as 0;
	// a value that is not finite leaves the field as it was.
	void ReadFloat(const FJsonObject& Object, const TCHAR* Key, float& InOutField)
	{
		double Value = 0.0;
		if (!Object.TryGetNumberField(Key, Value))
		{
			// An absent key resets the field, but a non-finite number keeps the previous value;
			// callers that zero the field first get 0 in both cases.
			InOutField = 0.0f;
		}
		else if (std::isfinite(Value))
		{
			InOutField = VantrelNumeric::NarrowToFloat(Value);
		}
	}

	// The frame rate of the object's timecode: absent, no number or not finite reads as 0.
	float ReadFrameRate(const FJsonObject& Object)
	{
		float FrameRate = 0.0f;
		// Starts at 0, so a non-finite rate stays 0 rather than keeping any earlier value.
		ReadFloat(Object, Key::FrameRate, FrameRate);
		return FrameRate;
	}

	// The first Count elements of an array member. False, with Out untouched, when the member is absent or
	// no array. Elements the array lacks, and elements that are no number, read as 0.
	template <int32 Count>
	bool ReadArray(const FJsonObject& Object, const TCHAR* Key, double (&Out)[Count])
	{
		const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
		if (!Object.TryGetArrayField(Key, Array))
		{
			return false;
		}
		for (int32 Index = 0; Index < Count; ++Index)
		{
			double Value = 0.0;
			// Extra elements are ignored and missing ones become 0, so a one-element array [5]
			// read into three slots gives 5, 0, 0.
			Out[Index] = Array->IsValidIndex(Index) && (*Array)[Index]->TryGetNumber(Value) ? Value : 0.0;
		}
		return true;
	}

	template <int32 Count>
	bool AllFinite(const double (&Values)[Count])
	{
		for (double Value : Values)
		{
			if (!std::isfinite(Value))
			{
				return false;
			}
		}
		return true;
	}

	// A two-element array member into a vector field, which keeps its value when the member is absent or
	// an element is not finite.
	void ReadVector2D(const FJsonObject& Object, const TCHAR* Key, FVector2D& InOutField)
	{
		double Values[2] = {};
		// A short array still succeeds, because the missing slots read as finite zeros: [3] sets
		// the field to (3, 0).
		if (ReadArray(Object, Key, Values) && AllFinite(Values))
		{
			InOutField = FVector2D(Values[0], Values[1]);
		}
	}

	// The subject name: the object's name member (absent reads as empty) followed by Suffix.
	FString ReadSubjectName(const FJsonObject& Object, const TCHAR* NameKey, const TCHAR* Suffix)
	{
		FString Name;
		// The return value is ignored, so a missing name leaves the string empty and the subject
		// is named by Suffix alone.
		Object.TryGetStringField(NameKey, Name);
		Name += Suffix;
		return Name;
	}

	void ReadLensValues(const FJsonObject& Object, FLiveLinkCameraFrameData& Frame)
	{
		// Uses the mapped lens keys; the camera-transform decoder reads the raw keys into the same
		// fields.
		ReadFloat(Object, Key::FocalLengthMapped, Frame.FocalLength);
		ReadFloat(Object, Key::IrisMapped, Frame.Aperture);
		ReadFloat(Object, Key::FocusMapped, Frame.FocusDistance);
	}

	// The scene time from the object's "timecode" (empty when absent) and "frameRate".
	void ReadSceneTime(const FJsonObject& Object, FLiveLinkBaseFrameData& Frame)
	{
		FString Timecode;
		Object.TryGetStringField(Key::Timecode, Timecode);
		// Unlike the encoder decoder, this always sets the scene time, passing an empty timecode
		// when the key is absent.
		Frame.MetaData.SceneTime = TivarUtilities::timeFromTimecodeString(Timecode, ReadFrameRate(Object));
	}

	FMIRAX2Subject DecodeEncoderData(const FJsonObject& Object)
	{
		FMIRAX2Subject Subject{ EMIRAX2SubjectKind::Encoders, ReadSubjectName(Object, Key::CameraName, EncodersSuffix),
			FLiveLinkFrameDataStruct(FLiveLinkCameraFrameData::StaticStruct()) };
		FLiveLinkCameraFrameData& Frame = *Subject.FrameData.Cast<FLiveLinkCameraFrameData>();
		ReadLensValues(Object, Frame);
		// Without a timecode the frame keeps its default scene time.
		FString Timecode;
		// Checked here instead of calling ReadSceneTime, so that a missing timecode keeps the
		// default rather than converting an empty string.
		if (Object.TryGetStringField(Key::Timecode, Timecode))
		{
			Frame.MetaData.SceneTime = TivarUtilities::timeFromTimecodeString(Timecode, ReadFrameRate(Object));
		}
		return Subject;
	}

	FMIRAX2Subject DecodeDistortionData(const FJsonObject& Object)
	{
		FMIRAX2Subject Subject{ EMIRAX2SubjectKind::Lens, ReadSubjectName(Object, Key::CameraName, LensSuffix),
			FLiveLinkFrameDataStruct(FLiveLinkLensFrameData::StaticStruct()) };
		FLiveLinkLensFrameData& Frame = *Subject.FrameData.Cast<FLiveLinkLensFrameData>();
		ReadVector2D(Object, Key::FxFy, Frame.FxFy);
		ReadVector2D(Object, Key::PrincipalPoint, Frame.PrincipalPoint);

		// Every coefficient in order, or none: a model missing one would read the others in the wrong places.
		const TArray<TSharedPtr<FJsonValue>>* Parameters = nullptr;
		if (Object.TryGetArrayField(Key::DistortionParameters, Parameters))
		{
			TArray<float> Values;
			Values.Reserve(Parameters->Num());
			for (const TSharedPtr<FJsonValue>& Element : *Parameters)
			{
				double Value = 0.0;
				if (!Element->TryGetNumber(Value) || !std::isfinite(Value))
				{
					// One bad element empties the list, so the count check below fails for any
					// non-empty array and the frame keeps its previous parameters.
					Values.Reset();
					break;
				}
				Values.Add(VantrelNumeric::NarrowToFloat(Value));
			}
			// An empty JSON array passes this check (0 == 0) and clears the parameters.
			if (Values.Num() == Parameters->Num())
			{
				Frame.DistortionParameters = MoveTemp(Values);
			}
		}

		ReadLensValues(Object, Frame);
		// Always perspective, whatever the datagram says.
		Frame.ProjectionMode = ELiveLinkCameraProjectionMode::Perspective;
		ReadSceneTime(Object, Frame);
		return Subject;
	}

	FMIRAX2Subject DecodeCameraTransformData(const FJsonObject& Object)
	{
		// An empty suffix means the subject is named exactly after the camera.
		FMIRAX2Subject Subject{ EMIRAX2SubjectKind::CameraTransform, ReadSubjectName(Object, Key::CameraName, TEXT("")),
			FLiveLinkFrameDataStruct(FLiveLinkCameraFrameData::StaticStruct()) };
		FLiveLinkCameraFrameData& Frame = *Subject.FrameData.Cast<FLiveLinkCameraFrameData>();

		double Position[3] = {};
		if (ReadArray(Object, Key::Position, Position) && AllFinite(Position))
		{
			Frame.Transform.SetTranslation(FVector(Position[0], Position[1], Position[2]));
		}
		// Used as sent: the sender's quaternion is not normalised here.
		double Orientation[4] = {};
		if (ReadArray(Object, Key::Orientation, Orientation) && AllFinite(Orientation))
		{
			Frame.Transform.SetRotation(FQuat(Orientation[0], Orientation[1], Orientation[2], Orientation[3]));
		}

		ReadFloat(Object, Key::FocalLengthRaw, Frame.FocalLength);
		ReadFloat(Object, Key::IrisRaw, Frame.Aperture);
		ReadFloat(Object, Key::FocusRaw, Frame.FocusDistance);

		// Zeroed first, so a non-finite property stays 0 because ReadFloat leaves the field
		// unchanged.
		Frame.PropertyValues.SetNumZeroed(CameraTransformPropertyCount);
		// The index runs across both loops, so the property count must cover the scalar properties
		// plus the two sensor values, in the same order as the names built in MakeStaticData.
		int32 Index = 0;
		for (const FNamedKey& Property : CameraTransformScalarProperties)
		{
			ReadFloat(Object, Property.JsonKey, Frame.PropertyValues[Index++]);
		}
		double SensorSize[2] = {};
		// The result is ignored: when the member is absent, both values stay at their initial 0.
		ReadArray(Object, Key::SensorSize, SensorSize);
		for (double Value : SensorSize)
		{
			Frame.PropertyValues[Index++] = std::isfinite(Value) ? VantrelNumeric::NarrowToFloat(Value) : 0.0f;
		}

		ReadSceneTime(Object, Frame);
		return Subject;
	}

	FMIRAX2Subject DecodeControllerData(const FJsonObject& Object)
	{
		FMIRAX2Subject Subject{ EMIRAX2SubjectKind::Controller, ReadSubjectName(Object, Key::ControllerName, ControllerSuffix),
			FLiveLinkFrameDataStruct(FLiveLinkBaseFrameData::StaticStruct()) };
		FLiveLinkBaseFrameData& Frame = *Subject.FrameData.GetBaseData();
		// Values are indexed by the same ControllerProperties order that MakeStaticData uses for
		// the names.
		Frame.PropertyValues.SetNumZeroed(ControllerPropertyCount);
		for (int32 Index = 0; Index < ControllerPropertyCount; ++Index)
		{
			ReadFloat(Object, ControllerProperties[Index], Frame.PropertyValues[Index]);
		}
		ReadSceneTime(Object, Frame);
		return Subject;
	}

	EMIRAX2DatagramResult DecodeJson(const FString& Text, TFunctionRef<void(FMIRAX2Subject&&)> OnSubject)
	{
		TSharedPtr<FJsonObject> Root;
		// Malformed JSON, and JSON whose top level is not an object, both give NotAnObject.
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Root) || !Root.IsValid())
		{
			return EMIRAX2DatagramResult::NotAnObject;
		}

		using FDecodeObject = FMIRAX2Subject (*)(const FJsonObject&);
		struct FObjectKind
		{
			const TCHAR* Key;
			FDecodeObject Decode;
		};
		static constexpr FObjectKind ObjectKinds[] = {
			{ EncoderDataKey, &DecodeEncoderData },
			{ DistortionDataKey, &DecodeDistortionData },
			{ CameraTransformDataKey, &DecodeCameraTransformData },
			{ ControllerDataKey, &DecodeControllerData },
		};
		// Each key is looked up independently, so one datagram can yield up to four subjects; an
		// object with none of these keys still returns Decoded and yields nothing.
		for (const FObjectKind& Kind : ObjectKinds)
		{
			const TSharedPtr<FJsonObject>* Object = nullptr;
			if (Root->TryGetObjectField(Kind.Key, Object) && Object->IsValid())
			{
				OnSubject(Kind.Decode(**Object));
			}
		}
		return EMIRAX2DatagramResult::Decoded;
	}

	EMIRAX2DatagramResult DecodeLine(const FString& Text, const FSensorData& Sensor, TFunctionRef<void(FMIRAX2Subject&&)> OnSubject)
	{
		using namespace MIRAX2Protocol::Line;

		const TOptional<FMIRAX2LineRecord> Parsed = ParseMIRAX2Line(Text);
		if (!Parsed.IsSet())
		{
			// Returned whenever the line parser gives back no record.
			return EMIRAX2DatagramResult::ShortLine;
		}
		const FMIRAX2LineRecord& Record = Parsed.GetValue();

		// Pixels per millimetre times the focal length; a sensor width or height of 0 makes it infinite.
		const double FocalLength = Record.Number(FocalLengthField);
		// For example, a focal length of 35 with a width of 3840 pixels on a 36 mm sensor gives 35
		// * 3840 / 36, about 3733.3. A zero size gives infinity, and a zero focal length over a
		// zero size gives NaN.
		const FVector2D FxFy(FocalLength * Sensor.Resolution.X / Sensor.SensorSize.X, FocalLength * Sensor.Resolution.Y / Sensor.SensorSize.Y);
		if (!std::isfinite(FxFy.X) || !std::isfinite(FxFy.Y))
		{
			// Rejected before any subject is built, so no partial frame is emitted.
			return EMIRAX2DatagramResult::UnusableSensorSize;
		}

		FMIRAX2Subject Subject{ EMIRAX2SubjectKind::LineLens, Record.Name, FLiveLinkFrameDataStruct(FLiveLinkLensFrameData::StaticStruct()) };
		FLiveLinkLensFrameData& Frame = *Subject.FrameData.Cast<FLiveLinkLensFrameData>();
		Frame.FxFy = FxFy;
		Frame.PrincipalPoint = FVector2D(Record.Number(CxField), Record.Number(CyField));
		Frame.DistortionParameters = { Record.Number(K1Field), Record.Number(K2Field), Record.Number(K3Field) };
		Frame.FocusDistance = Record.Number(FocusDistanceField) * FocusDistanceScale;
		Frame.Aperture = Record.Number(ApertureField);
		Frame.FocalLength = Record.Number(FocalLengthField);
		Frame.ProjectionMode = ELiveLinkCameraProjectionMode::Perspective;
		// Uninitialised is enough here because the loop below writes every slot.
		Frame.PropertyValues.SetNumUninitialized(PropertyCount);
		for (int32 Index = 0; Index < PropertyCount; ++Index)
		{
			// Properties come from consecutive fields starting at FirstPropertyField, in the order
			// of Line::PropertyNames used for the static data.
			Frame.PropertyValues[Index] = Record.Number(FirstPropertyField + Index);
		}
		Frame.MetaData.SceneTime = TivarUtilities::timeFromTimecodeString(Record.Timecode, Record.FrameRate);
		OnSubject(MoveTemp(Subject));
		return EMIRAX2DatagramResult::Decoded;
	}

	// The flags every camera subject of this format carries: lens values, no transform.
	void SetCameraFlags(FLiveLinkCameraStaticData& Static)
	{
		Static.bIsLocationSupported = false;
		Static.bIsRotationSupported = false;
		Static.bIsScaleSupported = false;
		Static.bIsFocalLengthSupported = true;
		Static.bIsApertureSupported = true;
		Static.bIsFocusDistanceSupported = true;
	}

	template <int32 Count>
	TArray<FName> MakeNames(const TCHAR* const (&Names)[Count])
	{
		TArray<FName> Result;
		Result.Reserve(Count);
		for (const TCHAR* Name : Names)
		{
			Result.Add(FName(Name));
		}
		return Result;
	}
}

EMIRAX2DatagramResult FMIRAX2DatagramDecoder::Decode(const uint8* Data, int32 Num, const FSensorData& Sensor, TFunctionRef<void(FMIRAX2Subject&&)> OnSubject)
{
	using namespace MIRAX2DatagramDecoderPrivate;

	bool bLineRecord = false;
	const FString Text = ToText(Data, Num, bLineRecord);
	// The line format is tried only when the marker byte is present; otherwise the bytes are
	// parsed as JSON.
	return bLineRecord ? DecodeLine(Text, Sensor, OnSubject) : DecodeJson(Text, OnSubject);
}

TSubclassOf<ULiveLinkRole> FMIRAX2DatagramDecoder::GetRole(EMIRAX2SubjectKind Kind)
{
	switch (Kind)
	{
	case EMIRAX2SubjectKind::LineLens:
	case EMIRAX2SubjectKind::Lens:
		return ULiveLinkLensRole::StaticClass();
	case EMIRAX2SubjectKind::Controller:
		return ULiveLinkBasicRole::StaticClass();
	case EMIRAX2SubjectKind::Encoders:
	case EMIRAX2SubjectKind::CameraTransform:
	// Any kind not listed also falls back to the camera role, matching the default branch of
	// MakeStaticData.
	default:
		return ULiveLinkCameraRole::StaticClass();
	}
}

FLiveLinkStaticDataStruct FMIRAX2DatagramDecoder::MakeStaticData(EMIRAX2SubjectKind Kind, const FSensorData& Sensor)
{
	using namespace MIRAX2DatagramDecoderPrivate;

	switch (Kind)
	{
	case EMIRAX2SubjectKind::LineLens:
	case EMIRAX2SubjectKind::Lens:
	{
		FLiveLinkStaticDataStruct StaticData(FLiveLinkLensStaticData::StaticStruct());
		FLiveLinkLensStaticData& Lens = *StaticData.Cast<FLiveLinkLensStaticData>();
		SetCameraFlags(Lens);
		// Both lens kinds share the lens model name, but only line records also get the film back
		// and property names.
		Lens.LensModel = FName(LensModel);
		if (Kind == EMIRAX2SubjectKind::LineLens)
		{
			// Taken from the sensor settings, because the line record itself carries no sensor
			// size.
			Lens.FilmBackWidth = VantrelNumeric::NarrowToFloat(Sensor.SensorSize.X);
			Lens.FilmBackHeight = VantrelNumeric::NarrowToFloat(Sensor.SensorSize.Y);
			Lens.PropertyNames = MakeNames(MIRAX2Protocol::Line::PropertyNames);
		}
		return StaticData;
	}
	case EMIRAX2SubjectKind::CameraTransform:
	{
		FLiveLinkStaticDataStruct StaticData(FLiveLinkCameraStaticData::StaticStruct());
		FLiveLinkCameraStaticData& Camera = *StaticData.Cast<FLiveLinkCameraStaticData>();
		// Must come before the two assignments below, because SetCameraFlags turns location and
		// rotation off.
		SetCameraFlags(Camera);
		Camera.bIsLocationSupported = true;
		Camera.bIsRotationSupported = true;
		Camera.PropertyNames.Reserve(CameraTransformPropertyCount);
		// Names are added in the same order DecodeCameraTransformData fills PropertyValues: the
		// scalar properties first, then the sensor values.
		for (const FNamedKey& Property : CameraTransformScalarProperties)
		{
			Camera.PropertyNames.Add(FName(Property.PropertyName));
		}
		for (const TCHAR* Name : CameraTransformSensorProperties)
		{
			Camera.PropertyNames.Add(FName(Name));
		}
		return StaticData;
	}
	case EMIRAX2SubjectKind::Controller:
	{
		FLiveLinkStaticDataStruct StaticData(FLiveLinkBaseStaticData::StaticStruct());
		StaticData.GetBaseData()->PropertyNames = MakeNames(ControllerProperties);
		return StaticData;
	}
	case EMIRAX2SubjectKind::Encoders:
	default:
	{
		// Encoders carry lens values only, with no transform and no named properties.
		FLiveLinkStaticDataStruct StaticData(FLiveLinkCameraStaticData::StaticStruct());
		SetCameraFlags(*StaticData.Cast<FLiveLinkCameraStaticData>());
		return StaticData;
	}
	}
}
