// FDateTime: a point in time in ticks of 100 ns since midnight, 1 January of year 1 (proleptic
// Gregorian calendar), with no time zone of its own: Now() is local time, UtcNow() is UTC.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Misc/Timespan.h"

enum class EDayOfWeek
{
	Monday = 0,
	Tuesday,
	Wednesday,
	Thursday,
	Friday,
	Saturday,
	Sunday
};

enum class EMonthOfYear
{
	January = 1,
	February,
	March,
	April,
	May,
	June,
	July,
	August,
	September,
	October,
	November,
	December
};

struct FDateTime
{
public:
	constexpr FDateTime() : Ticks(0) {}
	constexpr FDateTime(int64 InTicks) : Ticks(InTicks) {}
	/** The fields must form a valid date and time (see Validate). */
	CORE_API FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0, int32 Millisecond = 0);

	constexpr FDateTime operator+(const FTimespan& Other) const { return FDateTime(Ticks + Other.GetTicks()); }
	constexpr FDateTime operator-(const FTimespan& Other) const { return FDateTime(Ticks - Other.GetTicks()); }
	constexpr FTimespan operator-(const FDateTime& Other) const { return FTimespan(Ticks - Other.Ticks); }
	FDateTime& operator+=(const FTimespan& Other) { Ticks += Other.GetTicks(); return *this; }
	FDateTime& operator-=(const FTimespan& Other) { Ticks -= Other.GetTicks(); return *this; }

	constexpr bool operator==(const FDateTime& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FDateTime& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator<(const FDateTime& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator<=(const FDateTime& Other) const { return Ticks <= Other.Ticks; }
	constexpr bool operator>(const FDateTime& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator>=(const FDateTime& Other) const { return Ticks >= Other.Ticks; }

	constexpr int64 GetTicks() const { return Ticks; }

	/** Midnight of the same day. */
	constexpr FDateTime GetDate() const { return FDateTime(Ticks - Ticks % ETimespan::TicksPerDay); }
	constexpr FTimespan GetTimeOfDay() const { return FTimespan(Ticks % ETimespan::TicksPerDay); }

	CORE_API void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;
	CORE_API int32 GetYear() const;
	CORE_API int32 GetMonth() const;
	CORE_API EMonthOfYear GetMonthOfYear() const;
	CORE_API int32 GetDay() const;
	CORE_API EDayOfWeek GetDayOfWeek() const;
	/** 1 for 1 January. */
	CORE_API int32 GetDayOfYear() const;
	constexpr int32 GetHour() const { return int32((Ticks / ETimespan::TicksPerHour) % 24); }
	/** 12 for midnight and noon, as on a 12-hour clock. */
	CORE_API int32 GetHour12() const;
	constexpr int32 GetMinute() const { return int32((Ticks / ETimespan::TicksPerMinute) % 60); }
	constexpr int32 GetSecond() const { return int32((Ticks / ETimespan::TicksPerSecond) % 60); }
	constexpr int32 GetMillisecond() const { return int32((Ticks / ETimespan::TicksPerMillisecond) % 1000); }
	constexpr bool IsMorning() const { return GetHour() < 12; }
	constexpr bool IsAfternoon() const { return GetHour() >= 12; }

	/** "yyyy-mm-ddThh:mm:ss.fffZ". The 'Z' is written whatever the time's zone, as the engine does. */
	CORE_API FString ToIso8601() const;
	/** "yyyy.mm.dd-hh.mm.ss". */
	CORE_API FString ToString() const;
	/**
	 * Formats with %Y (year, 4 digits), %y (2 digits), %m (month), %d (day), %D (day of year, 3 digits),
	 * %H (hour), %h (12-hour clock), %M (minute), %S (second), %s (millisecond, 3 digits), %a/%A (am/pm,
	 * AM/PM); any other character is copied.
	 */
	CORE_API FString ToString(const TCHAR* Format) const;

	/** Whole seconds since 1970-01-01 00:00:00, rounded towards the past. */
	CORE_API int64 ToUnixTimestamp() const;
	static CORE_API FDateTime FromUnixTimestamp(int64 UnixTime);

	static CORE_API FDateTime Now();
	static CORE_API FDateTime UtcNow();
	static CORE_API FDateTime Today();

	static CORE_API int32 DaysInMonth(int32 Year, int32 Month);
	static CORE_API int32 DaysInYear(int32 Year);
	static CORE_API bool IsLeapYear(int32 Year);
	/** Whether the fields form a date and time FDateTime can hold (years 1 to 9999). */
	static CORE_API bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond);

	static constexpr FDateTime MinValue() { return FDateTime(0); }
	static constexpr FDateTime MaxValue() { return FDateTime(3652059 * ETimespan::TicksPerDay - 1); }

private:
	int64 Ticks;
};
