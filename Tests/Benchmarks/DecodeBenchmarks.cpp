// Copyright Vantrel. All Rights Reserved.

// Decode cost of one received packet on the game thread: the whole HandleReceivedData of each TCP
// source (decode, apply, push into a Live Link client), and the decoding layer alone beside it.
// The sources point at a loopback port that refuses connections, so their receive threads end at
// once and the benchmark alone feeds them.

#include "ArriCapLiveLinkSource.h"
#include "BenchmarkSupport.h"
#include "CapMessageDecoder.h"
#include "CapMessageFramer.h"
#include "Misc/EngineLoopStandIn.h"
#include "CapProtocol.h"
#include "Rcp1LineFramer.h"
#include "Rcp1ReplyDecoder.h"
#include "RedRcp1LiveLinkSource.h"
#include "SimulatedCameras/SimulatedArriCamera.h"
#include "SimulatedCameras/SimulatedCapMessages.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"

#include <map>
#include <string>

namespace
{
	using namespace VantrelBench;

	using FPacket = TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe>;

	// One event for each of the ten subscribed variables, in one read: a camera's round.
	TArray<uint8> MakeCapRoundPacket()
	{
		TArray<uint8> Packet;
		for (const FSimCapVariable& Variable : FSimulatedArriCamera::DefaultVariables())
		{
			const std::vector<std::uint8_t> Event = SimCap::MakeVariableEvent(Variable.Id, Variable.Type, Variable.RawBits);
			Packet.Append(Event.data(), static_cast<int32>(Event.size()));
		}
		return Packet;
	}

	// One reply line for each of the ten requested parameters, in one read.
	TArray<uint8> MakeRcp1ReplyPacket()
	{
		const std::map<std::string, std::string> Values = FSimulatedRcp1Camera::DefaultValues();
		std::string Text;
		for (const std::string& Id : FSimulatedRcp1Camera::RequestedIds())
		{
			Text += "#$EXT:G:" + Id + ":" + Values.at(Id) + "\n";
		}
		TArray<uint8> Packet;
		Packet.Append(reinterpret_cast<const uint8*>(Text.data()), static_cast<int32>(Text.size()));
		return Packet;
	}

	int32 CountCapMessages(const TArray<uint8>& Bytes)
	{
		TArray<FCapMessage> Messages;
		FString Error;
		return ParseCapMessages(Bytes.GetData(), Bytes.Num(), Messages, Error) ? Messages.Num() : -1;
	}

	void ReportPacketRate(benchmark::State& State, int32 PacketBytes)
	{
		State.SetItemsProcessed(State.iterations());
		State.SetBytesProcessed(State.iterations() * PacketBytes);
		State.counters["packet_bytes"] = PacketBytes;
	}

	// Runs HandleReceivedData of a source whose connection is refused, and checks every packet
	// became a frame in the client.
	template <typename SourceType>
	void RunSourceDecode(benchmark::State& State, const TCHAR* SubjectPrefix, const TArray<uint8>& Bytes, FString SourceText)
	{
		FSimulatedArriCamera RefusingPeer;
		if (!RefusingPeer.StartRefusing())
		{
			State.SkipWithError("no loopback port to refuse connections on");
			return;
		}
		TSourceInClient<SourceType> Setup(LoopbackEndpoint(RefusingPeer.GetPort()), MoveTemp(SourceText));
		if (!WaitUntil([&Setup] { return Setup.Source->GetSourceStatus().ToString() == TEXT("Error Connecting"); }, SetupTimeoutSeconds))
		{
			State.SkipWithError("the source did not give up on the refused connection");
			return;
		}

		const FPacket Packet = MakeShared<TArray<uint8>, ESPMode::ThreadSafe>(Bytes);
		for (auto _ : State)
		{
			Setup.Source->HandleReceivedData(Packet);
		}
		// The client applies what was pushed in its next frame; a frame over its queue limit counts as dropped.
		FEngineLoopStandIn::Tick();

		const FString SubjectName = FString(SubjectPrefix) + LoopbackEndpoint(RefusingPeer.GetPort()).ToString();
		const FLiveLinkSubjectKey Key(Setup.Client.GetSources()[0], FName(*SubjectName));
		if (Setup.Client.GetNumFramesReceived(Key) + Setup.Client.GetNumFramesDropped() != static_cast<int64>(State.iterations()))
		{
			State.SkipWithError("not every packet reached the client as a frame");
			return;
		}
		ReportPacketRate(State, Bytes.Num());
	}
}

static void ArriCapSource_HandleReceivedData(benchmark::State& State)
{
	RunSourceDecode<FArriCapLiveLinkSource>(State, TEXT("ARRI@"), MakeCapRoundPacket(), FString(TEXT("bench")));
}
BENCHMARK(ArriCapSource_HandleReceivedData)->Name("Decode/ArriCapSource_10Events");

// What HandleReceivedData does before applying: frame the read, then parse each message on its own.
static void CapFramerAndParser(benchmark::State& State)
{
	const TArray<uint8> Packet = MakeCapRoundPacket();
	if (CountCapMessages(Packet) != CapProtocol::SubscribedVariableCount)
	{
		State.SkipWithError("the round packet does not parse into ten messages");
		return;
	}

	FCapMessageFramer Framer;
	TArray<FCapMessage> Messages;
	FString Error;
	int64 Parsed = 0;
	for (auto _ : State)
	{
		Framer.Feed(Packet.GetData(), Packet.Num(), [&](const uint8* Message, int32 Size)
		{
			Parsed += ParseCapMessages(Message, Size, Messages, Error) ? Messages.Num() : 0;
			benchmark::DoNotOptimize(Messages.GetData());
		});
	}

	if (Parsed != static_cast<int64>(State.iterations()) * CapProtocol::SubscribedVariableCount)
	{
		State.SkipWithError("the framer and parser lost messages");
		return;
	}
	ReportPacketRate(State, Packet.Num());
}
BENCHMARK(CapFramerAndParser)->Name("Decode/CapFramerAndParser_10Events");

static void Rcp1Source_HandleReceivedData(benchmark::State& State)
{
	RunSourceDecode<FRedRcp1LiveLinkSource>(State, TEXT("RED@"), MakeRcp1ReplyPacket(), FString());
}
BENCHMARK(Rcp1Source_HandleReceivedData)->Name("Decode/Rcp1Source_10Lines");

// The RCP1 decoding alone: cut the read into lines, then apply each to the values.
static void Rcp1LinesDecode(benchmark::State& State)
{
	const TArray<uint8> Packet = MakeRcp1ReplyPacket();
	FRcp1LineFramer Framer;
	FCameraData CameraData;
	FString TimecodeText;
	FString NameText;
	for (auto _ : State)
	{
		Framer.Feed(Packet.GetData(), Packet.Num(), [&](const FString& Line)
		{
			Rcp1ReplyDecoder::ApplyReplyLine(Line, CameraData, TimecodeText, NameText);
		});
		benchmark::DoNotOptimize(CameraData);
	}

	if (CameraData.iso != 800.0f || CameraData.zoom != 50.0f)
	{
		State.SkipWithError("the reply did not decode to the camera's values");
		return;
	}
	ReportPacketRate(State, Packet.Num());
}
BENCHMARK(Rcp1LinesDecode)->Name("Decode/Rcp1ReplyDecoder_10Lines");
