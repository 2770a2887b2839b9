// Copyright Vantrel. All Rights Reserved.
//
// Feeds arbitrary texts through the RED RCP2 source's whole receive path, as WebSocket messages, into the Live
// Link client (see SourceFuzzing.h for the input layout and what is checked): the Json reader, the message
// decoding, the camera id and timecode, the requests a configuration answer sends, and the push.

#include "RedRcpSource.h"
#include "SourceFuzzing.h"

namespace
{
	using namespace SourceFuzzing;

	// The source always dials port 9998: the target takes an address of its own where that port refuses.
	constexpr int32 AddressCount = 50;

	FString IsoMessage(int32 Iso)
	{
		return FString::Printf(TEXT("{\"type\":\"rcp_cur_int\",\"id\":\"ISO\",\"cur\":{\"val\":%d}}"), Iso);
	}

	FString ReserveAddress()
	{
		for (int32 Index = 1; Index <= AddressCount; ++Index)
		{
			const std::string Address = "127.0.21." + std::to_string(Index);
			if (ReserveRefusingPort(Address.c_str(), 9998) != 0)
			{
				return FString(UTF8_TO_TCHAR(Address.c_str()));
			}
		}
		Require(false);
		return FString();
	}

	struct FTarget
	{
		FLiveLinkClient Client;
		FString Address;
		TFuzzedSource<FRedRcpSource> Source;

		FTarget()
			: Address(ReserveAddress())
			, Source(Client, [this] { return MakeShared<FRedRcpSource, ESPMode::ThreadSafe>(Address); }, FName(*(TEXT("RED@") + Address)))
		{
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

	RunInput<FRedRcpSource>(Fuzz.Source, Control, Messages.size(),
		[&Messages](FRedRcpSource& Source, size_t Index) { Source.HandleReceivedData(MakeShared<FString, ESPMode::ThreadSafe>(Messages[Index])); },
		[](FRedRcpSource& Source, int32 Iso) { Source.HandleReceivedData(MakeShared<FString, ESPMode::ThreadSafe>(IsoMessage(Iso))); });
	return 0;
}
