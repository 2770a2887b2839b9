// Copyright Vantrel. All Rights Reserved.
//
// Feeds arbitrary texts through the Blackmagic source's whole receive path, as WebSocket messages, into the Live
// Link client (see SourceFuzzing.h for the input layout and what is checked): the Json reader, the subscribe
// answer and the change events, the timecode, and the push.

#include "BlackmagicSource.h"
#include "SourceFuzzing.h"

namespace
{
	using namespace SourceFuzzing;

	FString IsoEvent(int32 Iso)
	{
		return FString::Printf(
			TEXT("{\"type\":\"event\",\"data\":{\"action\":\"propertyValueChanged\",\"property\":\"/video/iso\",\"value\":{\"iso\":%d}}}"), Iso);
	}

	struct FTarget
	{
		FLiveLinkClient Client;
		FString Address;
		TFuzzedSource<FBlackmagicSource> Source;

		FTarget()
			: Address(FString::Printf(TEXT("127.0.0.1:%d"), int32(ReserveRefusingPort("127.0.0.1", 0))))
			, Source(Client, [this] { return MakeShared<FBlackmagicSource, ESPMode::ThreadSafe>(Address); }, FName(*(TEXT("Blackmagic@") + Address)))
		{
			Require(Address != TEXT("127.0.0.1:0"));
		}
	};

	FTarget& Target()
	{
		// Lives as long as the process: libFuzzer ends it with exit().
		static FTarget* const Instance = [] { StartEngine(); return new FTarget(); }();
		return *Instance;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 1)
	{
		return 0;
	}
	FTarget& Fuzz = Target();
	const FControl Control(Data[0]);
	const std::vector<FString> Messages = SplitIntoMessages(Data + 1, Size - 1);

	RunInput<FBlackmagicSource>(Fuzz.Source, Control, Messages.size(),
		[&Messages](FBlackmagicSource& Source, size_t Index) { Source.HandleReceivedData(MakeShared<FString, ESPMode::ThreadSafe>(Messages[Index])); },
		[](FBlackmagicSource& Source, int32 Iso) { Source.HandleReceivedData(MakeShared<FString, ESPMode::ThreadSafe>(IsoEvent(Iso))); });
	return 0;
}
