// Fixture: an enum class with an underlying type, display names, an explicit value, a hidden entry
// and tooltips.
#pragma once

#include "UObject/ObjectMacros.h"
#include "FixtureEnum.generated.h"

/** The kinds of camera link the fixture knows. */
UENUM(BlueprintType)
enum class EFixtureLinkType : uint8
{
	/** RED's control protocol. */
	RedRcp UMETA(DisplayName = "RED RCP"),
	Mirax = 4 UMETA(DisplayName = "MIRAX 2"),
	Internal UMETA(Hidden),
};
