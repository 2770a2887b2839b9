// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"

// The MIRAX 2 datagram format: one UDP datagram is one message, either a JSON object holding up to four
// named objects or one comma-separated line record that describes a lens.
namespace MIRAX2Protocol
{
	// Where the sender of this plug-in sends by default: a multicast group and its port.
	inline constexpr const TCHAR* DefaultGroupAddress = TEXT("236.12.12.12");
	inline constexpr int32 DefaultPort = 60608;

	// 1 MiB: the largest datagram the source reads, and its socket's receive buffer.
	inline constexpr int32 MaxDatagramSize = 0x100000;

	// A datagram that holds this byte anywhere is a line record; any other is JSON.
	inline constexpr uint8 LineRecordMarker = 0xF3;

	// The four objects a JSON datagram may hold, in the order they are read.
	inline constexpr const TCHAR* EncoderDataKey = TEXT("encoder_data");
	inline constexpr const TCHAR* DistortionDataKey = TEXT("distortion_data");
	inline constexpr const TCHAR* CameraTransformDataKey = TEXT("camera_transform_data");
	inline constexpr const TCHAR* ControllerDataKey = TEXT("controller_data");

	// What each object's subject name adds to its camera or controller name.
	inline constexpr const TCHAR* EncodersSuffix = TEXT(" Encoders");
	inline constexpr const TCHAR* LensSuffix = TEXT(" Lens");
	inline constexpr const TCHAR* ControllerSuffix = TEXT(" Controller");

	// The lens model that reads DistortionParameters, for both lens subjects.
	inline constexpr const TCHAR* LensModel = TEXT("spherical");

	// Keys of the JSON objects.
	namespace Key
	{
		inline constexpr const TCHAR* CameraName = TEXT("cameraName");
		inline constexpr const TCHAR* ControllerName = TEXT("controllerName");
		inline constexpr const TCHAR* FocalLengthMapped = TEXT("focalLengthMapped");
		inline constexpr const TCHAR* FocalLengthRaw = TEXT("focalLengthRaw");
		inline constexpr const TCHAR* FocusMapped = TEXT("focusMapped");
		inline constexpr const TCHAR* FocusRaw = TEXT("focusRaw");
		inline constexpr const TCHAR* IrisMapped = TEXT("irisMapped");
		inline constexpr const TCHAR* IrisRaw = TEXT("irisRaw");
		inline constexpr const TCHAR* FrameRate = TEXT("frameRate");
		inline constexpr const TCHAR* Timecode = TEXT("timecode");
		inline constexpr const TCHAR* Timestamp = TEXT("timestamp");
		inline constexpr const TCHAR* Type = TEXT("type");
		inline constexpr const TCHAR* FxFy = TEXT("fXfY");
		inline constexpr const TCHAR* PrincipalPoint = TEXT("principalPoint");
		inline constexpr const TCHAR* DistortionParameters = TEXT("distortionParameters");
		inline constexpr const TCHAR* Position = TEXT("position");
		inline constexpr const TCHAR* Orientation = TEXT("orientation");
		inline constexpr const TCHAR* SensorSize = TEXT("sensorSize");
	}

	// The camera-transform subject's properties: the key each is read from and its Live Link name.
	struct FNamedKey
	{
		const TCHAR* JsonKey;
		const TCHAR* PropertyName;
	};

	// "sensorX" and "sensorY" come from the two elements of "sensorSize" and follow these four.
	inline constexpr FNamedKey CameraTransformScalarProperties[] = {
		{ TEXT("whiteBalance"), TEXT("whiteBalance") },
		{ TEXT("tint"), TEXT("tint") },
		{ TEXT("ISO"), TEXT("ISO") },
		{ TEXT("shutter"), TEXT("shutter") },
	};
	inline constexpr const TCHAR* CameraTransformSensorProperties[] = { TEXT("sensorX"), TEXT("sensorY") };
	inline constexpr int32 CameraTransformPropertyCount = 6;

	// The controller subject's properties, each read from the key of its own name.
	inline constexpr const TCHAR* ControllerProperties[] = {
		TEXT("button1"), TEXT("button2"), TEXT("button3"), TEXT("trigger"), TEXT("touchpadPressed"), TEXT("touchpadX"), TEXT("touchpadY"),
	};
	inline constexpr int32 ControllerPropertyCount = 7;

	// The line record: its fields by index.
	namespace Line
	{
		inline constexpr TCHAR Separator = TEXT(',');

		// A line with fewer fields is no record; fields after these are ignored.
		inline constexpr int32 FieldCount = 41;

		inline constexpr int32 SubjectNameField = 1;
		inline constexpr int32 FocusDistanceField = 2;
		inline constexpr int32 ApertureField = 3;
		inline constexpr int32 FocalLengthField = 4;
		// Fields 5 to 33 are the lens subject's 29 properties, in order.
		inline constexpr int32 FirstPropertyField = 5;
		inline constexpr int32 K1Field = 24;
		inline constexpr int32 K2Field = 25;
		inline constexpr int32 K3Field = 28;
		inline constexpr int32 CxField = 32;
		inline constexpr int32 CyField = 33;
		inline constexpr int32 TimecodeField = 34;
		inline constexpr int32 FlagField = 35;
		inline constexpr int32 FrameRateField = 36;

		// Fields 2 to 33 are numbers.
		inline constexpr int32 FirstNumberField = 2;
		inline constexpr int32 LastNumberField = 33;
		inline constexpr int32 NumberFieldCount = LastNumberField - FirstNumberField + 1;

		// The focus distance field counts in tenths of the unit the lens subject carries.
		inline constexpr float FocusDistanceScale = 0.1f;

		// The lens subject's properties, fields 5 to 33 in order.
		inline constexpr const TCHAR* PropertyNames[] = {
			TEXT("entrance_pupil"), TEXT("hyperfocal"), TEXT("close_focus"), TEXT("far_focus"), TEXT("horizontal_fov"),
			TEXT("image_height_0"), TEXT("image_height_1"), TEXT("image_height_2"), TEXT("image_height_3"),
			TEXT("image_height_4"), TEXT("image_height_5"), TEXT("image_height_6"),
			TEXT("shading_0"), TEXT("shading_1"), TEXT("shading_2"), TEXT("shading_3"),
			TEXT("shading_4"), TEXT("shading_5"), TEXT("shading_6"),
			TEXT("K1"), TEXT("K2"), TEXT("P1"), TEXT("P2"), TEXT("K3"), TEXT("K4"), TEXT("K5"), TEXT("K6"),
			TEXT("Cx"), TEXT("Cy"),
		};
		inline constexpr int32 PropertyCount = LastNumberField - FirstPropertyField + 1;
		static_assert(UE_ARRAY_COUNT(PropertyNames) == PropertyCount, "one name per property field");
	}
}
