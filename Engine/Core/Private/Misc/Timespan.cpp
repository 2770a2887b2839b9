/*
 * Builds FTimespan values from fractional units and formats a span as text. Each From* function
 * multiplies by its unit's tick count and rounds to the nearest tick; ToString splits the absolute
 * tick count into days, hours, minutes, seconds and milliseconds and always prints a sign.
 */
#include "Misc/Timespan.h"

#include <cmath>
#include <cstdio>

namespace
{
	// floor(x + 0.5) rounds halves upward: 2.5 ticks become 3 and -2.5 ticks become -2.
	FTimespan FromUnits(double Units, int64 TicksPerUnit)
	{
		// Round to the nearest tick, as the engine does.
		return FTimespan(int64(std::floor(Units * double(TicksPerUnit) + 0.5)));
	}
}

FTimespan FTimespan::FromDays(double Days) { return FromUnits(Days, ETimespan::TicksPerDay); }
FTimespan FTimespan::FromHours(double Hours) { return FromUnits(Hours, ETimespan::TicksPerHour); }
FTimespan FTimespan::FromMinutes(double Minutes) { return FromUnits(Minutes, ETimespan::TicksPerMinute); }
FTimespan FTimespan::FromSeconds(double Seconds) { return FromUnits(Seconds, ETimespan::TicksPerSecond); }
FTimespan FTimespan::FromMilliseconds(double Milliseconds) { return FromUnits(Milliseconds, ETimespan::TicksPerMillisecond); }
FTimespan FTimespan::FromMicroseconds(double Microseconds) { return FromUnits(Microseconds, ETimespan::TicksPerMicrosecond); }

FString FTimespan::ToString() const
{
	// Magnitude in unsigned arithmetic, so MinValue formats too.
	const bool bNegative = Ticks < 0;
	// 0 - uint64(Ticks) gives the two's-complement magnitude, which for the most negative int64 is
	// 2^63, beyond int64's range.
	const uint64 Magnitude = bNegative ? uint64(0) - uint64(Ticks) : uint64(Ticks);
	const uint64 Days = Magnitude / uint64(ETimespan::TicksPerDay);
	const uint64 Hours = (Magnitude / uint64(ETimespan::TicksPerHour)) % 24;
	const uint64 Minutes = (Magnitude / uint64(ETimespan::TicksPerMinute)) % 60;
	const uint64 Seconds = (Magnitude / uint64(ETimespan::TicksPerSecond)) % 60;
	const uint64 Milliseconds = (Magnitude / uint64(ETimespan::TicksPerMillisecond)) % 1000;

	char Buffer[64];
	// The day field appears only when non-zero: 90 minutes print as "+01:30:00.000", 25 hours as
	// "+1.01:00:00.000".
	if (Days == 0)
	{
		std::snprintf(Buffer, sizeof(Buffer), "%c%02llu:%02llu:%02llu.%03llu", bNegative ? '-' : '+',
			(unsigned long long)Hours, (unsigned long long)Minutes, (unsigned long long)Seconds, (unsigned long long)Milliseconds);
	}
	else
	{
		std::snprintf(Buffer, sizeof(Buffer), "%c%llu.%02llu:%02llu:%02llu.%03llu", bNegative ? '-' : '+', (unsigned long long)Days,
			(unsigned long long)Hours, (unsigned long long)Minutes, (unsigned long long)Seconds, (unsigned long long)Milliseconds);
	}

	TCHAR Wide[64];
	size_t Index = 0;
	// The formatted text holds only a sign, digits, '.' and ':', so each char widens directly to
	// TCHAR.
	for (; Buffer[Index] != '\0'; ++Index)
	{
		Wide[Index] = TCHAR(Buffer[Index]);
	}
	Wide[Index] = 0;
	return FString(Wide);
}
