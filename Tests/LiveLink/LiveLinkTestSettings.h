// A settings class of the tests' own, so that a test can tell the client made the class the source named.
#pragma once

#include "CoreMinimal.h"
#include "LiveLinkSourceSettings.h"

#include "LiveLinkTestSettings.generated.h"

UCLASS()
class ULiveLinkTestSettings : public ULiveLinkSourceSettings
{
	GENERATED_BODY()

public:
	/** A value the base class does not have */
	UPROPERTY(EditAnywhere, Category = "Test")
	int32 Marker = 7;
};
