// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"

#include <cmath>
#include <limits>

// Narrowing conversions of numbers that come from a camera or a Blueprint: C++ leaves an
// out-of-range conversion undefined, and no value, however corrupt, may make it so.
namespace VantrelNumeric
{
	// Truncated toward zero as C++ would; NaN gives 0 and values beyond int32 are clamped.
	inline int32 TruncateToInt32(double Value)
	{
		if (std::isnan(Value))
		{
			return 0;
		}
		if (Value >= static_cast<double>(std::numeric_limits<int32>::max()))
		{
			return std::numeric_limits<int32>::max();
		}
		if (Value <= static_cast<double>(std::numeric_limits<int32>::min()))
		{
			return std::numeric_limits<int32>::min();
		}
		return static_cast<int32>(Value);
	}

	// Rounded to the nearest float as C++ would; values beyond the float range are clamped.
	inline float NarrowToFloat(double Value)
	{
		constexpr double Largest = static_cast<double>(std::numeric_limits<float>::max());
		return static_cast<float>(Value > Largest ? Largest : (Value < -Largest ? -Largest : Value));
	}

	// A camera value as Live Link may carry it: false, leaving OutValue alone, for NaN, an infinity or a
	// number beyond the float range (which a float could only hold as an infinity).
	inline bool TryNarrowToFiniteFloat(double Value, float& OutValue)
	{
		constexpr double Largest = static_cast<double>(std::numeric_limits<float>::max());
		if (!(Value >= -Largest && Value <= Largest))
		{
			return false;
		}
		OutValue = static_cast<float>(Value);
		return true;
	}
}
