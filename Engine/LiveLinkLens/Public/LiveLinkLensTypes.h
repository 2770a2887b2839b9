// The data of the lens role: a camera plus the lens distortion model's parameters.
#pragma once

#include "CoreMinimal.h"
#include "Roles/LiveLinkCameraTypes.h"

#include "LiveLinkLensTypes.generated.h"

/** Static data of a lens subject: the camera's, plus the distortion model that reads the parameters. */
USTRUCT(BlueprintType)
struct LIVELINKLENS_API FLiveLinkLensStaticData : public FLiveLinkCameraStaticData
{
	GENERATED_BODY()

	/** Name of the lens model that interprets DistortionParameters */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Lens Distortion")
	FName LensModel;
};

/** Frame data of a lens subject. */
USTRUCT(BlueprintType)
struct LIVELINKLENS_API FLiveLinkLensFrameData : public FLiveLinkCameraFrameData
{
	GENERATED_BODY()

	/** Parameters of the distortion model, in the model's order */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Lens Distortion", Interp)
	TArray<float> DistortionParameters;

	/** Normalized focal length used by the distortion model */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Lens Distortion", Interp)
	FVector2D FxFy = FVector2D(1.0f, 16.0f / 9.0f);

	/** Centre of the image, normalised to 0..1 */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Lens Distortion", Interp, meta = (DisplayName = "Image Center"))
	FVector2D PrincipalPoint = FVector2D(0.5f, 0.5f);
};

/** The Blueprint view of a lens subject. */
USTRUCT(BlueprintType)
struct LIVELINKLENS_API FLiveLinkLensBlueprintData : public FLiveLinkBaseBlueprintData
{
	GENERATED_BODY()

	/** The subject's static data */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FLiveLinkLensStaticData StaticData;

	/** The subject's latest frame */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FLiveLinkLensFrameData FrameData;
};
