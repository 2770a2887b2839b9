#include "WatchCommand.h"

#include "HAL/PlatformTime.h"
#include "HostArguments.h"
#include "HostEngine.h"
#include "ILiveLinkSource.h"
#include "LiveLinkClient.h"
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

		/** Shows the events the engine recorded since the last call. */
		void ShowEvents(FHostEngine& Engine)
		{
			for (const FHostEvent& Event : Engine.TakeEvents())
			{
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

	FString KindNames()
	{
		FString Names;
		for (const FHostSourceKind& Kind : HostSourceKinds::GetAll())
		{
			Names += (Names.IsEmpty() ? TEXT("") : TEXT(", ")) + FString(Kind.Alias);
		}
		return Names;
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
				OutError = FString::Printf(TEXT("unknown source kind %s (one of %s, or an entry's display name)"), *KindName, *KindNames());
				return false;
			}
			if (!Kind->IsAvailable())
			{
				OutError = FString::Printf(TEXT("source kind %s is not available in this build"), *KindName);
				return false;
			}
			OutOptions.Sources.Add(FWatchSourceRequest{ Kind, Args[Index + 2] });
			Index += 2;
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
	// From the start, so that a stop signal during set-up still ends in the orderly removal below.
	const FStopSignals StopSignals;
	FLiveLinkClient& Client = Engine.GetClient();
	const std::unique_ptr<IWatchView> View = Options.bJson ? HostWatchJson::MakeView() : HostWatchTable::MakeView(Client);
	FWatchOutput Output(*View);

	// All sources or none: a string that yields no source ends the watch before anything is added.
	TArray<TSharedPtr<ILiveLinkSource>> NewSources;
	for (const FWatchSourceRequest& Request : Options.Sources)
	{
		TSharedPtr<ILiveLinkSource> Source = Request.Kind->CreateSource(Request.ConnectionString);
		if (!Source.IsValid())
		{
			Output.ShowEvents(Engine);
			HostPrintError(FString::Printf(TEXT("no %s source can be made from \"%s\": expected \"%s\""),
				Request.Kind->DisplayName, *Request.ConnectionString, Request.Kind->ConnectionForm));
			return HostExitCode::BadArguments;
		}
		NewSources.Add(Source);
	}
	Output.ShowEvents(Engine);

	TArray<FWatchedSource> Watched;
	for (int32 Index = 0; Index < NewSources.Num(); ++Index)
	{
		FWatchedSource Source;
		Source.Guid = Client.AddSource(NewSources[Index]);
		Source.Kind = Options.Sources[Index].Kind;
		Source.Type = Client.GetSourceType(Source.Guid).ToString();
		Source.MachineName = Client.GetSourceMachineName(Source.Guid).ToString();
		Source.Status = Client.GetSourceStatus(Source.Guid).ToString();
		Output.SourceChanged(Source);
		Watched.Add(MoveTemp(Source));
	}
	// The client owns them now; holding them here would keep them alive past RemoveSource.
	NewSources.Empty();

	const double StartSeconds = FPlatformTime::Seconds();
	for (;;)
	{
		const double Elapsed = FPlatformTime::Seconds() - StartSeconds;
		if (StopSignals.IsStopRequested() || (Options.Seconds > 0.0 && Elapsed >= Options.Seconds))
		{
			break;
		}
		// A frame at most every FrameSeconds, and none that runs past the deadline.
		const double Wait = Options.Seconds > 0.0 ? FMath::Min(FHostEngine::FrameSeconds, Options.Seconds - Elapsed) : FHostEngine::FrameSeconds;
		Engine.RunFrame(Wait);
		if (OnFrame)
		{
			OnFrame(FPlatformTime::Seconds() - StartSeconds);
		}
		// A source reports its connection before any data can follow it, so its status comes first.
		CheckStatuses(Client, Watched, Output);
		Output.ShowEvents(Engine);
		View->OnFrame(FPlatformTime::Seconds() - StartSeconds, Watched);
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
	View->OnEnd(Output.Summary, Watched);

	if (SourcesLeft > 0)
	{
		HostPrintError(FString::Printf(TEXT("%d source(s) did not shut down within %.0f seconds"), SourcesLeft, RemovalTimeoutSeconds));
		return HostExitCode::Failed;
	}
	return HostExitCode::Success;
}
