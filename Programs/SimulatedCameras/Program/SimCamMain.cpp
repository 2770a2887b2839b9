// vantrel-simcam: runs one simulated camera on loopback for demos and manual checks of the plug-in.
//
//   vantrel-simcam arri --port P --password PW [--rate HZ] [--split N] [--seconds S]
//   vantrel-simcam rcp1 --port P [--rate HZ] [--split N] [--seconds S]
//   vantrel-simcam rcp2 --address A [--port P] [--rate HZ] [--seconds S]
//   vantrel-simcam blackmagic --address A [--port P] [--rate HZ] [--seconds S]
//   vantrel-simcam mirax2 --address A [--port P] [--objects LIST] [--rate HZ] [--seconds S]
//
// The TCP cameras listen on 127.0.0.1, the WebSocket ones on --address (RCP2 always uses port 9998, so cameras
// side by side need addresses of their own: 127.0.0.2, 127.0.0.3 ...). The MIRAX 2 sender sends to --address
// (a loopback address, or a multicast group inside a network namespace) and prints "sending" instead.
// Prints "listening ADDRESS:PORT" on standard output once ready, then one line per protocol event on standard
// error, and moves the camera as SimCameraMotion does (the same motion as the host's demo), so a watcher sees
// the values change. Ends on SIGINT, SIGTERM or after --seconds.
//
// A camera kind is one entry of Modes below and one Make function.

#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SimulatedCameras/SimulatedBlackmagicCamera.h"
#include "SimulatedCameras/SimulatedCameraMotion.h"
#include "SimulatedCameras/SimulatedMirax2Sender.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"
#include "SimulatedCameras/SimulatedRcp2Camera.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
	/** Sends per second when --rate is not given. */
	constexpr double DefaultRate = 10.0;

	struct FOptions
	{
		std::string Mode;
		std::string Address = "127.0.0.1";
		int Port = -1;
		std::string Password;
		double Rate = DefaultRate;
		long Split = 0;
		double Seconds = 0.0;
		/** MIRAX 2: what each round sends (FSimMirax2Objects::Parse). */
		std::string Objects = "encoder";
	};

	/** What the main loop needs of a camera, whatever its protocol. */
	class ISimCamera
	{
	public:
		virtual ~ISimCamera() = default;
		virtual bool Start(std::uint16_t Port) = 0;
		virtual std::uint16_t GetPort() const = 0;
		virtual void Stop() = 0;
		virtual void ApplyCameraValues(const FSimCameraValues& Values) = 0;
		/** What it does once started, for the ready line. */
		virtual const char* Ready() const { return "listening"; }
	};

	/** Holds one simulated camera of any kind and drives it through ISimCamera. */
	template <typename CameraType>
	class TSimCamera final : public ISimCamera
	{
	public:
		template <typename... ArgTypes>
		explicit TSimCamera(const FOptions& Options, ArgTypes&&... Args)
			: Camera(std::forward<ArgTypes>(Args)...)
		{
			Camera.SetLogSink([Tag = Options.Mode + ": "](const std::string& Line) { std::fprintf(stderr, "%s%s\n", Tag.c_str(), Line.c_str()); });
		}

		bool Start(std::uint16_t Port) override
		{
			if constexpr (std::is_base_of_v<FSimulatedWebSocketServer, CameraType>)
			{
				return Camera.Start(Address, Port);
			}
			else
			{
				return Camera.Start(Port);
			}
		}
		std::uint16_t GetPort() const override { return Camera.GetPort(); }
		void Stop() override { Camera.Stop(); }
		void ApplyCameraValues(const FSimCameraValues& Values) override { Camera.ApplyCameraValues(Values); }

		CameraType Camera;
		/** Where a WebSocket camera listens; the TCP cameras always use 127.0.0.1. */
		std::string Address = "127.0.0.1";
	};

	std::unique_ptr<ISimCamera> MakeArri(const FOptions& Options)
	{
		FSimulatedArriCameraConfig Config;
		Config.Password = Options.Password;
		auto Camera = std::make_unique<TSimCamera<FSimulatedArriCamera>>(Options, Config);
		Camera->Camera.SetEventRate(Options.Rate);
		Camera->Camera.SetWriteSplit(FSimWriteSplit{static_cast<std::size_t>(Options.Split)});
		return Camera;
	}

	std::unique_ptr<ISimCamera> MakeRcp1(const FOptions& Options)
	{
		auto Camera = std::make_unique<TSimCamera<FSimulatedRcp1Camera>>(Options);
		// The timecode is never asked for; the camera sends it with the other values.
		std::vector<std::string> UpdateIds = FSimulatedRcp1Camera::RequestedIds();
		UpdateIds.push_back("POSTTC");
		Camera->Camera.SetUpdateRate(Options.Rate, UpdateIds);
		Camera->Camera.SetWriteSplit(FSimWriteSplit{static_cast<std::size_t>(Options.Split)});
		return Camera;
	}

	std::unique_ptr<ISimCamera> MakeRcp2(const FOptions& Options)
	{
		auto Camera = std::make_unique<TSimCamera<FSimulatedRcp2Camera>>(Options);
		Camera->Address = Options.Address;
		Camera->Camera.SetUpdateRate(Options.Rate);
		return Camera;
	}

	std::unique_ptr<ISimCamera> MakeBlackmagic(const FOptions& Options)
	{
		auto Camera = std::make_unique<TSimCamera<FSimulatedBlackmagicCamera>>(Options);
		Camera->Address = Options.Address;
		Camera->Camera.SetEventRate(Options.Rate);
		return Camera;
	}

	/** The MIRAX 2 sender: it sends to Address:Port instead of listening. */
	class FMirax2SimCamera final : public ISimCamera
	{
	public:
		explicit FMirax2SimCamera(const FOptions& Options) : Address(Options.Address), Rate(Options.Rate)
		{
			FSimMirax2Objects::Parse(Options.Objects, Objects);
			Sender.SetLogSink([](const std::string& Line) { std::fprintf(stderr, "mirax2: %s\n", Line.c_str()); });
		}
		bool Start(std::uint16_t Port) override
		{
			Sender.SetObjects(Objects);
			if (!Sender.Start(Address, Port))
			{
				return false;
			}
			Sender.SetRate(Rate);
			return true;
		}
		std::uint16_t GetPort() const override { return Sender.GetPort(); }
		void Stop() override { Sender.Stop(); }
		void ApplyCameraValues(const FSimCameraValues& Values) override { Sender.ApplyCameraValues(Values); }
		const char* Ready() const override { return "sending"; }

	private:
		FSimulatedMirax2Sender Sender;
		FSimMirax2Objects Objects;
		std::string Address;
		double Rate;
	};

	std::unique_ptr<ISimCamera> MakeMirax2(const FOptions& Options)
	{
		return std::make_unique<FMirax2SimCamera>(Options);
	}

	/** The camera kinds, in the order the usage lists them. */
	struct FMode
	{
		const char* Name;
		/** The options after the name, as the usage shows them. */
		const char* Arguments;
		/** Takes --password. */
		bool bPassword;
		/** Takes --address (needed) instead of --split: the WebSocket cameras and the MIRAX 2 sender. */
		bool bWebSocket;
		/** Port when --port is not given; -1: --port is needed. */
		int DefaultPort;
		std::unique_ptr<ISimCamera> (*Make)(const FOptions& Options);
	};

	const FMode Modes[] = {
		{"arri", "--port P --password PW [--rate HZ] [--split N] [--seconds S]", true, false, -1, &MakeArri},
		{"rcp1", "--port P [--rate HZ] [--split N] [--seconds S]", false, false, -1, &MakeRcp1},
		{"rcp2", "--address A [--port P] [--rate HZ] [--seconds S]", false, true, FSimulatedRcp2Camera::DefaultPort, &MakeRcp2},
		// Port 80: the address the Blackmagic source is given normally carries no port.
		{"blackmagic", "--address A [--port P] [--rate HZ] [--seconds S]", false, true, 80, &MakeBlackmagic},
		{"mirax2", "--address A [--port P] [--objects LIST] [--rate HZ] [--seconds S]", false, true, FSimulatedMirax2Sender::DefaultPort, &MakeMirax2},
	};

	const FMode* FindMode(const std::string& Name)
	{
		for (const FMode& Mode : Modes)
		{
			if (Name == Mode.Name)
			{
				return &Mode;
			}
		}
		return nullptr;
	}

	void PrintUsage()
	{
		const char* Lead = "usage:";
		for (const FMode& Mode : Modes)
		{
			std::fprintf(stderr, "%s vantrel-simcam %s %s\n", Lead, Mode.Name, Mode.Arguments);
			Lead = "      ";
		}
		std::fprintf(stderr,
			"  --port 0 picks a free port; --rate is sends per second (0: only answers); --split N writes N bytes at a\n"
			"  time; --seconds 0 runs until SIGINT or SIGTERM; --address is a loopback address such as 127.0.0.2.\n"
			"  mirax2 sends to --address (a loopback address, or a group only inside a network namespace); --objects is\n"
			"  a comma list of encoder, distortion, transform, controller, line, json (the four objects) or all.\n");
	}

	bool ParseNumber(const char* Text, double& OutValue)
	{
		char* End = nullptr;
		errno = 0;
		OutValue = std::strtod(Text, &End);
		return errno == 0 && End != Text && *End == '\0';
	}

	/** False with a one-line OutError for anything it cannot use. */
	bool ParseOptions(int ArgCount, char** Args, FOptions& Out, std::string& OutError)
	{
		const FMode* Mode = ArgCount >= 2 ? FindMode(Args[1]) : nullptr;
		if (!Mode)
		{
			OutError = ArgCount >= 2 ? "unknown camera kind " + std::string(Args[1]) : "which camera?";
			return false;
		}
		Out.Mode = Mode->Name;
		Out.Port = Mode->DefaultPort;
		bool bAddressGiven = false;
		for (int Index = 2; Index < ArgCount; Index += 2)
		{
			const std::string Name = Args[Index];
			if (Index + 1 >= ArgCount)
			{
				OutError = Name + " needs a value";
				return false;
			}
			const char* Value = Args[Index + 1];
			double Number = 0.0;
			if (Name == "--password" && Mode->bPassword)
			{
				Out.Password = Value;
				continue;
			}
			if (Name == "--address" && Mode->bWebSocket)
			{
				Out.Address = Value;
				bAddressGiven = true;
				continue;
			}
			if (Name == "--objects" && Out.Mode == "mirax2")
			{
				FSimMirax2Objects Objects;
				if (!FSimMirax2Objects::Parse(Value, Objects))
				{
					OutError = "--objects needs a comma list of encoder, distortion, transform, controller, line, json, all";
					return false;
				}
				Out.Objects = Value;
				continue;
			}
			if (Name != "--port" && Name != "--rate" && (Name != "--split" || Mode->bWebSocket) && Name != "--seconds")
			{
				OutError = "unknown option " + Name + " for " + Out.Mode;
				return false;
			}
			if (!ParseNumber(Value, Number) || Number < 0.0 || (Name == "--port" && Number > 65535.0))
			{
				OutError = Name + (Name == "--port" ? " needs a number from 0 to 65535" : " needs a number of 0 or more");
				return false;
			}
			if (Name == "--port")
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
			else
			{
				Out.Seconds = Number;
			}
		}
		if (Mode->bWebSocket && !bAddressGiven)
		{
			OutError = "--address is needed";
			return false;
		}
		if (Out.Port < 0)
		{
			OutError = "--port is needed (0 picks a free one)";
			return false;
		}
		return true;
	}
}

int main(int ArgCount, char** Args)
{
	FOptions Options;
	std::string Error;
	if (!ParseOptions(ArgCount, Args, Options, Error))
	{
		std::fprintf(stderr, "vantrel-simcam: %s\n", Error.c_str());
		PrintUsage();
		return 2;
	}

	// Signals are taken synchronously by the main loop; blocking them first keeps the camera's threads out of it.
	sigset_t StopSignals;
	sigemptyset(&StopSignals);
	sigaddset(&StopSignals, SIGINT);
	sigaddset(&StopSignals, SIGTERM);
	pthread_sigmask(SIG_BLOCK, &StopSignals, nullptr);

	const std::string Tag = Options.Mode + ": ";
	const std::unique_ptr<ISimCamera> Camera = FindMode(Options.Mode)->Make(Options);
	Camera->ApplyCameraValues(SimCameraMotion::ValuesAt(0.0));
	if (!Camera->Start(static_cast<std::uint16_t>(Options.Port)))
	{
		std::fprintf(stderr, "%scannot listen on %s:%d\n", Tag.c_str(), Options.Address.c_str(), Options.Port);
		return 1;
	}
	std::printf("%s %s:%u\n", Camera->Ready(), Options.Address.c_str(), static_cast<unsigned>(Camera->GetPort()));
	std::fflush(stdout);

	const FSimClock::time_point Started = FSimClock::now();
	for (;;)
	{
		const double Seconds = std::chrono::duration<double>(FSimClock::now() - Started).count();
		if (Options.Seconds > 0.0 && Seconds >= Options.Seconds)
		{
			break;
		}
		Camera->ApplyCameraValues(SimCameraMotion::ValuesAt(Seconds));
		const timespec Step{0, std::chrono::duration_cast<std::chrono::nanoseconds>(SimCameraMotion::StepInterval).count()};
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
