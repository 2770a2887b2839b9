#include "WatchCommand.h"

#include "HAL/PlatformTime.h"
#include "HostEngine.h"
#include "ILiveLinkSource.h"
#include "JsonWriter.h"
#include "LiveLinkClient.h"
#include "Misc/OutputDeviceHelper.h"
#include "ReflectionJson.h"
#include "Roles/LiveLinkRole.h"
#include "SourceKinds.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace
{
	/** The longest the loop sleeps between passes: a stop signal or the deadline is noticed within this. */
	constexpr double PumpWaitSeconds = 0.05;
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

	/** Writes one line to standard output at once, so a reader sees every event as it happens. */
	void PrintLine(const std::string& Line)
	{
		std::fwrite(Line.data(), 1, Line.size(), stdout);
		std::fputc('\n', stdout);
		std::fflush(stdout);
	}

	class FJsonWatchView final : public IWatchView
	{
	public:
		virtual void OnSourceChanged(const FWatchedSource& Source) override { PrintLine(HostWatchCommand::SourceToJson(Source)); }
		virtual void OnEvent(const FHostEvent& Event) override { PrintLine(HostWatchCommand::EventToJson(Event)); }
		virtual void OnPass(double ElapsedSeconds, const TArray<FWatchedSource>& Sources, bool bFinal) override {}
	};

	void ShowEvents(FHostEngine& Engine, IWatchView& View)
	{
		for (const FHostEvent& Event : Engine.TakeEvents())
		{
			View.OnEvent(Event);
		}
	}

	/** Shows the sources whose status text changed since the last look. */
	void CheckStatuses(const FLiveLinkClient& Client, TArray<FWatchedSource>& Sources, IWatchView& View)
	{
		for (FWatchedSource& Source : Sources)
		{
			const FString Status = Client.GetSourceStatus(Source.Guid).ToString();
			if (Status != Source.Status)
			{
				Source.Status = Status;
				View.OnSourceChanged(Source);
			}
		}
	}

	bool AnySourceLeft(const FLiveLinkClient& Client, const TArray<FWatchedSource>& Sources)
	{
		const TArray<FGuid> Held = Client.GetSourceGuids();
		return Sources.ContainsByPredicate([&Held](const FWatchedSource& Source) { return Held.Contains(Source.Guid); });
	}

	bool ParseSeconds(const FString& Text, double& OutSeconds)
	{
		const std::string Narrow = TCHAR_TO_UTF8(*Text);
		char* End = nullptr;
		const double Value = std::strtod(Narrow.c_str(), &End);
		if (Narrow.empty() || *End != '\0' || !(Value > 0.0) || !std::isfinite(Value))
		{
			return false;
		}
		OutSeconds = Value;
		return true;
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
			if (Index + 1 >= Args.Num() || !ParseSeconds(Args[Index + 1], OutOptions.Seconds))
			{
				OutError = TEXT("--seconds needs a number of seconds above 0");
				return false;
			}
			++Index;
		}
		else if (Arg == TEXT("--source"))
		{
			if (Index + 2 >= Args.Num())
			{
				OutError = TEXT("--source needs a kind and a connection string");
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
			OutError = FString::Printf(TEXT("unknown option %s"), *Arg);
			return false;
		}
	}
	if (OutOptions.Sources.IsEmpty())
	{
		OutError = TEXT("watch needs at least one --source KIND CONNECTION");
		return false;
	}
	return true;
}

int32 HostWatchCommand::Run(FHostEngine& Engine, const FWatchOptions& Options, const FOnPass& OnPass)
{
	// From the start, so that a stop signal during set-up still ends in the orderly removal below.
	const FStopSignals StopSignals;
	FLiveLinkClient& Client = Engine.GetClient();
	std::unique_ptr<IWatchView> View = Options.bJson ? std::unique_ptr<IWatchView>(std::make_unique<FJsonWatchView>())
	                                                 : MakeWatchTableView(Client);

	// All sources or none: a string that yields no source ends the watch before anything is added.
	TArray<TSharedPtr<ILiveLinkSource>> NewSources;
	for (const FWatchSourceRequest& Request : Options.Sources)
	{
		TSharedPtr<ILiveLinkSource> Source = Request.Kind->CreateSource(Request.ConnectionString);
		if (!Source.IsValid())
		{
			ShowEvents(Engine, *View);
			HostPrintError(FString::Printf(TEXT("no %s source can be made from \"%s\""), Request.Kind->DisplayName, *Request.ConnectionString));
			return HostExitCode::BadArguments;
		}
		NewSources.Add(Source);
	}
	ShowEvents(Engine, *View);

	TArray<FWatchedSource> Watched;
	for (int32 Index = 0; Index < NewSources.Num(); ++Index)
	{
		FWatchedSource Source;
		Source.Guid = Client.AddSource(NewSources[Index]);
		Source.Kind = Options.Sources[Index].Kind;
		Source.Type = Client.GetSourceType(Source.Guid).ToString();
		Source.MachineName = Client.GetSourceMachineName(Source.Guid).ToString();
		Source.Status = Client.GetSourceStatus(Source.Guid).ToString();
		View->OnSourceChanged(Source);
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
		const double Wait = Options.Seconds > 0.0 ? FMath::Min(PumpWaitSeconds, Options.Seconds - Elapsed) : PumpWaitSeconds;
		Engine.Pump(Wait);
		if (OnPass)
		{
			OnPass(FPlatformTime::Seconds() - StartSeconds);
		}
		// A source reports its connection before any data can follow it, so its status comes first.
		CheckStatuses(Client, Watched, *View);
		ShowEvents(Engine, *View);
		View->OnPass(FPlatformTime::Seconds() - StartSeconds, Watched, false);
	}

	for (const FWatchedSource& Source : Watched)
	{
		Client.RemoveSource(Source.Guid);
	}
	const double RemovalStartSeconds = FPlatformTime::Seconds();
	bool bSourcesLeft = AnySourceLeft(Client, Watched);
	while (bSourcesLeft && FPlatformTime::Seconds() - RemovalStartSeconds < RemovalTimeoutSeconds)
	{
		Engine.Pump(PumpWaitSeconds);
		ShowEvents(Engine, *View);
		bSourcesLeft = AnySourceLeft(Client, Watched);
	}
	ShowEvents(Engine, *View);
	View->OnPass(FPlatformTime::Seconds() - StartSeconds, Watched, true);

	if (bSourcesLeft)
	{
		HostPrintError(FString::Printf(TEXT("the sources did not shut down within %.0f seconds"), RemovalTimeoutSeconds));
		return HostExitCode::Failed;
	}
	return HostExitCode::Success;
}

FString HostWatchCommand::RoleName(TSubclassOf<ULiveLinkRole> Role)
{
	const ULiveLinkRole* DefaultRole = Role.GetDefaultObject();
	return DefaultRole ? DefaultRole->GetDisplayName().ToString() : FString();
}

std::string HostWatchCommand::EventToJson(const FHostEvent& Event)
{
	FHostJsonWriter Writer;
	Writer.BeginObject();
	switch (Event.Kind)
	{
	case FHostEvent::EKind::Log:
		Writer.Key("event");
		Writer.String("log");
		Writer.Key("category");
		Writer.String(Event.Category.ToString());
		Writer.Key("verbosity");
		Writer.String(FString(FOutputDeviceHelper::VerbosityToString(Event.Verbosity)));
		Writer.Key("message");
		Writer.String(Event.Message);
		break;

	case FHostEvent::EKind::StaticData:
	case FHostEvent::EKind::FrameData:
	{
		const bool bStatic = Event.Kind == FHostEvent::EKind::StaticData;
		Writer.Key("event");
		Writer.String(bStatic ? "static" : "frame");
		Writer.Key("source");
		Writer.String(Event.SubjectKey.Source.ToString());
		Writer.Key("subject");
		Writer.String(Event.SubjectKey.SubjectName.ToString());
		Writer.Key("role");
		Writer.String(RoleName(Event.Role));
		Writer.Key("data");
		if (bStatic && Event.StaticData.IsValid())
		{
			HostReflectionJson::WriteStruct(Writer, Event.StaticData.GetStruct(), Event.StaticData.GetBaseData());
		}
		else if (!bStatic && Event.FrameData.IsValid())
		{
			HostReflectionJson::WriteStruct(Writer, Event.FrameData.GetStruct(), Event.FrameData.GetBaseData());
		}
		else
		{
			Writer.Null();
		}
		break;
	}

	case FHostEvent::EKind::ScreenMessage:
		Writer.Key("event");
		Writer.String("screen");
		Writer.Key("message");
		Writer.String(Event.Message);
		Writer.Key("seconds");
		Writer.Float(Event.TimeToDisplay);
		Writer.Key("color");
		Writer.String(TEXT("#") + Event.DisplayColor.ToHex());
		break;
	}
	Writer.EndObject();
	return Writer.GetText();
}

std::string HostWatchCommand::SourceToJson(const FWatchedSource& Source)
{
	FHostJsonWriter Writer;
	Writer.BeginObject();
	Writer.Key("event");
	Writer.String("source");
	Writer.Key("guid");
	Writer.String(Source.Guid.ToString());
	Writer.Key("kind");
	Writer.String(FString(Source.Kind ? Source.Kind->DisplayName : TEXT("")));
	Writer.Key("machine");
	Writer.String(Source.MachineName);
	Writer.Key("status");
	Writer.String(Source.Status);
	Writer.Key("type");
	Writer.String(Source.Type);
	Writer.EndObject();
	return Writer.GetText();
}
