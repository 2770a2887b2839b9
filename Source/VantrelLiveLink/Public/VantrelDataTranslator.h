// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Roles/LiveLinkCameraTypes.h"

#include "VantrelDataTranslator.generated.h"

// The compact camera value record that Blueprints read from a Live Link camera.
USTRUCT(BlueprintType)
struct FVantrelValues
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	int32 colorTemperature = 5600;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	int32 tint = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	int32 iso = 800;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	float shutterSpeed = 180.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	bool recordState = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	bool syncState = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	FString cameraName = TEXT("camera");
};

// Actor component that turns the camera subjects of this plug-in into Blueprint values.
UCLASS(ClassGroup = (Custom), BlueprintType, Blueprintable, meta = (BlueprintSpawnableComponent))
class VANTRELLIVELINK_API UVantrelDataTranslator : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, Category = "Vantrel")
	static FVantrelValues MakeVantrelValues(TArray<float> values);

	UFUNCTION(BlueprintCallable, Category = "Vantrel")
	static FVantrelValues MakeVantrelValuesFromFrameData(FLiveLinkCameraFrameData frameData);
};
