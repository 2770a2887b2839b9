// FFrameRate: frames per second as a fraction Numerator / Denominator (30000/1001 for 29.97).
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/UnrealMathUtility.h"
#include "Misc/FrameNumber.h"
#include "Misc/FrameTime.h"

struct FFrameRate
{
	/** Frames... */
	int32 Numerator = 60000;
	/** ...per this many seconds. */
	int32 Denominator = 1000;

	/** 60 fps, as the engine's default. */
	constexpr FFrameRate() = default;
	/** The values are stored as int32, as the engine stores them. */
	constexpr FFrameRate(uint32 InNumerator, uint32 InDenominator) : Numerator(int32(InNumerator)), Denominator(int32(InDenominator)) {}

	/** A usable rate: a positive denominator (the engine's rule). */
	constexpr bool IsValid() const { return Denominator > 0; }

	/** Frames per second. */
	double AsDecimal() const { return double(Numerator) / double(Denominator); }
	/** Seconds per frame. */
	double AsInterval() const { return double(Denominator) / double(Numerator); }

	/** The time of InFrameTime at this rate, in seconds. */
	double AsSeconds(FFrameTime InFrameTime) const
	{
		const int64 IntegerPart = int64(InFrameTime.GetFrame().Value) * int64(Denominator);
		const double FloatPart = double(InFrameTime.GetSubFrame()) * double(Denominator);
		return (double(IntegerPart) + FloatPart) / double(Numerator);
	}

	FFrameTime AsFrameTime(double InTimeSeconds) const
	{
		return FFrameTime::FromDecimal(InTimeSeconds * double(Numerator) / double(Denominator));
	}

	/** The frame that contains InTimeSeconds (rounded down). */
	FFrameNumber AsFrameNumber(double InTimeSeconds) const
	{
		return FFrameNumber(UE::Math::Private::SaturatingCast<int32>(std::floor(InTimeSeconds * double(Numerator) / double(Denominator))));
	}

	/** Whether every frame of this rate falls on a frame of Other. */
	bool IsMultipleOf(FFrameRate Other) const
	{
		const int64 CommonValueA = int64(Numerator) * Other.Denominator;
		const int64 CommonValueB = int64(Other.Numerator) * Denominator;
		return CommonValueB != 0 && CommonValueA <= CommonValueB && CommonValueB % CommonValueA == 0;
	}

	bool IsFactorOf(FFrameRate Other) const { return Other.IsMultipleOf(*this); }

	FFrameRate Reciprocal() const { return FFrameRate(uint32(Denominator), uint32(Numerator)); }

	/** Converts a time from one rate to another, keeping the sub-frame. */
	static FFrameTime TransformTime(FFrameTime SourceTime, FFrameRate SourceRate, FFrameRate DestinationRate)
	{
		if (SourceRate == DestinationRate)
		{
			return SourceTime;
		}
		const double Seconds = SourceRate.AsSeconds(SourceTime);
		return DestinationRate.AsFrameTime(Seconds);
	}

	/** "30 fps", "29.97 fps". */
	FString ToPrettyString() const { return FString::Printf(TEXT("%s fps"), *FString::SanitizeFloat(AsDecimal(), 0)); }

	friend constexpr bool operator==(const FFrameRate& A, const FFrameRate& B)
	{
		return int64(A.Numerator) * B.Denominator == int64(B.Numerator) * A.Denominator;
	}
	friend constexpr bool operator!=(const FFrameRate& A, const FFrameRate& B) { return !(A == B); }
	friend FFrameRate operator*(FFrameRate A, FFrameRate B) { return FFrameRate(uint32(A.Numerator * B.Numerator), uint32(A.Denominator * B.Denominator)); }
	friend FFrameRate operator/(FFrameRate A, FFrameRate B) { return FFrameRate(uint32(A.Numerator * B.Denominator), uint32(A.Denominator * B.Numerator)); }

	friend uint32 GetTypeHash(const FFrameRate& Rate) { return HashCombine(GetTypeHash(Rate.Numerator), GetTypeHash(Rate.Denominator)); }
};

/** Converts a time between rates, as the engine's free function. */
inline FFrameTime ConvertFrameTime(FFrameTime SourceTime, FFrameRate SourceRate, FFrameRate DestinationRate)
{
	return FFrameRate::TransformTime(SourceTime, SourceRate, DestinationRate);
}

inline double operator/(FFrameNumber Frame, FFrameRate Rate)
{
	return Rate.AsSeconds(FFrameTime(Frame));
}
