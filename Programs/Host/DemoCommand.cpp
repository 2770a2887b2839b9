#include "DemoCommand.h"

#include "HostEngine.h"
#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"
#include "SourceKinds.h"
#include "WatchCommand.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
	/** The password the demo camera expects; the source logs in with it from the connection string. */
	constexpr const char* DemoCameraPassword = "mintreed";
	/** How often the cameras' values move: often enough to look smooth, seldom enough to read. */
	constexpr double ValueStepSeconds = 0.1;
	/** The ARRI camera's event rate swings between these (rounds of events per second) ... */
	constexpr double MinEventRate = 2.0;
	constexpr double MaxEventRate = 25.0;
	/** ... over this period, so the source sees both trickles and bursts. */
	constexpr double EventRatePeriodSeconds = 8.0;
	/** Updates per second of the RCP1 camera. */
	constexpr double Rcp1UpdateRate = 10.0;
	/** Exposure angles the ARRI camera steps through, in degrees, one per ExposureStepSeconds. */
	constexpr float ExposureAngles[] = { 180.0f, 172.8f, 90.0f, 45.0f, 270.0f };
	constexpr double ExposureStepSeconds = 2.0;
	/** Recording toggles with this period, so the record state changes too. */
	constexpr double RecordPeriodSeconds = 6.0;
	/** The RCP1 camera's timecode runs at this rate. */
	constexpr int32 TimecodeFramesPerSecond = 24;

	// The CAP variables the demo moves.
	constexpr std::uint16_t ArriRecordStateId = 0x40;
	constexpr std::uint16_t ArriExposureAngleId = 0x63;
	constexpr std::uint16_t ArriFocusDistanceId = 0x82;
	constexpr std::uint16_t ArriIrisId = 0x83;
	constexpr std::uint16_t ArriZoomId = 0x84;

	/** Goes from Low to High and back over PeriodSeconds. */
	double Triangle(double Seconds, double PeriodSeconds, double Low, double High)
	{
		const double Phase = std::fmod(Seconds, PeriodSeconds) / PeriodSeconds;
		const double Up = Phase < 0.5 ? Phase * 2.0 : (1.0 - Phase) * 2.0;
		return Low + (High - Low) * Up;
	}

	bool IsRecording(double Seconds)
	{
		return std::fmod(Seconds, RecordPeriodSeconds) >= RecordPeriodSeconds / 2.0;
	}

	std::uint32_t Int32Bits(double Value)
	{
		return static_cast<std::uint32_t>(static_cast<std::int32_t>(Value));
	}

	void MoveArriValues(FSimulatedArriCamera& Camera, double Seconds)
	{
		using namespace SimCap;
		// Focus in tenths, iris linear (1000 per stop from T1), zoom in thousandths of a millimetre.
		Camera.SetVariable(ArriFocusDistanceId, Int32Bits(Triangle(Seconds, 10.0, 5000, 60000)), TypeInt32);
		Camera.SetVariable(ArriIrisId, Int32Bits(Triangle(Seconds, 8.0, 2000, 8000)), TypeInt32);
		Camera.SetVariable(ArriZoomId, Int32Bits(Triangle(Seconds, 6.0, 24000, 70000)), TypeInt32);
		// The exposure angle in degrees, as a float32.
		const size_t Step = static_cast<size_t>(Seconds / ExposureStepSeconds) % std::size(ExposureAngles);
		Camera.SetVariable(ArriExposureAngleId, std::bit_cast<std::uint32_t>(ExposureAngles[Step]), TypeFloat32);
		Camera.SetVariable(ArriRecordStateId, IsRecording(Seconds) ? 1u : 0u, TypeUInt32);
		Camera.SetEventRate(Triangle(Seconds, EventRatePeriodSeconds, MinEventRate, MaxEventRate));
	}

	void MoveRcp1Values(FSimulatedRcp1Camera& Camera, double Seconds)
	{
		const int32 Near = static_cast<int32>(Triangle(Seconds, 10.0, 800, 2000));
		Camera.SetValue("FOCUSN", std::to_string(Near));
		Camera.SetValue("FOCUSF", std::to_string(Near + 2000));
		Camera.SetValue("FLENGTH", std::to_string(static_cast<int32>(Triangle(Seconds, 6.0, 2400, 7000))));
		Camera.SetValue("APRTR", std::to_string(static_cast<int32>(Triangle(Seconds, 8.0, 28, 110))));
		Camera.SetValue("RECORD", IsRecording(Seconds) ? "1" : "0");
		// POSTTC packs hours, minutes, seconds and frames into the low four bytes, high to low.
		const int64 Frames = static_cast<int64>(Seconds * TimecodeFramesPerSecond);
		const int64 Packed = ((Frames / (3600 * TimecodeFramesPerSecond)) % 24) << 24
			| ((Frames / (60 * TimecodeFramesPerSecond)) % 60) << 16
			| ((Frames / TimecodeFramesPerSecond) % 60) << 8
			| (Frames % TimecodeFramesPerSecond);
		Camera.SetValue("POSTTC", std::to_string(Packed));
	}

	FString LoopbackConnection(std::uint16_t Port, const char* Rest)
	{
		return FString::Printf(TEXT("127.0.0.1:%u,%s"), unsigned(Port), UTF8_TO_TCHAR(Rest));
	}
}

bool HostDemoCommand::ParseArguments(const TArray<FString>& Args, FDemoOptions& OutOptions, FString& OutError)
{
	for (int32 Index = 0; Index < Args.Num(); ++Index)
	{
		if (Args[Index] == TEXT("--json"))
		{
			OutOptions.bJson = true;
			continue;
		}
		if (Args[Index] == TEXT("--seconds") && Index + 1 < Args.Num())
		{
			const std::string Text = TCHAR_TO_UTF8(*Args[Index + 1]);
			char* End = nullptr;
			const double Seconds = std::strtod(Text.c_str(), &End);
			if (!Text.empty() && *End == '\0' && Seconds > 0.0 && std::isfinite(Seconds))
			{
				OutOptions.Seconds = Seconds;
				++Index;
				continue;
			}
		}
		OutError = FString::Printf(TEXT("demo takes [--json] [--seconds N], not %s"), *Args[Index]);
		return false;
	}
	return true;
}

int32 HostDemoCommand::Run(FHostEngine& Engine, const FDemoOptions& Options)
{
	FSimulatedArriCameraConfig ArriConfig;
	ArriConfig.Password = DemoCameraPassword;
	FSimulatedArriCamera Arri(ArriConfig);
	FSimulatedRcp1Camera Rcp1;
	MoveArriValues(Arri, 0.0);
	MoveRcp1Values(Rcp1, 0.0);
	std::vector<std::string> Rcp1Updates = FSimulatedRcp1Camera::RequestedIds();
	Rcp1Updates.push_back("POSTTC");
	Rcp1.SetUpdateRate(Rcp1UpdateRate, Rcp1Updates);
	if (!Arri.Start(0) || !Rcp1.Start(0))
	{
		HostPrintError(TEXT("cannot start the simulated cameras on 127.0.0.1"));
		return HostExitCode::Failed;
	}

	FWatchOptions Watch;
	Watch.bJson = Options.bJson;
	Watch.Seconds = Options.Seconds;
	Watch.Sources.Add(FWatchSourceRequest{ HostSourceKinds::Find(TEXT("arri")), LoopbackConnection(Arri.GetPort(), DemoCameraPassword) });
	Watch.Sources.Add(FWatchSourceRequest{ HostSourceKinds::Find(TEXT("rcp1")), LoopbackConnection(Rcp1.GetPort(), "") });

	double NextValueStep = ValueStepSeconds;
	const int32 ExitCode = HostWatchCommand::Run(Engine, Watch, [&](double ElapsedSeconds)
	{
		if (ElapsedSeconds >= NextValueStep)
		{
			NextValueStep = ElapsedSeconds + ValueStepSeconds;
			MoveArriValues(Arri, ElapsedSeconds);
			MoveRcp1Values(Rcp1, ElapsedSeconds);
		}
	});

	Arri.Stop();
	Rcp1.Stop();
	return ExitCode;
}
