/*
 * Declares a struct property with a Frobnicate specifier beside EditAnywhere.
 */
#pragma once
#include "UnknownSpecifier.generated.h"

USTRUCT()
struct FFixtureBad
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Frobnicate)
	int32 Value = 0;
};
