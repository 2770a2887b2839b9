// vantrel-simcam: runs one simulated camera on loopback for demos and manual checks of the plug-in.
//
//   vantrel-simcam arri --port P [--password PW] [--rate HZ] [--split N] [--seconds S] [--flood [--timeline FILE]]
//   vantrel-simcam rcp1 --port P [--rate HZ] [--split N] [--seconds S] [--flood [--timeline FILE]]
//   vantrel-simcam rcp2 --address A [--port P] [--rate HZ] [--seconds S] [--flood [--timeline FILE]]
//   vantrel-simcam blackmagic --address A [--port P] [--rate HZ] [--seconds S] [--flood [--timeline FILE]]
//   vantrel-simcam mirax2 --address A [--port P] [--objects LIST] [--rate HZ] [--seconds S]
//   vantrel-simcam --help
//
// The TCP cameras listen on 127.0.0.1, the WebSocket ones on --address (RCP2 always uses port 9998, so cameras
// side by side need addresses of their own: 127.0.0.2, 127.0.0.3 ...). The MIRAX 2 sender sends to --address
// (a loopback address, or a multicast group inside a network namespace) and prints "sending" instead.
// Prints "listening ADDRESS:PORT" on standard output once ready, then one line per protocol event on standard
// error, and moves the camera as SimCameraMotion does (the same motion as the host's demo), so a watcher sees
// the values change. Ends on SIGINT, SIGTERM or after --seconds.
//
// With --flood the camera instead sends one kind of value message flat out once its client has finished the
// handshake (ISO events, RCP1 ISO replies, RCP2 ISO "rcp_cur_int", Blackmagic "/video/iso" events), the ISO
// values counting 1, 2, 3 ...; its own values stand still, with ISO 0, in what it answers before. On exit it prints "offered N messages" on standard output; --timeline writes
// "VALUE NANOSECONDS" lines to FILE, each saying that every value up to VALUE had left the camera by that time
// of the monotonic clock (CLOCK_MONOTONIC, the clock of std::chrono::steady_clock), so a watcher can tell how
// old the newest value it shows is.
//
// A camera kind is one entry of Modes below and one Make function.

#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SimulatedCameras/SimulatedBlackmagicCamera.h"
#include "SimulatedCameras/SimulatedCameraMotion.h"
#include "SimulatedCameras/SimulatedMirax2Sender.h"
#include "SimulatedCameras/SimulatedFlood.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"
#include "SimulatedCameras/SimulatedRcp2Camera.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
	/** Sends per second when --rate is not given. */
	constexpr double DefaultRate = 10.0;
	/** The password an ARRI camera expects when --password is not given. */
	constexpr const char* DefaultArriPassword = "mintreed";

	struct FOptions
	{
		std::string Mode;
		std::string Address = "127.0.0.1";
		int Port = -1;
		std::string Password;
		bool bPasswordGiven = false;
		double Rate = DefaultRate;
		long Split = 0;
		double Seconds = 0.0;
		/** MIRAX 2: what each round sends (FSimMirax2Objects::Parse). */
		std::string Objects = "encoder";
		bool bFlood = false;
		std::string TimelinePath;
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
		/** The flood side of a camera that can flood; null for one that cannot. */
		virtual ISimFloodCamera* GetFloodCamera() { return nullptr; }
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
		ISimFloodCamera* GetFloodCamera() override { return &Camera; }

		CameraType Camera;
		/** Where a WebSocket camera listens; the TCP cameras always use 127.0.0.1. */
		std::string Address = "127.0.0.1";
	};

	std::unique_ptr<ISimCamera> MakeArri(const FOptions& Options)
	{
		FSimulatedArriCameraConfig Config;
		Config.Password = Options.Password;
		auto Camera = std::make_unique<TSimCamera<FSimulatedArriCamera>>(Options, Config);
		Camera->Camera.SetEventRate(Options.bFlood ? 0.0 : Options.Rate);
		Camera->Camera.SetWriteSplit(FSimWriteSplit{static_cast<std::size_t>(Options.Split)});
		return Camera;
	}

	std::unique_ptr<ISimCamera> MakeRcp1(const FOptions& Options)
	{
		auto Camera = std::make_unique<TSimCamera<FSimulatedRcp1Camera>>(Options);
		// The timecode is never asked for; the camera sends it with the other values.
		std::vector<std::string> UpdateIds = FSimulatedRcp1Camera::RequestedIds();
		UpdateIds.push_back("POSTTC");
		Camera->Camera.SetUpdateRate(Options.bFlood ? 0.0 : Options.Rate, UpdateIds);
		Camera->Camera.SetWriteSplit(FSimWriteSplit{static_cast<std::size_t>(Options.Split)});
		return Camera;
	}

	std::unique_ptr<ISimCamera> MakeRcp2(const FOptions& Options)
	{
		auto Camera = std::make_unique<TSimCamera<FSimulatedRcp2Camera>>(Options);
		Camera->Address = Options.Address;
		Camera->Camera.SetUpdateRate(Options.bFlood ? 0.0 : Options.Rate);
		return Camera;
	}

	std::unique_ptr<ISimCamera> MakeBlackmagic(const FOptions& Options)
	{
		auto Camera = std::make_unique<TSimCamera<FSimulatedBlackmagicCamera>>(Options);
		Camera->Address = Options.Address;
		Camera->Camera.SetEventRate(Options.bFlood ? 0.0 : Options.Rate);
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
		{"arri", "--port P [--password PW] [--rate HZ] [--split N] [--seconds S] [--flood [--timeline FILE]]", true, false, -1, &MakeArri},
		{"rcp1", "--port P [--rate HZ] [--split N] [--seconds S] [--flood [--timeline FILE]]", false, false, -1, &MakeRcp1},
		{"rcp2", "--address A [--port P] [--rate HZ] [--seconds S] [--flood [--timeline FILE]]", false, true,
			FSimulatedRcp2Camera::DefaultPort, &MakeRcp2},
		// Port 80: the address the Blackmagic source is given normally carries no port.
		{"blackmagic", "--address A [--port P] [--rate HZ] [--seconds S] [--flood [--timeline FILE]]", false, true, 80, &MakeBlackmagic},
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

	void PrintUsage(std::FILE* Out)
	{
		const char* Lead = "usage:";
		for (const FMode& Mode : Modes)
		{
			std::fprintf(Out, "%s vantrel-simcam %s %s\n", Lead, Mode.Name, Mode.Arguments);
			Lead = "      ";
		}
		std::fprintf(Out,
			"  --port 0 picks a free port; --rate is sends per second (0: only answers); --split N writes N bytes at a\n"
			"  time; --seconds 0 runs until SIGINT or SIGTERM; --address is a loopback address such as 127.0.0.2;\n"
			"  mirax2 sends to --address (a loopback address, or a group only inside a network namespace); --objects is\n"
			"  a comma list of encoder, distortion, transform, controller, line, json (the four objects) or all;\n"
			"  --password is what the ARRI camera expects after the comma of the source's connection string\n"
			"  (\"%s\" when not given).\n"
			"  --flood sends ISO value messages flat out, their values counting 1, 2, 3 ..., once the client has\n"
			"  finished its handshake, instead of moving the camera at --rate; on exit it prints \"offered N messages\".\n"
			"  --timeline FILE then writes \"VALUE NANOSECONDS\" lines: every value up to VALUE had left the camera by\n"
			"  that reading of the monotonic clock.\n",
			DefaultArriPassword);
	}

	bool IsHelp(const std::string& Arg)
	{
		return Arg == "--help" || Arg == "-h";
	}

	/** Why nothing can listen on Address:Port, found by trying as the cameras do; empty when it can. */
	std::string ListenError(const std::string& Address, int Port)
	{
		sockaddr_in Endpoint{};
		Endpoint.sin_family = AF_INET;
		Endpoint.sin_port = htons(static_cast<std::uint16_t>(Port));
		if (::inet_pton(AF_INET, Address.c_str(), &Endpoint.sin_addr) != 1)
		{
			return "not an IPv4 address";
		}
		const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		if (Fd < 0)
		{
			return std::strerror(errno);
		}
		const int One = 1;
		::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &One, sizeof(One));
		std::string Error;
		if (::bind(Fd, reinterpret_cast<sockaddr*>(&Endpoint), sizeof(Endpoint)) != 0 || ::listen(Fd, 1) != 0)
		{
			const int Code = errno;
			Error = std::strerror(Code);
			if (Code == EADDRINUSE)
			{
				Error += " (another camera or program listens there)";
			}
			else if (Code == EADDRNOTAVAIL)
			{
				Error += " (not an address of this machine; loopback addresses are 127.x.y.z)";
			}
			else if (Code == EACCES)
			{
				Error += " (ports below 1024 need root)";
			}
		}
		::close(Fd);
		return Error;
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
			if (Name == "--flood" && Out.Mode != "mirax2")
			{
				Out.bFlood = true;
				--Index;
				continue;
			}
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
				Out.bPasswordGiven = true;
				continue;
			}
			if (Name == "--timeline")
			{
				Out.TimelinePath = Value;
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
		if (!Out.TimelinePath.empty() && !Out.bFlood)
		{
			OutError = "--timeline goes with --flood";
			return false;
		}
		if (Mode->bPassword && !Out.bPasswordGiven)
		{
			Out.Password = DefaultArriPassword;
		}
		return true;
	}

	/** "VALUE NANOSECONDS" lines; false when the file cannot be written. */
	bool WriteTimeline(const std::string& Path, const std::vector<FSimFloodMark>& Marks)
	{
		std::FILE* File = std::fopen(Path.c_str(), "w");
		if (!File)
		{
			return false;
		}
		for (const FSimFloodMark& Mark : Marks)
		{
			const long long Nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(Mark.At.time_since_epoch()).count();
			std::fprintf(File, "%llu %lld\n", static_cast<unsigned long long>(Mark.Value), Nanoseconds);
		}
		return std::fclose(File) == 0;
	}
}

int main(int ArgCount, char** Args)
{
	for (int Index = 1; Index < ArgCount; ++Index)
	{
		if (IsHelp(Args[Index]))
		{
			PrintUsage(stdout);
			return 0;
		}
	}
	FOptions Options;
	std::string Error;
	if (!ParseOptions(ArgCount, Args, Options, Error))
	{
		std::fprintf(stderr, "vantrel-simcam: %s\n", Error.c_str());
		PrintUsage(stderr);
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
	// A flooding camera stands still with ISO 0, so that any ISO above 0 a watcher shows is a flood value.
	FSimCameraValues StartValues = SimCameraMotion::ValuesAt(0.0);
	if (Options.bFlood)
	{
		StartValues.Iso = 0;
	}
	Camera->ApplyCameraValues(StartValues);
	if (!Camera->Start(static_cast<std::uint16_t>(Options.Port)))
	{
		const std::string Why = ListenError(Options.Address, Options.Port);
		std::fprintf(stderr, "%scannot listen on %s:%d%s%s\n", Tag.c_str(), Options.Address.c_str(), Options.Port,
			Why.empty() ? "" : ": ", Why.c_str());
		return 1;
	}
	std::printf("%s %s:%u\n", Camera->Ready(), Options.Address.c_str(), static_cast<unsigned>(Camera->GetPort()));
	std::fflush(stdout);
	if (FindMode(Options.Mode)->bPassword)
	{
		std::fprintf(stderr, "%sexpects the password \"%s\"%s: --source %s %s:%u,%s\n", Tag.c_str(), Options.Password.c_str(),
			Options.bPasswordGiven ? "" : " (no --password given)", Options.Mode.c_str(), Options.Address.c_str(),
			static_cast<unsigned>(Camera->GetPort()), Options.Password.c_str());
	}

	std::optional<FSimFlood> Flood;
	if (Options.bFlood)
	{
		Flood.emplace(*Camera->GetFloodCamera());
		Flood->Start();
	}

	const FSimClock::time_point Started = FSimClock::now();
	for (;;)
	{
		const double Seconds = std::chrono::duration<double>(FSimClock::now() - Started).count();
		if (Options.Seconds > 0.0 && Seconds >= Options.Seconds)
		{
			break;
		}
		if (!Options.bFlood)
		{
			Camera->ApplyCameraValues(SimCameraMotion::ValuesAt(Seconds));
		}
		const timespec Step{0, std::chrono::duration_cast<std::chrono::nanoseconds>(SimCameraMotion::StepInterval).count()};
		const int Signal = sigtimedwait(&StopSignals, nullptr, &Step);
		if (Signal == SIGINT || Signal == SIGTERM)
		{
			std::fprintf(stderr, "%sstopping on signal %d\n", Tag.c_str(), Signal);
			break;
		}
	}
	// Stopping the camera ends a flood write that waits for a client that does not read.
	Camera->Stop();
	if (Flood)
	{
		Flood->Stop();
		std::printf("offered %llu messages\n", static_cast<unsigned long long>(Flood->GetOffered()));
		std::fflush(stdout);
		if (!Options.TimelinePath.empty() && !WriteTimeline(Options.TimelinePath, Flood->GetMarks()))
		{
			std::fprintf(stderr, "%scannot write the timeline to %s: %s\n", Tag.c_str(), Options.TimelinePath.c_str(), std::strerror(errno));
			return 1;
		}
	}
	return 0;
}
