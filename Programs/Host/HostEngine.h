// FHostEngine: brings the engine stand-in up and down as the editor would around the plug-in, runs its frames,
// and records what the engine reports (log lines, Live Link pushes, on-screen messages) for the host's
// commands to show.
#pragma once

#include "CoreMinimal.h"
#include "LiveLinkTypes.h"
#include "Templates/SubclassOf.h"

#include <memory>
#include <vector>

class FLiveLinkClient;
class ULiveLinkRole;
struct FScreenMessageString;

/** Exit codes of the host program. */
namespace HostExitCode
{
	constexpr int32 Success = 0;
	/** The engine, the plug-in, a simulated camera or the sources did not start or stop as they should. */
	constexpr int32 Failed = 1;
	/** The command line asks for something the host cannot do (unknown kind, unreadable connection string ...). */
	constexpr int32 BadArguments = 2;
	/** The run went as asked, but a source ended in an error status ("Error Connecting", "Wrong Password" ...). */
	constexpr int32 SourceError = 3;
}

/** Writes "vantrel-livelink: <Message>" as one line to standard error. */
void HostPrintError(const FString& Message);

/** One thing the engine reported, in the order it happened. */
struct FHostEvent
{
	enum class EKind : uint8
	{
		Log,
		StaticData,
		FrameData,
		ScreenMessage,
	};

	EKind Kind = EKind::Log;

	/** Log line or on-screen text. */
	FString Message;

	// Log
	FName Category;
	ELogVerbosity::Type Verbosity = ELogVerbosity::Log;

	// StaticData and FrameData: a copy of what the client applied.
	FLiveLinkSubjectKey SubjectKey;
	TSubclassOf<ULiveLinkRole> Role;
	FLiveLinkStaticDataStruct StaticData;
	FLiveLinkFrameDataStruct FrameData;

	// ScreenMessage
	float TimeToDisplay = 0.0f;
	FColor DisplayColor = FColor(0, 0, 0, 0);
};

struct FHostEngineSettings
{
	/** Keep the engine's own device that writes every log line to standard error. */
	bool bLogToStandardError = true;
};

class FHostEngine
{
public:
	FHostEngine();
	~FHostEngine();

	FHostEngine(const FHostEngine&) = delete;
	FHostEngine& operator=(const FHostEngine&) = delete;

	/**
	 * On the calling thread, which becomes the game thread: installs the host's log device, creates GEngine,
	 * loads the LiveLink module (the Live Link client, registered as the ILiveLinkClient modular feature)
	 * and then the plug-in module "VantrelLiveLink". False, with a line on standard error, when a module
	 * cannot be loaded.
	 */
	bool Startup(const FHostEngineSettings& InSettings);

	/** Shuts the modules down (newest first), destroys GEngine and takes the log device away. */
	void Shutdown();

	/** The longest the host waits between two frames: the editor's 60 frames a second. */
	static constexpr double FrameSeconds = 1.0 / 60.0;

	/**
	 * Runs one engine frame as the editor's main loop does: sleeps until there is work (a game-thread task was
	 * posted) or MaxWaitSeconds pass, then ticks the engine loop, which runs the game-thread tasks and has the
	 * Live Link client apply what the sources pushed since the last frame.
	 */
	void RunFrame(double MaxWaitSeconds = FrameSeconds);

	FLiveLinkClient& GetClient() const;

	/** The events recorded since the last call, oldest first. */
	std::vector<FHostEvent> TakeEvents();

private:
	class FHostLogDevice;

	/** Called from any thread. */
	void AddEvent(FHostEvent&& Event);

	void OnStaticDataAdded(const FLiveLinkSubjectKey& SubjectKey, TSubclassOf<ULiveLinkRole> Role, const FLiveLinkStaticDataStruct& StaticData);
	void OnFrameDataAdded(const FLiveLinkSubjectKey& SubjectKey, TSubclassOf<ULiveLinkRole> Role, const FLiveLinkFrameDataStruct& FrameData);
	void OnScreenMessageAdded(const FScreenMessageString& ScreenMessage);

	/** Guards Events: producers are the log, the client's pushes and GEngine, on any thread. */
	FCriticalSection EventLock;
	std::vector<FHostEvent> Events;

	std::unique_ptr<FHostLogDevice> LogDevice;
	/** Owned by the LiveLink module; valid between Startup and Shutdown. */
	FLiveLinkClient* Client = nullptr;
	bool bStandardErrorWasEnabled = true;
	bool bStarted = false;
};
