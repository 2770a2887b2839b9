// "vantrel-livelink watch": adds sources to the Live Link client as Live Link rebuilds stored sources, with their
// factories' CreateSource, and shows what they report, as a live table (WatchTable) or as JSON lines (WatchJson).
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "WatchResend.h"

#include <memory>

class FHostEngine;
class IWatchView;
struct FHostEvent;
struct FHostSourceKind;
struct FWatchedSource;

struct FWatchSourceRequest
{
	const FHostSourceKind* Kind = nullptr;
	FString ConnectionString;
};

struct FWatchOptions
{
	/** One JSON object per line instead of the table. */
	bool bJson = false;
	/** How long to watch; 0 watches until SIGINT or SIGTERM. */
	double Seconds = 0.0;
	TArray<FWatchSourceRequest> Sources;
	/** Camera subjects re-sent as MIRAX 2 encoder datagrams, each by a translator component of its own. */
	TArray<FWatchResendRequest> Resends;
};

namespace HostWatchCommand
{
	/** The arguments as the usage shows them. */
	inline const TCHAR* const ArgumentsForm = TEXT("[--json] [--seconds N] --source KIND CONNECTION [--source KIND CONNECTION ...] [--resend SUBJECT IP PORT true|false ...]");

	/** What --resend takes, for messages. */
	inline const TCHAR* const ResendForm = TEXT("--resend SUBJECT IP PORT true|false");

	/**
	 * Reads ArgumentsForm. KIND is an entry's display name or alias, ignoring case. --resend takes a subject name
	 * (1 to 1,023 characters), an IPv4 address, a port from 1 to 65535 and true (multicast) or false (unicast).
	 * False, with a one-line OutError that says what was expected, for anything it cannot use: an unknown option
	 * or kind, a kind not in this build, a missing or unreadable value, no source at all.
	 */
	bool ParseArguments(const TArray<FString>& Args, FWatchOptions& OutOptions, FString& OutError);

	/** Called after every frame of the watch, on the game thread, with the seconds since the sources were added. */
	using FOnFrame = TFunction<void(double ElapsedSeconds)>;

	/**
	 * Makes every source with its entry's factory's CreateSource (all or none: a connection string that yields no
	 * source ends the watch with an error naming the form the entry expects) and watches them as FWatch does,
	 * re-sending each frame of a --resend subject through the translator component (FWatchResend). Returns the
	 * exit code.
	 */
	int32 Run(FHostEngine& Engine, const FWatchOptions& Options, const FOnFrame& OnFrame = FOnFrame());

	/** Whether a source's status text says it failed: it could not connect, was refused, lost its camera ... */
	bool IsErrorStatus(const FString& Status);
}

/**
 * One watch: sources the client holds are shown from the moment they are added until they are gone. Catches
 * SIGINT and SIGTERM while it lives, so that a stop still ends in an orderly removal.
 */
class FWatch
{
public:
	FWatch(FHostEngine& InEngine, bool bInJson);
	~FWatch();

	FWatch(const FWatch&) = delete;
	FWatch& operator=(const FWatch&) = delete;

	/** Shows what the engine reported so far (log lines of the factories and sources ...). */
	void ShowEvents();

	/** Called with every event the engine reported, on the game thread, just before the event is shown. */
	using FEventObserver = TFunction<void(const FHostEvent& Event)>;
	void SetEventObserver(FEventObserver InObserver);

	/** Takes a source the client holds into the watch. */
	void AddSource(const FGuid& Guid, const FHostSourceKind* Kind);

	/**
	 * Runs engine frames and shows what happens until Seconds have passed (0: until a stop signal), then removes
	 * the sources through RemoveSource, runs frames until they are gone and shows how the watch went. Returns the
	 * exit code: Failed when a source did not shut down, SourceError when one ended in an error status or no
	 * longer valid, Success otherwise.
	 */
	int32 Run(double Seconds, const HostWatchCommand::FOnFrame& OnFrame = HostWatchCommand::FOnFrame());

private:
	class FImpl;
	std::unique_ptr<FImpl> Impl;
};
