/*
 * Declares a UCLASS, with a generated body, that has no base class.
 */
#pragma once
#include "NoBaseClass.generated.h"

UCLASS()
class UFixtureOrphan
{
	GENERATED_BODY()
};
