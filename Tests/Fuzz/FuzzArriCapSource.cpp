// Copyright Vantrel. All Rights Reserved.
//
// Feeds arbitrary bytes through the ARRI CAP source's whole receive path, as reads of its TCP stream, into the
// Live Link client (see SourceFuzzing.h for the input layout and what is checked). The stream reaches the
// source's framing, the CAP parser, the login (the challenge is answered and the password's MD5 sent into a
// connection that failed), the variables and the push.

#include "ArriCapLiveLinkSource.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "SourceFuzzing.h"

namespace
{
	using namespace SourceFuzzing;

	// A variable event as the camera sends it: the exposure index (ISO), a signed 32-bit value.
	std::string IsoEvent(int32 Iso)
	{
		const uint32 Bits = uint32(Iso);
		const char Event[] = {0, 0, 0, 10, 1, 1, 0, 0, 0, 4, 0, 0x53, 0, 5,
			char(Bits >> 24), char(Bits >> 16), char(Bits >> 8), char(Bits)};
		return std::string(Event, sizeof(Event));
	}

	struct FTarget
	{
		FLiveLinkClient Client;
		uint16 Port = 0;
		TFuzzedSource<FArriCapLiveLinkSource> Source;

		FTarget()
			: Port(ReserveRefusingPort("127.0.0.1", 0))
			, Source(Client, [this] { return MakeShared<FArriCapLiveLinkSource, ESPMode::ThreadSafe>(Endpoint(), TEXT("fuzz")); },
				FName(*(TEXT("ARRI@") + Endpoint().ToString())))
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

	RunInput<FArriCapLiveLinkSource>(Fuzz.Source, Control, Reads.size(),
		[&Reads](FArriCapLiveLinkSource& Source, size_t Index) { Source.HandleReceivedData(MakeRead(Reads[Index].data(), Reads[Index].size())); },
		[](FArriCapLiveLinkSource& Source, int32 Iso) { Source.HandleReceivedData(MakeRead(IsoEvent(Iso))); });
	return 0;
}
