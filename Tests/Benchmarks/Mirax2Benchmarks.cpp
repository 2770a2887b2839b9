// Copyright Vantrel. All Rights Reserved.

// The MIRAX 2 source.
//
// Decode: the source's whole HandleReceivedBatch on the game thread (text, decoding, names, static data
// once, frames pushed to a Live Link client, one yield per batch), per datagram of a batch of DatagramsPerTick,
// for a JSON datagram with all four objects and for a line record,
// each beside the Json module's own parse of the same bytes, measured in the same run ("x_json_reader" is the
// source over that parse). A line record is no JSON, so the reader gives up on its first byte; the line figure
// is also set against the reader's parse of a JSON datagram that carries the same lens ("x_json_lens").
//
// Flood: a pacing thread sends encoder datagrams over loopback at a set rate while the benchmark thread runs
// host frames (at most 60 a second, woken by posted work). The counters give what the client took and where
// the rest went (the source's bound, the client's per-frame limit, or the socket), the latency under that load
// and the process's resident memory. The highest rate whose "lost" is 0 is the rate the source takes.
//
// Latency: from the send of one datagram to the client holding its frame, with host frames and back to back;
// beside it, a bare UDP send to a blocking read on the same loopback.

#include "BenchmarkSupport.h"
#include "Dom/JsonObject.h"
#include "MIRAX2DatagramDecoder.h"
#include "MIRAX2LiveLinkSource.h"
#include "MIRAX2LineRecord.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "SimulatedCameras/SimulatedMirax2Sender.h"
#include "VantrelSubjectSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
	using namespace VantrelBench;

	// Datagrams handled between two client ticks: with four frames each, well under the client's 2048 frames
	// per tick, so no frame is dropped in the timed loop.
	constexpr int64 DatagramsPerTick = 256;

	// Parses in one pass of the in-run Json module measurement; the best of a few passes is kept.
	constexpr int64 ReaderParsesPerPass = 20000;
	constexpr int ReaderParsePasses = 3;

	constexpr int64 LatencySamples = 10000;

	// A flood lasts this long at its rate, and sends at least FloodMinDatagrams.
	constexpr double FloodSeconds = 1.0;
	constexpr int64 FloodMinDatagrams = 1000;
	constexpr double FloodStallSeconds = 3.0;
	constexpr double RssSampleSeconds = 0.005;
	constexpr double BytesPerMiB = 1024.0 * 1024.0;

	// Each flood or latency datagram carries its sequence number in its focal length, from here on: exact in a
	// float up to 2^24 above it.
	constexpr int64 FirstSequence = 1000;

	// The simulated sender's datagrams for the motion's first moment.
	FSimMirax2Names DecodeNames()
	{
		FSimMirax2Names Names;
		Names.Camera = "BenchCam";
		Names.Controller = "BenchPad";
		Names.Lens = "BenchLens";
		return Names;
	}

	std::string FourObjectDatagram()
	{
		FSimMirax2Objects Objects;
		FSimMirax2Objects::Parse("json", Objects);
		return FSimulatedMirax2Sender::MakeJsonDatagram(SimCameraMotion::ValuesAt(1.0), Objects, DecodeNames());
	}

	std::string LineRecordDatagram()
	{
		return FSimulatedMirax2Sender::MakeLineRecord(SimCameraMotion::ValuesAt(1.0), DecodeNames());
	}

	std::string LensJsonDatagram()
	{
		FSimMirax2Objects Objects;
		FSimMirax2Objects::Parse("distortion", Objects);
		return FSimulatedMirax2Sender::MakeJsonDatagram(SimCameraMotion::ValuesAt(1.0), Objects, DecodeNames());
	}

	// The bytes as the source makes them text: one character per byte.
	FString Latin1(const std::string& Bytes)
	{
		FString Text;
		TArray<TCHAR>& Chars = Text.GetCharArray();
		Chars.SetNumUninitialized(static_cast<int32>(Bytes.size()) + 1);
		for (size_t Index = 0; Index < Bytes.size(); ++Index)
		{
			Chars[static_cast<int32>(Index)] = static_cast<TCHAR>(static_cast<uint8>(Bytes[Index]));
		}
		Chars[static_cast<int32>(Bytes.size())] = TEXT('\0');
		return Text;
	}

	bool ParseWithJsonReader(const FString& Text)
	{
		TSharedPtr<FJsonObject> Object;
		return FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object);
	}

	// The calling thread's processor time: on a shared machine, wall time also counts other processes' turns.
	double ThreadCpuSeconds()
	{
		timespec Now {};
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
		return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
	}

	struct FNanoseconds
	{
		double Wall = 0.0;
		double Cpu = 0.0;
	};

	// Nanoseconds per parse of the Json module, best of a few passes: the in-run figure the source is set against.
	FNanoseconds MeasureJsonReaderNs(const FString& Text)
	{
		FNanoseconds Best;
		for (int Pass = 0; Pass < ReaderParsePasses; ++Pass)
		{
			bool bParsed = false;
			const FClock::time_point Start = FClock::now();
			const double CpuStart = ThreadCpuSeconds();
			for (int64 Index = 0; Index < ReaderParsesPerPass; ++Index)
			{
				bParsed = ParseWithJsonReader(Text);
				benchmark::DoNotOptimize(bParsed);
			}
			const double Wall = SecondsSince(Start, FClock::now()) * 1e9 / static_cast<double>(ReaderParsesPerPass);
			const double Cpu = (ThreadCpuSeconds() - CpuStart) * 1e9 / static_cast<double>(ReaderParsesPerPass);
			Best.Wall = Pass == 0 ? Wall : std::min(Best.Wall, Wall);
			Best.Cpu = Pass == 0 ? Cpu : std::min(Best.Cpu, Cpu);
		}
		return Best;
	}

	void RunJsonReader(benchmark::State& State, const std::string& Bytes)
	{
		const FString Text = Latin1(Bytes);
		for (auto _ : State)
		{
			const bool bParsed = ParseWithJsonReader(Text);
			benchmark::DoNotOptimize(bParsed);
		}
		State.SetItemsProcessed(State.iterations());
		State.counters["datagram_bytes"] = static_cast<double>(Bytes.size());
	}

	// Hands batches of DatagramsPerTick copies of one datagram to a source that is in a client, as the hand-off
	// gives them to the game thread, and lets the client apply each batch in an engine frame (outside the timed
	// part, measured on its own); checks that every subject of every datagram became a frame the client kept.
	// The figures are per datagram.
	void RunSourceHandleReceivedBatch(benchmark::State& State, const std::string& Bytes, int64 FramesPerDatagram, const std::vector<std::string>& ReaderBytes)
	{
		TSourceInClient<FMIRAX2LiveLinkSource> Setup{ FIPv4Endpoint(FIPv4Address::InternalLoopback, 0) };
		DrainGameThread(0.01);
		TArray<uint8> BatchBytes;
		TArray<int32> PieceEnds;
		for (int64 Index = 0; Index < DatagramsPerTick; ++Index)
		{
			BatchBytes.Append(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
			PieceEnds.Add(BatchBytes.Num());
		}
		FCameraSourceBase::FReceivedBatch Batch;
		Batch.Bytes = BatchBytes;
		Batch.PieceEnds = PieceEnds;
		int64 FramesBefore = 0;
		const auto CountFrames = [&Setup]
		{
			int64 Frames = 0;
			for (const FLiveLinkSubjectKey& Key : Setup.Client.GetSubjects(true, true))
			{
				Frames += Setup.Client.GetNumFramesReceived(Key);
			}
			return Frames;
		};
		const int64 DroppedBefore = Setup.Client.GetNumFramesDropped();

		double ApplySeconds = 0.0;
		double LoopSeconds = 0.0;
		double LoopCpuSeconds = 0.0;
		for (auto _ : State)
		{
			const FClock::time_point Start = FClock::now();
			const double CpuStart = ThreadCpuSeconds();
			Setup.Source->HandleReceivedBatch(Batch);
			const FClock::time_point End = FClock::now();
			LoopSeconds += SecondsSince(Start, End);
			LoopCpuSeconds += ThreadCpuSeconds() - CpuStart;

			State.PauseTiming();
			const FClock::time_point TickStart = FClock::now();
			FEngineLoopStandIn::Tick();
			ApplySeconds += SecondsSince(TickStart, FClock::now());
			State.ResumeTiming();
		}

		const int64 Datagrams = static_cast<int64>(State.iterations()) * DatagramsPerTick;
		if (CountFrames() - FramesBefore != Datagrams * FramesPerDatagram || Setup.Client.GetNumFramesDropped() != DroppedBefore)
		{
			State.SkipWithError("not every subject of every datagram reached the client as a frame");
			return;
		}

		const double SourceNs = LoopSeconds * 1e9 / static_cast<double>(Datagrams);
		const double SourceCpuNs = LoopCpuSeconds * 1e9 / static_cast<double>(Datagrams);
		State.SetItemsProcessed(Datagrams);
		State.counters["datagram_bytes"] = static_cast<double>(Bytes.size());
		State.counters["source_ns"] = SourceNs;
		State.counters["source_cpu_ns"] = SourceCpuNs;
		State.counters["client_apply_ns"] = ApplySeconds * 1e9 / static_cast<double>(Datagrams);
		for (size_t Index = 0; Index < ReaderBytes.size(); ++Index)
		{
			const FNanoseconds Reader = MeasureJsonReaderNs(Latin1(ReaderBytes[Index]));
			const std::string Name = Index == 0 ? "json_reader" : "json_lens";
			State.counters[Name + "_ns"] = Reader.Wall;
			State.counters[Name + "_cpu_ns"] = Reader.Cpu;
			State.counters["x_" + Name] = SourceNs / Reader.Wall;
			State.counters["x_" + Name + "_cpu"] = SourceCpuNs / Reader.Cpu;
		}
	}

	// An encoder datagram whose focal length is a sequence number, written into a fixed slot so that a pacing
	// thread can renumber it without building a new text: JSON allows the blanks before a number.
	class FSequencedDatagram
	{
	public:
		static constexpr size_t SlotWidth = 12;

		FSequencedDatagram()
		{
			const std::string Head = "{\"encoder_data\":{\"cameraName\":\"Flood\",\"focalLengthMapped\":";
			Text = Head + std::string(SlotWidth, ' ')
				+ ",\"focalLengthRaw\":35000,\"focusMapped\":2.5,\"focusRaw\":2500,\"irisMapped\":2.8,\"irisRaw\":2800,"
				  "\"timestamp\":\"2024-01-01T00:00:00.000Z\",\"timecode\":\"01:00:00:00\",\"type\":\"encoder_data\"}}";
			Slot = Head.size();
		}

		const std::string& Numbered(int64 Sequence)
		{
			char Number[32];
			std::snprintf(Number, sizeof(Number), "%*lld", static_cast<int>(SlotWidth), static_cast<long long>(Sequence % 1000000000000LL));
			std::memcpy(&Text[Slot], Number, SlotWidth);
			return Text;
		}

	private:
		std::string Text;
		size_t Slot = 0;
	};

	// A UDP socket connected to 127.0.0.1:Port; the sender of the floods and latency samples.
	class FLoopbackSender
	{
	public:
		explicit FLoopbackSender(uint16 Port)
			: Descriptor(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
		{
			sockaddr_in To {};
			To.sin_family = AF_INET;
			To.sin_port = htons(Port);
			To.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			bConnected = Descriptor >= 0 && ::connect(Descriptor, reinterpret_cast<const sockaddr*>(&To), sizeof(To)) == 0;
		}

		~FLoopbackSender()
		{
			if (Descriptor >= 0)
			{
				::close(Descriptor);
			}
		}

		bool IsConnected() const { return bConnected; }

		bool Send(const std::string& Bytes) const
		{
			return ::send(Descriptor, Bytes.data(), Bytes.size(), 0) == static_cast<ssize_t>(Bytes.size());
		}

	private:
		int Descriptor;
		bool bConnected = false;
	};

	// A MIRAX 2 source on a loopback port of its own, in its own client, and a sender aimed at it.
	class FMirax2Rig
	{
	public:
		bool Start()
		{
			for (int Attempt = 0; Attempt < 10 && !Setup; ++Attempt)
			{
				Port = PickFreePort();
				auto Made = std::make_unique<TSourceInClient<FMIRAX2LiveLinkSource>>(FIPv4Endpoint(FIPv4Address::InternalLoopback, Port));
				if (Port != 0 && Made->Source->IsSourceStillValid())
				{
					Setup = std::move(Made);
				}
			}
			if (!Setup)
			{
				return false;
			}
			Sender = std::make_unique<FLoopbackSender>(Port);
			Key = FLiveLinkSubjectKey(Setup->Client.GetSources()[0], FName(TEXT("Flood Encoders")));
			// The subject's first datagram brings its static data.
			if (!Sender->IsConnected() || !Send(FirstSequence - 1)
				|| !PumpGameThreadUntil([this] { return GetNumReceived() >= 1; }, SetupTimeoutSeconds))
			{
				return false;
			}
			DrainGameThread(0.01);
			return true;
		}

		bool Send(int64 Sequence) { return Sender->Send(Datagram.Numbered(Sequence)); }

		FLiveLinkClient& GetClient() { return Setup->Client; }
		FMIRAX2LiveLinkSource& GetSource() { return *Setup->Source; }
		int64 GetNumReceived() const { return Setup->Client.GetNumFramesReceived(Key); }

	private:
		static uint16 PickFreePort()
		{
			const int Descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
			sockaddr_in Local {};
			Local.sin_family = AF_INET;
			Local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			socklen_t Length = sizeof(Local);
			uint16 Picked = 0;
			if (::bind(Descriptor, reinterpret_cast<const sockaddr*>(&Local), sizeof(Local)) == 0
				&& ::getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Local), &Length) == 0)
			{
				Picked = ntohs(Local.sin_port);
			}
			::close(Descriptor);
			return Picked;
		}

		uint16 Port = 0;
		FSequencedDatagram Datagram;
		std::unique_ptr<FLoopbackSender> Sender;
		FLiveLinkSubjectKey Key;
		std::unique_ptr<TSourceInClient<FMIRAX2LiveLinkSource>> Setup;
	};

	// Notes, on the game thread, when the client is handed each sequence number's frame.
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
					const FLiveLinkCameraFrameData* Camera = Frame.Cast<FLiveLinkCameraFrameData>();
					const double Offset = Camera != nullptr ? static_cast<double>(Camera->FocalLength) - static_cast<double>(FirstSequence) : -1.0;
					if (Offset >= 0.0 && Offset < static_cast<double>(ArrivedAt.size()) && !bArrived[static_cast<size_t>(Offset)])
					{
						ArrivedAt[static_cast<size_t>(Offset)] = FClock::now();
						bArrived[static_cast<size_t>(Offset)] = true;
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
		FClock::time_point GetLastArrivalAt() const { return LastArrivalAt; }

	private:
		FLiveLinkClient& Client;
		FDelegateHandle Handle;
		std::vector<FClock::time_point> ArrivedAt;
		std::vector<bool> bArrived;
		FClock::time_point LastArrivalAt;
	};

	void RunSendToClient(benchmark::State& State, double FrameSeconds)
	{
		FMirax2Rig Rig;
		if (!Rig.Start())
		{
			State.SkipWithError("the source took no first datagram");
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
			if (!Rig.Send(FirstSequence + static_cast<int64>(Index)))
			{
				State.SkipWithError("the datagram could not be sent");
				return;
			}
			if (!RunHostFramesUntil([&Watch, Index] { return Watch.HasArrived(Index); }, FrameSeconds, SetupTimeoutSeconds))
			{
				State.SkipWithError("the datagram never reached the client");
				return;
			}
			const double Latency = SecondsSince(SendStart, Watch.GetArrivedAt(Index));
			State.SetIterationTime(Latency);
			Samples.push_back(Latency);
			++Index;
		}
		ReportLatency(State, "", Samples);
		State.counters["frames_per_datagram"] = static_cast<double>(FEngineLoopStandIn::GetFrameCounter() - FramesBefore) / static_cast<double>(Samples.size());
	}

	struct FFloodResult
	{
		int64 Sent = 0;
		double SendSeconds = 0.0;
		int64 Received = 0;
		int64 ClientDropped = 0;
		int64 SourceDropped = 0;
		double DeliverySeconds = 0.0;
		double RssBefore = 0.0;
		double RssPeak = 0.0;
		double RssAfter = 0.0;
		std::vector<double> Latencies;
	};

	// Sends Count datagrams at Rate from a pacing thread (in bursts when it falls behind, never ahead of the
	// rate) while this thread runs host frames, until each datagram reached the client or was dropped, or the
	// client stalls (the rest were lost at the socket).
	bool RunFlood(FMirax2Rig& Rig, double Rate, int64 Count, FFloodResult& Out)
	{
		FLiveLinkClient& Client = Rig.GetClient();
		FArrivalWatch Watch(Client, static_cast<size_t>(Count));
		const int64 ReceivedBefore = Rig.GetNumReceived();
		const int64 ClientDroppedBefore = Client.GetNumFramesDropped();
		const int64 SourceDroppedBefore = Rig.GetSource().GetNumDroppedDatagrams();
		Out.RssBefore = CurrentRssBytes();
		Out.RssPeak = Out.RssBefore;

		std::vector<FClock::time_point> SentAt(static_cast<size_t>(Count));
		std::atomic<bool> bSendFailed { false };
		std::atomic<bool> bPacerDone { false };
		const FClock::time_point Start = FClock::now();
		std::thread Pacer([&]
		{
			constexpr std::chrono::microseconds PaceSlice(50);
			int64 Next = 0;
			while (Next < Count && !bSendFailed)
			{
				const int64 Due = std::min(Count, static_cast<int64>(SecondsSince(Start, FClock::now()) * Rate) + 1);
				for (; Next < Due; ++Next)
				{
					SentAt[static_cast<size_t>(Next)] = FClock::now();
					if (!Rig.Send(FirstSequence + Next))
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
			const int64 Seen = (Rig.GetNumReceived() - ReceivedBefore) + (Client.GetNumFramesDropped() - ClientDroppedBefore)
				+ (Rig.GetSource().GetNumDroppedDatagrams() - SourceDroppedBefore);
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
		Out.ClientDropped = Client.GetNumFramesDropped() - ClientDroppedBefore;
		Out.SourceDropped = Rig.GetSource().GetNumDroppedDatagrams() - SourceDroppedBefore;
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

	// Datagram rates of the floods, per second: from a sender's usual hundreds up past what one game thread takes.
	void FloodRates(benchmark::internal::Benchmark* Benchmark)
	{
		for (const int64 Rate : { 1000, 10000, 30000, 50000, 70000, 100000, 120000, 150000, 200000, 300000 })
		{
			Benchmark->Arg(Rate);
		}
	}
}

static void Mirax2_FourObjects_JsonReader(benchmark::State& State)
{
	RunJsonReader(State, FourObjectDatagram());
}
BENCHMARK(Mirax2_FourObjects_JsonReader)->Name("Decode/Mirax2_FourObjects_JsonReader");

static void Mirax2Source_FourObjects(benchmark::State& State)
{
	RunSourceHandleReceivedBatch(State, FourObjectDatagram(), 4, { FourObjectDatagram() });
}
BENCHMARK(Mirax2Source_FourObjects)->Name("Decode/Mirax2Source_FourObjects");

static void Mirax2_LineRecord_JsonReader(benchmark::State& State)
{
	RunJsonReader(State, LineRecordDatagram());
}
BENCHMARK(Mirax2_LineRecord_JsonReader)->Name("Decode/Mirax2_LineRecord_JsonReaderGivesUp");

static void Mirax2_LensJson_JsonReader(benchmark::State& State)
{
	RunJsonReader(State, LensJsonDatagram());
}
BENCHMARK(Mirax2_LensJson_JsonReader)->Name("Decode/Mirax2_LensJson_JsonReader");

static void Mirax2Source_LineRecord(benchmark::State& State)
{
	RunSourceHandleReceivedBatch(State, LineRecordDatagram(), 1, { LineRecordDatagram(), LensJsonDatagram() });
}
BENCHMARK(Mirax2Source_LineRecord)->Name("Decode/Mirax2Source_LineRecord");

static void Mirax2Decoder_FourObjects(benchmark::State& State)
{
	const std::string Bytes = FourObjectDatagram();
	const FSensorData Sensor;
	int64 Subjects = 0;
	for (auto _ : State)
	{
		FMIRAX2DatagramDecoder::Decode(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()), Sensor,
			[&Subjects](FMIRAX2Subject&& Subject) { ++Subjects; benchmark::DoNotOptimize(Subject.FrameData.GetBaseData()); });
	}
	State.SetItemsProcessed(State.iterations());
	benchmark::DoNotOptimize(Subjects);
}
BENCHMARK(Mirax2Decoder_FourObjects)->Name("Decode/Mirax2Decoder_FourObjects");

static void Mirax2LineParse(benchmark::State& State)
{
	const FString Text = Latin1(LineRecordDatagram());
	for (auto _ : State)
	{
		const TOptional<FMIRAX2LineRecord> Record = ParseMIRAX2Line(Text);
		benchmark::DoNotOptimize(Record.IsSet());
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(Mirax2LineParse)->Name("Decode/Mirax2LineParse");

static void Mirax2Source_SendToClient_HostFrames(benchmark::State& State)
{
	RunSendToClient(State, HostFrameSeconds);
}
BENCHMARK(Mirax2Source_SendToClient_HostFrames)->Name("Latency/Mirax2Source_SendToClient_HostFrames")->Iterations(LatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void Mirax2Source_SendToClient_BackToBack(benchmark::State& State)
{
	RunSendToClient(State, 0.0);
}
BENCHMARK(Mirax2Source_SendToClient_BackToBack)->Name("Latency/Mirax2Source_SendToClient_BackToBackFrames")->Iterations(LatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor: the same datagram sent over loopback to a blocking read, no engine code.
static void BareUdp_Loopback(benchmark::State& State)
{
	const int Receiver = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	sockaddr_in Local {};
	Local.sin_family = AF_INET;
	Local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t Length = sizeof(Local);
	if (::bind(Receiver, reinterpret_cast<const sockaddr*>(&Local), sizeof(Local)) != 0
		|| ::getsockname(Receiver, reinterpret_cast<sockaddr*>(&Local), &Length) != 0)
	{
		State.SkipWithError("no loopback UDP socket");
		::close(Receiver);
		return;
	}
	FLoopbackSender Sender(ntohs(Local.sin_port));
	FSequencedDatagram Datagram;
	std::vector<double> Samples;
	Samples.reserve(static_cast<size_t>(State.max_iterations));
	char Buffer[2048];
	int64 Sequence = FirstSequence;
	for (auto _ : State)
	{
		const FClock::time_point SendStart = FClock::now();
		if (!Sender.Send(Datagram.Numbered(Sequence++)) || ::recv(Receiver, Buffer, sizeof(Buffer), 0) <= 0)
		{
			State.SkipWithError("the datagram did not arrive");
			break;
		}
		const double Latency = SecondsSince(SendStart, FClock::now());
		State.SetIterationTime(Latency);
		Samples.push_back(Latency);
	}
	::close(Receiver);
	ReportLatency(State, "", Samples);
}
BENCHMARK(BareUdp_Loopback)->Name("Latency/BareUdpLoopback_SendToRead")->Iterations(LatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void Mirax2Source_Flood(benchmark::State& State)
{
	const double Rate = static_cast<double>(State.range(0));
	const int64 Count = std::max<int64>(FloodMinDatagrams, static_cast<int64>(Rate * FloodSeconds));
	for (auto _ : State)
	{
		FMirax2Rig Rig;
		if (!Rig.Start())
		{
			State.SkipWithError("the source took no first datagram");
			return;
		}
		FFloodResult Result;
		if (!RunFlood(Rig, Rate, Count, Result))
		{
			State.SkipWithError("the datagrams could not be sent");
			return;
		}
		State.counters["sent"] = static_cast<double>(Result.Sent);
		State.counters["received"] = static_cast<double>(Result.Received);
		State.counters["source_dropped"] = static_cast<double>(Result.SourceDropped);
		State.counters["client_dropped"] = static_cast<double>(Result.ClientDropped);
		State.counters["lost"] = static_cast<double>(Result.Sent - Result.Received);
		State.counters["socket_lost"] = static_cast<double>(Result.Sent - Result.Received - Result.ClientDropped - Result.SourceDropped);
		State.counters["sent_per_s"] = static_cast<double>(Result.Sent) / Result.SendSeconds;
		State.counters["received_per_s"] = Result.DeliverySeconds > 0.0 ? static_cast<double>(Result.Received) / Result.DeliverySeconds : 0.0;
		ReportLatency(State, "", Result.Latencies);
		State.counters["rss_before_MiB"] = Result.RssBefore / BytesPerMiB;
		State.counters["rss_peak_MiB"] = Result.RssPeak / BytesPerMiB;
		State.counters["rss_after_MiB"] = Result.RssAfter / BytesPerMiB;
		State.counters["process_max_rss_MiB"] = PeakRssBytes() / BytesPerMiB;
	}
}
BENCHMARK(Mirax2Source_Flood)->Name("Flood/Mirax2Source_PerSecond")->Apply(FloodRates)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
