// vantrel-simcam: runs one simulated camera on 127.0.0.1 for demos and manual checks of the plug-in.
//
//   vantrel-simcam arri --port P --password PW [--rate HZ] [--split N] [--seconds S]
//   vantrel-simcam rcp1 --port P [--rate HZ] [--split N] [--seconds S]
//
// Prints "listening 127.0.0.1:PORT" on standard output once ready, then one line per protocol event on standard
// error, and slowly ramps focus, zoom and iris so a watcher sees the values move. Ends on SIGINT, SIGTERM or
// after --seconds.

#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace
{
	/** How often the ramped values change; fast enough to look smooth, slow enough to read. */
	constexpr std::chrono::milliseconds ValueStep{100};
	/** Sends per second when --rate is not given. */
	constexpr double DefaultRate = 10.0;
	/** The timecode the RCP1 camera reports runs at this frame rate. */
	constexpr int TimecodeFramesPerSecond = 24;
	/** Recording toggles on and off with this period, so the record state visibly changes too. */
	constexpr double RecordTogglePeriodSeconds = 10.0;

	struct FOptions
	{
		std::string Mode;
		int Port = -1;
		std::string Password;
		double Rate = DefaultRate;
		long Split = 0;
		double Seconds = 0.0;
	};

	void PrintUsage()
	{
		std::fprintf(stderr,
			"usage: vantrel-simcam arri --port P --password PW [--rate HZ] [--split N] [--seconds S]\n"
			"       vantrel-simcam rcp1 --port P [--rate HZ] [--split N] [--seconds S]\n"
			"  --port 0 picks a free port; --rate is sends per second (0: only answers); --split N writes N bytes at a\n"
			"  time; --seconds 0 runs until SIGINT or SIGTERM.\n");
	}

	bool ParseNumber(const char* Text, double& OutValue)
	{
		char* End = nullptr;
		errno = 0;
		OutValue = std::strtod(Text, &End);
		return errno == 0 && End != Text && *End == '\0';
	}

	bool ParseOptions(int ArgCount, char** Args, FOptions& Out)
	{
		if (ArgCount < 2)
		{
			return false;
		}
		Out.Mode = Args[1];
		if (Out.Mode != "arri" && Out.Mode != "rcp1")
		{
			return false;
		}
		for (int Index = 2; Index < ArgCount; Index += 2)
		{
			const std::string Name = Args[Index];
			if (Index + 1 >= ArgCount)
			{
				return false;
			}
			const char* Value = Args[Index + 1];
			double Number = 0.0;
			if (Name == "--password" && Out.Mode == "arri")
			{
				Out.Password = Value;
			}
			else if (!ParseNumber(Value, Number) || Number < 0.0)
			{
				return false;
			}
			else if (Name == "--port" && Number <= 65535.0)
			{
				Out.Port = static_cast<int>(Number);
			}
			else if (Name == "--rate")
			{
				Out.Rate = Number;
			}
			else if (Name == "--split")
			{
				Out.Split = static_cast<long>(Number);
			}
			else if (Name == "--seconds")
			{
				Out.Seconds = Number;
			}
			else
			{
				return false;
			}
		}
		return Out.Port >= 0;
	}

	/** Goes from Low to High and back over PeriodSeconds. */
	double Triangle(double Seconds, double PeriodSeconds, double Low, double High)
	{
		const double Phase = Seconds / PeriodSeconds - static_cast<long>(Seconds / PeriodSeconds);
		const double Up = Phase < 0.5 ? Phase * 2.0 : (1.0 - Phase) * 2.0;
		return Low + (High - Low) * Up;
	}

	bool IsRecording(double Seconds)
	{
		return Triangle(Seconds, RecordTogglePeriodSeconds, 0.0, 1.0) >= 0.5;
	}

	void UpdateArri(FSimulatedArriCamera& Camera, double Seconds)
	{
		using namespace SimCap;
		Camera.SetVariable(0x82, static_cast<std::uint32_t>(static_cast<std::int32_t>(Triangle(Seconds, 20.0, 5000, 100000))), TypeInt32);
		Camera.SetVariable(0x83, static_cast<std::uint32_t>(static_cast<std::int32_t>(Triangle(Seconds, 16.0, 1000, 8000))), TypeInt32);
		Camera.SetVariable(0x84, static_cast<std::uint32_t>(static_cast<std::int32_t>(Triangle(Seconds, 12.0, 24000, 70000))), TypeInt32);
		Camera.SetVariable(0x52, std::bit_cast<std::uint32_t>(static_cast<float>(Triangle(Seconds, 30.0, -3.0, 3.0))), TypeFloat32);
		Camera.SetVariable(0x40, IsRecording(Seconds) ? 1u : 0u, TypeUInt32);
	}

	void UpdateRcp1(FSimulatedRcp1Camera& Camera, double Seconds)
	{
		const int Near = static_cast<int>(Triangle(Seconds, 20.0, 800, 2000));
		Camera.SetValue("FOCUSF", std::to_string(Near));
		Camera.SetValue("FOCUSN", std::to_string(Near + 2000));
		Camera.SetValue("FLENGTH", std::to_string(static_cast<int>(Triangle(Seconds, 12.0, 2400, 7000))));
		Camera.SetValue("APRTR", std::to_string(static_cast<int>(Triangle(Seconds, 16.0, 28, 110))));
		Camera.SetValue("RECORD", IsRecording(Seconds) ? "1" : "0");
		// POSTTC packs hours, minutes, seconds and frames into the low four bytes, high to low.
		const long Frames = static_cast<long>(Seconds * TimecodeFramesPerSecond);
		const long Packed = ((Frames / (3600L * TimecodeFramesPerSecond)) % 24) << 24
			| ((Frames / (60L * TimecodeFramesPerSecond)) % 60) << 16
			| ((Frames / TimecodeFramesPerSecond) % 60) << 8
			| (Frames % TimecodeFramesPerSecond);
		Camera.SetValue("POSTTC", std::to_string(Packed));
	}
}

int main(int ArgCount, char** Args)
{
	FOptions Options;
	if (!ParseOptions(ArgCount, Args, Options))
	{
		PrintUsage();
		return 2;
	}

	// Signals are taken synchronously by the main loop; blocking them first keeps the server thread out of it.
	sigset_t StopSignals;
	sigemptyset(&StopSignals);
	sigaddset(&StopSignals, SIGINT);
	sigaddset(&StopSignals, SIGTERM);
	pthread_sigmask(SIG_BLOCK, &StopSignals, nullptr);

	const std::string Tag = Options.Mode + ": ";
	std::unique_ptr<FSimulatedTcpServer> Camera;
	FSimulatedArriCamera* Arri = nullptr;
	FSimulatedRcp1Camera* Rcp1 = nullptr;
	if (Options.Mode == "arri")
	{
		FSimulatedArriCameraConfig Config;
		Config.Password = Options.Password;
		auto NewCamera = std::make_unique<FSimulatedArriCamera>(Config);
		NewCamera->SetEventRate(Options.Rate);
		Arri = NewCamera.get();
		Camera = std::move(NewCamera);
	}
	else
	{
		auto NewCamera = std::make_unique<FSimulatedRcp1Camera>();
		std::vector<std::string> UpdateIds = FSimulatedRcp1Camera::RequestedIds();
		UpdateIds.push_back("POSTTC");
		NewCamera->SetUpdateRate(Options.Rate, UpdateIds);
		Rcp1 = NewCamera.get();
		Camera = std::move(NewCamera);
	}
	Camera->SetLogSink([&Tag](const std::string& Line) { std::fprintf(stderr, "%s%s\n", Tag.c_str(), Line.c_str()); });
	Camera->SetWriteSplit(FSimWriteSplit{static_cast<std::size_t>(Options.Split)});
	if (!Camera->Start(static_cast<std::uint16_t>(Options.Port)))
	{
		std::fprintf(stderr, "%scannot listen on 127.0.0.1:%d\n", Tag.c_str(), Options.Port);
		return 1;
	}
	std::printf("listening 127.0.0.1:%u\n", static_cast<unsigned>(Camera->GetPort()));
	std::fflush(stdout);

	const FSimClock::time_point Started = FSimClock::now();
	for (;;)
	{
		const double Seconds = std::chrono::duration<double>(FSimClock::now() - Started).count();
		if (Options.Seconds > 0.0 && Seconds >= Options.Seconds)
		{
			break;
		}
		if (Arri)
		{
			UpdateArri(*Arri, Seconds);
		}
		else
		{
			UpdateRcp1(*Rcp1, Seconds);
		}
		const timespec Step{0, std::chrono::duration_cast<std::chrono::nanoseconds>(ValueStep).count()};
		const int Signal = sigtimedwait(&StopSignals, nullptr, &Step);
		if (Signal == SIGINT || Signal == SIGTERM)
		{
			std::fprintf(stderr, "%sstopping on signal %d\n", Tag.c_str(), Signal);
			break;
		}
	}
	Camera->Stop();
	return 0;
}
