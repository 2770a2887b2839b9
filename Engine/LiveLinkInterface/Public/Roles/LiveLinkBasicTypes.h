// The data of the basic role: only the base static and frame data (named float properties).
#pragma once

#include "CoreMinimal.h"
#include "LiveLinkTypes.h"

#include "LiveLinkBasicTypes.generated.h"

/** The Blueprint view of a subject of the basic role. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkBasicBlueprintData : public FLiveLinkBaseBlueprintData
{
	GENERATED_BODY()

	/** The subject's static data */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FLiveLinkBaseStaticData StaticData;

	/** The subject's latest frame */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FLiveLinkBaseFrameData FrameData;
};
