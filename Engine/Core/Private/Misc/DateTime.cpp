/*
 * Implements FDateTime as a tick count since 0001-01-01 00:00. The constructor turns a civil date
 * into days through DaysFromCivil, which counts from 1970, shifted by DaysToUnixEpoch. The date
 * accessors reverse that through CivilFromDays, so every getter recomputes the date from Ticks.
 * The clock functions convert the system real-time clock into ticks, and ToString expands %-codes
 * from these getters.
 */
#include "Misc/DateTime.h"

#include <time.h>

namespace
{
	// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
	constexpr int64 DaysToUnixEpoch = 719162;
	// Tick value of 1970-01-01 00:00. It is the fixed offset between Unix seconds and Ticks.
	constexpr int64 UnixEpochTicks = DaysToUnixEpoch * ETimespan::TicksPerDay;

	/** Days since 1970-01-01 of a civil date (H. Hinnant's algorithm; exact for every Gregorian date). */
	constexpr int64 DaysFromCivil(int64 Year, int64 Month, int64 Day)
	{
		// Years are counted from March, so January and February belong to the previous year and a
		// leap day falls at the end of a year.
		Year -= Month <= 2 ? 1 : 0;
		// Era is a 400-year cycle of 146097 days. Subtracting 399 makes the division floor for
		// negative years.
		const int64 Era = (Year >= 0 ? Year : Year - 399) / 400;
		const int64 YearOfEra = Year - Era * 400;
		// Day within the March-based year: March gives 0, and February (index 11) gives
		// (153·11+2)/5=337.
		const int64 DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
		const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
		// 719468 is the day count from 0000-03-01 to 1970-01-01, which moves the origin to the
		// Unix epoch.
		return Era * 146097 + DayOfEra - 719468;
	}

	/** The civil date of a day counted from 1970-01-01. */
	constexpr void CivilFromDays(int64 Days, int32& OutYear, int32& OutMonth, int32& OutDay)
	{
		// Shifts the origin back to 0000-03-01 so the March-based arithmetic below applies.
		Days += 719468;
		const int64 Era = (Days >= 0 ? Days : Days - 146096) / 146097;
		const int64 DayOfEra = Days - Era * 146097;
		// Removes the leap days in the era before dividing by 365 to get the year within the era.
		const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
		const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
		const int64 MonthIndex = (5 * DayOfYear + 2) / 153;
		const int64 Day = DayOfYear - (153 * MonthIndex + 2) / 5 + 1;
		const int64 Month = MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9;
		// Adds back the year that January and February were moved into.
		OutYear = int32(YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0));
		OutMonth = int32(Month);
		OutDay = int32(Day);
	}

	static_assert(DaysFromCivil(1, 1, 1) == -DaysToUnixEpoch, "calendar origin");

	void AppendNumber(std::u16string& Out, int64 Value, int32 MinDigits)
	{
		char Digits[24];
		int32 Count = 0;
		// The magnitude is taken in unsigned arithmetic so INT64_MIN negates without overflow.
		uint64 Magnitude = Value < 0 ? uint64(0) - uint64(Value) : uint64(Value);
		do
		{
			Digits[Count++] = char('0' + Magnitude % 10);
			Magnitude /= 10;
		} while (Magnitude != 0);
		if (Value < 0)
		{
			Out.push_back(u'-');
		}
		// Zero padding goes after the sign, so -5 with MinDigits 2 gives "-05".
		for (int32 Pad = Count; Pad < MinDigits; ++Pad)
		{
			Out.push_back(u'0');
		}
		while (Count > 0)
		{
			Out.push_back(char16_t(Digits[--Count]));
		}
	}

	FDateTime FromUnixNanoseconds(const timespec& Time, int64 OffsetSeconds)
	{
		// Integer division drops any nanoseconds below one tick.
		return FDateTime(UnixEpochTicks + (int64(Time.tv_sec) + OffsetSeconds) * ETimespan::TicksPerSecond
			+ int64(Time.tv_nsec) / ETimespan::NanosecondsPerTick);
	}
}

// Performs no range checks; Validate is the separate check for the fields.
FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
	: Ticks((DaysFromCivil(Year, Month, Day) + DaysToUnixEpoch) * ETimespan::TicksPerDay
		+ int64(Hour) * ETimespan::TicksPerHour
		+ int64(Minute) * ETimespan::TicksPerMinute
		+ int64(Second) * ETimespan::TicksPerSecond
		+ int64(Millisecond) * ETimespan::TicksPerMillisecond)
{
}

void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
	CivilFromDays(Ticks / ETimespan::TicksPerDay - DaysToUnixEpoch, OutYear, OutMonth, OutDay);
}

int32 FDateTime::GetYear() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Year;
}

int32 FDateTime::GetMonth() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Month;
}

EMonthOfYear FDateTime::GetMonthOfYear() const
{
	return EMonthOfYear(GetMonth());
}

int32 FDateTime::GetDay() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Day;
}

EDayOfWeek FDateTime::GetDayOfWeek() const
{
	// 0001-01-01 was a Monday.
	return EDayOfWeek((Ticks / ETimespan::TicksPerDay) % 7);
}

int32 FDateTime::GetDayOfYear() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	// For example, 2024-03-01 is 31+29=60 days after January 1, so the result is 61.
	return int32(DaysFromCivil(Year, Month, Day) - DaysFromCivil(Year, 1, 1)) + 1;
}

int32 FDateTime::GetHour12() const
{
	const int32 Hour = GetHour() % 12;
	// Hours 0 and 12 both show as 12, and 13 shows as 1.
	return Hour == 0 ? 12 : Hour;
}

FString FDateTime::ToIso8601() const
{
	return ToString(TEXT("%Y-%m-%dT%H:%M:%S.%sZ"));
}

FString FDateTime::ToString() const
{
	return ToString(TEXT("%Y.%m.%d-%H.%M.%S"));
}

FString FDateTime::ToString(const TCHAR* Format) const
{
	std::u16string Out;
	if (!Format)
	{
		return FString();
	}
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	for (const TCHAR* It = Format; *It; ++It)
	{
		// A '%' at the very end of the format is copied literally.
		if (*It != u'%' || It[1] == 0)
		{
			Out.push_back(*It);
			continue;
		}
		++It;
		switch (*It)
		{
		case u'a': Out += IsMorning() ? u"am" : u"pm"; break;
		case u'A': Out += IsMorning() ? u"AM" : u"PM"; break;
		case u'd': AppendNumber(Out, Day, 2); break;
		case u'D': AppendNumber(Out, GetDayOfYear(), 3); break;
		case u'm': AppendNumber(Out, Month, 2); break;
		// Two-digit year, so 2024 gives "24".
		case u'y': AppendNumber(Out, Year % 100, 2); break;
		case u'Y': AppendNumber(Out, Year, 4); break;
		case u'h': AppendNumber(Out, GetHour12(), 2); break;
		case u'H': AppendNumber(Out, GetHour(), 2); break;
		case u'M': AppendNumber(Out, GetMinute(), 2); break;
		case u'S': AppendNumber(Out, GetSecond(), 2); break;
		case u's': AppendNumber(Out, GetMillisecond(), 3); break;
		// Unknown codes output their own character, so "%%" gives "%".
		default: Out.push_back(*It); break;
		}
	}
	return FString(Out.c_str());
}

int64 FDateTime::ToUnixTimestamp() const
{
	const int64 Offset = Ticks - UnixEpochTicks;
	// Floor division: a moment before the epoch belongs to the second that started before it.
	return Offset >= 0 ? Offset / ETimespan::TicksPerSecond : -((-Offset + ETimespan::TicksPerSecond - 1) / ETimespan::TicksPerSecond);
}

FDateTime FDateTime::FromUnixTimestamp(int64 UnixTime)
{
	// Whole seconds only; the result has no sub-second part.
	return FDateTime(UnixEpochTicks + UnixTime * ETimespan::TicksPerSecond);
}

FDateTime FDateTime::Now()
{
	timespec Time;
	clock_gettime(CLOCK_REALTIME, &Time);
	tm Local;
	localtime_r(&Time.tv_sec, &Local);
	// tm_gmtoff is the local offset from UTC in seconds. Adding it makes Ticks hold local
	// wall-clock time.
	return FromUnixNanoseconds(Time, Local.tm_gmtoff);
}

FDateTime FDateTime::UtcNow()
{
	timespec Time;
	clock_gettime(CLOCK_REALTIME, &Time);
	return FromUnixNanoseconds(Time, 0);
}

FDateTime FDateTime::Today()
{
	// GetDate drops the time of day, leaving local midnight.
	return Now().GetDate();
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
	static constexpr int32 DaysPerMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	// Out-of-range months give 0, which makes any day fail the Validate check.
	if (Month < 1 || Month > 12)
	{
		return 0;
	}
	return Month == 2 && IsLeapYear(Year) ? 29 : DaysPerMonth[Month - 1];
}

int32 FDateTime::DaysInYear(int32 Year)
{
	return IsLeapYear(Year) ? 366 : 365;
}

bool FDateTime::IsLeapYear(int32 Year)
{
	// For example, 1900 is not a leap year and 2000 is.
	return (Year % 4 == 0) && (Year % 100 != 0 || Year % 400 == 0);
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	// Years are limited to 1–9999 and seconds to 0–59, so a leap second of 60 is rejected.
	return Year >= 1 && Year <= 9999
		&& Month >= 1 && Month <= 12
		&& Day >= 1 && Day <= DaysInMonth(Year, Month)
		&& Hour >= 0 && Hour <= 23
		&& Minute >= 0 && Minute <= 59
		&& Second >= 0 && Second <= 59
		&& Millisecond >= 0 && Millisecond <= 999;
}
