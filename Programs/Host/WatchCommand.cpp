#include "WatchCommand.h"

#include "HAL/PlatformTime.h"
#include "HostArguments.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "HostEngine.h"
#include "ILiveLinkSource.h"
#include "LiveLinkClient.h"
#include "LiveLinkSourceFactory.h"
#include "SourceKinds.h"
#include "WatchJson.h"
#include "WatchTable.h"
#include "WatchView.h"

#include <csignal>
#include <memory>

namespace
{
	/** How long removed sources get to shut down (their threads end within a receive pass). */
	constexpr double RemovalTimeoutSeconds = 10.0;

	volatile std::sig_atomic_t GStopRequested = 0;

	void RequestStop(int)
	{
		GStopRequested = 1;
	}

	/** Catches SIGINT and SIGTERM while it lives, so the watch can remove its sources before it exits. */
	class FStopSignals
	{
	public:
		FStopSignals()
		{
			GStopRequested = 0;
			struct sigaction Action = {};
			Action.sa_handler = &RequestStop;
			sigemptyset(&Action.sa_mask);
			sigaction(SIGINT, &Action, &PreviousInterrupt);
			sigaction(SIGTERM, &Action, &PreviousTerminate);
		}

		~FStopSignals()
		{
			sigaction(SIGINT, &PreviousInterrupt, nullptr);
			sigaction(SIGTERM, &PreviousTerminate, nullptr);
		}

		bool IsStopRequested() const { return GStopRequested != 0; }

	private:
		struct sigaction PreviousInterrupt = {};
		struct sigaction PreviousTerminate = {};
	};

	/** Passes what happens on to the view and counts it for the summary. */
	class FWatchOutput
	{
	public:
		explicit FWatchOutput(IWatchView& InView) : View(InView) {}

		void SourceChanged(const FWatchedSource& Source)
		{
			++Summary.SourceEvents;
			View.OnSourceChanged(Source);
		}

		/** Shows the events the engine recorded since the last call, each after the observer saw it. */
		void ShowEvents(FHostEngine& Engine)
		{
			for (const FHostEvent& Event : Engine.TakeEvents())
			{
				if (Observer)
				{
					Observer(Event);
				}
				switch (Event.Kind)
				{
				case FHostEvent::EKind::Log: ++Summary.LogEvents; break;
				case FHostEvent::EKind::StaticData: ++Summary.StaticEvents; break;
				case FHostEvent::EKind::FrameData: ++Summary.FrameEvents; break;
				case FHostEvent::EKind::ScreenMessage: ++Summary.ScreenEvents; break;
				}
				View.OnEvent(Event);
			}
		}

		IWatchView& View;
		FWatch::FEventObserver Observer;
		FWatchSummary Summary;
	};

	/** Shows the sources whose status text changed since the last look. */
	void CheckStatuses(const FLiveLinkClient& Client, TArray<FWatchedSource>& Sources, FWatchOutput& Output)
	{
		for (FWatchedSource& Source : Sources)
		{
			const FString Status = Client.GetSourceStatus(Source.Guid).ToString();
			if (Status != Source.Status)
			{
				Source.Status = Status;
				Output.SourceChanged(Source);
			}
		}
	}

	/** Reads "SUBJECT IP PORT true|false" after --resend; false, with OutError, for a value it cannot use. */
	bool ParseResend(const FString& Subject, const FString& Address, const FString& Port, const FString& Multicast, FWatchResendRequest& Out, FString& OutError)
	{
		// A subject name becomes an FName: the engine takes none of NAME_SIZE characters or more.
		if (Subject.IsEmpty() || Subject.Len() >= NAME_SIZE)
		{
			OutError = FString::Printf(TEXT("--resend needs a subject name of 1 to %d characters"), NAME_SIZE - 1);
			return false;
		}
		FIPv4Address Parsed;
		if (!FIPv4Address::Parse(Address, Parsed))
		{
			OutError = FString::Printf(TEXT("--resend needs an IPv4 address such as 127.0.0.1, not \"%s\""), *Address);
			return false;
		}
		bool bDigits = !Port.IsEmpty() && Port.Len() <= 5;
		for (int32 At = 0; bDigits && At < Port.Len(); ++At)
		{
			bDigits = Port[At] >= TEXT('0') && Port[At] <= TEXT('9');
		}
		const int32 PortNumber = bDigits ? FCString::Atoi(*Port) : 0;
		if (PortNumber < 1 || PortNumber > 65535)
		{
			OutError = FString::Printf(TEXT("--resend needs a port from 1 to 65535, not \"%s\""), *Port);
			return false;
		}
		if (!Multicast.Equals(TEXT("true"), ESearchCase::IgnoreCase) && !Multicast.Equals(TEXT("false"), ESearchCase::IgnoreCase))
		{
			OutError = FString::Printf(TEXT("--resend needs true (multicast) or false (unicast) after the port, not \"%s\""), *Multicast);
			return false;
		}
		Out.Subject = Subject;
		Out.Address = Address;
		Out.Port = PortNumber;
		Out.bMulticast = Multicast.Equals(TEXT("true"), ESearchCase::IgnoreCase);
		return true;
	}

	int32 CountSourcesLeft(const FLiveLinkClient& Client, const TArray<FWatchedSource>& Sources)
	{
		const TArray<FGuid> Held = Client.GetSourceGuids();
		int32 Left = 0;
		for (const FWatchedSource& Source : Sources)
		{
			Left += Held.Contains(Source.Guid) ? 1 : 0;
		}
		return Left;
	}
}

bool HostWatchCommand::ParseArguments(const TArray<FString>& Args, FWatchOptions& OutOptions, FString& OutError)
{
	for (int32 Index = 0; Index < Args.Num(); ++Index)
	{
		const FString& Arg = Args[Index];
		if (Arg == TEXT("--json"))
		{
			OutOptions.bJson = true;
		}
		else if (Arg == TEXT("--seconds"))
		{
			if (Index + 1 >= Args.Num() || !HostArguments::ParseSeconds(Args[Index + 1], OutOptions.Seconds))
			{
				OutError = FString::Printf(TEXT("--seconds needs %s%s"), HostArguments::SecondsForm,
					Index + 1 < Args.Num() ? *FString::Printf(TEXT(", not \"%s\""), *Args[Index + 1]) : TEXT(""));
				return false;
			}
			++Index;
		}
		else if (Arg == TEXT("--source"))
		{
			if (Index + 2 >= Args.Num())
			{
				OutError = TEXT("--source needs a kind and a connection string: --source KIND CONNECTION, such as --source arri 127.0.0.1:5055,password");
				return false;
			}
			const FString& KindName = Args[Index + 1];
			const FHostSourceKind* Kind = HostSourceKinds::Find(KindName);
			if (!Kind)
			{
				OutError = FString::Printf(TEXT("unknown source kind %s (one of %s, or an entry's display name)"), *KindName, *HostSourceKinds::AliasList());
				return false;
			}
			OutOptions.Sources.Add(FWatchSourceRequest{ Kind, Args[Index + 2] });
			Index += 2;
		}
		else if (Arg == TEXT("--resend"))
		{
			if (Index + 4 >= Args.Num())
			{
				OutError = FString::Printf(TEXT("--resend needs a subject, an address, a port and true or false: %s"), ResendForm);
				return false;
			}
			FWatchResendRequest Resend;
			if (!ParseResend(Args[Index + 1], Args[Index + 2], Args[Index + 3], Args[Index + 4], Resend, OutError))
			{
				return false;
			}
			OutOptions.Resends.Add(MoveTemp(Resend));
			Index += 4;
		}
		else
		{
			OutError = FString::Printf(TEXT("unknown option %s: watch takes %s"), *Arg, ArgumentsForm);
			return false;
		}
	}
	if (OutOptions.Sources.IsEmpty())
	{
		OutError = FString::Printf(TEXT("watch needs at least one source: watch %s"), ArgumentsForm);
		return false;
	}
	return true;
}

int32 HostWatchCommand::Run(FHostEngine& Engine, const FWatchOptions& Options, const FOnFrame& OnFrame)
{
	// Declared first, so that they outlive the watch that calls them.
	TArray<TUniquePtr<FWatchResend>> Resends;

	// From the start, so that a stop signal during set-up still ends in the orderly removal.
	FWatch Watch(Engine, Options.bJson);

	for (const FWatchResendRequest& Request : Options.Resends)
	{
		FString Error;
		TUniquePtr<FWatchResend>& Resend = Resends.Add_GetRef(MakeUnique<FWatchResend>(Request));
		if (!Resend->Start(Error))
		{
			HostPrintError(Error);
			return HostExitCode::Failed;
		}
	}
	if (!Resends.IsEmpty())
	{
		Watch.SetEventObserver([&Resends](const FHostEvent& Event)
		{
			for (const TUniquePtr<FWatchResend>& Resend : Resends)
			{
				Resend->OnEvent(Event);
			}
		});
	}

	// All sources or none: a string that yields no source ends the watch before anything is added. Live Link
	// rebuilds a stored source the same way: the factory's default object reads the string.
	TArray<TSharedPtr<ILiveLinkSource>> NewSources;
	for (const FWatchSourceRequest& Request : Options.Sources)
	{
		const ULiveLinkSourceFactory* Factory = Request.Kind->FindFactory();
		if (!Factory)
		{
			HostPrintError(FString::Printf(TEXT("source kind %s is not available in this build"), Request.Kind->Alias));
			return HostExitCode::BadArguments;
		}
		TSharedPtr<ILiveLinkSource> Source = Factory->CreateSource(Request.ConnectionString);
		if (!Source.IsValid())
		{
			Watch.ShowEvents();
			HostPrintError(FString::Printf(TEXT("no %s source can be made from \"%s\": expected \"%s\""),
				Request.Kind->DisplayName, *Request.ConnectionString, Request.Kind->ConnectionForm));
			return HostExitCode::BadArguments;
		}
		NewSources.Add(Source);
	}
	Watch.ShowEvents();

	FLiveLinkClient& Client = Engine.GetClient();
	for (int32 Index = 0; Index < NewSources.Num(); ++Index)
	{
		Watch.AddSource(Client.AddSource(NewSources[Index]), Options.Sources[Index].Kind);
	}
	// The client owns them now; holding them here would keep them alive past RemoveSource.
	NewSources.Empty();
	return Watch.Run(Options.Seconds, OnFrame);
}

bool HostWatchCommand::IsErrorStatus(const FString& Status)
{
	// The sources' own texts for a connection that failed, was refused or was lost, and for an address or a
	// peer they cannot use.
	static const TCHAR* const ErrorStatuses[] = {
		TEXT("Error Connecting"), TEXT("Wrong Password"), TEXT("Disconnected"), TEXT("Invalid Address"), TEXT("Protocol Error"),
	};
	for (const TCHAR* ErrorStatus : ErrorStatuses)
	{
		if (Status.Equals(ErrorStatus, ESearchCase::CaseSensitive))
		{
			return true;
		}
	}
	return false;
}

class FWatch::FImpl
{
public:
	FImpl(FHostEngine& InEngine, bool bJson)
		: Engine(InEngine)
		, Client(InEngine.GetClient())
		, View(bJson ? HostWatchJson::MakeView() : HostWatchTable::MakeView(InEngine.GetClient()))
		, Output(*View)
	{
	}

	FHostEngine& Engine;
	FLiveLinkClient& Client;
	const FStopSignals StopSignals;
	const std::unique_ptr<IWatchView> View;
	FWatchOutput Output;
	TArray<FWatchedSource> Watched;
};

FWatch::FWatch(FHostEngine& InEngine, bool bInJson)
	: Impl(std::make_unique<FImpl>(InEngine, bInJson))
{
}

FWatch::~FWatch() = default;

void FWatch::ShowEvents()
{
	Impl->Output.ShowEvents(Impl->Engine);
}

void FWatch::SetEventObserver(FEventObserver InObserver)
{
	Impl->Output.Observer = MoveTemp(InObserver);
}

void FWatch::AddSource(const FGuid& Guid, const FHostSourceKind* Kind)
{
	FWatchedSource Source;
	Source.Guid = Guid;
	Source.Kind = Kind;
	Source.Type = Impl->Client.GetSourceType(Guid).ToString();
	Source.MachineName = Impl->Client.GetSourceMachineName(Guid).ToString();
	Source.Status = Impl->Client.GetSourceStatus(Guid).ToString();
	Impl->Output.SourceChanged(Source);
	Impl->Watched.Add(MoveTemp(Source));
}

int32 FWatch::Run(double Seconds, const HostWatchCommand::FOnFrame& OnFrame)
{
	FHostEngine& Engine = Impl->Engine;
	FLiveLinkClient& Client = Impl->Client;
	FWatchOutput& Output = Impl->Output;
	TArray<FWatchedSource>& Watched = Impl->Watched;
	IWatchView& View = *Impl->View;

	const double StartSeconds = FPlatformTime::Seconds();
	for (;;)
	{
		const double Elapsed = FPlatformTime::Seconds() - StartSeconds;
		if (Impl->StopSignals.IsStopRequested() || (Seconds > 0.0 && Elapsed >= Seconds))
		{
			break;
		}
		// A frame at most every FrameSeconds, and none that runs past the deadline.
		const double Wait = Seconds > 0.0 ? FMath::Min(FHostEngine::FrameSeconds, Seconds - Elapsed) : FHostEngine::FrameSeconds;
		Engine.RunFrame(Wait);
		if (OnFrame)
		{
			OnFrame(FPlatformTime::Seconds() - StartSeconds);
		}
		// A source reports its connection before any data can follow it, so its status comes first.
		CheckStatuses(Client, Watched, Output);
		Output.ShowEvents(Engine);
		View.OnFrame(FPlatformTime::Seconds() - StartSeconds, Watched);
	}

	// How each source stood when the watch ended, before removal changes anything.
	CheckStatuses(Client, Watched, Output);
	int32 SourcesInError = 0;
	for (const FWatchedSource& Source : Watched)
	{
		SourcesInError += HostWatchCommand::IsErrorStatus(Source.Status) || !Client.IsSourceStillValid(Source.Guid) ? 1 : 0;
	}

	for (const FWatchedSource& Source : Watched)
	{
		Client.RemoveSource(Source.Guid);
	}
	const double RemovalStartSeconds = FPlatformTime::Seconds();
	int32 SourcesLeft = CountSourcesLeft(Client, Watched);
	while (SourcesLeft > 0 && FPlatformTime::Seconds() - RemovalStartSeconds < RemovalTimeoutSeconds)
	{
		Engine.RunFrame();
		Output.ShowEvents(Engine);
		SourcesLeft = CountSourcesLeft(Client, Watched);
	}
	Output.ShowEvents(Engine);

	Output.Summary.Seconds = FPlatformTime::Seconds() - StartSeconds;
	Output.Summary.Sources = Watched.Num();
	Output.Summary.SourcesRemoved = Watched.Num() - SourcesLeft;
	Output.Summary.SourcesInError = SourcesInError;
	View.OnEnd(Output.Summary, Watched);

	if (SourcesLeft > 0)
	{
		HostPrintError(FString::Printf(TEXT("%d source(s) did not shut down within %.0f seconds"), SourcesLeft, RemovalTimeoutSeconds));
		return HostExitCode::Failed;
	}
	return SourcesInError > 0 ? HostExitCode::SourceError : HostExitCode::Success;
}
