#pragma once
#include "UnterminatedSpecifiers.generated.h"

UCLASS(BlueprintType, meta = (DisplayName = "Fixture")
class UFixtureOpen : public UObject
{
	GENERATED_BODY()
};
