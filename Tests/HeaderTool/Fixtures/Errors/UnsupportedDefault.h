/*
 * Declares a callable function whose FVector2D parameter defaults to a constructor call.
 */
#pragma once
#include "UnsupportedDefault.generated.h"

UCLASS()
class UFixtureDefaults : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	void Resize(int32 Count,
		FVector2D Size = FVector2D(1, 2));
};
