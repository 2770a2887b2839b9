// The camera role: a transform plus the camera's optics.
#pragma once

#include "CoreMinimal.h"
#include "Roles/LiveLinkTransformRole.h"

#include "LiveLinkCameraRole.generated.h"

/** Role of camera subjects (FLiveLinkCameraStaticData, FLiveLinkCameraFrameData). */
UCLASS(BlueprintType, meta = (DisplayName = "Camera Role"))
class LIVELINKINTERFACE_API ULiveLinkCameraRole : public ULiveLinkTransformRole
{
	GENERATED_BODY()

public:
	// ULiveLinkRole interface
	virtual UScriptStruct* GetStaticDataStruct() const override;
	virtual UScriptStruct* GetFrameDataStruct() const override;
	virtual UScriptStruct* GetBlueprintDataStruct() const override;
	virtual FText GetDisplayName() const override;
	// End ULiveLinkRole interface
};
