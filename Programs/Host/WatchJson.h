// The watch as JSON lines: one compact JSON object per line on standard output, each written as it happens.
// The events and their members are listed in the README ("The watch's JSON lines").
#pragma once

#include "CoreMinimal.h"

#include <memory>
#include <string>

class IWatchView;
struct FHostEvent;
struct FHostSourceKind;
struct FWatchedSource;
struct FWatchSummary;

namespace HostWatchJson
{
	std::unique_ptr<IWatchView> MakeView();

	/** One line, without its line break: a "log", "static", "frame" or "screen" event. */
	std::string EventToJson(const FHostEvent& Event);
	/** A "source" event: a source was added or its status changed. */
	std::string SourceToJson(const FWatchedSource& Source);
	/** The "created" event of "add": what Live Link's callback received from the panel's "Ok". */
	std::string CreatedToJson(const FHostSourceKind& Kind, const FString& ConnectionString, bool bHadSource);
	/** The closing "end" event. */
	std::string EndToJson(const FWatchSummary& Summary);
}
