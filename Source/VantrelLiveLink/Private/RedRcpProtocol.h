// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"

// RED RCP2: JSON text messages over a WebSocket at ws://<camera>:9998/rcp.
namespace RedRcpProtocol
{
	constexpr const TCHAR* UrlScheme = TEXT("ws://");
	constexpr const TCHAR* Port = TEXT("9998");
	constexpr const TCHAR* Path = TEXT("/rcp");

	// Every RCP2 message type begins so; a peer whose messages do not speaks another protocol.
	constexpr const TCHAR* TypePrefix = TEXT("rcp_");

	// Message types, compared without regard to case.
	constexpr const TCHAR* TypeConfig = TEXT("rcp_config");
	constexpr const TCHAR* TypeGet = TEXT("rcp_get");
	constexpr const TCHAR* TypeCurrentInt = TEXT("rcp_cur_int");
	constexpr const TCHAR* TypeCurrentString = TEXT("rcp_cur_str");

	// The parameters asked for after each "rcp_config", in this order.
	constexpr const TCHAR* RequestedParameters[] = {
		TEXT("ISO"),
		TEXT("COLOR_TEMPERATURE"),
		TEXT("FOCUS_DIST_NEAR"),
		TEXT("FOCUS_DIST_FAR"),
		TEXT("APERTURE"),
		TEXT("LENS_FOCAL_LENGTH"),
		TEXT("EXPOSURE_ANGLE"),
		TEXT("CAMERA_ID"),
		TEXT("TIMECODE"),
		TEXT("GENLOCK_STATE"),
		TEXT("TINT"),
		TEXT("RECORD_STATE"),
	};

	// String parameters that shape the frame of the message that carries them.
	constexpr const TCHAR* ParameterCameraId = TEXT("CAMERA_ID");
	constexpr const TCHAR* ParameterTimecode = TEXT("TIMECODE");

	// The frame metadata key of a "TIMECODE" string message.
	constexpr const TCHAR* TimecodeMetaDataKey = TEXT("TIMECODE");

	// Scales of the integer parameters: tenths of a stop, thousandths of a degree and of a tint step.
	constexpr double ApertureScale = 0.1;
	constexpr double ExposureAngleScale = 0.001;
	constexpr double TintScale = 0.001;
}
