/*
 * Puts UPROPERTY on a namespace variable, outside any class or struct.
 */
#pragma once
#include "PropertyOutsideType.generated.h"

namespace FixtureGlobals
{
	UPROPERTY()
	int32 Loose = 0;
}
