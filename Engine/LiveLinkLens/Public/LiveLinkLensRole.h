// The lens role: a camera plus lens distortion.
#pragma once

#include "CoreMinimal.h"
#include "Roles/LiveLinkCameraRole.h"

#include "LiveLinkLensRole.generated.h"

/** Role of lens subjects (FLiveLinkLensStaticData, FLiveLinkLensFrameData). */
UCLASS(BlueprintType, meta = (DisplayName = "Lens Role"))
class LIVELINKLENS_API ULiveLinkLensRole : public ULiveLinkCameraRole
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
