// Copyright Vantrel. All Rights Reserved.

// Latency from a simulated camera's write to the Live Link client holding the new value, over
// loopback, with the benchmark thread as the game thread. Beside it, the same write timed to a bare
// socket read, so the figure can be told apart into what TCP costs and what the source adds.
//
// Each iteration is one sample; its manual time is that sample's latency, and the counters give
// the median, the 99th percentile and the worst sample in microseconds.

#include "ArriCapLiveLinkSource.h"
#include "BenchmarkSupport.h"
#include "CapProtocol.h"
#include "RedRcp1LiveLinkSource.h"
#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SimulatedCameras/SimulatedCapMessages.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace
{
	using namespace VantrelBench;

	// Enough samples for a stable 99th percentile.
	constexpr int64 LatencySamples = 20000;

	// ISO is property 0 of every camera frame; each sample writes a new ISO value.
	constexpr int32 IsoPropertyIndex = 0;

	// Far from any value the simulated cameras start with, so no sample is mistaken for an old one.
	constexpr uint32 FirstSampleValue = 100000;

	// Quiet time that marks the end of a login or of the first replies.
	constexpr double SettleSeconds = 0.05;

	// Notes when the client is handed a frame whose ISO is the awaited value; lives on the game thread.
	class FFrameWatch
	{
	public:
		explicit FFrameWatch(FLiveLinkClient& InClient)
			: Client(InClient)
		{
			Handle = Client.OnLiveLinkSubjectFrameDataAdded().AddLambda(
				[this](const FLiveLinkSubjectKey&, TSubclassOf<ULiveLinkRole>, const FLiveLinkFrameDataStruct& Frame)
				{
					const FLiveLinkBaseFrameData* Data = Frame.GetBaseData();
					if (!bSeen && Data != nullptr && Data->PropertyValues.IsValidIndex(IsoPropertyIndex) && Data->PropertyValues[IsoPropertyIndex] == Awaited)
					{
						SeenAt = FClock::now();
						bSeen = true;
					}
				});
		}

		~FFrameWatch()
		{
			Client.OnLiveLinkSubjectFrameDataAdded().Remove(Handle);
		}

		void Await(float Value)
		{
			Awaited = Value;
			bSeen = false;
		}

		bool HasSeen() const { return bSeen; }
		FClock::time_point GetSeenAt() const { return SeenAt; }

	private:
		FLiveLinkClient& Client;
		FDelegateHandle Handle;
		float Awaited = 0.0f;
		bool bSeen = false;
		FClock::time_point SeenAt;
	};

	// Times each Write (a camera write carrying Value) until the client holds Value.
	template <typename WriteType>
	void SampleWriteToPush(benchmark::State& State, FLiveLinkClient& Client, WriteType&& Write)
	{
		FFrameWatch Watch(Client);
		std::vector<double> Samples;
		Samples.reserve(static_cast<size_t>(State.max_iterations));
		uint32 Value = FirstSampleValue;
		for (auto _ : State)
		{
			++Value;
			Watch.Await(static_cast<float>(Value));
			const FClock::time_point WriteStart = FClock::now();
			if (!Write(Value))
			{
				State.SkipWithError("the simulated camera could not write");
				break;
			}
			if (!PumpGameThreadUntil([&Watch] { return Watch.HasSeen(); }, SetupTimeoutSeconds))
			{
				State.SkipWithError("the value never reached the client");
				break;
			}
			const double Latency = SecondsSince(WriteStart, Watch.GetSeenAt());
			State.SetIterationTime(Latency);
			Samples.push_back(Latency);
		}
		ReportLatency(State, "", Samples);
	}

	std::string MakeIsoReply(uint32 Value)
	{
		return "#$EXT:G:ISO:" + std::to_string(Value) + "\n";
	}

	// Two connected loopback sockets set up as in the camera path: the writer with TCP_NODELAY like
	// the simulated camera, the reader non-blocking and polled like the source's socket.
	class FBareTcpPair
	{
	public:
		FBareTcpPair()
		{
			const int Listener = ::socket(AF_INET, SOCK_STREAM, 0);
			sockaddr_in Address {};
			Address.sin_family = AF_INET;
			Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			socklen_t AddressLength = sizeof(Address);
			if (Listener < 0
				|| ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0
				|| ::listen(Listener, 1) != 0
				|| ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &AddressLength) != 0)
			{
				CloseIfOpen(Listener);
				return;
			}
			ReaderFd = ::socket(AF_INET, SOCK_STREAM, 0);
			if (ReaderFd >= 0 && ::connect(ReaderFd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0)
			{
				WriterFd = ::accept(Listener, nullptr, nullptr);
			}
			CloseIfOpen(Listener);

			const int One = 1;
			if (WriterFd >= 0)
			{
				::setsockopt(WriterFd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof(One));
				::fcntl(ReaderFd, F_SETFL, ::fcntl(ReaderFd, F_GETFL) | O_NONBLOCK);
			}
		}

		~FBareTcpPair()
		{
			CloseIfOpen(WriterFd);
			CloseIfOpen(ReaderFd);
		}

		bool IsConnected() const { return WriterFd >= 0 && ReaderFd >= 0; }
		int GetWriterFd() const { return WriterFd; }
		int GetReaderFd() const { return ReaderFd; }

	private:
		static void CloseIfOpen(int Fd)
		{
			if (Fd >= 0)
			{
				::close(Fd);
			}
		}

		int WriterFd = -1;
		int ReaderFd = -1;
	};

	// Reads fixed-size messages on its own thread, as the source's receive thread does: waits at
	// most 100 ms in poll, reads what is there, and notes when each whole message has arrived. The
	// writer sleeps on a condition variable until then, as the game thread does between posts.
	class FBareReader
	{
	public:
		FBareReader(int InFd, size_t InMessageBytes)
			: Fd(InFd)
			, MessageBytes(InMessageBytes)
			, Thread([this] { Run(); })
		{
		}

		~FBareReader()
		{
			bStopping = true;
			Thread.join();
		}

		uint64 GetMessagesRead() const
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			return MessagesRead;
		}

		// Blocks until more than Count messages have been read; returns when the last one was read.
		FClock::time_point WaitPast(uint64 Count) const
		{
			std::unique_lock<std::mutex> Lock(Mutex);
			MessageRead.wait(Lock, [this, Count] { return MessagesRead > Count; });
			return LastReadAt;
		}

	private:
		void Run()
		{
			constexpr int PollTimeoutMilliseconds = 100;
			uint8 Buffer[4096];
			size_t Partial = 0;
			while (!bStopping)
			{
				pollfd Poll { Fd, POLLIN, 0 };
				if (::poll(&Poll, 1, PollTimeoutMilliseconds) <= 0)
				{
					continue;
				}
				const ssize_t Read = ::recv(Fd, Buffer, sizeof(Buffer), 0);
				if (Read == 0 || (Read < 0 && errno != EAGAIN && errno != EINTR))
				{
					return;
				}
				if (Read < 0)
				{
					continue;
				}
				const FClock::time_point ReadAt = FClock::now();
				Partial += static_cast<size_t>(Read);
				bool bWhole = false;
				{
					std::lock_guard<std::mutex> Lock(Mutex);
					for (; Partial >= MessageBytes; Partial -= MessageBytes)
					{
						LastReadAt = ReadAt;
						++MessagesRead;
						bWhole = true;
					}
				}
				if (bWhole)
				{
					MessageRead.notify_one();
				}
			}
		}

		const int Fd;
		const size_t MessageBytes;
		std::atomic<bool> bStopping { false };
		mutable std::mutex Mutex;
		mutable std::condition_variable MessageRead;
		uint64 MessagesRead = 0;
		FClock::time_point LastReadAt;
		std::thread Thread;
	};
}

static void ArriCapSource_WriteToPush(benchmark::State& State)
{
	FSimulatedArriCameraConfig Config;
	Config.Password = "bench";
	FSimulatedArriCamera Camera(Config);
	if (!Camera.Start())
	{
		State.SkipWithError("the simulated camera did not start");
		return;
	}
	TSourceInClient<FArriCapLiveLinkSource> Setup(LoopbackEndpoint(Camera.GetPort()), FString(TEXT("bench")));
	if (!PumpGameThreadUntil([&Camera] { return Camera.IsSubscribed(); }, SetupTimeoutSeconds))
	{
		State.SkipWithError("the source did not log in and subscribe");
		return;
	}
	DrainGameThread(SettleSeconds);

	SampleWriteToPush(State, Setup.Client, [&Camera](uint32 Value)
	{
		return Camera.SendVariableEvents({ FSimCapVariable { CapProtocol::VariableIso, SimCap::TypeInt32, Value } });
	});
	State.counters["message_bytes"] = static_cast<double>(SimCap::MakeVariableEvent(CapProtocol::VariableIso, SimCap::TypeInt32, 0).size());
}
BENCHMARK(ArriCapSource_WriteToPush)->Name("Latency/ArriCapSource_WriteToPush")->Iterations(LatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void Rcp1Source_WriteToPush(benchmark::State& State)
{
	FSimulatedRcp1Camera Camera;
	if (!Camera.Start())
	{
		State.SkipWithError("the simulated camera did not start");
		return;
	}
	TSourceInClient<FRedRcp1LiveLinkSource> Setup(LoopbackEndpoint(Camera.GetPort()), FString());
	const uint64 FirstReplies = FSimulatedRcp1Camera::RequestedIds().size();
	if (!PumpGameThreadUntil([&Camera, FirstReplies] { return Camera.GetRepliesSent() >= FirstReplies; }, SetupTimeoutSeconds))
	{
		State.SkipWithError("the camera did not answer the source's requests");
		return;
	}
	DrainGameThread(SettleSeconds);

	SampleWriteToPush(State, Setup.Client, [&Camera](uint32 Value) { return Camera.SendReply(MakeIsoReply(Value)); });
	State.counters["message_bytes"] = static_cast<double>(MakeIsoReply(FirstSampleValue).size());
}
BENCHMARK(Rcp1Source_WriteToPush)->Name("Latency/Rcp1Source_WriteToPush")->Iterations(LatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor under the two figures above: one CAP event's bytes written on one socket and read on
// another by a polling thread. Manual time is write to read; "handback" adds waking the writer,
// the step that corresponds to the post to the game thread.
static void BareTcpLoopback_WriteToRead(benchmark::State& State)
{
	FBareTcpPair Pair;
	if (!Pair.IsConnected())
	{
		State.SkipWithError("no loopback connection");
		return;
	}
	const std::vector<std::uint8_t> Message = SimCap::MakeVariableEvent(CapProtocol::VariableIso, SimCap::TypeInt32, FirstSampleValue);
	FBareReader Reader(Pair.GetReaderFd(), Message.size());

	std::vector<double> ReadSamples;
	std::vector<double> HandbackSamples;
	ReadSamples.reserve(static_cast<size_t>(State.max_iterations));
	HandbackSamples.reserve(static_cast<size_t>(State.max_iterations));
	for (auto _ : State)
	{
		const uint64 ReadBefore = Reader.GetMessagesRead();
		const FClock::time_point WriteStart = FClock::now();
		if (::send(Pair.GetWriterFd(), Message.data(), Message.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(Message.size()))
		{
			State.SkipWithError("the write failed");
			break;
		}
		const FClock::time_point ReadAt = Reader.WaitPast(ReadBefore);
		const FClock::time_point HandedBack = FClock::now();
		const double Latency = SecondsSince(WriteStart, ReadAt);
		State.SetIterationTime(Latency);
		ReadSamples.push_back(Latency);
		HandbackSamples.push_back(SecondsSince(WriteStart, HandedBack));
	}
	ReportLatency(State, "", ReadSamples);
	ReportLatency(State, "handback_", HandbackSamples);
	State.counters["message_bytes"] = static_cast<double>(Message.size());
}
BENCHMARK(BareTcpLoopback_WriteToRead)->Name("Latency/BareTcpLoopback_WriteToRead")->Iterations(LatencySamples)->UseManualTime()->Unit(benchmark::kMicrosecond);
