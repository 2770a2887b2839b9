/*
 * Declares a UFUNCTION inside a USTRUCT instead of a class.
 */
#pragma once
#include "FunctionInStruct.generated.h"

USTRUCT()
struct FFixtureBad
{
	GENERATED_BODY()

	UFUNCTION(BlueprintCallable)
	void Run();
};
