// Copyright Vantrel. All Rights Reserved.
//
// Feeds arbitrary bytes through the RED RCP1 source's whole receive path, as reads of its TCP stream, into the
// Live Link client (see SourceFuzzing.h for the input layout and what is checked): the line framing, the reply
// decoding, the frame's name and timecode metadata, and the push.

#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "RedRcp1LiveLinkSource.h"
#include "SourceFuzzing.h"

namespace
{
	using namespace SourceFuzzing;

	// A line feed first ends whatever line the input left open.
	std::string IsoReply(int32 Iso)
	{
		return "\n#$EXT:G:ISO:" + std::to_string(Iso) + "\n";
	}

	struct FTarget
	{
		FLiveLinkClient Client;
		uint16 Port = 0;
		TFuzzedSource<FRedRcp1LiveLinkSource> Source;

		FTarget()
			: Port(ReserveRefusingPort("127.0.0.1", 0))
			, Source(Client, [this] { return MakeShared<FRedRcp1LiveLinkSource, ESPMode::ThreadSafe>(Endpoint(), FString()); },
				FName(*(TEXT("RED@") + Endpoint().ToString())))
		{
			Require(Port != 0);
		}

		FIPv4Endpoint Endpoint() const { return FIPv4Endpoint(FIPv4Address(127, 0, 0, 1), Port); }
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
	const std::vector<std::vector<uint8>> Reads = CutIntoReads(Data + 1, Size - 1, Control);

	RunInput<FRedRcp1LiveLinkSource>(Fuzz.Source, Control, Reads.size(),
		[&Reads](FRedRcp1LiveLinkSource& Source, size_t Index) { Source.HandleReceivedData(MakeRead(Reads[Index].data(), Reads[Index].size())); },
		[](FRedRcp1LiveLinkSource& Source, int32 Iso) { Source.HandleReceivedData(MakeRead(IsoReply(Iso))); });
	return 0;
}
