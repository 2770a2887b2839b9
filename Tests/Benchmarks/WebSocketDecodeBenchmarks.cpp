// Copyright Vantrel. All Rights Reserved.

// Decode cost of one message of the WebSocket sources on the game thread, layer by layer: simdjson
// alone on the message's UTF-8 bytes (the floor), the engine's JSON reader building its object tree,
// the source's decoder, and the source's whole HandleReceivedData with a Live Link client attached.
// The sources point at a loopback address where nothing listens, so their WebSockets never connect
// and the benchmark alone feeds them.
//
// The source figures carry their own bare simdjson figure, measured in the same run, and the ratio
// of the two ("x_simdjson"); "client_apply_ns" is what the client then spends per frame in its tick.

#include "BenchmarkSupport.h"
#include "BlackmagicMessageDecoder.h"
#include "BlackmagicSource.h"
#include "Containers/StringConv.h"
#include "Dom/JsonObject.h"
#include "Misc/EngineLoopStandIn.h"
#include "RedRcpMessageDecoder.h"
#include "RedRcpSource.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <simdjson.h>

#include <string>
#include <string_view>

namespace
{
	using namespace VantrelBench;

	// What the RED camera sends when ISO changes, byte for byte as the simulated camera writes it.
	constexpr const char* Rcp2IsoMessage = R"({"type":"rcp_cur_int","id":"ISO","cur":{"val":800}})";

	// A Blackmagic camera's change event for ISO, as the simulated camera writes it.
	constexpr const char* BlackmagicIsoEvent = R"({"type":"event","data":{"action":"propertyValueChanged","property":"/video/iso","value":{"iso":800}}})";

	// Nothing listens here: the RCP2 source's fixed port 9998, and port 1 for the Blackmagic source.
	constexpr const TCHAR* UnreachableRcp2Address = TEXT("127.0.0.209");
	constexpr const TCHAR* UnreachableBlackmagicAddress = TEXT("127.0.0.209:1");

	// Messages pushed between two client ticks: well under the client's 2048 frames per tick, so no
	// frame is dropped and the timed loop never runs the client's overflow path.
	constexpr int64 MessagesPerTick = 256;

	// Parses in one pass of the in-run simdjson measurement; the best of a few passes is kept.
	constexpr int64 BareParsesPerPass = 200000;
	constexpr int BareParsePasses = 3;

	FString ToFString(const char* Utf8)
	{
		return FString(UTF8_TO_TCHAR(Utf8));
	}

	// The same text as the decoders see it, back in UTF-8 through the engine's conversion.
	std::string ToUtf8(const FString& Text)
	{
		const FTCHARToUTF8 Converted(*Text, Text.Len());
		return std::string(Converted.Get(), static_cast<size_t>(Converted.Length()));
	}

	// simdjson's DOM parse of the message, and a read of the members the decoders look at; false when
	// the text does not parse or lacks them.
	bool ParseRcp2WithSimdjson(simdjson::dom::parser& Parser, const simdjson::padded_string& Bytes, int64_t& OutValue)
	{
		simdjson::dom::element Root;
		std::string_view Type;
		std::string_view Id;
		return Parser.parse(Bytes).get(Root) == simdjson::SUCCESS
			&& Root["type"].get(Type) == simdjson::SUCCESS
			&& Root["id"].get(Id) == simdjson::SUCCESS
			&& Root["cur"]["val"].get(OutValue) == simdjson::SUCCESS;
	}

	bool ParseBlackmagicWithSimdjson(simdjson::dom::parser& Parser, const simdjson::padded_string& Bytes, int64_t& OutValue)
	{
		simdjson::dom::element Root;
		std::string_view Type;
		std::string_view Action;
		std::string_view Property;
		return Parser.parse(Bytes).get(Root) == simdjson::SUCCESS
			&& Root["type"].get(Type) == simdjson::SUCCESS
			&& Root["data"]["action"].get(Action) == simdjson::SUCCESS
			&& Root["data"]["property"].get(Property) == simdjson::SUCCESS
			&& Root["data"]["value"]["iso"].get(OutValue) == simdjson::SUCCESS;
	}

	using FSimdjsonParse = bool (*)(simdjson::dom::parser&, const simdjson::padded_string&, int64_t&);

	// Nanoseconds per bare parse, best of a few passes: the in-run floor the source is set against.
	double MeasureBareParseNs(FSimdjsonParse Parse, const std::string& Utf8)
	{
		simdjson::dom::parser Parser;
		const simdjson::padded_string Bytes(Utf8);
		double Best = 0.0;
		for (int Pass = 0; Pass < BareParsePasses; ++Pass)
		{
			int64_t Value = 0;
			const FClock::time_point Start = FClock::now();
			for (int64 Index = 0; Index < BareParsesPerPass; ++Index)
			{
				Parse(Parser, Bytes, Value);
				benchmark::DoNotOptimize(Value);
			}
			const double Ns = SecondsSince(Start, FClock::now()) * 1e9 / static_cast<double>(BareParsesPerPass);
			Best = Pass == 0 ? Ns : std::min(Best, Ns);
		}
		return Best;
	}

	void RunBareParse(benchmark::State& State, FSimdjsonParse Parse, const char* Message)
	{
		simdjson::dom::parser Parser;
		const std::string Utf8 = ToUtf8(ToFString(Message));
		const simdjson::padded_string Bytes(Utf8);
		int64_t Value = 0;
		for (auto _ : State)
		{
			if (!Parse(Parser, Bytes, Value))
			{
				State.SkipWithError("simdjson did not read the message");
				return;
			}
			benchmark::DoNotOptimize(Value);
		}
		State.SetItemsProcessed(State.iterations());
		State.counters["message_bytes"] = static_cast<double>(Utf8.size());
	}

	void RunJsonReader(benchmark::State& State, const char* Message)
	{
		const FString Text = ToFString(Message);
		for (auto _ : State)
		{
			TSharedPtr<FJsonObject> Object;
			if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object))
			{
				State.SkipWithError("the JSON reader did not read the message");
				return;
			}
			benchmark::DoNotOptimize(Object.Get());
		}
		State.SetItemsProcessed(State.iterations());
	}

	// Feeds one message to a source that never connected, MessagesPerTick at a time, each batch
	// followed by the source's one push for it, as its WebSocket hands messages over in a frame; then
	// lets the client apply them in an engine frame (outside the timed part, measured on its own);
	// checks that every batch became a frame the client kept.
	template <typename SourceType>
	void RunSourceHandleReceivedData(benchmark::State& State, const TCHAR* Address, const TCHAR* SubjectPrefix,
		const char* Message, FSimdjsonParse BareParse)
	{
		TSourceInClient<SourceType> Setup{FString(Address)};
		if (!PumpGameThreadUntil([&Setup] { return Setup.Source->GetSourceStatus().ToString() == TEXT("Error Connecting"); }, SetupTimeoutSeconds))
		{
			State.SkipWithError("the source's WebSocket did not fail to connect: something listens at its address");
			return;
		}
		DrainGameThread(0.01);

		const FString Text = ToFString(Message);
		const TSharedPtr<FString> Shared = MakeShared<FString>(Text);
		const FLiveLinkSubjectKey Key(Setup.Client.GetSources()[0], FName(*(FString(SubjectPrefix) + Address)));
		const int64 ReceivedBefore = Setup.Client.GetNumFramesReceived(Key);
		const int64 DroppedBefore = Setup.Client.GetNumFramesDropped();

		double ApplySeconds = 0.0;
		double LoopSeconds = 0.0;
		int64 InBatch = 0;
		FClock::time_point Resumed = FClock::now();
		for (auto _ : State)
		{
			Setup.Source->HandleReceivedData(Shared);
			if (++InBatch == MessagesPerTick)
			{
				Setup.Source->PushPendingFrames();
				State.PauseTiming();
				const FClock::time_point TickStart = FClock::now();
				LoopSeconds += SecondsSince(Resumed, TickStart);
				FEngineLoopStandIn::Tick();
				Resumed = FClock::now();
				ApplySeconds += SecondsSince(TickStart, Resumed);
				InBatch = 0;
				State.ResumeTiming();
			}
		}
		Setup.Source->PushPendingFrames();
		const FClock::time_point LastTickStart = FClock::now();
		LoopSeconds += SecondsSince(Resumed, LastTickStart);
		FEngineLoopStandIn::Tick();
		ApplySeconds += SecondsSince(LastTickStart, FClock::now());

		const int64 Iterations = static_cast<int64>(State.iterations());
		const int64 Received = Setup.Client.GetNumFramesReceived(Key) - ReceivedBefore;
		const int64 Dropped = Setup.Client.GetNumFramesDropped() - DroppedBefore;
		const int64 Batches = (Iterations + MessagesPerTick - 1) / MessagesPerTick;
		if (Received != Batches || Dropped != 0)
		{
			State.SkipWithError("not every batch of messages reached the client as a frame");
			return;
		}

		const double SourceNs = LoopSeconds * 1e9 / static_cast<double>(Iterations);
		const double BareNs = MeasureBareParseNs(BareParse, ToUtf8(Text));
		State.SetItemsProcessed(State.iterations());
		State.counters["message_bytes"] = static_cast<double>(ToUtf8(Text).size());
		State.counters["client_apply_ns"] = ApplySeconds * 1e9 / static_cast<double>(Iterations);
		State.counters["bare_simdjson_ns"] = BareNs;
		State.counters["x_simdjson"] = SourceNs / BareNs;
	}
}

static void Rcp2Simdjson_Parse(benchmark::State& State)
{
	RunBareParse(State, &ParseRcp2WithSimdjson, Rcp2IsoMessage);
}
BENCHMARK(Rcp2Simdjson_Parse)->Name("Decode/Rcp2_CurInt_BareSimdjson");

static void Rcp2JsonReader_Deserialize(benchmark::State& State)
{
	RunJsonReader(State, Rcp2IsoMessage);
}
BENCHMARK(Rcp2JsonReader_Deserialize)->Name("Decode/Rcp2_CurInt_JsonReader");

static void Rcp2Decoder_Decode(benchmark::State& State)
{
	const FString Text = ToFString(Rcp2IsoMessage);
	FCameraData CameraData;
	FRedRcpMessage Decoded;
	for (auto _ : State)
	{
		FRedRcpMessageDecoder::Decode(Text, CameraData, Decoded);
		benchmark::DoNotOptimize(CameraData);
	}
	if (CameraData.iso != 800.0f)
	{
		State.SkipWithError("the message did not decode to ISO 800");
		return;
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(Rcp2Decoder_Decode)->Name("Decode/Rcp2_CurInt_Decoder");

static void RedRcpSource_HandleReceivedData(benchmark::State& State)
{
	RunSourceHandleReceivedData<FRedRcpSource>(State, UnreachableRcp2Address, TEXT("RED@"), Rcp2IsoMessage, &ParseRcp2WithSimdjson);
}
BENCHMARK(RedRcpSource_HandleReceivedData)->Name("Decode/RedRcpSource_CurInt");

static void BlackmagicSimdjson_Parse(benchmark::State& State)
{
	RunBareParse(State, &ParseBlackmagicWithSimdjson, BlackmagicIsoEvent);
}
BENCHMARK(BlackmagicSimdjson_Parse)->Name("Decode/Blackmagic_IsoEvent_BareSimdjson");

static void BlackmagicJsonReader_Deserialize(benchmark::State& State)
{
	RunJsonReader(State, BlackmagicIsoEvent);
}
BENCHMARK(BlackmagicJsonReader_Deserialize)->Name("Decode/Blackmagic_IsoEvent_JsonReader");

static void BlackmagicDecoder_Decode(benchmark::State& State)
{
	const FString Text = ToFString(BlackmagicIsoEvent);
	FCameraData CameraData;
	for (auto _ : State)
	{
		FBlackmagicMessageDecoder::Decode(Text, CameraData);
		benchmark::DoNotOptimize(CameraData);
	}
	if (CameraData.iso != 800.0f)
	{
		State.SkipWithError("the event did not decode to ISO 800");
		return;
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BlackmagicDecoder_Decode)->Name("Decode/Blackmagic_IsoEvent_Decoder");

static void BlackmagicSource_HandleReceivedData(benchmark::State& State)
{
	RunSourceHandleReceivedData<FBlackmagicSource>(State, UnreachableBlackmagicAddress, TEXT("Blackmagic@"), BlackmagicIsoEvent, &ParseBlackmagicWithSimdjson);
}
BENCHMARK(BlackmagicSource_HandleReceivedData)->Name("Decode/BlackmagicSource_IsoEvent");
