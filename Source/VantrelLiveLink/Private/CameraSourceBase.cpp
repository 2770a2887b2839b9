// Copyright Vantrel. All Rights Reserved.

#include "CameraSourceBase.h"

#include "Async/Async.h"
#include "CameraProperties.h"
#include "HAL/Event.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "HAL/RunnableThread.h"
#include "ILiveLinkClient.h"
#include "Misc/ScopeLock.h"
#include "Roles/LiveLinkCameraRole.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "UObject/UnrealType.h"
#include "VantrelLiveLinkModule.h"
#include "VantrelSubjectSettings.h"

namespace CameraSourceBasePrivate
{
	// The receive thread's stack: it only reads sockets and copies bytes.
	constexpr uint32 ReceiveThreadStackSize = 128 * 1024;
}

// The gate is held by a shared pointer so that posted tasks and the client's subject-removed
// binding can outlive the source. The hand-off event is taken from the pool as auto-reset (false),
// so one Trigger wakes one waiting receive thread.
FCameraSourceBase::FCameraSourceBase(FSourceTexts&& InTexts)
	: Texts(MoveTemp(InTexts))
	, Gate(MakeShared<FGameThreadGate, ESPMode::ThreadSafe>())
	, HandOffRoomEvent(FPlatformProcess::GetSynchEventFromPool(false))
{
	// Owner is set only here and cleared only by CloseGate; while it is set, work run under
	// Gate->Lock may call into this source.
	Gate->Owner = this;
}

FCameraSourceBase::~FCameraSourceBase()
{
	// A source that never started its thread still shuts its gate.
	CloseGate();
	// CloseGate has already triggered the event, so no waiter is left on it when it goes back to
	// the pool.
	FPlatformProcess::ReturnSynchEventToPool(HandOffRoomEvent);
	HandOffRoomEvent = nullptr;
}

// Sets the stop flag first, so a waiting receive thread returns 0 and later drains return at once.
// Taking Gate->Lock then waits for any posted work or notification still running on the game
// thread, so none reaches the source after Owner is cleared.
void FCameraSourceBase::CloseGate()
{
	bStopping.store(true);
	HandOffRoomEvent->Trigger();
	FScopeLock Lock(&Gate->Lock);
	Gate->Owner = nullptr;
}

void FCameraSourceBase::FGameThreadGate::OnSubjectRemoved(FLiveLinkSubjectKey InSubjectKey)
{
	// Held across the call, so CloseGate cannot clear Owner while HandleSubjectRemoved runs.
	FScopeLock ScopeLock(&Lock);
	if (Owner != nullptr)
	{
		Owner->HandleSubjectRemoved(InSubjectKey);
	}
}

FCameraSourceBase::FReceiveThread::~FReceiveThread()
{
	// The gate is closed before the join: the stop flag and the triggered event let a receive
	// thread waiting for room return, so WaitForCompletion can finish.
	if (Source != nullptr)
	{
		Source->CloseGate();
	}
	if (Thread != nullptr)
	{
		Thread->WaitForCompletion();
		delete Thread;
	}
}

void FCameraSourceBase::FReceiveThread::Start(FCameraSourceBase& InSource)
{
	// A source starts at most one thread.
	check(Thread == nullptr);
	Source = &InSource;
	// The async thread index makes names unique: a prefix P and index 3 give "P3", so two sources
	// of one class get different thread names.
	const FString ThreadName = FString(InSource.Texts.ThreadNamePrefix) + FString::FromInt(FAsyncThreadIndex::GetNext());
	Thread = FRunnableThread::Create(&InSource, *ThreadName, CameraSourceBasePrivate::ReceiveThreadStackSize, TPri_AboveNormal);
	// A failed thread creation leaves bThreadStarted false, which makes IsSourceStillValid false.
	InSource.bThreadStarted = Thread != nullptr;
}

void FCameraSourceBase::SetStatus(EStatus InStatus)
{
	Status.store(InStatus);
}

bool FCameraSourceBase::ChangeStatus(EStatus InFrom, EStatus InTo)
{
	// InFrom is a copy, so the current value written into it on failure is discarded. Example:
	// Connecting to Receiving succeeds, but if another thread set Disconnected first, the call
	// returns false and Disconnected stays.
	return Status.compare_exchange_strong(InFrom, InTo);
}

void FCameraSourceBase::ReportProtocolError()
{
	// The flag is set before the status, so anyone who sees Protocol Error also finds
	// HasProtocolError true.
	bProtocolError.store(true);
	SetStatus(EStatus::ProtocolError);
}

bool FCameraSourceBase::ReportConnectAttempt(bool bConnected)
{
	if (bConnected)
	{
		SetStatus(EStatus::Connected);
	}
	else if (!IsStopping())
	{
		SetStatus(EStatus::ErrorConnecting);
		UE_LOG(ModuleLog, Warning, TEXT("Cant connect to %s"), *SourceMachineName.ToString());
	}
	return bConnected;
}

void FCameraSourceBase::ReportDisconnected()
{
	// "Protocol Error" says more about a peer of another protocol than that it hung up.
	EStatus Current = Status.load();
	// compare_exchange_weak reloads Current on every failure, spurious ones included, so the loop
	// ends once it writes Disconnected or finds ProtocolError, which it keeps. The log line is
	// written in both cases.
	while (Current != EStatus::ProtocolError && !Status.compare_exchange_weak(Current, EStatus::Disconnected))
	{
	}
	UE_LOG(ModuleLog, Warning, TEXT("%s closed the connection"), *SourceMachineName.ToString());
}

// ILiveLinkSource interface

void FCameraSourceBase::ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid)
{
	Client = InClient;
	SourceGuid = InSourceGuid;
	if (Client != nullptr)
	{
		// Bound to the gate's lifetime: the client forgets the binding once the source is gone.
		Client->OnLiveLinkSubjectRemoved().AddSP(Gate, &FGameThreadGate::OnSubjectRemoved);
	}
}

void FCameraSourceBase::InitializeSettings(ULiveLinkSourceSettings* Settings)
{
	// Cast yields null for a settings object of another class, and OnSettingsChanged then ignores
	// every change.
	SavedSourceSettings = Cast<UVantrelSubjectSettings>(Settings);
}

bool FCameraSourceBase::IsSourceStillValid() const
{
	return !IsStopping() && bThreadStarted;
}

bool FCameraSourceBase::RequestSourceShutdown()
{
	// Only requests the stop; FReceiveThread's destructor joins the thread.
	Stop();
	return true;
}

FText FCameraSourceBase::GetSourceType() const
{
	return Texts.SourceType;
}

FText FCameraSourceBase::GetSourceMachineName() const
{
	return SourceMachineName;
}

FText FCameraSourceBase::GetSourceStatus() const
{
	// Texts.Status has Count entries, so every state other than Count indexes within the array.
	return Texts.Status[static_cast<int32>(Status.load())];
}

TSubclassOf<ULiveLinkSourceSettings> FCameraSourceBase::GetSettingsClass() const
{
	return UVantrelSubjectSettings::StaticClass();
}

void FCameraSourceBase::OnSettingsChanged(ULiveLinkSourceSettings* Settings, const FPropertyChangedEvent& PropertyChangedEvent)
{
	// Interactive changes, such as a slider drag, are skipped. Only a final change to this
	// source's own settings empties EncounteredSubjects, so each subject's static data goes out
	// again with its next push.
	const bool bFinalChange = PropertyChangedEvent.Property != nullptr
		&& PropertyChangedEvent.MemberProperty != nullptr
		&& PropertyChangedEvent.ChangeType != EPropertyChangeType::Interactive;
	UVantrelSubjectSettings* VantrelSettings = Cast<UVantrelSubjectSettings>(Settings);
	if (bFinalChange && VantrelSettings != nullptr && VantrelSettings == SavedSourceSettings)
	{
		EncounteredSubjects.Empty();
	}
}

void FCameraSourceBase::Update()
{
	// Each client tick allows one more batch. A deferred drain is posted rather than run here, so
	// it still passes through the gate.
	bDrainedThisTick = false;
	if (bDrainDeferred)
	{
		bDrainDeferred = false;
		PostToGameThread([this]() { DrainHandOff(); });
	}
}

void FCameraSourceBase::HandleSubjectRemoved(const FLiveLinkSubjectKey& InSubjectKey)
{
	// The client's notification covers subjects of every source, so only this source's own
	// subjects are removed.
	if (InSubjectKey.Source == SourceGuid)
	{
		EncounteredSubjects.Remove(InSubjectKey.SubjectName.Name);
	}
}

// FRunnable interface

bool FCameraSourceBase::Init()
{
	return true;
}

void FCameraSourceBase::Stop()
{
	bStopping.store(true);
	// Wakes a receive thread blocked in WaitForHandOffRoom, so it sees the stop flag at once
	// instead of after its timeout.
	HandOffRoomEvent->Trigger();
}

void FCameraSourceBase::Exit()
{
}

void FCameraSourceBase::PostToGameThread(TUniqueFunction<void()>&& InWork)
{
	// The captured gate keeps Lock and Owner alive after the source is destroyed. Work runs under
	// the lock, so it either finishes before CloseGate clears Owner or does not run at all.
	AsyncTask(ENamedThreads::GameThread, [InGate = Gate, Work = MoveTemp(InWork)]()
	{
		FScopeLock Lock(&InGate->Lock);
		if (InGate->Owner != nullptr)
		{
			Work();
		}
	});
}

int32 FCameraSourceBase::WaitForHandOffRoom(FTimespan InMaxWait)
{
	double Deadline = 0.0;
	for (;;)
	{
		if (IsStopping())
		{
			return 0;
		}
		{
			FScopeLock Lock(&WaitingData.Lock);
			if (!IsHandOffFullLocked())
			{
				// Only the bytes are returned; the piece limit is already checked above. Example:
				// 200,000 waiting bytes leave 1,048,576 - 200,000 = 848,576.
				return HandOffCapacity - WaitingData.Bytes.Num();
			}
		}
		const double Now = FPlatformTime::Seconds();
		// The deadline is fixed on the first full pass, so early wakeups do not lengthen the wait.
		// Example: 100 ms from t=5.00 gives 5.10; a wakeup at 5.04 that finds it still full waits
		// at most 0.06 s more.
		Deadline = Deadline > 0.0 ? Deadline : Now + InMaxWait.GetTotalSeconds();
		if (Now >= Deadline)
		{
			return 0;
		}
		// The game thread's next batch, or Stop, triggers it.
		HandOffRoomEvent->Wait(FTimespan::FromSeconds(Deadline - Now));
	}
}

int32 FCameraSourceBase::GetNumWaitingPieces() const
{
	FScopeLock Lock(&WaitingData.Lock);
	return WaitingData.PieceEnds.Num();
}

bool FCameraSourceBase::IsHandOffFullLocked() const
{
	return WaitingData.Bytes.Num() >= HandOffCapacity || WaitingData.PieceEnds.Num() >= HandOffPieceLimit;
}

bool FCameraSourceBase::HandOffReceived(const uint8* InData, int32 InNum)
{
	// A zero-byte piece is accepted and adds an end equal to the previous one.
	if (InNum < 0 || (InNum > 0 && InData == nullptr) || IsStopping() || HasProtocolError())
	{
		return false;
	}

	bool bPostDrain = false;
	{
		FScopeLock Lock(&WaitingData.Lock);
		// Bytes.Num() never exceeds HandOffCapacity, so the subtraction cannot go negative. A
		// piece that does not fit is refused whole: with 1,000 bytes of room, a 1,500-byte
		// datagram keeps nothing.
		if (InNum > HandOffCapacity - WaitingData.Bytes.Num() || WaitingData.PieceEnds.Num() >= HandOffPieceLimit)
		{
			return false;
		}
		WaitingData.Bytes.Append(InData, InNum);
		// The ends are cumulative offsets: pieces of 3 and 5 bytes give ends 3 and 8.
		WaitingData.PieceEnds.Add(WaitingData.Bytes.Num());
		// Only the first piece since the last drain posts a task; later pieces join it, so at most
		// one drain is queued.
		bPostDrain = !WaitingData.bDrainPosted;
		WaitingData.bDrainPosted = true;
	}
	if (bPostDrain)
	{
		PostToGameThread([this]() { DrainHandOff(); });
	}
	return true;
}

void FCameraSourceBase::DrainHandOff()
{
	if (IsStopping())
	{
		return;
	}
	// One batch per client tick: a drain posted while the game thread still works on this tick's
	// batch waits for the next, so that a camera that fills the hand-off faster than it is decoded
	// cannot keep the game thread in one frame.
	if (bDrainedThisTick)
	{
		// bDrainPosted stays true, so HandOffReceived posts nothing more; Update posts the drain
		// on the next tick.
		bDrainDeferred = true;
		return;
	}
	bDrainedThisTick = true;

	BatchBytes.Reset();
	BatchPieceEnds.Reset();
	bool bWasFull = false;
	{
		FScopeLock Lock(&WaitingData.Lock);
		// Only a full hand-off can have a receive thread waiting for room.
		bWasFull = IsHandOffFullLocked();
		// The swap gives the hand-off the previous batch's emptied arrays, with their memory, and
		// copies nothing under the lock.
		Swap(BatchBytes, WaitingData.Bytes);
		Swap(BatchPieceEnds, WaitingData.PieceEnds);
		WaitingData.bDrainPosted = false;
	}
	if (bWasFull)
	{
		// Triggered after the lock is released, so the woken thread does not block on it at once.
		HandOffRoomEvent->Trigger();
	}

	if (!HasProtocolError())
	{
		FReceivedBatch Batch;
		// The views point into BatchBytes and BatchPieceEnds, which the next drain resets, so a
		// handler must not keep them.
		Batch.Bytes = BatchBytes;
		Batch.PieceEnds = BatchPieceEnds;
		HandleReceivedBatch(Batch);
	}
}

const FName& FCameraSourceBase::CameraMetaDataName()
{
	static const FName Key(TEXT("name"));
	return Key;
}

void FCameraSourceBase::PushCameraSubject(const FName& SubjectName, const FString& MetaName, float FocalLength, float Aperture, float FocusDistance, const FString* Timecode)
{
	static const FName TimecodeKey(TEXT("timecode"));

	TMap<FName, FString> MetaData;
	MetaData.Add(CameraMetaDataName(), MetaName);
	if (Timecode != nullptr)
	{
		MetaData.Add(TimecodeKey, *Timecode);
	}
	// The static data goes first, so the client has the subject's role when the frame arrives.
	PushCameraStaticData(SubjectName);
	PushCameraFrame(SubjectName, FocalLength, Aperture, FocusDistance, MoveTemp(MetaData));
}

void FCameraSourceBase::PushCameraStaticData(const FName& SubjectName)
{
	if (Client == nullptr || HasProtocolError())
	{
		return;
	}

	// Static data replaces the subject's and drops its buffered frames: only when it is new to the client.
	bool bAlreadyEncountered = false;
	// Add reports a duplicate through the pointer, so a subject already recorded gets no second
	// push, which would drop its buffered frames.
	EncounteredSubjects.Add(SubjectName, &bAlreadyEncountered);
	if (bAlreadyEncountered)
	{
		return;
	}

	FLiveLinkStaticDataStruct StaticData(FLiveLinkCameraStaticData::StaticStruct());
	FLiveLinkCameraStaticData& CameraStatic = *StaticData.Cast<FLiveLinkCameraStaticData>();
	CameraStatic.PropertyNames = CameraProperties::GetNames();
	CameraStatic.bIsLocationSupported = false;
	CameraStatic.bIsRotationSupported = false;
	CameraStatic.bIsScaleSupported = false;
	CameraStatic.bIsFocalLengthSupported = true;
	CameraStatic.bIsApertureSupported = true;
	CameraStatic.bIsFocusDistanceSupported = true;
	Client->PushSubjectStaticData_AnyThread(FLiveLinkSubjectKey(SourceGuid, SubjectName), ULiveLinkCameraRole::StaticClass(), MoveTemp(StaticData));
}

void FCameraSourceBase::PushCameraFrame(const FName& SubjectName, float FocalLength, float Aperture, float FocusDistance, TMap<FName, FString>&& MetaData)
{
	if (Client == nullptr || HasProtocolError())
	{
		return;
	}

	FLiveLinkFrameDataStruct FrameData(FLiveLinkCameraFrameData::StaticStruct());
	FLiveLinkCameraFrameData& CameraFrame = *FrameData.Cast<FLiveLinkCameraFrameData>();
	CameraFrame.FocalLength = FocalLength;
	CameraFrame.Aperture = Aperture;
	CameraFrame.FocusDistance = FocusDistance;
	// Values in CameraProperties order, matching the PropertyNames sent with the static data.
	CameraFrame.PropertyValues = CameraProperties::GetValues(CameraData);
	CameraFrame.MetaData.StringMetaData = MoveTemp(MetaData);
	Client->PushSubjectFrameData_AnyThread(FLiveLinkSubjectKey(SourceGuid, SubjectName), MoveTemp(FrameData));
}
