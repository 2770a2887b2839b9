/*
 * Declares a reflected class whose only property is a one-bit bitfield.
 */
#pragma once
#include "BitfieldProperty.generated.h"

UCLASS()
class UFixtureFlags : public UObject
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere)
	uint8 bFlag : 1;
};
