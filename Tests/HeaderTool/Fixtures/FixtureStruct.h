// Fixture: a Blueprint struct with categories, tooltips, metadata and member initialisers.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "FixtureStruct.generated.h"

/** A compact set of camera values. */
USTRUCT(BlueprintType)
struct HEADERTOOLFIXTUREMODULE_API FFixtureValues
{
	GENERATED_BODY()

	/** White balance in kelvin. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	int32 colorTemperature = 5600;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Vantrel", meta = (ClampMin = "0", DisplayName = "Shutter Angle"))
	float shutterSpeed = 180.0f;

	UPROPERTY(EditAnywhere, Category = "Vantrel|State")
	bool recordState = false;

	UPROPERTY(VisibleAnywhere, Category = "Vantrel")
	FString cameraName = TEXT("camera");

	UPROPERTY(EditAnywhere, Category = Ids)
	FGuid SourceGuid;

	/** Not reflected: the tool skips it. */
	int32 NativeOnly = 3;
};
