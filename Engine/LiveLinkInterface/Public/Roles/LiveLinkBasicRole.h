// The basic role: a subject that carries named float properties and nothing else.
#pragma once

#include "CoreMinimal.h"
#include "Roles/LiveLinkRole.h"

#include "LiveLinkBasicRole.generated.h"

/** Role of subjects that carry only named float properties (FLiveLinkBaseStaticData, FLiveLinkBaseFrameData). */
UCLASS(BlueprintType, meta = (DisplayName = "Basic Role"))
class LIVELINKINTERFACE_API ULiveLinkBasicRole : public ULiveLinkRole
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
