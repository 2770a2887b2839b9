/*
 * Turns watch events into single-line JSON objects and, through FWatchJsonView, prints each one as
 * it happens. Every object starts from MakeEvent, which sets the "event" name; EventToJson,
 * SourceToJson, CreatedToJson and EndToJson add the members for their kind and condense the object
 * to UTF-8. Pushed static and frame structs are serialized through reflection, or written as null
 * when they hold nothing. The view prints nothing per frame: only source changes, engine events
 * and the closing summary become lines.
 */
#include "WatchJson.h"

#include "HostEngine.h"
#include "HostJson.h"
#include "Misc/OutputDeviceHelper.h"
#include "ReflectionJson.h"
#include "SourceKinds.h"
#include "WatchView.h"

#include <cmath>
#include <cstdio>

namespace
{
	/**
	 * The end event's seconds are rounded to milliseconds, which is all a reader of a watch needs: the writer
	 * shows 5.004 as 5.0039999999999996, which reads back as 5.004.
	 */
	constexpr double MillisecondsPerSecond = 1000.0;

	/** Writes one line to standard output at once, so a reader sees every event as it happens. */
	void PrintLine(const std::string& Line)
	{
		// The line break goes after the object and the flush follows every line, so a reader on a
		// pipe gets each whole line without waiting for the buffer to fill.
		std::fwrite(Line.data(), 1, Line.size(), stdout);
		std::fputc('\n', stdout);
		std::fflush(stdout);
	}

	class FWatchJsonView final : public IWatchView
	{
	public:
		// IWatchView interface
		virtual void OnSourceChanged(const FWatchedSource& Source) override { PrintLine(HostWatchJson::SourceToJson(Source)); }
		virtual void OnEvent(const FHostEvent& Event) override { PrintLine(HostWatchJson::EventToJson(Event)); }
		// Frames write no line: the stream carries only events, and a frame tick brings no data of
		// its own.
		virtual void OnFrame(double ElapsedSeconds, const TArray<FWatchedSource>& Sources) override {}
		virtual void OnEnd(const FWatchSummary& Summary, const TArray<FWatchedSource>& Sources) override { PrintLine(HostWatchJson::EndToJson(Summary)); }
	};

	/** The pushed struct by its reflection; null when there is none. */
	template <typename DataStructType>
	TSharedRef<FJsonValue> DataToJson(const DataStructType& Data)
	{
		// Invalid data becomes JSON null rather than an empty object, so a reader can tell no data
		// from a struct that has no members.
		if (!Data.IsValid())
		{
			return MakeShared<FJsonValueNull>();
		}
		return MakeShared<FJsonValueObject>(HostReflectionJson::StructToJson(Data.GetStruct(), Data.GetBaseData()));
	}

	TSharedRef<FJsonObject> MakeEvent(const TCHAR* InName)
	{
		const TSharedRef<FJsonObject> Event = MakeShared<FJsonObject>();
		Event->SetStringField(TEXT("event"), InName);
		return Event;
	}
}

std::unique_ptr<IWatchView> HostWatchJson::MakeView()
{
	return std::make_unique<FWatchJsonView>();
}

std::string HostWatchJson::EventToJson(const FHostEvent& Event)
{
	// The switch handles every kind listed here; ToSharedRef below needs Object to be set, so a
	// kind added to FHostEvent needs its own case.
	TSharedPtr<FJsonObject> Object;
	switch (Event.Kind)
	{
	case FHostEvent::EKind::Log:
		Object = MakeEvent(TEXT("log"));
		Object->SetStringField(TEXT("category"), Event.Category.ToString());
		Object->SetStringField(TEXT("verbosity"), FOutputDeviceHelper::VerbosityToString(Event.Verbosity));
		Object->SetStringField(TEXT("message"), Event.Message);
		break;

	case FHostEvent::EKind::StaticData:
	case FHostEvent::EKind::FrameData:
	{
		// Static and frame events share their members; only the event name and which of the two
		// data structs is serialized differ.
		const bool bStatic = Event.Kind == FHostEvent::EKind::StaticData;
		Object = MakeEvent(bStatic ? TEXT("static") : TEXT("frame"));
		Object->SetStringField(TEXT("source"), Event.SubjectKey.Source.ToString());
		Object->SetStringField(TEXT("subject"), Event.SubjectKey.SubjectName.ToString());
		Object->SetStringField(TEXT("role"), HostWatchView::RoleName(Event.Role));
		Object->SetField(TEXT("data"), bStatic ? DataToJson(Event.StaticData) : DataToJson(Event.FrameData));
		break;
	}

	case FHostEvent::EKind::ScreenMessage:
		Object = MakeEvent(TEXT("screen"));
		Object->SetStringField(TEXT("message"), Event.Message);
		Object->SetField(TEXT("seconds"), HostJson::Number(Event.TimeToDisplay));
		Object->SetStringField(TEXT("color"), TEXT("#") + Event.DisplayColor.ToHex());
		break;
	}
	return HostJson::ToCondensedUtf8(Object.ToSharedRef());
}

std::string HostWatchJson::SourceToJson(const FWatchedSource& Source)
{
	const TSharedRef<FJsonObject> Object = MakeEvent(TEXT("source"));
	Object->SetStringField(TEXT("guid"), Source.Guid.ToString());
	Object->SetStringField(TEXT("kind"), Source.Kind ? Source.Kind->DisplayName : TEXT(""));
	Object->SetStringField(TEXT("machine"), Source.MachineName);
	Object->SetStringField(TEXT("status"), Source.Status);
	Object->SetStringField(TEXT("type"), Source.Type);
	return HostJson::ToCondensedUtf8(Object);
}

std::string HostWatchJson::CreatedToJson(const FHostSourceKind& Kind, const FString& ConnectionString, bool bHadSource)
{
	const TSharedRef<FJsonObject> Object = MakeEvent(TEXT("created"));
	Object->SetStringField(TEXT("kind"), Kind.DisplayName);
	Object->SetStringField(TEXT("connection"), ConnectionString);
	Object->SetBoolField(TEXT("source"), bHadSource);
	return HostJson::ToCondensedUtf8(Object);
}

std::string HostWatchJson::EndToJson(const FWatchSummary& Summary)
{
	const TSharedRef<FJsonObject> Object = MakeEvent(TEXT("end"));
	// Rounding is done on the milliseconds: 12.3456 seconds gives round(12345.6) = 12346, then
	// 12346 / 1000 = 12.346.
	Object->SetNumberField(TEXT("seconds"), std::round(Summary.Seconds * MillisecondsPerSecond) / MillisecondsPerSecond);
	Object->SetNumberField(TEXT("sources"), Summary.Sources);
	Object->SetNumberField(TEXT("removed"), Summary.SourcesRemoved);
	const TSharedRef<FJsonObject> Counts = MakeShared<FJsonObject>();
	// The counts go into a nested object, keyed by the same names the events carry and in this
	// fixed order.
	const TPair<const TCHAR*, int32> CountsByEvent[] = {
		{ TEXT("source"), Summary.SourceEvents }, { TEXT("static"), Summary.StaticEvents }, { TEXT("frame"), Summary.FrameEvents },
		{ TEXT("log"), Summary.LogEvents }, { TEXT("screen"), Summary.ScreenEvents },
	};
	for (const TPair<const TCHAR*, int32>& Count : CountsByEvent)
	{
		Counts->SetNumberField(Count.Key, Count.Value);
	}
	Object->SetObjectField(TEXT("counts"), Counts);
	return HostJson::ToCondensedUtf8(Object);
}
