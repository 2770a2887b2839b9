// The one camera motion the demo and vantrel-simcam share, and how each simulated camera writes it in its
// protocol's units.
#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SimulatedCameras/SimulatedCameraMotion.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

namespace
{
	// Linear search by id; a missing id records a failure and returns 0, so the caller's checks
	// still run and report too.
	std::uint32_t VariableBits(const FSimulatedArriCamera& Camera, std::uint16_t Id)
	{
		for (const FSimCapVariable& Variable : Camera.GetVariables())
		{
			if (Variable.Id == Id)
			{
				return Variable.RawBits;
			}
		}
		ADD_FAILURE() << "no variable " << Id;
		return 0;
	}

	/** Samples over a minute, past every period of the motion. */
	template <typename VisitorType>
	void ForEachSample(VisitorType&& Visit)
	{
		// Steps of 0.37 s from 0 give 163 samples below 60 s.
		for (double Seconds = 0.0; Seconds < 60.0; Seconds += 0.37)
		{
			Visit(Seconds, SimCameraMotion::ValuesAt(Seconds));
		}
	}
}

TEST(SimulatedCameraMotion, StaysInsideALensAndCameraRange)
{
	bool bSawRecording = false;
	bool bSawStopped = false;
	ForEachSample([&](double Seconds, const FSimCameraValues& Values)
	{
		SCOPED_TRACE(Seconds);
		EXPECT_LT(Values.FocusNear, Values.FocusFar);
		EXPECT_GE(Values.FocusDistance(), 1800.0);
		EXPECT_LE(Values.FocusDistance(), 3000.0);
		EXPECT_GE(Values.FocalLength, 24.0);
		EXPECT_LE(Values.FocalLength, 70.0);
		EXPECT_GE(Values.Iris, 2.0);
		EXPECT_LE(Values.Iris, 11.0);
		EXPECT_GE(Values.Tint, -3.0);
		EXPECT_LE(Values.Tint, 3.0);
		// Frames always stay below the timecode rate, so the timecode never shows an out-of-range
		// frame.
		EXPECT_LT(Values.Timecode.Frames, Values.TimecodeRate);
		bSawRecording |= Values.bRecording;
		bSawStopped |= !Values.bRecording;
	});
	// Over the minute the motion passes through both recording states.
	EXPECT_TRUE(bSawRecording && bSawStopped);

	const FSimCameraValues Start = SimCameraMotion::ValuesAt(0.0);
	// The motion starts at 01:00:00:00.
	EXPECT_EQ(Start.Timecode.Hours, 1);
	EXPECT_EQ(Start.Timecode.Minutes + Start.Timecode.Seconds + Start.Timecode.Frames, 0);
	const FSimCameraValues Later = SimCameraMotion::ValuesAt(61.5);
	// 61.5 s past the start lands one minute, one second and twelve frames later.
	EXPECT_EQ(Later.Timecode.Minutes, 1);
	EXPECT_EQ(Later.Timecode.Seconds, 1);
	EXPECT_EQ(Later.Timecode.Frames, 12);
}

TEST(SimulatedCameraMotion, ArriCameraWritesTheValuesInCapUnits)
{
	// One camera reused across samples; each apply overwrites the variables of the one before.
	FSimulatedArriCamera Camera;
	ForEachSample([&](double Seconds, const FSimCameraValues& Values)
	{
		SCOPED_TRACE(Seconds);
		Camera.ApplyCameraValues(Values);
		using namespace SimCap;
		EXPECT_EQ(VariableBits(Camera, VariableColourTemperature), static_cast<std::uint32_t>(Values.WhiteBalance));
		EXPECT_EQ(static_cast<std::int32_t>(VariableBits(Camera, VariableExposureIndex)), Values.Iso);
		EXPECT_FLOAT_EQ(std::bit_cast<float>(VariableBits(Camera, VariableTint)), static_cast<float>(Values.Tint));
		EXPECT_FLOAT_EQ(std::bit_cast<float>(VariableBits(Camera, VariableExposureAngle)), static_cast<float>(Values.ShutterAngle));
		// Focus distance in steps of 0.1 and zoom in steps of 0.001; each tolerance is half a
		// step, allowing rounding to the nearest.
		EXPECT_NEAR(static_cast<std::int32_t>(VariableBits(Camera, VariableFocusDistance)) * 0.1, Values.FocusDistance(), 0.05);
		EXPECT_NEAR(static_cast<std::int32_t>(VariableBits(Camera, VariableZoom)) * 0.001, Values.FocalLength, 0.0005);
		// Linear iris: 1000 per stop from T1.
		const double Stops = static_cast<std::int32_t>(VariableBits(Camera, VariableIris)) / 1000.0 - 1.0;
		// Raw 5000 gives Stops = 4 and 2^(4/2) = 4.0; the tolerance is 0.1% of the iris.
		EXPECT_NEAR(std::pow(2.0, Stops / 2.0), Values.Iris, Values.Iris * 0.001);
		// Only the lowest bit of the state is compared with recording.
		EXPECT_EQ(VariableBits(Camera, VariableCameraState) & 1u, Values.bRecording ? 1u : 0u);
	});
}

TEST(SimulatedCameraMotion, Rcp1CameraWritesTheValuesInRcp1Units)
{
	FSimulatedRcp1Camera Camera;
	ForEachSample([&](double Seconds, const FSimCameraValues& Values)
	{
		SCOPED_TRACE(Seconds);
		Camera.ApplyCameraValues(Values);
		// ISO and colour temperature are written as plain decimal integers.
		EXPECT_EQ(Camera.GetValue("ISO"), std::to_string(Values.Iso));
		EXPECT_EQ(Camera.GetValue("COLTMP"), std::to_string(Values.WhiteBalance));
		// FOCUSF is the near limit and FOCUSN the far one, as the plug-in's RCP1 source reads them.
		EXPECT_EQ(Camera.GetValue("FOCUSF"), std::to_string(std::lround(Values.FocusNear)));
		EXPECT_EQ(Camera.GetValue("FOCUSN"), std::to_string(std::lround(Values.FocusFar)));
		// Shutter angle and tint in thousandths, rounded: an angle of 180 reads "180000".
		EXPECT_EQ(Camera.GetValue("SHANGLE"), std::to_string(std::lround(Values.ShutterAngle * 1000.0)));
		EXPECT_EQ(Camera.GetValue("TINT"), std::to_string(std::lround(Values.Tint * 1000.0)));
		EXPECT_EQ(Camera.GetValue("RECORD"), Values.bRecording ? "1" : "0");
		// Aperture in tenths and focal length in hundredths: 2.8 reads "28", 35 mm reads "3500".
		EXPECT_EQ(Camera.GetValue("APRTR"), std::to_string(std::lround(Values.Iris * 10.0)));
		EXPECT_EQ(Camera.GetValue("FLENGTH"), std::to_string(std::lround(Values.FocalLength * 100.0)));
		// POSTTC is a decimal number whose four bytes, high to low, are hours, minutes, seconds
		// and frames.
		const long long Packed = std::stoll(Camera.GetValue("POSTTC"));
		EXPECT_EQ(Packed >> 24 & 0xFF, Values.Timecode.Hours);
		EXPECT_EQ(Packed >> 16 & 0xFF, Values.Timecode.Minutes);
		EXPECT_EQ(Packed >> 8 & 0xFF, Values.Timecode.Seconds);
		EXPECT_EQ(Packed & 0xFF, Values.Timecode.Frames);
	});
	// GENLOC is no part of the motion and keeps the camera's value.
	EXPECT_EQ(Camera.GetValue("GENLOC"), "1");
}
