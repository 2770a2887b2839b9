// Copyright Vantrel. All Rights Reserved.

#include "TivarUtilities.h"

#include <cmath>
#include <limits>

// FCameraData

FCameraData::FCameraData()
	: cameraName(TEXT("Camera"))
	, timecode(TEXT("00:00:00:00"))
	, password(VANTREL_DEFAULT_CAMERA_PASSWORD)
	, focusDistance(0.f)
	, focusNear(0.f)
	, focusFar(0.f)
	, fStop(0.f)
	, iso(0.f)
	, shutterSpeed(0.f)
	, tint(0.f)
	, zoom(0.f)
	, recordStatus(0.f)
	, genlockStatus(0.f)
	, aperture(0.f)
	, colorTemperature(0.f)
{
}

FCameraData::FCameraData(const FCameraData& Other) = default;
FCameraData& FCameraData::operator=(const FCameraData& Other) = default;
FCameraData::~FCameraData() = default;

// Strings start empty and numbers unset, then the move assignment fills every member, so the
// moved-from object ends with empty strings.
FCameraData::FCameraData(FCameraData&& Other)
{
	*this = MoveTemp(Other);
}

FCameraData& FCameraData::operator=(FCameraData&& Other)
{
	// Without this, a self-move would empty this object's own strings right after taking them.
	if (this != &Other)
	{
		// Strings are taken over and left empty in the source; numbers are copied.
		cameraName = MoveTemp(Other.cameraName);
		timecode = MoveTemp(Other.timecode);
		password = MoveTemp(Other.password);
		Other.cameraName.Empty();
		Other.timecode.Empty();
		Other.password.Empty();

		focusDistance = Other.focusDistance;
		focusNear = Other.focusNear;
		focusFar = Other.focusFar;
		fStop = Other.fStop;
		iso = Other.iso;
		shutterSpeed = Other.shutterSpeed;
		tint = Other.tint;
		zoom = Other.zoom;
		recordStatus = Other.recordStatus;
		genlockStatus = Other.genlockStatus;
		aperture = Other.aperture;
		colorTemperature = Other.colorTemperature;
	}
	return *this;
}

// FCameraIPPasswordConnectionSettings

FCameraIPPasswordConnectionSettings::FCameraIPPasswordConnectionSettings()
	: IPAddress(TEXT("127.0.0.1"))
	, password(VANTREL_DEFAULT_CAMERA_PASSWORD)
{
}

FCameraIPPasswordConnectionSettings::FCameraIPPasswordConnectionSettings(const FCameraIPPasswordConnectionSettings& Other) = default;
FCameraIPPasswordConnectionSettings& FCameraIPPasswordConnectionSettings::operator=(const FCameraIPPasswordConnectionSettings& Other) = default;
FCameraIPPasswordConnectionSettings::~FCameraIPPasswordConnectionSettings() = default;

// As in the move assignment, the source's address and password are left empty.
FCameraIPPasswordConnectionSettings::FCameraIPPasswordConnectionSettings(FCameraIPPasswordConnectionSettings&& Other)
	: IPAddress(MoveTemp(Other.IPAddress))
	, password(MoveTemp(Other.password))
{
	Other.IPAddress.Empty();
	Other.password.Empty();
}

FCameraIPPasswordConnectionSettings& FCameraIPPasswordConnectionSettings::operator=(FCameraIPPasswordConnectionSettings&& Other)
{
	// Without this, a self-move would erase the address and password.
	if (this != &Other)
	{
		IPAddress = MoveTemp(Other.IPAddress);
		password = MoveTemp(Other.password);
		Other.IPAddress.Empty();
		Other.password.Empty();
	}
	return *this;
}

// TivarUtilities

namespace TivarUtilitiesPrivate
{
	// NTSC-family rates run 1000/1001 slower than their whole-number names.
	constexpr float NtscRates[] = { 23.976f, 29.97f, 47.952f, 59.94f };
	// 23.98 is 0.004 from 23.976 and counts as NTSC; 24.0 is 0.024 away and keeps its whole-number
	// rate.
	constexpr float NtscRateTolerance = 0.01f;

	// Of the NTSC rates, these are counted in drop-frame timecode.
	constexpr float DropFrameRates[] = { 29.97f, 59.94f };

	bool IsNear(float Value, float Target)
	{
		return FMath::Abs(Value - Target) <= NtscRateTolerance;
	}

	// Truncates toward zero into int32; rates that are not finite or do not fit count as 0.
	int32 TruncateRate(float FrameRate)
	{
		// 25.9 gives 25; NaN, infinities and values at or past the int32 bounds give 0, so the
		// cast below stays in range.
		if (!std::isfinite(FrameRate)
			|| FrameRate >= static_cast<float>(std::numeric_limits<int32>::max())
			|| FrameRate <= static_cast<float>(std::numeric_limits<int32>::min()))
		{
			return 0;
		}
		return static_cast<int32>(FrameRate);
	}
}

// Eight 4-bit digits, tens before units, hours in the top nibble: 0x12345617 gives "12:34:56:17".
// A nibble above 9 is taken as its value, so a field can reach 165.
FString TivarUtilities::ConvertBcdToSmpteTimecode(int32 Bcd)
{
	const uint32 Packed = static_cast<uint32>(Bcd);
	auto Digit = [Packed](int32 Index) -> int32 { return static_cast<int32>((Packed >> (4 * Index)) & 0xF); };

	const int32 Hours = Digit(7) * 10 + Digit(6);
	const int32 Minutes = Digit(5) * 10 + Digit(4);
	const int32 Seconds = Digit(3) * 10 + Digit(2);
	const int32 Frames = Digit(1) * 10 + Digit(0);
	return FString::Printf(TEXT("%02d:%02d:%02d:%02d"), Hours, Minutes, Seconds, Frames);
}

FQualifiedFrameTime TivarUtilities::timeFromTimecodeString(FString Timecode, float FrameRate)
{
	using namespace TivarUtilitiesPrivate;

	// A rate below 1 or not finite gives a numerator of 0 or less, so Fps below is not positive
	// and the frame stays 0.
	int32 Numerator = TruncateRate(FrameRate);
	int32 Denominator = 1;
	bool bDropFrame = false;
	for (float NtscRate : NtscRates)
	{
		if (IsNear(FrameRate, NtscRate))
		{
			// 29.97 rounds to 30, giving 30000/1001 with drop frame; 23.976 gives 24000/1001
			// without it.
			Numerator = FMath::RoundToInt(FrameRate) * 1000;
			Denominator = 1001;
			for (float DropRate : DropFrameRates)
			{
				bDropFrame |= IsNear(FrameRate, DropRate);
			}
			break;
		}
	}

	TArray<FString> Pieces;
	// Empty pieces are culled, so "01::02:03" yields three pieces and is treated as malformed.
	Timecode.ParseIntoArray(Pieces, TEXT(":"), true);

	// Every field is kept in 64 bits: each may be as large as int32 allows, and their sum larger.
	int64 Hours = 0;
	int64 Minutes = 0;
	int64 Seconds = 0;
	int64 Frames = 0;
	if (Pieces.Num() == 4)
	{
		// Text that is not a number reads as 0.
		Hours = FCString::Atoi(*Pieces[0]);
		Minutes = FCString::Atoi(*Pieces[1]);
		Seconds = FCString::Atoi(*Pieces[2]);
		Frames = FCString::Atoi(*Pieces[3]);
	}
	else
	{
		UE_LOG(LogTemp, Warning, TEXT("TC Packet %s \n"), *Timecode);
		UE_LOG(LogTemp, Warning, TEXT("TIVAR|Timecode Malformed"));
		UE_LOG(LogTemp, Warning, TEXT("TIVAR|Got %i"), Pieces.Num());
		// A malformed timecode gives frame 0, with the rate still set.
		bDropFrame = false;
	}

	const FFrameRate Rate(static_cast<uint32>(Numerator), static_cast<uint32>(Denominator));
	// Whole frames per second, rounded up: 30000/1001 gives 30, 25/1 gives 25.
	const int64 Fps = static_cast<int64>(std::ceil(static_cast<double>(Numerator) / static_cast<double>(Denominator)));

	// A frame time holds a 32-bit frame number; a timecode beyond it stops at the nearest end.
	constexpr int64 MaxFrame = std::numeric_limits<int32>::max();
	constexpr int64 MinFrame = std::numeric_limits<int32>::min();

	int64 FrameNumber = 0;
	if (Fps > 0)
	{
		// Carry overflowing fields upward, truncating toward zero as the fields were read.
		Seconds += Frames / Fps;
		Frames = Frames % Fps;
		Minutes += Seconds / 60;
		Seconds = Seconds % 60;
		Hours += Minutes / 60;
		Minutes = Minutes % 60;

		// Drop frame skips 2 frame numbers a minute at up to 30 fps and 4 above, except in every
		// tenth minute.
		const int64 DropPerMinute = bDropFrame ? (Fps <= 30 ? 2 : 4) : 0;
		const int64 TotalMinutes = Hours * 60 + Minutes;

		// Hours and fps can each reach 2^31, so their product can leave 64 bits: estimate first.
		const double Estimate = (static_cast<double>(Hours) * 3600.0 + static_cast<double>(Minutes) * 60.0 + static_cast<double>(Seconds)) * static_cast<double>(Fps)
			+ static_cast<double>(Frames) - static_cast<double>(DropPerMinute) * static_cast<double>(TotalMinutes - TotalMinutes / 10);
		// Twice the int32 range leaves room for rounding in the estimate; anything beyond is
		// pushed one past the end so the check below logs and clamps it.
		if (Estimate > static_cast<double>(MaxFrame) * 2.0)
		{
			FrameNumber = MaxFrame + 1;
		}
		else if (Estimate < static_cast<double>(MinFrame) * 2.0)
		{
			FrameNumber = MinFrame - 1;
		}
		else
		{
			// Exact in 64 bits, now that the estimate shows the result lies near the 32-bit range.
			FrameNumber = Hours * 3600 * Fps + Minutes * 60 * Fps + Seconds * Fps + Frames;
			// At 29.97 drop frame, 00:10:00:00 is 18000 frames less 2 × (10 − 1), giving 17982.
			FrameNumber -= DropPerMinute * (TotalMinutes - TotalMinutes / 10);
		}
	}

	if (FrameNumber > MaxFrame || FrameNumber < MinFrame)
	{
		UE_LOG(LogTemp, Warning, TEXT("TIVAR|Timecode %s is beyond the frame range at %d/%d"), *Timecode, Numerator, Denominator);
		// A frame set one past either end by the estimate lands exactly on that end here.
		FrameNumber = FMath::Clamp(FrameNumber, MinFrame, MaxFrame);
	}

	// Subframe 0: the result is a whole frame at Rate.
	return FQualifiedFrameTime(FFrameTime(FFrameNumber(static_cast<int32>(FrameNumber)), 0.0f), Rate);
}
