/*
 * Declares a Blueprint-callable static function whose int32 parameter has no name.
 */
#pragma once
#include "UnnamedParameter.generated.h"

UCLASS()
class UFixtureUnnamed : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	static void Take(int32);
};
