/*
 * Declares a UCLASS with a property but no GENERATED_BODY line.
 */
#pragma once
#include "MissingGeneratedBody.generated.h"

UCLASS()
class UFixtureNoBody : public UObject
{
public:
	UPROPERTY()
	int32 Value = 0;
};
