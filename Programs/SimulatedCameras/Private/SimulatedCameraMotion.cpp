#include "SimulatedCameras/SimulatedCameraMotion.h"

#include <cmath>
#include <cstddef>

namespace
{
	// Each value's range and the period of its swing, chosen so a ten-second demo shows several of each.
	constexpr double FocusNearLow = 800.0;
	constexpr double FocusNearHigh = 2000.0;
	/** The sharp zone's depth: the far limit lies this far beyond the near one. */
	constexpr double FocusDepth = 2000.0;
	constexpr double FocusPeriodSeconds = 10.0;
	constexpr double FocalLengthLow = 24.0;
	constexpr double FocalLengthHigh = 70.0;
	constexpr double FocalLengthPeriodSeconds = 6.0;
	constexpr double IrisLow = 2.0;
	constexpr double IrisHigh = 11.0;
	constexpr double IrisPeriodSeconds = 8.0;
	constexpr double WhiteBalanceLow = 3200.0;
	constexpr double WhiteBalanceHigh = 6500.0;
	constexpr double WhiteBalancePeriodSeconds = 16.0;
	/** Cameras set white balance in steps of this many kelvin. */
	constexpr double WhiteBalanceStep = 100.0;
	constexpr double TintLow = -3.0;
	constexpr double TintHigh = 3.0;
	constexpr double TintPeriodSeconds = 12.0;
	/** ISO and shutter angle step through these, one step every StepSeconds. */
	constexpr int IsoSteps[] = {800, 1280, 1600, 3200, 400};
	constexpr double ShutterAngleSteps[] = {180.0, 172.8, 90.0, 45.0, 270.0};
	constexpr double IsoStepSeconds = 4.0;
	constexpr double ShutterAngleStepSeconds = 2.0;
	/** Recording for the second half of every period. */
	constexpr double RecordPeriodSeconds = 6.0;
	/** Where the timecode starts, as cameras on set usually do. */
	constexpr int TimecodeStartHour = 1;
	constexpr int TimecodeFramesPerSecond = 24;

	/** Goes from Low to High and back over PeriodSeconds. */
	double Triangle(double Seconds, double PeriodSeconds, double Low, double High)
	{
		const double Phase = std::fmod(Seconds, PeriodSeconds) / PeriodSeconds;
		const double Up = Phase < 0.5 ? Phase * 2.0 : (1.0 - Phase) * 2.0;
		return Low + (High - Low) * Up;
	}

	template <typename ValueType, std::size_t Count>
	ValueType Step(double Seconds, double StepSeconds, const ValueType (&Steps)[Count])
	{
		return Steps[static_cast<std::size_t>(Seconds / StepSeconds) % Count];
	}
}

FSimCameraValues SimCameraMotion::ValuesAt(double Seconds)
{
	Seconds = Seconds > 0.0 ? Seconds : 0.0;
	FSimCameraValues Values;
	Values.FocusNear = Triangle(Seconds, FocusPeriodSeconds, FocusNearLow, FocusNearHigh);
	Values.FocusFar = Values.FocusNear + FocusDepth;
	Values.FocalLength = Triangle(Seconds, FocalLengthPeriodSeconds, FocalLengthLow, FocalLengthHigh);
	Values.Iris = Triangle(Seconds, IrisPeriodSeconds, IrisLow, IrisHigh);
	Values.Iso = Step(Seconds, IsoStepSeconds, IsoSteps);
	Values.WhiteBalance = static_cast<int>(std::lround(
		Triangle(Seconds, WhiteBalancePeriodSeconds, WhiteBalanceLow, WhiteBalanceHigh) / WhiteBalanceStep) * WhiteBalanceStep);
	Values.Tint = Triangle(Seconds, TintPeriodSeconds, TintLow, TintHigh);
	Values.ShutterAngle = Step(Seconds, ShutterAngleStepSeconds, ShutterAngleSteps);
	Values.bRecording = std::fmod(Seconds, RecordPeriodSeconds) >= RecordPeriodSeconds / 2.0;

	const long long Frames = static_cast<long long>(Seconds * TimecodeFramesPerSecond);
	const long long WholeSeconds = Frames / TimecodeFramesPerSecond;
	Values.TimecodeRate = TimecodeFramesPerSecond;
	Values.Timecode.Frames = static_cast<int>(Frames % TimecodeFramesPerSecond);
	Values.Timecode.Seconds = static_cast<int>(WholeSeconds % 60);
	Values.Timecode.Minutes = static_cast<int>(WholeSeconds / 60 % 60);
	Values.Timecode.Hours = static_cast<int>((TimecodeStartHour + WholeSeconds / 3600) % 24);
	return Values;
}
