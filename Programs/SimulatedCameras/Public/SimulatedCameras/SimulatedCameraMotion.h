// The one simulated camera motion that the demo, vantrel-simcam and the tests share: what a camera on set shows
// at a moment (lens, exposure, colour, record state, timecode), in plain units and no protocol's form. Each
// simulated camera writes these values in its own protocol's units with ApplyCameraValues.
#pragma once

#include <chrono>

/** A timecode as a camera shows it. */
struct FSimTimecode
{
	int Hours = 0;
	int Minutes = 0;
	int Seconds = 0;
	int Frames = 0;
};

/** The values of one camera at one moment. */
struct FSimCameraValues
{
	/** The near and far limits of the sharp zone, in millimetres; the focus distance lies halfway between. */
	double FocusNear = 1000.0;
	double FocusFar = 3000.0;
	/** Millimetres. */
	double FocalLength = 50.0;
	/** The lens's T-stop. */
	double Iris = 2.8;
	int Iso = 800;
	/** Colour temperature in kelvin. */
	int WhiteBalance = 5600;
	/** Green-magenta shift, from -3 to 3 (0: none). */
	double Tint = 0.0;
	/** Degrees. */
	double ShutterAngle = 180.0;
	bool bRecording = false;
	FSimTimecode Timecode;
	int TimecodeRate = 24;

	double FocusDistance() const { return (FocusNear + FocusFar) / 2.0; }
};

namespace SimCameraMotion
{
	/** How often a driver moves its camera on: often enough to look smooth, seldom enough to read. */
	constexpr std::chrono::milliseconds StepInterval{100};

	/**
	 * The camera Seconds after its start: focus pulled between 1.8 m and 3 m over 10 s, a zoom between 24 and
	 * 70 mm over 6 s, the iris between T2 and T11 over 8 s, white balance and tint drifting, ISO and shutter
	 * angle stepping every few seconds, recording for three seconds out of every six, and a timecode that starts
	 * at 01:00:00:00 and runs at 24 frames a second. Periodic, so a long run keeps moving.
	 */
	FSimCameraValues ValuesAt(double Seconds);
}
