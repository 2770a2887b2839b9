// Copyright Vantrel. All Rights Reserved.
//
// What the source fuzz targets share. Each target feeds its input through one camera source's whole receive
// path, HandleReceivedData, as the source's receive thread hands reads (or the WebSockets module messages) to the
// game thread, into the stand-in's Live Link client, and runs engine frames so that the client applies what was
// pushed. Beyond "no crash, no UB, no check": every frame the client holds for the subject carries finite values,
// and a source that got the input still answers a good message afterwards, unless it was left mid-message.
//
// Input: byte 0 is the control byte, the rest the stream (TCP) or the messages (WebSocket):
//   bit 0   an engine frame after every read or message (else one after the last);
//   bit 1   the subject is removed from Live Link halfway through, as an operator or a client would;
//   bits 2+ TCP: bytes per read, 1 to 63; 0 hands the stream over as one read.
// WebSocket messages are the lines of the rest (split at '\n'), each read as UTF-8, as the module reads them.
//
// VANTREL_FUZZ_ALLOW_NON_FINITE set in the environment skips the finite-values check, to look for other faults
// past a known one in sources that still let non-finite values through.
//
// A source is made once per process, not per input: it starts a receive thread that tries to connect to a
// loopback port where nothing listens (bound, never listening, so the attempt is refused at once), and the input
// is fed only once that attempt has failed. After each input a probe (a good ISO message with a fresh value)
// checks that the source still takes messages from a clean start; when it does not (a read left mid-message, a
// stream given up, the subject removed), the source is replaced, so every input starts from the same state.
// (Made and released sources cost a receive thread and a settings object each: the spare is made one input
// ahead, and the objects are collected every few dozen sources.) Run with -detect_leaks=0, as run.sh does: what
// is kept across inputs makes libFuzzer look for a leak after nearly every input.
#pragma once

#include "Async/TaskGraphInterfaces.h"
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "HAL/PlatformTime.h"
#include "LiveLinkClient.h"
#include "Misc/EngineLoopStandIn.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "UObject/UObjectGlobals.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace SourceFuzzing
{
	// How long a new source's connection attempt may take to fail (refused on loopback: at once).
	constexpr double ConnectFailSeconds = 5.0;

	// Index of ISO in a camera frame's PropertyValues.
	constexpr int32 IsoIndex = 0;

	inline void Require(bool bCondition)
	{
		if (!bCondition)
		{
			__builtin_trap();
		}
	}

	// Once per process: the reflected types, the game thread, an engine for on-screen messages, and a quiet log
	// (a source that is replaced logs its set-up again; the lines would slow the run down to the terminal's pace).
	inline void StartEngine()
	{
		static bool bStarted = false;
		if (bStarted)
		{
			return;
		}
		bStarted = true;
		GLog->SetStandardErrorEnabled(false);
		ProcessNewlyLoadedUObjects();
		FTaskGraphInterface::Get().AttachToThread(ENamedThreads::GameThread);
		GEngine = NewObject<UEngine>();
		GEngine->AddToRoot();
	}

	// Binds Address:Port (0: a free port) without listening, for the process's life, so that every connection
	// attempt there is refused; the bound port, or 0 when the address or port is taken.
	inline uint16 ReserveRefusingPort(const char* Address, uint16 Port)
	{
		const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_in Endpoint{};
		Endpoint.sin_family = AF_INET;
		Endpoint.sin_port = htons(Port);
		socklen_t Length = sizeof(Endpoint);
		if (Fd < 0 || ::inet_pton(AF_INET, Address, &Endpoint.sin_addr) != 1
			|| ::bind(Fd, reinterpret_cast<sockaddr*>(&Endpoint), sizeof(Endpoint)) != 0
			|| ::getsockname(Fd, reinterpret_cast<sockaddr*>(&Endpoint), &Length) != 0)
		{
			if (Fd >= 0)
			{
				::close(Fd);
			}
			return 0;
		}
		return ntohs(Endpoint.sin_port);
	}

	// Runs engine frames until Predicate holds or TimeoutSeconds pass; false on timeout.
	inline bool RunFramesUntil(const std::function<bool()>& Predicate, double TimeoutSeconds)
	{
		const double Deadline = FPlatformTime::Seconds() + TimeoutSeconds;
		for (;;)
		{
			FEngineLoopStandIn::Tick();
			if (Predicate())
			{
				return true;
			}
			if (FPlatformTime::Seconds() >= Deadline)
			{
				return false;
			}
			FEngineLoopStandIn::WaitForWork(0.0001);
		}
	}

	// The control byte.
	struct FControl
	{
		bool bFramePerPiece = false;
		bool bRemoveSubjectHalfway = false;
		// 0: the whole stream as one read.
		int32 ReadSize = 0;

		explicit FControl(uint8 Byte)
			: bFramePerPiece((Byte & 1) != 0)
			, bRemoveSubjectHalfway((Byte & 2) != 0)
			, ReadSize(Byte >> 2)
		{
		}
	};

	// Cuts the stream into reads of Control.ReadSize bytes (the last one shorter), or one read.
	inline std::vector<std::vector<uint8>> CutIntoReads(const uint8_t* Data, size_t Size, const FControl& Control)
	{
		std::vector<std::vector<uint8>> Reads;
		const size_t Step = Control.ReadSize > 0 ? size_t(Control.ReadSize) : (Size > 0 ? Size : 1);
		for (size_t Offset = 0; Offset < Size; Offset += Step)
		{
			const size_t Count = Step < Size - Offset ? Step : Size - Offset;
			Reads.emplace_back(Data + Offset, Data + Offset + Count);
		}
		return Reads;
	}

	// The lines of the text, each a message (an empty line is an empty message).
	inline std::vector<FString> SplitIntoMessages(const uint8_t* Data, size_t Size)
	{
		std::vector<FString> Messages;
		size_t Start = 0;
		while (Start <= Size)
		{
			size_t End = Start;
			while (End < Size && Data[End] != '\n')
			{
				++End;
			}
			const FUTF8ToTCHAR Converted(reinterpret_cast<const ANSICHAR*>(Data + Start), int32(End - Start));
			Messages.emplace_back(Converted.Length(), Converted.Get());
			Start = End + 1;
		}
		return Messages;
	}

	// A read as the receive thread hands it to the game thread.
	inline TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> MakeRead(const uint8* Data, size_t Size)
	{
		TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> Read = MakeShared<TArray<uint8>, ESPMode::ThreadSafe>();
		Read->Append(Data, int32(Size));
		return Read;
	}

	inline TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> MakeRead(const std::string& Text)
	{
		return MakeRead(reinterpret_cast<const uint8*>(Text.data()), Text.size());
	}

	// Every frame the client holds for Key carries finite numbers: Live Link must never see a NaN or an infinity.
	inline void RequireFiniteFrames(const FLiveLinkClient& Client, const FLiveLinkSubjectKey& Key)
	{
		static const bool bAllowNonFinite = std::getenv("VANTREL_FUZZ_ALLOW_NON_FINITE") != nullptr;
		if (bAllowNonFinite)
		{
			return;
		}
		for (const FLiveLinkFrameDataStruct& Frame : Client.GetFrames(Key))
		{
			const FLiveLinkCameraFrameData* Camera = Frame.Cast<FLiveLinkCameraFrameData>();
			if (Camera == nullptr)
			{
				continue;
			}
			for (const float Value : Camera->PropertyValues)
			{
				Require(std::isfinite(Value));
			}
			Require(std::isfinite(Camera->FocalLength) && std::isfinite(Camera->Aperture) && std::isfinite(Camera->FocusDistance));
		}
	}

	// One source of type TSource in the client, replaced when a probe finds it stuck. The replacement is made one
	// input ahead, so that its connection attempt fails while the current source works.
	template <typename TSource>
	class TFuzzedSource
	{
	public:
		using FMake = std::function<TSharedPtr<TSource, ESPMode::ThreadSafe>()>;

		TFuzzedSource(FLiveLinkClient& InClient, FMake InMake, FName InSubjectName)
			: Client(InClient)
			, Make(MoveTemp(InMake))
			, SubjectName(InSubjectName)
		{
		}

		// The source, its connection attempt over.
		TSource& Get()
		{
			if (!Current.Source.IsValid())
			{
				Current = Spare.Source.IsValid() ? MoveTemp(Spare) : MakeEntry();
				Spare = FEntry();
				// The TCP sources connect on their thread; the WebSocket ones hear of the refusal in an engine frame.
				// Either way the status moves on from the one the source was made with.
				RunFramesUntil([this]
				{
					const FString Status = Current.Source->GetSourceStatus().ToString();
					return Status != Current.MadeWithStatus || (Status != TEXT("Connecting") && Status != TEXT("Setup"));
				}, ConnectFailSeconds);
				Spare = MakeEntry();
			}
			return *Current.Source;
		}

		FLiveLinkSubjectKey GetKey() const { return FLiveLinkSubjectKey(Current.Guid, SubjectName); }

		FLiveLinkClient& GetClient() const { return Client; }

		void RemoveSubject() { Client.RemoveSubject_AnyThread(GetKey()); }

		// True when the subject's newest frame carries Iso as its ISO value.
		bool ShowsIso(float Iso) const
		{
			const FLiveLinkFrameDataStruct Frame = Client.GetLatestFrameData(GetKey());
			const FLiveLinkCameraFrameData* Camera = Frame.IsValid() ? Frame.Cast<FLiveLinkCameraFrameData>() : nullptr;
			return Camera != nullptr && Camera->PropertyValues.Num() > IsoIndex && Camera->PropertyValues[IsoIndex] == Iso;
		}

		// Hands the source back to the client, which shuts it down and releases it in a coming engine frame; the
		// next Get takes the spare.
		void Replace()
		{
			Client.RemoveSource(Current.Guid);
			Current = FEntry();
			// The settings objects the client made for the sources it released.
			if (++ReplacedSinceCollection == SourcesPerCollection)
			{
				ReplacedSinceCollection = 0;
				FEngineLoopStandIn::Tick();
				CollectGarbage();
			}
		}

	private:
		struct FEntry
		{
			TSharedPtr<TSource, ESPMode::ThreadSafe> Source;
			FGuid Guid;
			FString MadeWithStatus;
		};

		FEntry MakeEntry()
		{
			FEntry Entry;
			Entry.Source = Make();
			Entry.MadeWithStatus = Entry.Source->GetSourceStatus().ToString();
			Entry.Guid = Client.AddSource(Entry.Source);
			return Entry;
		}

		static constexpr int32 SourcesPerCollection = 64;

		FLiveLinkClient& Client;
		FMake Make;
		FName SubjectName;
		FEntry Current;
		FEntry Spare;
		int32 ReplacedSinceCollection = 0;
	};

	// A fresh ISO value for each probe: whole numbers a float holds exactly, never 0.
	inline int32 NextProbeIso()
	{
		static int32 Probe = 0;
		Probe = Probe % 1000000 + 1;
		return Probe;
	}

	// One input: FeedPiece(Source, Index) hands over each of PieceCount reads or messages, with engine frames as
	// Control says; then the frames are checked, FeedProbe(Source, Iso) hands over the probe, and a source that
	// does not show it is replaced.
	template <typename TSource>
	void RunInput(TFuzzedSource<TSource>& Fuzzed, const FControl& Control, size_t PieceCount,
		const std::function<void(TSource&, size_t)>& FeedPiece, const std::function<void(TSource&, int32)>& FeedProbe)
	{
		TSource& Source = Fuzzed.Get();
		for (size_t Index = 0; Index < PieceCount; ++Index)
		{
			if (Control.bRemoveSubjectHalfway && Index == PieceCount / 2)
			{
				Fuzzed.RemoveSubject();
			}
			FeedPiece(Source, Index);
			if (Control.bFramePerPiece)
			{
				FEngineLoopStandIn::Tick();
			}
		}
		FEngineLoopStandIn::Tick();
		RequireFiniteFrames(Fuzzed.GetClient(), Fuzzed.GetKey());

		const int32 Probe = NextProbeIso();
		FeedProbe(Source, Probe);
		FEngineLoopStandIn::Tick();
		if (!Fuzzed.ShowsIso(float(Probe)))
		{
			Fuzzed.Replace();
		}
	}
}
