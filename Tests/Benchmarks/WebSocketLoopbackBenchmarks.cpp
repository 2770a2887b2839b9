// Copyright Vantrel. All Rights Reserved.

// The WebSocket sources against their simulated cameras over loopback, with the benchmark thread as
// the game thread running engine frames as the host program does (WaitForWork, then Tick).
//
// Latency: from the camera's send of a new ISO value to the Live Link client holding a frame with
// it. "HostFrames" runs the host's 60 Hz frames, woken early by posted work: the WebSockets module
// raises a message in a frame's ticker, after the client has applied that frame's pushes, so the
// frame reaches the client in the next frame, which the queued push starts at once.
// "BackToBack" runs frames without sleeping: what the transport and the source cost, with no frame
// wait. Beside them, on the same loopback, a bare Boost.Beast client reads the camera server's send
// (one way) and does an echo round trip against it (both ends Beast, no engine code).
//
// Flood: the camera sends N messages at a set rate while the game thread runs host frames; the
// counters give what the client received, what it dropped, the rate achieved, the latency under that
// load and the process's resident memory.

#include "BenchmarkSupport.h"
#include "BlackmagicSource.h"
#include "RedRcpSource.h"
#include "SimulatedCameras/SimulatedBlackmagicCamera.h"
#include "SimulatedCameras/SimulatedRcp2Camera.h"
#include "SimulatedCameras/SimulatedWebSocketServer.h"

// Core's check and verify macros would break Boost's own functions of those names.
#pragma push_macro("check")
#pragma push_macro("verify")
#undef check
#undef verify
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#pragma pop_macro("verify")
#pragma pop_macro("check")

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
	using namespace VantrelBench;

	// Loopback addresses of these benchmarks' cameras: the RCP2 camera listens on the fixed port 9998.
	constexpr const char* Rcp2LatencyAddress = "127.0.0.210";
	constexpr const char* Rcp2FloodAddress = "127.0.0.211";
	constexpr const char* BlackmagicAddress = "127.0.0.212";
	constexpr const char* EchoAddress = "127.0.0.213";
	constexpr const char* EchoPath = "/echo";

	// Enough samples for a stable 99th percentile.
	constexpr int64 LatencySamples = 10000;

	// Under host frames too: a queued push starts the next frame at once, so a sample costs no frame wait.
	constexpr int64 HostFrameLatencySamples = LatencySamples;

	// Far from any value the simulated cameras start with, so no sample is mistaken for an old one;
	// with LatencySamples or a flood's count added, still exact in a float.
	constexpr uint32 FirstSampleValue = 100000;

	// A flood lasts this long at its rate, and sends at least FloodMinMessages.
	constexpr double FloodSeconds = 0.5;
	constexpr int64 FloodMinMessages = 500;

	// A flood whose client has taken nothing more for this long has lost the rest.
	constexpr double FloodStallSeconds = 3.0;

	// How often the flood samples resident memory.
	constexpr double RssSampleSeconds = 0.005;

	// Quiet time that marks the end of a connection's first exchange.
	constexpr double SettleSeconds = 0.05;

	constexpr double BytesPerMiB = 1024.0 * 1024.0;

	// ISO is property 0 of every camera frame; each sample or flood message carries a new ISO value.
	constexpr int32 IsoPropertyIndex = 0;

	// Notes, on the game thread, when the client is handed a frame with each ISO value from
	// FirstSampleValue on.
	class FArrivalWatch
	{
	public:
		FArrivalWatch(FLiveLinkClient& InClient, size_t Count)
			: Client(InClient)
			, ArrivedAt(Count)
			, bArrived(Count, false)
		{
			Handle = Client.OnLiveLinkSubjectFrameDataAdded().AddLambda(
				[this](const FLiveLinkSubjectKey&, TSubclassOf<ULiveLinkRole>, const FLiveLinkFrameDataStruct& Frame)
				{
					const FLiveLinkBaseFrameData* Data = Frame.GetBaseData();
					if (Data == nullptr || !Data->PropertyValues.IsValidIndex(IsoPropertyIndex))
					{
						return;
					}
					const double Offset = static_cast<double>(Data->PropertyValues[IsoPropertyIndex]) - static_cast<double>(FirstSampleValue);
					if (Offset >= 0.0 && Offset < static_cast<double>(ArrivedAt.size()) && !bArrived[static_cast<size_t>(Offset)])
					{
						ArrivedAt[static_cast<size_t>(Offset)] = FClock::now();
						bArrived[static_cast<size_t>(Offset)] = true;
						++NumArrived;
						LastArrivalAt = FClock::now();
					}
				});
		}

		~FArrivalWatch()
		{
			Client.OnLiveLinkSubjectFrameDataAdded().Remove(Handle);
		}

		bool HasArrived(size_t Index) const { return bArrived[Index]; }
		FClock::time_point GetArrivedAt(size_t Index) const { return ArrivedAt[Index]; }
		int64 GetNumArrived() const { return NumArrived; }
		FClock::time_point GetLastArrivalAt() const { return LastArrivalAt; }

	private:
		FLiveLinkClient& Client;
		FDelegateHandle Handle;
		std::vector<FClock::time_point> ArrivedAt;
		std::vector<bool> bArrived;
		int64 NumArrived = 0;
		FClock::time_point LastArrivalAt;
	};

	// An RCP2 camera and a source connected to it, past the source's configuration and its twelve
	// parameter requests.
	class FRcp2Rig
	{
	public:
		static constexpr const TCHAR* SubjectPrefix = TEXT("RED@");

		bool Start(const char* InAddress)
		{
			Address = InAddress;
			if (!Camera.Start(Address))
			{
				return false;
			}
			Setup = std::make_unique<TSourceInClient<FRedRcpSource>>(FString(UTF8_TO_TCHAR(InAddress)));
			const uint64 Answers = FSimulatedRcp2Camera::RequestedIds().size();
			// The source pushes once for the messages a frame hands it: the answers make one frame or more.
			if (!PumpGameThreadUntil([this, Answers] { return Camera.GetValueMessagesSent() >= Answers && GetNumReceived() >= 1; }, SetupTimeoutSeconds))
			{
				return false;
			}
			DrainGameThread(SettleSeconds);
			return true;
		}

		// Camera side: the message that carries the new ISO value.
		bool Send(uint32 Value)
		{
			Camera.SetIntValue("ISO", Value);
			return Camera.SendValue("ISO");
		}

		FLiveLinkClient& GetClient() { return Setup->Client; }

		int64 GetNumReceived() const
		{
			const FLiveLinkSubjectKey Key(Setup->Client.GetSources()[0], FName(*(FString(SubjectPrefix) + UTF8_TO_TCHAR(Address.c_str()))));
			return Setup->Client.GetNumFramesReceived(Key);
		}

	private:
		std::string Address;
		FSimulatedRcp2Camera Camera;
		// After the camera: the source goes first.
		std::unique_ptr<TSourceInClient<FRedRcpSource>> Setup;
	};

	// A Blackmagic camera and a source subscribed to it, past the answer to the subscription.
	class FBlackmagicRig
	{
	public:
		static constexpr const TCHAR* SubjectPrefix = TEXT("Blackmagic@");

		bool Start(const char* InAddress)
		{
			if (!Camera.Start(InAddress, 0))
			{
				return false;
			}
			HostAndPort = std::string(InAddress) + ":" + std::to_string(Camera.GetPort());
			Setup = std::make_unique<TSourceInClient<FBlackmagicSource>>(FString(UTF8_TO_TCHAR(HostAndPort.c_str())));
			if (!PumpGameThreadUntil([this] { return Camera.IsSubscribed() && GetNumReceived() >= 1; }, SetupTimeoutSeconds))
			{
				return false;
			}
			DrainGameThread(SettleSeconds);
			return true;
		}

		bool Send(uint32 Value)
		{
			Camera.SetIso(static_cast<std::int32_t>(Value));
			return Camera.SendPropertyChange("/video/iso");
		}

		FLiveLinkClient& GetClient() { return Setup->Client; }

		int64 GetNumReceived() const
		{
			const FLiveLinkSubjectKey Key(Setup->Client.GetSources()[0], FName(*(FString(SubjectPrefix) + UTF8_TO_TCHAR(HostAndPort.c_str()))));
			return Setup->Client.GetNumFramesReceived(Key);
		}

	private:
		std::string HostAndPort;
		FSimulatedBlackmagicCamera Camera;
		std::unique_ptr<TSourceInClient<FBlackmagicSource>> Setup;
	};

	// Times each camera send until the client holds its value, running frames FrameSeconds apart at
	// most (0: back to back).
	template <typename RigType>
	void RunSendToClient(benchmark::State& State, const char* Address, double FrameSeconds)
	{
		RigType Rig;
		if (!Rig.Start(Address))
		{
			State.SkipWithError("the source did not connect to the simulated camera and take its first values");
			return;
		}
		FArrivalWatch Watch(Rig.GetClient(), static_cast<size_t>(State.max_iterations));
		std::vector<double> Samples;
		Samples.reserve(static_cast<size_t>(State.max_iterations));
		const uint64 FramesBefore = FEngineLoopStandIn::GetFrameCounter();
		size_t Index = 0;
		for (auto _ : State)
		{
			const FClock::time_point SendStart = FClock::now();
			if (!Rig.Send(FirstSampleValue + static_cast<uint32>(Index)))
			{
				State.SkipWithError("the simulated camera could not send");
				return;
			}
			if (!RunHostFramesUntil([&Watch, Index] { return Watch.HasArrived(Index); }, FrameSeconds, SetupTimeoutSeconds))
			{
				State.SkipWithError("the value never reached the client");
				return;
			}
			const double Latency = SecondsSince(SendStart, Watch.GetArrivedAt(Index));
			State.SetIterationTime(Latency);
			Samples.push_back(Latency);
			++Index;
		}
		ReportLatency(State, "", Samples);
		State.counters["frames_per_message"] = static_cast<double>(FEngineLoopStandIn::GetFrameCounter() - FramesBefore) / static_cast<double>(Samples.size());
	}

	// The camera side's WebSocket server with no camera behind it: sends back each text it receives.
	class FEchoServer final : public FSimulatedWebSocketServer
	{
	public:
		~FEchoServer() override
		{
			Stop();
		}

	protected:
		void OnTextMessage(const std::string& Text) override
		{
			SendText(Text);
		}
	};

	// A Boost.Beast client with blocking calls: the bare WebSocket the figures are set against.
	class FBareWebSocketClient
	{
	public:
		bool Connect(const std::string& Address, std::uint16_t Port, const std::string& Path)
		{
			namespace asio = boost::asio;
			boost::system::error_code Error;
			const asio::ip::tcp::endpoint Endpoint(asio::ip::make_address(Address, Error), Port);
			if (!Error)
			{
				Stream.next_layer().connect(Endpoint, Error);
			}
			if (!Error)
			{
				Stream.next_layer().set_option(asio::ip::tcp::no_delay(true), Error);
			}
			if (!Error)
			{
				Stream.handshake(Address + ":" + std::to_string(Port), Path, Error);
			}
			Stream.text(true);
			return !Error;
		}

		bool Write(const std::string& Text)
		{
			boost::system::error_code Error;
			Stream.write(boost::asio::buffer(Text), Error);
			return !Error;
		}

		// Blocks until one whole message has arrived; false when the connection failed.
		bool Read(size_t& OutBytes)
		{
			boost::system::error_code Error;
			Buffer.clear();
			OutBytes = Stream.read(Buffer, Error);
			return !Error;
		}

	private:
		boost::asio::io_context Io;
		boost::beast::websocket::stream<boost::asio::ip::tcp::socket> Stream { Io };
		boost::beast::flat_buffer Buffer;
	};

	// The RCP2 message of one ISO value, as the camera writes it.
	std::string MakeRcp2IsoMessage(uint32 Value)
	{
		return FSimJsonObject().String("type", "rcp_cur_int").String("id", "ISO").Object("cur", FSimJsonObject().Integer("val", Value)).ToString();
	}

	struct FFloodResult
	{
		int64 Sent = 0;
		double SendSeconds = 0.0;
		int64 Received = 0;
		int64 Dropped = 0;
		double DeliverySeconds = 0.0;
		double RssBefore = 0.0;
		double RssPeak = 0.0;
		double RssAfter = 0.0;
		std::vector<double> Latencies;
	};

	// Sends Count messages at Rate from a pacing thread (in bursts when it falls behind, never
	// ahead of the rate) while this thread runs host frames, until every message was received or
	// dropped, or the client stalls.
	template <typename RigType>
	bool RunFlood(RigType& Rig, double Rate, int64 Count, FFloodResult& Out)
	{
		FLiveLinkClient& Client = Rig.GetClient();
		FArrivalWatch Watch(Client, static_cast<size_t>(Count));
		const int64 ReceivedBefore = Rig.GetNumReceived();
		const int64 DroppedBefore = Client.GetNumFramesDropped();
		Out.RssBefore = CurrentRssBytes();
		Out.RssPeak = Out.RssBefore;

		std::vector<FClock::time_point> SentAt(static_cast<size_t>(Count));
		std::atomic<bool> bSendFailed { false };
		std::atomic<bool> bPacerDone { false };
		const FClock::time_point Start = FClock::now();
		std::thread Pacer([&]
		{
			constexpr std::chrono::microseconds PaceSlice(100);
			int64 Next = 0;
			while (Next < Count && !bSendFailed)
			{
				const int64 Due = std::min(Count, static_cast<int64>(SecondsSince(Start, FClock::now()) * Rate) + 1);
				for (; Next < Due; ++Next)
				{
					SentAt[static_cast<size_t>(Next)] = FClock::now();
					if (!Rig.Send(FirstSampleValue + static_cast<uint32>(Next)))
					{
						bSendFailed = true;
						break;
					}
				}
				if (Next < Count)
				{
					std::this_thread::sleep_for(PaceSlice);
				}
			}
			Out.SendSeconds = SecondsSince(Start, FClock::now());
			bPacerDone = true;
		});

		int64 LastSeen = 0;
		FClock::time_point LastProgress = FClock::now();
		FClock::time_point LastRssSample = FClock::now();
		const auto Settled = [&]
		{
			const FClock::time_point Now = FClock::now();
			if (SecondsSince(LastRssSample, Now) >= RssSampleSeconds)
			{
				Out.RssPeak = std::max(Out.RssPeak, CurrentRssBytes());
				LastRssSample = Now;
			}
			const int64 Seen = (Rig.GetNumReceived() - ReceivedBefore) + (Client.GetNumFramesDropped() - DroppedBefore);
			if (Seen != LastSeen)
			{
				LastSeen = Seen;
				LastProgress = Now;
			}
			return bPacerDone && (Seen >= Count || SecondsSince(LastProgress, Now) > FloodStallSeconds);
		};
		RunHostFramesUntil(Settled, HostFrameSeconds, FloodSeconds + 60.0);
		Pacer.join();
		if (bSendFailed)
		{
			return false;
		}

		Out.Sent = Count;
		Out.Received = Rig.GetNumReceived() - ReceivedBefore;
		Out.Dropped = Client.GetNumFramesDropped() - DroppedBefore;
		Out.DeliverySeconds = SecondsSince(Start, Watch.GetLastArrivalAt());
		Out.RssAfter = CurrentRssBytes();
		Out.Latencies.reserve(static_cast<size_t>(Count));
		for (size_t Index = 0; Index < static_cast<size_t>(Count); ++Index)
		{
			if (Watch.HasArrived(Index))
			{
				Out.Latencies.push_back(SecondsSince(SentAt[Index], Watch.GetArrivedAt(Index)));
			}
		}
		return true;
	}

	template <typename RigType>
	void RunFloodBenchmark(benchmark::State& State, const char* Address)
	{
		const double Rate = static_cast<double>(State.range(0));
		const int64 Count = std::max<int64>(FloodMinMessages, static_cast<int64>(Rate * FloodSeconds));
		for (auto _ : State)
		{
			RigType Rig;
			if (!Rig.Start(Address))
			{
				State.SkipWithError("the source did not connect to the simulated camera and take its first values");
				return;
			}
			FFloodResult Result;
			if (!RunFlood(Rig, Rate, Count, Result))
			{
				State.SkipWithError("the simulated camera could not send");
				return;
			}
			State.counters["sent"] = static_cast<double>(Result.Sent);
			State.counters["received"] = static_cast<double>(Result.Received);
			State.counters["dropped"] = static_cast<double>(Result.Dropped);
			State.counters["lost"] = static_cast<double>(Result.Sent - Result.Received);
			State.counters["sent_per_s"] = static_cast<double>(Result.Sent) / Result.SendSeconds;
			State.counters["received_per_s"] = Result.DeliverySeconds > 0.0 ? static_cast<double>(Result.Received) / Result.DeliverySeconds : 0.0;
			ReportLatency(State, "", Result.Latencies);
			State.counters["rss_before_MiB"] = Result.RssBefore / BytesPerMiB;
			State.counters["rss_peak_MiB"] = Result.RssPeak / BytesPerMiB;
			State.counters["rss_after_MiB"] = Result.RssAfter / BytesPerMiB;
			State.counters["process_max_rss_MiB"] = PeakRssBytes() / BytesPerMiB;
		}
	}

	// Message rates of the floods, per second: from a camera's usual tens up past what one game thread takes.
	void FloodRates(benchmark::internal::Benchmark* Benchmark)
	{
		for (const int64 Rate : { 1000, 10000, 30000, 50000, 70000, 100000, 300000, 1000000 })
		{
			Benchmark->Arg(Rate);
		}
	}
}

static void RedRcpSource_SendToClient_HostFrames(benchmark::State& State)
{
	RunSendToClient<FRcp2Rig>(State, Rcp2LatencyAddress, HostFrameSeconds);
}
BENCHMARK(RedRcpSource_SendToClient_HostFrames)->Name("Latency/RedRcpSource_SendToClient_HostFrames")->Iterations(HostFrameLatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void RedRcpSource_SendToClient_BackToBack(benchmark::State& State)
{
	RunSendToClient<FRcp2Rig>(State, Rcp2LatencyAddress, 0.0);
}
BENCHMARK(RedRcpSource_SendToClient_BackToBack)->Name("Latency/RedRcpSource_SendToClient_BackToBackFrames")->Iterations(LatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BlackmagicSource_SendToClient_HostFrames(benchmark::State& State)
{
	RunSendToClient<FBlackmagicRig>(State, BlackmagicAddress, HostFrameSeconds);
}
BENCHMARK(BlackmagicSource_SendToClient_HostFrames)->Name("Latency/BlackmagicSource_SendToClient_HostFrames")->Iterations(HostFrameLatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BlackmagicSource_SendToClient_BackToBack(benchmark::State& State)
{
	RunSendToClient<FBlackmagicRig>(State, BlackmagicAddress, 0.0);
}
BENCHMARK(BlackmagicSource_SendToClient_BackToBack)->Name("Latency/BlackmagicSource_SendToClient_BackToBackFrames")->Iterations(LatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor: the camera server's send read by a bare Beast client (one way), and a Beast client's
// echo round trip through the same server; the RCP2 ISO message both ways.
static void BareWebSocket_Loopback(benchmark::State& State)
{
	FEchoServer Server;
	FBareWebSocketClient Client;
	if (!Server.Start(EchoAddress, 0, EchoPath) || !Client.Connect(EchoAddress, Server.GetPort(), EchoPath)
		|| !Server.WaitFor([&Server] { return Server.IsClientConnected(); }, std::chrono::milliseconds(static_cast<int64>(SetupTimeoutSeconds * 1000))))
	{
		State.SkipWithError("no loopback WebSocket to the echo server");
		return;
	}
	const std::string Message = MakeRcp2IsoMessage(FirstSampleValue);
	std::vector<double> OneWay;
	std::vector<double> RoundTrip;
	OneWay.reserve(static_cast<size_t>(State.max_iterations));
	RoundTrip.reserve(static_cast<size_t>(State.max_iterations));
	for (auto _ : State)
	{
		size_t Bytes = 0;
		const FClock::time_point SendStart = FClock::now();
		if (!Server.SendText(Message) || !Client.Read(Bytes))
		{
			State.SkipWithError("the server's message did not arrive");
			return;
		}
		const FClock::time_point Read = FClock::now();
		if (!Client.Write(Message) || !Client.Read(Bytes))
		{
			State.SkipWithError("the echo did not arrive");
			return;
		}
		const FClock::time_point Echoed = FClock::now();
		State.SetIterationTime(SecondsSince(SendStart, Read));
		OneWay.push_back(SecondsSince(SendStart, Read));
		RoundTrip.push_back(SecondsSince(Read, Echoed));
	}
	ReportLatency(State, "", OneWay);
	ReportLatency(State, "echo_rtt_", RoundTrip);
	State.counters["message_bytes"] = static_cast<double>(Message.size());
}
BENCHMARK(BareWebSocket_Loopback)->Name("Latency/BareBeastWebSocket_ServerSendToRead_And_EchoRtt")->Iterations(LatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void RedRcpSource_Flood(benchmark::State& State)
{
	RunFloodBenchmark<FRcp2Rig>(State, Rcp2FloodAddress);
}
BENCHMARK(RedRcpSource_Flood)->Name("Flood/RedRcpSource_PerSecond")->Apply(FloodRates)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BlackmagicSource_Flood(benchmark::State& State)
{
	RunFloodBenchmark<FBlackmagicRig>(State, BlackmagicAddress);
}
BENCHMARK(BlackmagicSource_Flood)->Name("Flood/BlackmagicSource_PerSecond")->Apply(FloodRates)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
