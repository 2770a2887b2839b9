// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Misc/QualifiedFrameTime.h"

#include "TivarUtilities.generated.h"

// The password that a new record or connection setting carries until the user gives another.
#define VANTREL_DEFAULT_CAMERA_PASSWORD TEXT("mintreed")

// The latest values of one camera, as its source decodes them.
USTRUCT()
struct VANTRELLIVELINK_API FCameraData
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	FString cameraName;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	FString timecode;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	FString password;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float focusDistance;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float focusNear;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float focusFar;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float fStop;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float iso;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float shutterSpeed;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float tint;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float zoom;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float recordStatus;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float genlockStatus;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float aperture;

	UPROPERTY(EditAnywhere, Category = "Camera Data")
	float colorTemperature;

	FCameraData();
	FCameraData(const FCameraData& Other);
	FCameraData(FCameraData&& Other);
	FCameraData& operator=(const FCameraData& Other);
	FCameraData& operator=(FCameraData&& Other);
	~FCameraData();
};

// An address and password pair, as a camera connection asks for them.
USTRUCT()
struct VANTRELLIVELINK_API FCameraIPPasswordConnectionSettings
{
	GENERATED_BODY()

	/** IP address of the camera source */
	UPROPERTY(EditAnywhere, Category = "Connection Settings")
	FString IPAddress;

	/** Password */
	UPROPERTY(EditAnywhere, Category = "Connection Settings")
	FString password;

	FCameraIPPasswordConnectionSettings();
	FCameraIPPasswordConnectionSettings(const FCameraIPPasswordConnectionSettings& Other);
	FCameraIPPasswordConnectionSettings(FCameraIPPasswordConnectionSettings&& Other);
	FCameraIPPasswordConnectionSettings& operator=(const FCameraIPPasswordConnectionSettings& Other);
	FCameraIPPasswordConnectionSettings& operator=(FCameraIPPasswordConnectionSettings&& Other);
	~FCameraIPPasswordConnectionSettings();
};

// Timecode conversions shared by the camera sources.
class VANTRELLIVELINK_API TivarUtilities
{
public:
	TivarUtilities() = default;
	~TivarUtilities() = default;
	TivarUtilities& operator=(const TivarUtilities&) = default;

	// Packed BCD timecode (hh mm ss ff, most significant digit first) to "hh:mm:ss:ff". Digits above 9 are kept as they are.
	static FString ConvertBcdToSmpteTimecode(int32 Bcd);

	// "hh:mm:ss:ff" at a frame rate to a frame time. Malformed text gives frame 0 and a warning.
	static FQualifiedFrameTime timeFromTimecodeString(FString Timecode, float FrameRate);
};
