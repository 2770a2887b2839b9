// The data of the transform role: a subject with one transform.
#pragma once

#include "CoreMinimal.h"
#include "LiveLinkTypes.h"

#include "LiveLinkTransformTypes.generated.h"

/** Static data of a transform subject: which parts of the transform the source drives. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkTransformStaticData : public FLiveLinkBaseStaticData
{
	GENERATED_BODY()

	/** Whether the source drives the location */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	bool bIsLocationSupported = true;

	/** Whether the source drives the rotation */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	bool bIsRotationSupported = true;

	/** Whether the source drives the scale */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	bool bIsScaleSupported = true;
};

/** Frame data of a transform subject. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkTransformFrameData : public FLiveLinkBaseFrameData
{
	GENERATED_BODY()

	/** The subject's transform */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FTransform Transform;
};

/** The Blueprint view of a transform subject. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkTransformBlueprintData : public FLiveLinkBaseBlueprintData
{
	GENERATED_BODY()

	/** The subject's static data */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FLiveLinkTransformStaticData StaticData;

	/** The subject's latest frame */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FLiveLinkTransformFrameData FrameData;
};
