/*
 * Declares a struct whose only reflected property is a TSet of int32.
 */
#pragma once
#include "UnsupportedPropertyType.generated.h"

USTRUCT()
struct FFixtureBad
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere)
	TSet<int32> Ids;
};
