// The transform role: a subject with one transform.
#pragma once

#include "CoreMinimal.h"
#include "Roles/LiveLinkRole.h"

#include "LiveLinkTransformRole.generated.h"

/** Role of subjects that carry one transform (FLiveLinkTransformStaticData, FLiveLinkTransformFrameData). */
UCLASS(BlueprintType, meta = (DisplayName = "Transform Role"))
class LIVELINKINTERFACE_API ULiveLinkTransformRole : public ULiveLinkRole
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
