// The data of the camera role: a transform plus the camera's optics.
#pragma once

#include "CoreMinimal.h"
#include "Roles/LiveLinkTransformTypes.h"

#include "LiveLinkCameraTypes.generated.h"

/** How the camera projects the scene. */
UENUM(BlueprintType)
enum class ELiveLinkCameraProjectionMode : uint8
{
	Perspective,
	Orthographic
};

/** Static data of a camera subject: which of the camera's values the source drives, and its film back. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkCameraStaticData : public FLiveLinkTransformStaticData
{
	GENERATED_BODY()

	/** Whether the frames carry a field of view */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	bool bIsFieldOfViewSupported = false;

	/** Whether the frames carry an aspect ratio */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	bool bIsAspectRatioSupported = false;

	/** Whether the frames carry a focal length */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	bool bIsFocalLengthSupported = false;

	/** Whether the frames carry a projection mode */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	bool bIsProjectionModeSupported = false;

	/** Film back width in millimetres; -1 when the source does not know it */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	float FilmBackWidth = -1.0f;

	/** Film back height in millimetres; -1 when the source does not know it */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	float FilmBackHeight = -1.0f;

	/** Whether the frames carry an aperture */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	bool bIsApertureSupported = false;

	/** Whether the frames carry a focus distance */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	bool bIsFocusDistanceSupported = false;

	/** Whether the frames carry depth of field values */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	bool bIsDepthOfFieldSupported = false;
};

/** Frame data of a camera subject. The defaults are those of a cine camera at rest. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkCameraFrameData : public FLiveLinkTransformFrameData
{
	GENERATED_BODY()

	/** Horizontal field of view in degrees */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera", Interp)
	float FieldOfView = 90.0f;

	/** Width divided by height */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera", Interp)
	float AspectRatio = 1.777778f;

	/** Focal length in millimetres */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera", Interp)
	float FocalLength = 50.0f;

	/** Aperture as an f-stop */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera", Interp)
	float Aperture = 2.8f;

	/** Focus distance in centimetres */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera", Interp)
	float FocusDistance = 100000.0f;

	/** Perspective or orthographic projection */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Camera")
	ELiveLinkCameraProjectionMode ProjectionMode = ELiveLinkCameraProjectionMode::Perspective;
};

/** The Blueprint view of a camera subject. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkCameraBlueprintData : public FLiveLinkBaseBlueprintData
{
	GENERATED_BODY()

	/** The subject's static data */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FLiveLinkCameraStaticData StaticData;

	/** The subject's latest frame */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FLiveLinkCameraFrameData FrameData;
};
