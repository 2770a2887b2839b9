// FTimespan: a signed time interval in ticks of 100 nanoseconds, as the engine counts them.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#include <limits>

namespace ETimespan
{
	// The extreme int64 tick counts, used by MaxValue and MinValue.
	inline constexpr int64 MaxTicks = std::numeric_limits<int64>::max();
	inline constexpr int64 MinTicks = std::numeric_limits<int64>::min();
	// One tick is 100 ns, which is why TicksPerSecond is 1,000,000,000 / 100 = 10,000,000.
	inline constexpr int64 NanosecondsPerTick = 100;
	inline constexpr int64 TicksPerMicrosecond = 10;
	inline constexpr int64 TicksPerMillisecond = 10000;
	inline constexpr int64 TicksPerSecond = 10000000;
	inline constexpr int64 TicksPerMinute = 600000000;
	inline constexpr int64 TicksPerHour = 36000000000;
	inline constexpr int64 TicksPerDay = 864000000000;
	inline constexpr int64 TicksPerWeek = 6048000000000;
	// Counts 365 days with no leap day: 365 * 864,000,000,000 = 315,360,000,000,000 ticks.
	inline constexpr int64 TicksPerYear = 365 * TicksPerDay;
}

struct FTimespan
{
public:
	constexpr FTimespan() : Ticks(0) {}
	constexpr explicit FTimespan(int64 InTicks) : Ticks(InTicks) {}
	// Example: FTimespan(1, 30, 0) gives 5400 s, which is 54,000,000,000 ticks.
	constexpr FTimespan(int32 Hours, int32 Minutes, int32 Seconds) : Ticks(Assign(0, Hours, Minutes, Seconds, 0)) {}
	constexpr FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds)
		: Ticks(Assign(Days, Hours, Minutes, Seconds, 0)) {}
	constexpr FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds, int32 FractionNano)
		: Ticks(Assign(Days, Hours, Minutes, Seconds, FractionNano)) {}

	constexpr FTimespan operator+(const FTimespan& Other) const { return FTimespan(Ticks + Other.Ticks); }
	constexpr FTimespan operator-(const FTimespan& Other) const { return FTimespan(Ticks - Other.Ticks); }
	constexpr FTimespan operator-() const { return FTimespan(-Ticks); }
	// Scaling goes through double and then truncates toward zero, so a span of 3 ticks times 0.5
	// gives 1 tick.
	constexpr FTimespan operator*(double Scalar) const { return FTimespan(int64(double(Ticks) * Scalar)); }
	constexpr FTimespan operator/(double Scalar) const { return FTimespan(int64(double(Ticks) / Scalar)); }
	FTimespan& operator+=(const FTimespan& Other) { Ticks += Other.Ticks; return *this; }
	FTimespan& operator-=(const FTimespan& Other) { Ticks -= Other.Ticks; return *this; }
	// Dividing one span by another gives a plain ratio: 90 minutes / 30 minutes = 3.0.
	constexpr double operator/(const FTimespan& Other) const { return double(Ticks) / double(Other.Ticks); }

	constexpr bool operator==(const FTimespan& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FTimespan& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator<(const FTimespan& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator<=(const FTimespan& Other) const { return Ticks <= Other.Ticks; }
	constexpr bool operator>(const FTimespan& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator>=(const FTimespan& Other) const { return Ticks >= Other.Ticks; }

	constexpr int64 GetTicks() const { return Ticks; }
	constexpr bool IsZero() const { return Ticks == 0; }

	/** The components of the span, each with the span's sign. */
	constexpr int32 GetDays() const { return int32(Ticks / ETimespan::TicksPerDay); }
	// C++ % keeps the sign of the dividend. For -90 minutes (-54,000,000,000 ticks), GetHours
	// gives -1 and GetMinutes gives -30.
	constexpr int32 GetHours() const { return int32((Ticks / ETimespan::TicksPerHour) % 24); }
	constexpr int32 GetMinutes() const { return int32((Ticks / ETimespan::TicksPerMinute) % 60); }
	constexpr int32 GetSeconds() const { return int32((Ticks / ETimespan::TicksPerSecond) % 60); }
	// Takes the sub-second remainder and then divides: 12,345,678 ticks leaves 2,345,678, which is
	// 234 ms.
	constexpr int32 GetFractionMilli() const { return int32((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMillisecond); }
	// The remainder is always below 10,000,000 ticks, so the product stays below 10^9 and fits in
	// int32. Example: 2,345,678 ticks gives 234,567,800 ns.
	constexpr int32 GetFractionNano() const { return int32((Ticks % ETimespan::TicksPerSecond) * ETimespan::NanosecondsPerTick); }
	constexpr int32 GetFractionTicks() const { return int32(Ticks % ETimespan::TicksPerSecond); }

	constexpr double GetTotalDays() const { return double(Ticks) / double(ETimespan::TicksPerDay); }
	constexpr double GetTotalHours() const { return double(Ticks) / double(ETimespan::TicksPerHour); }
	constexpr double GetTotalMinutes() const { return double(Ticks) / double(ETimespan::TicksPerMinute); }
	constexpr double GetTotalSeconds() const { return double(Ticks) / double(ETimespan::TicksPerSecond); }
	constexpr double GetTotalMilliseconds() const { return double(Ticks) / double(ETimespan::TicksPerMillisecond); }
	constexpr double GetTotalMicroseconds() const { return double(Ticks) / double(ETimespan::TicksPerMicrosecond); }

	/** "[-]hh:mm:ss.fff", with a leading "d." when the span is a day or longer; '+' marks a positive span. */
	CORE_API FString ToString() const;

	static constexpr FTimespan Zero() { return FTimespan(0); }
	static constexpr FTimespan MaxValue() { return FTimespan(ETimespan::MaxTicks); }
	static constexpr FTimespan MinValue() { return FTimespan(ETimespan::MinTicks); }

	/** The From* functions round to the nearest tick. */
	static CORE_API FTimespan FromDays(double Days);
	static CORE_API FTimespan FromHours(double Hours);
	static CORE_API FTimespan FromMinutes(double Minutes);
	static CORE_API FTimespan FromSeconds(double Seconds);
	static CORE_API FTimespan FromMilliseconds(double Milliseconds);
	static CORE_API FTimespan FromMicroseconds(double Microseconds);

private:
	// Each field is widened to int64 before multiplying, so large day counts do not overflow
	// int32. Example: 1 day and 2 hours is 93,600 s, which is 936,000,000,000 ticks.
	static constexpr int64 Assign(int32 Days, int32 Hours, int32 Minutes, int32 Seconds, int32 FractionNano)
	{
		const int64 TotalSeconds = int64(Days) * 86400 + int64(Hours) * 3600 + int64(Minutes) * 60 + int64(Seconds);
		// Nanoseconds are truncated to whole ticks: 150 ns adds 1 tick, and 99 ns adds none.
		return TotalSeconds * ETimespan::TicksPerSecond + FractionNano / ETimespan::NanosecondsPerTick;
	}

	// The only state: every comparison, component getter and total is derived from this one count.
	int64 Ticks;
};

// Lets the scalar come first, so 2.0 * Span equals Span * 2.0.
inline constexpr FTimespan operator*(double Scalar, const FTimespan& Timespan) { return Timespan * Scalar; }
