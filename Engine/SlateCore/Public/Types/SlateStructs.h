// FOptionalSize: a size that may be left unset, so that the widget's content decides.
#pragma once

#include "CoreTypes.h"

struct FOptionalSize
{
	/** Unset */
	FOptionalSize() = default;
	FOptionalSize(float SpecifiedSize) : Size(SpecifiedSize), bIsSet(true) {}

	bool IsSet() const { return bIsSet; }
	float Get() const { return Size; }

	bool operator==(const FOptionalSize& Other) const { return bIsSet == Other.bIsSet && (!bIsSet || Size == Other.Size); }

private:
	float Size = 0.0f;
	bool bIsSet = false;
};
