#include "DemoCommand.h"

#include "HostArguments.h"
#include "HostEngine.h"
#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SimulatedCameras/SimulatedBlackmagicCamera.h"
#include "SimulatedCameras/SimulatedCameraMotion.h"
#include "SimulatedCameras/SimulatedMirax2Sender.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"
#include "SimulatedCameras/SimulatedRcp2Camera.h"
#include "SourceKinds.h"
#include "WatchCommand.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogVantrelDemo, Log, All);

namespace
{
	/** The password the demo camera expects; the source logs in with it from the connection string. */
	constexpr const char* DemoCameraPassword = "mintreed";
	/** The ARRI camera's event rate swings between these (rounds of events per second) ... */
	constexpr double MinEventRate = 2.0;
	constexpr double MaxEventRate = 25.0;
	/** ... over this period, so the source sees both trickles and bursts. */
	constexpr double EventRatePeriodSeconds = 8.0;
	/** Updates per second of the RCP1 camera. */
	constexpr double Rcp1UpdateRate = 10.0;
	/** The RCP2 and Blackmagic cameras send one value per message: every value twice a second. */
	constexpr double WebSocketRoundsPerSecond = 2.0;
	/** Encoder datagrams per second of the MIRAX 2 sender. */
	constexpr double Mirax2DatagramsPerSecond = 10.0;

	/**
	 * RCP2 has no port of its own choosing (the source always dials 9998), so its camera needs a loopback
	 * address of its own: the first of these that is free, 127.0.0.2 unless another demo holds it.
	 */
	constexpr int Rcp2FirstHost = 2;
	constexpr int Rcp2LastHost = 9;

	/** The five cameras of the demo; the RCP2 one is missing when no address of its range was free. */
	struct FDemoCameras
	{
		explicit FDemoCameras(const FSimulatedArriCameraConfig& InArriConfig) : Arri(InArriConfig) {}

		FSimulatedArriCamera Arri;
		FSimulatedRcp1Camera Rcp1;
		std::unique_ptr<FSimulatedRcp2Camera> Rcp2;
		FSimulatedBlackmagicCamera Blackmagic;
		/** Sends to the MIRAX 2 source, which listens on a port of 127.0.0.1 that was free at the start. */
		FSimulatedMirax2Sender Mirax2;
	};

	/** Goes from Low to High and back over PeriodSeconds. */
	double Triangle(double Seconds, double PeriodSeconds, double Low, double High)
	{
		const double Phase = std::fmod(Seconds, PeriodSeconds) / PeriodSeconds;
		const double Up = Phase < 0.5 ? Phase * 2.0 : (1.0 - Phase) * 2.0;
		return Low + (High - Low) * Up;
	}

	/** Every camera shows the one motion that vantrel-simcam shows too; only the ARRI camera's pace varies. */
	void MoveCameras(FDemoCameras& Cameras, double Seconds)
	{
		const FSimCameraValues Values = SimCameraMotion::ValuesAt(Seconds);
		Cameras.Arri.ApplyCameraValues(Values);
		Cameras.Rcp1.ApplyCameraValues(Values);
		if (Cameras.Rcp2)
		{
			Cameras.Rcp2->ApplyCameraValues(Values);
		}
		Cameras.Blackmagic.ApplyCameraValues(Values);
		Cameras.Mirax2.ApplyCameraValues(Values);
		Cameras.Arri.SetEventRate(Triangle(Seconds, EventRatePeriodSeconds, MinEventRate, MaxEventRate));
	}

	/**
	 * Starts the RCP2 camera on port 9998 of the first free address from 127.0.0.Rcp2FirstHost on, saying so in
	 * the log when it is not the first; null, after a warning, when none is free.
	 */
	std::unique_ptr<FSimulatedRcp2Camera> StartRcp2Camera(const FSimCameraValues& InValues)
	{
		for (int Host = Rcp2FirstHost; Host <= Rcp2LastHost; ++Host)
		{
			const std::string Address = "127.0.0." + std::to_string(Host);
			auto Camera = std::make_unique<FSimulatedRcp2Camera>();
			Camera->ApplyCameraValues(InValues);
			Camera->SetUpdateRate(WebSocketRoundsPerSecond * double(FSimulatedRcp2Camera::RequestedIds().size()));
			if (Camera->Start(Address, FSimulatedRcp2Camera::DefaultPort))
			{
				if (Host != Rcp2FirstHost)
				{
					UE_LOG(LogVantrelDemo, Warning, TEXT("127.0.0.%d:%u is taken; the simulated RCP2 camera listens on %s:%u instead"), Rcp2FirstHost,
						unsigned(FSimulatedRcp2Camera::DefaultPort), UTF8_TO_TCHAR(Address.c_str()), unsigned(FSimulatedRcp2Camera::DefaultPort));
				}
				return Camera;
			}
		}
		UE_LOG(LogVantrelDemo, Warning, TEXT("no address from 127.0.0.%d to 127.0.0.%d has port %u free; the demo runs without the RCP2 camera"),
			Rcp2FirstHost, Rcp2LastHost, unsigned(FSimulatedRcp2Camera::DefaultPort));
		return nullptr;
	}

	/** A UDP port of 127.0.0.1 that nothing holds right now (the MIRAX 2 source binds it a moment later); 0 when none. */
	std::uint16_t PickFreeLoopbackUdpPort()
	{
		const int Descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		sockaddr_in Local = {};
		Local.sin_family = AF_INET;
		Local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t Length = sizeof(Local);
		std::uint16_t Port = 0;
		if (Descriptor >= 0 && ::bind(Descriptor, reinterpret_cast<const sockaddr*>(&Local), sizeof(Local)) == 0
			&& ::getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Local), &Length) == 0)
		{
			Port = ntohs(Local.sin_port);
		}
		if (Descriptor >= 0)
		{
			::close(Descriptor);
		}
		return Port;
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
		if (Args[Index] == TEXT("--seconds"))
		{
			if (Index + 1 < Args.Num() && HostArguments::ParseSeconds(Args[Index + 1], OutOptions.Seconds))
			{
				++Index;
				continue;
			}
			OutError = FString::Printf(TEXT("--seconds needs %s"), HostArguments::SecondsForm);
			return false;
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
	FDemoCameras Cameras(ArriConfig);
	MoveCameras(Cameras, 0.0);
	std::vector<std::string> Rcp1Updates = FSimulatedRcp1Camera::RequestedIds();
	Rcp1Updates.push_back("POSTTC");
	Cameras.Rcp1.SetUpdateRate(Rcp1UpdateRate, Rcp1Updates);
	Cameras.Blackmagic.SetEventRate(WebSocketRoundsPerSecond * double(FSimulatedBlackmagicCamera::PropertyPaths().size()));
	const std::uint16_t Mirax2Port = PickFreeLoopbackUdpPort();
	if (!Cameras.Arri.Start(0) || !Cameras.Rcp1.Start(0) || !Cameras.Blackmagic.Start("127.0.0.1", 0) || Mirax2Port == 0
		|| !Cameras.Mirax2.Start("127.0.0.1", Mirax2Port))
	{
		HostPrintError(TEXT("cannot start the simulated cameras on 127.0.0.1"));
		return HostExitCode::Failed;
	}
	Cameras.Rcp2 = StartRcp2Camera(SimCameraMotion::ValuesAt(0.0));

	FWatchOptions Watch;
	Watch.bJson = Options.bJson;
	Watch.Seconds = Options.Seconds;
	Watch.Sources.Add(FWatchSourceRequest{ HostSourceKinds::Find(TEXT("arri")), LoopbackConnection(Cameras.Arri.GetPort(), DemoCameraPassword) });
	Watch.Sources.Add(FWatchSourceRequest{ HostSourceKinds::Find(TEXT("rcp1")), LoopbackConnection(Cameras.Rcp1.GetPort(), "") });
	if (Cameras.Rcp2)
	{
		Watch.Sources.Add(FWatchSourceRequest{ HostSourceKinds::Find(TEXT("rcp2")), FString(UTF8_TO_TCHAR(Cameras.Rcp2->GetAddress().c_str())) });
	}
	Watch.Sources.Add(FWatchSourceRequest{ HostSourceKinds::Find(TEXT("blackmagic")),
		FString::Printf(TEXT("127.0.0.1:%u"), unsigned(Cameras.Blackmagic.GetPort())) });
	Watch.Sources.Add(FWatchSourceRequest{ HostSourceKinds::Find(TEXT("mirax2")), FString::Printf(TEXT("127.0.0.1:%u"), unsigned(Mirax2Port)) });

	const double StepSeconds = std::chrono::duration<double>(SimCameraMotion::StepInterval).count();
	double NextStep = StepSeconds;
	bool bMirax2Sending = false;
	const int32 ExitCode = HostWatchCommand::Run(Engine, Watch, [&](double ElapsedSeconds)
	{
		// Once the source listens: a datagram sent before would be lost, as UDP loses it.
		if (!bMirax2Sending)
		{
			bMirax2Sending = true;
			Cameras.Mirax2.SetRate(Mirax2DatagramsPerSecond);
		}
		if (ElapsedSeconds >= NextStep)
		{
			NextStep = ElapsedSeconds + StepSeconds;
			MoveCameras(Cameras, ElapsedSeconds);
		}
	});

	Cameras.Arri.Stop();
	Cameras.Rcp1.Stop();
	if (Cameras.Rcp2)
	{
		Cameras.Rcp2->Stop();
	}
	Cameras.Blackmagic.Stop();
	Cameras.Mirax2.Stop();
	return ExitCode;
}
