// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "LiveLinkSourceSettings.h"

#include "VantrelSubjectSettings.generated.h"

// The camera a source describes, as the user sets it in the source's details: the image
// resolution in pixels and the sensor size in millimetres, each as width (X) by height (Y).
USTRUCT()
struct FSensorData
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category = "Camera Name")
	FString CameraName = TEXT("Camera A");

	UPROPERTY(EditAnywhere, Category = "Image Resolution")
	FVector2D Resolution = FVector2D(3840.0, 2160.0);

	UPROPERTY(EditAnywhere, Category = "Sensor Size")
	FVector2D SensorSize = FVector2D(26.4, 14.85);
};

// The settings object every source of this plug-in names to Live Link.
UCLASS()
class UVantrelSubjectSettings : public ULiveLinkSourceSettings
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Source")
	FSensorData SensorSize;
};
