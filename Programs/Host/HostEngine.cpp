#include "HostEngine.h"

#include "Async/TaskGraphInterfaces.h"
#include "Engine/Engine.h"
#include "LiveLinkClient.h"
#include "LiveLinkModule.h"
#include "Misc/EngineLoopStandIn.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/ScopeLock.h"
#include "Modules/ModuleManager.h"
#include "UObject/UObjectGlobals.h"

#include <cstdio>

namespace
{
	/** The engine module that owns the Live Link client, as the editor's LiveLink plug-in does. */
	const TCHAR* const LiveLinkModuleName = TEXT("LiveLink");
	/** The plug-in under test. */
	const TCHAR* const PluginModuleName = TEXT("VantrelLiveLink");
}

void HostPrintError(const FString& Message)
{
	std::fprintf(stderr, "vantrel-livelink: %s\n", TCHAR_TO_UTF8(*Message));
	std::fflush(stderr);
}

/** Records every log line as an event; the redirector calls it on the logging thread, one line at a time. */
class FHostEngine::FHostLogDevice final : public FOutputDevice
{
public:
	explicit FHostLogDevice(FHostEngine& InOwner) : Owner(InOwner) {}

	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
	{
		FHostEvent Event;
		Event.Kind = FHostEvent::EKind::Log;
		Event.Message = V;
		Event.Category = Category;
		Event.Verbosity = ELogVerbosity::Type(Verbosity & ELogVerbosity::VerbosityMask);
		Owner.AddEvent(MoveTemp(Event));
	}

	virtual bool CanBeUsedOnAnyThread() const override { return true; }
	virtual bool CanBeUsedOnMultipleThreads() const override { return true; }

private:
	FHostEngine& Owner;
};

FHostEngine::FHostEngine() = default;

FHostEngine::~FHostEngine()
{
	Shutdown();
}

bool FHostEngine::Startup(const FHostEngineSettings& InSettings)
{
	check(!bStarted);
	bStarted = true;

	bStandardErrorWasEnabled = GLog->IsStandardErrorEnabled();
	GLog->SetStandardErrorEnabled(InSettings.bLogToStandardError);
	LogDevice = std::make_unique<FHostLogDevice>(*this);
	GLog->AddOutputDevice(LogDevice.get());

	// The main thread runs the engine's frames from now on, as the editor's main loop does.
	FTaskGraphInterface::Get().AttachToThread(ENamedThreads::GameThread);

	GEngine = NewObject<UEngine>();
	GEngine->AddToRoot();
	GEngine->OnScreenDebugMessageAdded().AddRaw(this, &FHostEngine::OnScreenMessageAdded);

	FLiveLinkModule* LiveLinkModule = FModuleManager::LoadModulePtr<FLiveLinkModule>(LiveLinkModuleName);
	Client = LiveLinkModule ? LiveLinkModule->GetLiveLinkClient() : nullptr;
	if (!Client)
	{
		HostPrintError(TEXT("cannot load the LiveLink module"));
		return false;
	}
	// Bound before any source exists, so no data a source pushes goes unseen.
	Client->OnLiveLinkSubjectStaticDataAdded().AddRaw(this, &FHostEngine::OnStaticDataAdded);
	Client->OnLiveLinkSubjectFrameDataAdded().AddRaw(this, &FHostEngine::OnFrameDataAdded);

	if (!FModuleManager::Get().LoadModule(PluginModuleName))
	{
		HostPrintError(FString::Printf(TEXT("cannot load the plug-in module %s (UnrealEditor-%s.so next to the program)"),
			PluginModuleName, PluginModuleName));
		return false;
	}
	return true;
}

void FHostEngine::Shutdown()
{
	if (!bStarted)
	{
		return;
	}
	bStarted = false;

	// The LiveLink module's shutdown destroys the client, which removes whatever sources are left.
	FModuleManager::Get().UnloadModulesAtShutdown();
	Client = nullptr;
	// Tasks the sources posted before they went; they find their source gone and do nothing.
	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);

	if (GEngine)
	{
		UEngine* Engine = GEngine;
		GEngine = nullptr;
		Engine->RemoveFromRoot();
		DestroyObject(Engine);
	}

	GLog->Flush();
	GLog->RemoveOutputDevice(LogDevice.get());
	LogDevice.reset();
	GLog->SetStandardErrorEnabled(bStandardErrorWasEnabled);
}

void FHostEngine::RunFrame(double MaxWaitSeconds)
{
	FEngineLoopStandIn::WaitForWork(MaxWaitSeconds);
	FEngineLoopStandIn::Tick();
}

FLiveLinkClient& FHostEngine::GetClient() const
{
	check(Client);
	return *Client;
}

std::vector<FHostEvent> FHostEngine::TakeEvents()
{
	std::vector<FHostEvent> Taken;
	FScopeLock Lock(&EventLock);
	Taken.swap(Events);
	return Taken;
}

void FHostEngine::AddEvent(FHostEvent&& Event)
{
	FScopeLock Lock(&EventLock);
	Events.push_back(MoveTemp(Event));
}

void FHostEngine::OnStaticDataAdded(const FLiveLinkSubjectKey& SubjectKey, TSubclassOf<ULiveLinkRole> Role, const FLiveLinkStaticDataStruct& StaticData)
{
	// The client raises it on the game thread while a frame applies the pushes: take a copy and leave.
	FHostEvent Event;
	Event.Kind = FHostEvent::EKind::StaticData;
	Event.SubjectKey = SubjectKey;
	Event.Role = Role;
	Event.StaticData.InitializeWith(StaticData);
	AddEvent(MoveTemp(Event));
}

void FHostEngine::OnFrameDataAdded(const FLiveLinkSubjectKey& SubjectKey, TSubclassOf<ULiveLinkRole> Role, const FLiveLinkFrameDataStruct& FrameData)
{
	FHostEvent Event;
	Event.Kind = FHostEvent::EKind::FrameData;
	Event.SubjectKey = SubjectKey;
	Event.Role = Role;
	Event.FrameData.InitializeWith(FrameData);
	AddEvent(MoveTemp(Event));
}

void FHostEngine::OnScreenMessageAdded(const FScreenMessageString& ScreenMessage)
{
	FHostEvent Event;
	Event.Kind = FHostEvent::EKind::ScreenMessage;
	Event.Message = ScreenMessage.ScreenMessage;
	Event.TimeToDisplay = ScreenMessage.TimeToDisplay;
	Event.DisplayColor = ScreenMessage.DisplayColor;
	AddEvent(MoveTemp(Event));
}
