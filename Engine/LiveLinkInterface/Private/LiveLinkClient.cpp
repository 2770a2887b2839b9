/*
 * Keeps Live Link sources and their subjects' data: sources push from any thread, and the data is
 * settled once per frame by a tick driven by OnSamplingInput. Pushes only append to the pending
 * queues under PendingLock. Each Tick first shuts down marked sources and forgets marked subjects,
 * then moves the queues under DataLock into per-subject frame buffers kept in time order, then
 * updates the active sources, and last rebuilds the snapshot of enabled subjects that per-frame
 * queries read. RemoveSource and RemoveSubject_AnyThread only mark entries; FinishSourceRemoval
 * later releases a source and announces its subjects gone. Source calls and removal broadcasts run
 * with no lock held, while the data-added broadcasts fire under DataLock.
 */
#include "LiveLinkClient.h"

#include "Features/IModularFeatures.h"
#include "HAL/PlatformTime.h"
#include "LiveLinkLog.h"
#include "LiveLinkSourceSettings.h"
#include "Misc/CoreDelegates.h"
#include "Misc/EngineLoopStandIn.h"
#include "Misc/ScopeLock.h"
#include "Roles/LiveLinkRole.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#define LOCTEXT_NAMESPACE "LiveLinkClient"

namespace LiveLinkClientPrivate
{
	// How long the destructor keeps asking sources that refuse to shut down (the engine's
	// [LiveLink] ClientShutdownTimeout default).
	constexpr double ShutdownTimeoutSeconds = 2.0;

	// The engine's LiveLink.Client.MaxNewStaticDataPerUpdate and LiveLink.Client.MaxNewFrameDataPerUpdate
	// defaults: how much may be queued between two ticks.
	constexpr int32 MaxNewStaticDataPerUpdate = 256;
	constexpr int32 MaxNewFrameDataPerUpdate = 2048;

	// Returns the role's class default object, or null for a null class; callers here check the
	// result, or reject a null role, before using it.
	const ULiveLinkRole* GetRoleObject(TSubclassOf<ULiveLinkRole> InRole)
	{
		return InRole ? InRole->GetDefaultObject<ULiveLinkRole>() : nullptr;
	}

	/** The time a subject's buffer is ordered by, in the source's evaluation mode. */
	double GetFrameOrderTime(const FLiveLinkBaseFrameData& InFrame, ELiveLinkSourceMode InMode)
	{
		// For example, in Timecode mode a frame at scene time 10 s sorts after one at 9.5 s
		// whatever their world times; in any other mode the world time's source time decides.
		return InMode == ELiveLinkSourceMode::Timecode ? InFrame.MetaData.SceneTime.AsSeconds() : InFrame.WorldTime.GetSourceTime();
	}
}

FLiveLinkClient::FLiveLinkClient()
{
	// Tick runs on each OnSamplingInput broadcast; the handle is kept so the destructor can unbind
	// it.
	SamplingInputHandle = FCoreDelegates::OnSamplingInput.AddRaw(this, &FLiveLinkClient::Tick);
}

FLiveLinkClient::~FLiveLinkClient()
{
	using namespace LiveLinkClientPrivate;

	// Unbound first, so the delegate triggers no further Tick while the state below is torn down.
	FCoreDelegates::OnSamplingInput.Remove(SamplingInputHandle);

	{
		FScopeLock Lock(&DataLock);
		// Subjects are cleared before the sources are asked, so the FinishSourceRemoval calls
		// below find no subjects of theirs to announce.
		Subjects.Empty();
		EnabledSubjectsSnapshot.Empty();
	}
	{
		FScopeLock Lock(&PendingLock);
		PendingStaticData.Empty();
		PendingFrameData.Empty();
	}

	// Every source is asked, round after round without a pause, until all agreed or the time is up.
	const double Deadline = FPlatformTime::Seconds() + ShutdownTimeoutSeconds;
	for (;;)
	{
		// Guids and shared pointers are copied under the lock, so RequestSourceShutdown runs
		// unlocked and each source stays alive even after FinishSourceRemoval drops it from
		// Sources.
		TArray<TPair<FGuid, TSharedPtr<ILiveLinkSource>>> Remaining;
		{
			FScopeLock Lock(&DataLock);
			for (const FSourceEntry& Entry : Sources)
			{
				Remaining.Emplace(Entry.Guid, Entry.Source);
			}
		}
		if (Remaining.IsEmpty())
		{
			break;
		}
		for (const TPair<FGuid, TSharedPtr<ILiveLinkSource>>& Item : Remaining)
		{
			// A source that refuses stays in Sources and is asked again in the next round.
			if (Item.Value->RequestSourceShutdown())
			{
				FinishSourceRemoval(Item.Key);
			}
		}
		Remaining.Empty();

		// Checked only after a full round, so every source is asked at least once. Example: a
		// source that refuses for 3 s is asked again and again until 2 s have passed, then removed
		// anyway.
		if (FPlatformTime::Seconds() > Deadline)
		{
			UE_LOG(LogLiveLink, Warning, TEXT("Force shutdown LiveLink after %f seconds. One or more sources refused to shutdown."), ShutdownTimeoutSeconds);
			// Whatever is still listed is removed without its consent; FinishSourceRemoval
			// releases its shared pointer.
			for (const FGuid& Guid : GetSourceGuids())
			{
				FinishSourceRemoval(Guid);
			}
			break;
		}
	}

	// Done last, so the client stays findable as a modular feature until its sources are gone.
	UnregisterAsModularFeature();
}

// Guarded by bRegisteredAsModularFeature, so repeated calls register this client only once;
// UnregisterAsModularFeature mirrors it and likewise ignores a second call.
void FLiveLinkClient::RegisterAsModularFeature()
{
	if (!bRegisteredAsModularFeature)
	{
		IModularFeatures::Get().RegisterModularFeature(ILiveLinkClient::ModularFeatureName, this);
		bRegisteredAsModularFeature = true;
	}
}

void FLiveLinkClient::UnregisterAsModularFeature()
{
	if (bRegisteredAsModularFeature)
	{
		IModularFeatures::Get().UnregisterModularFeature(ILiveLinkClient::ModularFeatureName, this);
		bRegisteredAsModularFeature = false;
	}
}

// Returns a default, invalid guid for a null source, the existing guid for a source already
// listed, and otherwise a new guid with a fresh settings object.
FGuid FLiveLinkClient::AddSource(TSharedPtr<ILiveLinkSource> InSource)
{
	if (!InSource.IsValid())
	{
		UE_LOG(LogLiveLink, Warning, TEXT("AddSource was given no source."));
		return FGuid();
	}

	{
		// The same source again: it stays (and is no longer marked for removal), and hears nothing new.
		FScopeLock Lock(&DataLock);
		// Matches by pointer identity; a pending removal is cancelled, and ReceiveClient and
		// InitializeSettings are not called again.
		for (FSourceEntry& Entry : Sources)
		{
			if (Entry.Source == InSource)
			{
				Entry.bPendingKill = false;
				return Entry.Guid;
			}
		}
	}

	const FGuid Guid = FGuid::NewGuid();
	// A source without its own settings class gets the base ULiveLinkSourceSettings. The object is
	// made outside DataLock in the transient package and is marked as garbage in
	// FinishSourceRemoval.
	TSubclassOf<ULiveLinkSourceSettings> SettingsClass = InSource->GetSettingsClass();
	if (!SettingsClass)
	{
		SettingsClass = ULiveLinkSourceSettings::StaticClass();
	}
	ULiveLinkSourceSettings* Settings = NewObject<ULiveLinkSourceSettings>(GetTransientPackage(), SettingsClass.Get());

	{
		FScopeLock Lock(&DataLock);
		// The entry exists before ReceiveClient below, so a source that pushes data or looks up
		// its settings from inside that call already finds its guid.
		FSourceEntry Entry;
		Entry.Guid = Guid;
		Entry.Source = InSource;
		Entry.Settings = Settings;
		Sources.Add(MoveTemp(Entry));
	}

	// The source is listed before it hears of the client, and gets its settings last.
	InSource->ReceiveClient(this, Guid);
	InSource->InitializeSettings(Settings);
	return Guid;
}

// Marks any entry holding this pointer; an unknown or null source matches nothing, and nothing is
// called on the source here.
void FLiveLinkClient::RemoveSource(TSharedPtr<ILiveLinkSource> InSource)
{
	FScopeLock Lock(&DataLock);
	for (FSourceEntry& Entry : Sources)
	{
		if (Entry.Source == InSource)
		{
			Entry.bPendingKill = true;
		}
	}
}

void FLiveLinkClient::RemoveSource(FGuid InSourceGuid)
{
	// Only marks it: the next tick asks the source to shut down.
	FScopeLock Lock(&DataLock);
	const int32 Index = FindSourceIndexLocked(InSourceGuid);
	if (Index != INDEX_NONE)
	{
		Sources[Index].bPendingKill = true;
	}
}

// Marks all sources; from the next Tick on each is asked to shut down, and AddSource of one still
// listed cancels its mark.
void FLiveLinkClient::RemoveAllSources()
{
	FScopeLock Lock(&DataLock);
	for (FSourceEntry& Entry : Sources)
	{
		Entry.bPendingKill = true;
	}
}

// Steps run in a fixed order: marked entries are handled, queued data is applied, active sources
// update, and the snapshot is rebuilt last so it reflects this tick's changes. Data pushed during
// Update stays queued until the next Tick, because the queues were already drained.
void FLiveLinkClient::Tick()
{
	RemovePendingKill();
	ApplyPendingData();

	TArray<TSharedPtr<ILiveLinkSource>> Active;
	{
		FScopeLock Lock(&DataLock);
		for (const FSourceEntry& Entry : Sources)
		{
			if (!Entry.bPendingKill)
			{
				Active.Add(Entry.Source);
			}
		}
	}
	// Called with no lock held; the copied shared pointers keep each source alive for its call.
	for (const TSharedPtr<ILiveLinkSource>& Source : Active)
	{
		Source->Update();
	}
	Active.Empty();

	BuildEnabledSnapshot();
}

void FLiveLinkClient::RemovePendingKill()
{
	// Collects marked sources and marked subjects under DataLock and erases the subjects there,
	// then broadcasts and asks the sources with the lock released.
	TArray<TPair<FGuid, TSharedPtr<ILiveLinkSource>>> Marked;
	TArray<FLiveLinkSubjectKey> MarkedSubjects;
	{
		FScopeLock Lock(&DataLock);
		for (const FSourceEntry& Entry : Sources)
		{
			if (Entry.bPendingKill)
			{
				Marked.Emplace(Entry.Guid, Entry.Source);
			}
		}

		for (const auto& Pair : Subjects)
		{
			if (Pair.Value.bPendingKill)
			{
				MarkedSubjects.Add(Pair.Key);
			}
		}
		for (const FLiveLinkSubjectKey& Key : MarkedSubjects)
		{
			Subjects.Remove(Key);
		}
	}
	// Broadcast with DataLock released, so listeners can query the client.
	BroadcastSubjectsRemoved(MarkedSubjects);

	// Asked with no lock held: a source may wait here for its own thread, which may be pushing.
	for (const TPair<FGuid, TSharedPtr<ILiveLinkSource>>& Item : Marked)
	{
		// A refusing source keeps its mark and is asked again on the next Tick; until then, data
		// pushed for it is dropped when applied.
		if (Item.Value->RequestSourceShutdown())
		{
			FinishSourceRemoval(Item.Key);
		}
	}
}

// Removes the source entry and every subject keyed to its guid. An unknown guid, as on a second
// call for the same source, returns without broadcasting.
void FLiveLinkClient::FinishSourceRemoval(const FGuid& InSourceGuid)
{
	TSharedPtr<ILiveLinkSource> Released;
	ULiveLinkSourceSettings* ReleasedSettings = nullptr;
	TArray<FLiveLinkSubjectKey> SourceSubjects;
	{
		FScopeLock Lock(&DataLock);
		const int32 Index = FindSourceIndexLocked(InSourceGuid);
		if (Index == INDEX_NONE)
		{
			return;
		}
		// Moved out so the last reference can be dropped later without DataLock; the settings
		// pointer is kept so it can be marked as garbage then.
		Released = MoveTemp(Sources[Index].Source);
		ReleasedSettings = Sources[Index].Settings;
		Sources.RemoveAt(Index);

		// Matched by Key.Source, subjects already marked for removal included.
		for (const auto& Pair : Subjects)
		{
			if (Pair.Key.Source == InSourceGuid)
			{
				SourceSubjects.Add(Pair.Key);
			}
		}
		for (const FLiveLinkSubjectKey& Key : SourceSubjects)
		{
			Subjects.Remove(Key);
		}
	}

	// The subjects are announced gone before their source is released, as in the engine.
	BroadcastSubjectsRemoved(SourceSubjects);

	// With no lock held: the source's destructor may join a thread that is pushing.
	Released.Reset();
	// Nothing refers to the settings any more; the next garbage collection frees them.
	if (ReleasedSettings)
	{
		ReleasedSettings->MarkAsGarbage();
	}
}

// Fires SubjectRemovedDelegate once per key, in the given order; both callers hold no DataLock,
// and an empty list fires nothing.
void FLiveLinkClient::BroadcastSubjectsRemoved(const TArray<FLiveLinkSubjectKey>& InSubjectKeys)
{
	for (const FLiveLinkSubjectKey& Key : InSubjectKeys)
	{
		SubjectRemovedDelegate.Broadcast(Key);
	}
}

// Never waits on DataLock: it only appends under PendingLock. With 256 items already queued,
// further static data is discarded until the next Tick drains the queue; the error is logged only
// while bReportedTooManyStaticData is unset.
void FLiveLinkClient::PushSubjectStaticData_AnyThread(const FLiveLinkSubjectKey& InSubjectKey, TSubclassOf<ULiveLinkRole> InRole, FLiveLinkStaticDataStruct&& InStaticData)
{
	using namespace LiveLinkClientPrivate;

	FScopeLock Lock(&PendingLock);
	if (PendingStaticData.Num() >= MaxNewStaticDataPerUpdate)
	{
		if (!bReportedTooManyStaticData)
		{
			bReportedTooManyStaticData = true;
			UE_LOG(LogLiveLink, Error, TEXT("Trying to add more than %d static subjects in the same frame. New Subjects will be discarded."), MaxNewStaticDataPerUpdate);
		}
		return;
	}
	PendingStaticData.Add(FPendingStaticData{InSubjectKey, InRole, MoveTemp(InStaticData)});
	WakeEngineLoopForFirstPushLocked();
}

void FLiveLinkClient::PushSubjectFrameData_AnyThread(const FLiveLinkSubjectKey& InSubjectKey, FLiveLinkFrameDataStruct&& InFrameData)
{
	using namespace LiveLinkClientPrivate;

	FScopeLock Lock(&PendingLock);
	// A push is still accepted at exactly 2048, so the queue can hold 2049. Example: with 2049
	// queued, the next push removes the 1 oldest frame and is itself dropped, NumFramesDropped
	// grows by 2, and the queue is back at 2048.
	if (PendingFrameData.Num() > MaxNewFrameDataPerUpdate)
	{
		// The oldest queued frames go down to the limit, and the new one is discarded too.
		const int32 NumToRemove = PendingFrameData.Num() - MaxNewFrameDataPerUpdate;
		PendingFrameData.RemoveAt(0, NumToRemove);
		NumFramesDropped += NumToRemove + 1;
		if (!bReportedTooManyFrames)
		{
			bReportedTooManyFrames = true;
			UE_LOG(LogLiveLink, Log, TEXT("Trying to add more than %d frames in the same frame. Oldest frames will be discarded."), MaxNewFrameDataPerUpdate);
		}
		return;
	}
	PendingFrameData.Add(FPendingFrameData{InSubjectKey, MoveTemp(InFrameData)});
	WakeEngineLoopForFirstPushLocked();
}

// Called with PendingLock held. The sum is 1 only for the first item queued since ApplyPendingData
// last drained the queues, so a burst wakes the loop once: static 0 plus frame 1 wakes, and the
// next push, making 2, does not.
void FLiveLinkClient::WakeEngineLoopForFirstPushLocked()
{
	// Stand-in only: the editor runs frames back to back, while the host's loop sleeps between frames
	// when it has nothing to do. A queued push is something to do: the next frame applies it, as in the
	// editor, instead of waiting for the loop's idle time-out.
	if (PendingStaticData.Num() + PendingFrameData.Num() == 1)
	{
		FEngineLoopStandIn::Wake();
	}
}

void FLiveLinkClient::ApplyPendingData()
{
	// Taken in one go, so that pushing threads wait only for the swap, never for the listeners.
	TArray<FPendingStaticData> StaticQueue;
	TArray<FPendingFrameData> FrameQueue;
	{
		FScopeLock Lock(&PendingLock);
		// Reset after the move so the members are surely empty for the pushes that follow once the
		// lock drops.
		StaticQueue = MoveTemp(PendingStaticData);
		FrameQueue = MoveTemp(PendingFrameData);
		PendingStaticData.Reset();
		PendingFrameData.Reset();
	}

	// All static data is applied before any frame, so a frame queued in the same tick as its
	// subject's first static data still finds the subject. DataLock is held throughout, so the
	// data-added broadcasts run under it.
	FScopeLock Lock(&DataLock);
	for (FPendingStaticData& Pending : StaticQueue)
	{
		ApplyStaticDataLocked(MoveTemp(Pending));
	}
	for (FPendingFrameData& Pending : FrameQueue)
	{
		ApplyFrameDataLocked(MoveTemp(Pending));
	}
}

// Logs an error for a null role or for static data not derived from the role's static struct, and
// silently ignores data from unknown or marked sources.
void FLiveLinkClient::ApplyStaticDataLocked(FPendingStaticData&& InPending)
{
	using namespace LiveLinkClientPrivate;

	const FLiveLinkSubjectKey& Key = InPending.Key;
	const ULiveLinkRole* RoleObject = GetRoleObject(InPending.Role);
	if (RoleObject == nullptr)
	{
		UE_LOG(LogLiveLink, Error, TEXT("Trying to add unsupported static data type with subject '%s'."), *Key.SubjectName.ToString());
		return;
	}
	if (!InPending.Data.IsValid() || !InPending.Data.GetStruct()->IsChildOf(RoleObject->GetStaticDataStruct()))
	{
		UE_LOG(LogLiveLink, Error, TEXT("Trying to add unsupported static data type to role '%s' with subject '%s'."),
			*RoleObject->GetDisplayName().ToString(), *Key.SubjectName.ToString());
		return;
	}
	const int32 SourceIndex = FindSourceIndexLocked(Key.Source);
	if (SourceIndex == INDEX_NONE || Sources[SourceIndex].bPendingKill)
	{
		return;
	}

	FSubjectEntry* Subject = Subjects.Find(Key);
	// A role change drops the old entry, with its frames and enabled flag, without a removal
	// broadcast; the new entry is then made below as for a new subject.
	if (Subject != nullptr && Subject->Role != InPending.Role)
	{
		UE_LOG(LogLiveLink, Warning, TEXT("Subject '%s' of role '%s' is changing its role to '%s'. Current subject will be removed and a new one will be created."),
			*Key.SubjectName.ToString(), *GetRoleObject(Subject->Role)->GetDisplayName().ToString(), *RoleObject->GetDisplayName().ToString());
		Subjects.Remove(Key);
		Subject = nullptr;
	}
	if (Subject == nullptr)
	{
		// A new subject starts enabled only if no other subject of its name is enabled. Example:
		// 'Cam' from source A is enabled, so 'Cam' from source B arrives disabled until
		// SetSubjectEnabled picks it.
		const bool bEnable = !IsAnyOtherSubjectEnabledLocked(Key);
		Subject = &Subjects.Add(Key, FSubjectEntry());
		Subject->Role = InPending.Role;
		Subject->bEnabled = bEnable;
	}

	// New static data makes every buffered frame stale.
	Subject->Frames.Empty();
	Subject->StaticData = MoveTemp(InPending.Data);

	// Broadcast while ApplyPendingData still holds DataLock.
	StaticDataAddedDelegate.Broadcast(Key, Subject->Role, Subject->StaticData);
}

// Counts in NumFramesDropped any frame whose source is unknown or marked, or whose subject is
// unknown, disabled, marked, or lacks static data or a role.
void FLiveLinkClient::ApplyFrameDataLocked(FPendingFrameData&& InPending)
{
	using namespace LiveLinkClientPrivate;

	const FLiveLinkSubjectKey& Key = InPending.Key;
	const int32 SourceIndex = FindSourceIndexLocked(Key.Source);
	FSubjectEntry* Subject = Subjects.Find(Key);
	if (SourceIndex == INDEX_NONE || Sources[SourceIndex].bPendingKill
		|| Subject == nullptr || !Subject->bEnabled || Subject->bPendingKill
		|| !Subject->StaticData.IsValid() || !Subject->Role)
	{
		// Silently, as the engine does; only the statistic sees it.
		++NumFramesDropped;
		return;
	}

	const ULiveLinkRole* RoleObject = GetRoleObject(Subject->Role);
	// Unlike static data, which may be a child of the role's struct, a frame's struct must be
	// exactly the role's frame struct. The warning is logged only while the subject's
	// bReportedInvalidFrame is unset; every rejected frame still counts as dropped.
	if (!InPending.Data.IsValid() || InPending.Data.GetStruct() != RoleObject->GetFrameDataStruct())
	{
		if (!Subject->bReportedInvalidFrame)
		{
			Subject->bReportedInvalidFrame = true;
			UE_LOG(LogLiveLink, Warning, TEXT("Trying to add frame data that is not formatted properly to role '%s' with subject '%s'."),
				*RoleObject->GetDisplayName().ToString(), *Key.SubjectName.ToString());
		}
		++NumFramesDropped;
		return;
	}

	AddFrameLocked(Key, *Subject, Sources[SourceIndex], MoveTemp(InPending.Data));
}

// The buffer size comes from the source settings, at least 1, or 10 with no settings; a setting of
// 0 or less still keeps one frame.
void FLiveLinkClient::AddFrameLocked(const FLiveLinkSubjectKey& InSubjectKey, FSubjectEntry& InSubject, const FSourceEntry& InSource, FLiveLinkFrameDataStruct&& InFrame)
{
	using namespace LiveLinkClientPrivate;

	const ULiveLinkSourceSettings* Settings = InSource.Settings;
	const ELiveLinkSourceMode Mode = Settings ? Settings->Mode : ELiveLinkSourceMode::EngineTime;
	const int32 MaxFrames = FMath::Max(1, Settings ? Settings->BufferSettings.MaxNumberOfFrameToBuffered : 10);

	// In Timecode mode a frame with a negative scene-time frame number is dropped before it
	// reaches the buffer.
	if (Mode == ELiveLinkSourceMode::Timecode && InFrame.GetBaseData()->MetaData.SceneTime.Time.FrameNumber.Value < 0)
	{
		++NumFramesDropped;
		return;
	}

	// Room is made first, by dropping the frame received longest ago (not the one earliest in time).
	while (InSubject.Frames.Num() >= MaxFrames)
	{
		// Linear scan for the smallest ReceivedOrder. Example: with MaxFrames 3 and received
		// orders [7, 5, 9] in time order, the frame with order 5 goes even though it sits in the
		// middle.
		int32 Oldest = 0;
		for (int32 Index = 1; Index < InSubject.Frames.Num(); ++Index)
		{
			if (InSubject.Frames[Index].ReceivedOrder < InSubject.Frames[Oldest].ReceivedOrder)
			{
				Oldest = Index;
			}
		}
		InSubject.Frames.RemoveAt(Oldest);
	}

	FLiveLinkBaseFrameData* Frame = InFrame.GetBaseData();
	// Stamped when applied on the tick, not when the source pushed.
	Frame->ArrivalTime.WorldTime = FPlatformTime::Seconds();

	// Kept in time order: after the last frame that is not later than this one.
	const double FrameTime = GetFrameOrderTime(*Frame, Mode);
	int32 InsertAt = InSubject.Frames.Num();
	// Equal times go after existing ones. Example: times [1.0, 2.0, 3.0] and a new 2.0: InsertAt
	// goes from 3 to 2 since 3.0 > 2.0, then stops since 2.0 is not > 2.0, giving [1.0, 2.0, new
	// 2.0, 3.0].
	while (InsertAt > 0 && GetFrameOrderTime(*InSubject.Frames[InsertAt - 1].Data.GetBaseData(), Mode) > FrameTime)
	{
		--InsertAt;
	}

	FBufferedFrame Buffered;
	// One counter for all subjects, rising with each accepted frame, so it ranks frames by arrival
	// for eviction.
	Buffered.ReceivedOrder = NextReceivedOrder++;
	Buffered.Data = MoveTemp(InFrame);
	InSubject.Frames.Insert(MoveTemp(Buffered), InsertAt);
	// Counts accepted frames only; a later eviction does not lower it.
	++InSubject.NumFramesReceived;

	// Passes the frame from its buffer slot, still under DataLock.
	FrameDataAddedDelegate.Broadcast(InSubjectKey, InSubject.Role, InSubject.Frames[InsertAt].Data);
}

// Runs at the end of each Tick. Buffers are trimmed by the same oldest-received rule as
// AddFrameLocked; a subject whose source is no longer listed falls back to 10 frames.
void FLiveLinkClient::BuildEnabledSnapshot()
{
	FScopeLock Lock(&DataLock);

	// A source's buffer size may have shrunk since its frames came in.
	for (auto& Pair : Subjects)
	{
		const int32 SourceIndex = FindSourceIndexLocked(Pair.Key.Source);
		const ULiveLinkSourceSettings* Settings = SourceIndex != INDEX_NONE ? Sources[SourceIndex].Settings : nullptr;
		const int32 MaxFrames = FMath::Max(1, Settings ? Settings->BufferSettings.MaxNumberOfFrameToBuffered : 10);
		TArray<FBufferedFrame>& Frames = Pair.Value.Frames;
		while (Frames.Num() > MaxFrames)
		{
			int32 Oldest = 0;
			for (int32 Index = 1; Index < Frames.Num(); ++Index)
			{
				if (Frames[Index].ReceivedOrder < Frames[Oldest].ReceivedOrder)
				{
					Oldest = Index;
				}
			}
			Frames.RemoveAt(Oldest);
		}
	}

	// The snapshot answers per-frame IsSubjectEnabled queries until the next Tick, so a change
	// made mid-frame shows there only afterwards.
	EnabledSubjectsSnapshot.Reset();
	for (const auto& Pair : Subjects)
	{
		if (Pair.Value.bEnabled)
		{
			EnabledSubjectsSnapshot.Add(Pair.Key);
		}
	}
}

// A source marked for removal counts as not added, though AddSource would still find and revive
// it.
bool FLiveLinkClient::HasSourceBeenAdded(TSharedPtr<ILiveLinkSource> InSource) const
{
	FScopeLock Lock(&DataLock);
	for (const FSourceEntry& Entry : Sources)
	{
		if (Entry.Source == InSource && !Entry.bPendingKill)
		{
			return true;
		}
	}
	return false;
}

// The caller must hold DataLock; linear search by guid, INDEX_NONE when absent.
int32 FLiveLinkClient::FindSourceIndexLocked(const FGuid& InSourceGuid) const
{
	for (int32 Index = 0; Index < Sources.Num(); ++Index)
	{
		if (Sources[Index].Guid == InSourceGuid)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

// Returns a shared-pointer copy taken under the lock, so callers use the source after releasing
// it; sources marked for removal are found too.
TSharedPtr<ILiveLinkSource> FLiveLinkClient::FindSource(const FGuid& InSourceGuid) const
{
	FScopeLock Lock(&DataLock);
	const int32 Index = FindSourceIndexLocked(InSourceGuid);
	return Index == INDEX_NONE ? TSharedPtr<ILiveLinkSource>() : Sources[Index].Source;
}

// The source's own IsSourceStillValid is called without DataLock held.
bool FLiveLinkClient::IsSourceStillValid(FGuid InEntryGuid) const
{
	const TSharedPtr<ILiveLinkSource> Source = FindSource(InEntryGuid);
	return Source.IsValid() && Source->IsSourceStillValid();
}

TArray<FGuid> FLiveLinkClient::GetSources(bool bEvenIfPendingKill) const
{
	FScopeLock Lock(&DataLock);
	TArray<FGuid> Guids;
	for (const FSourceEntry& Entry : Sources)
	{
		if (bEvenIfPendingKill || !Entry.bPendingKill)
		{
			Guids.Add(Entry.Guid);
		}
	}
	return Guids;
}

// Every listed source, marked ones included; the destructor uses it to force removal.
TArray<FGuid> FLiveLinkClient::GetSourceGuids() const
{
	return GetSources(true);
}

// Like the status and machine-name getters below, falls back to fixed localized text for an
// unknown guid and calls the source unlocked.
FText FLiveLinkClient::GetSourceType(FGuid InEntryGuid) const
{
	const TSharedPtr<ILiveLinkSource> Source = FindSource(InEntryGuid);
	return Source.IsValid() ? Source->GetSourceType() : LOCTEXT("InvalidSourceType", "Invalid Source Type");
}

FText FLiveLinkClient::GetSourceStatus(FGuid InEntryGuid) const
{
	const TSharedPtr<ILiveLinkSource> Source = FindSource(InEntryGuid);
	return Source.IsValid() ? Source->GetSourceStatus() : LOCTEXT("InvalidSourceStatus", "Invalid Source Status");
}

FText FLiveLinkClient::GetSourceMachineName(FGuid InEntryGuid) const
{
	const TSharedPtr<ILiveLinkSource> Source = FindSource(InEntryGuid);
	return Source.IsValid() ? Source->GetSourceMachineName() : LOCTEXT("InvalidSourceMachineName", "Invalid Source Machine Name");
}

// Also returned for a source awaiting shutdown; the object is marked as garbage once its source is
// finally removed.
ULiveLinkSourceSettings* FLiveLinkClient::GetSourceSettings(const FGuid& InSourceKey) const
{
	FScopeLock Lock(&DataLock);
	const int32 Index = FindSourceIndexLocked(InSourceKey);
	return Index == INDEX_NONE ? nullptr : Sources[Index].Settings;
}

void FLiveLinkClient::RemoveSubject_AnyThread(const FLiveLinkSubjectKey& InSubjectKey)
{
	// Marked now, forgotten at the next tick; its frames are dropped meanwhile.
	FScopeLock Lock(&DataLock);
	// An unknown key is ignored.
	if (FSubjectEntry* Subject = Subjects.Find(InSubjectKey))
	{
		Subject->bPendingKill = true;
	}
}

// A null class for an unknown subject, including one forgotten by an earlier Tick.
TSubclassOf<ULiveLinkRole> FLiveLinkClient::GetSubjectRole_AnyThread(const FLiveLinkSubjectKey& InSubjectKey) const
{
	FScopeLock Lock(&DataLock);
	const FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	return Subject ? Subject->Role : TSubclassOf<ULiveLinkRole>();
}

TArray<FLiveLinkSubjectKey> FLiveLinkClient::GetSubjects(bool bIncludeDisabledSubject, bool bIncludeVirtualSubject) const
{
	// This client makes no virtual subjects, so bIncludeVirtualSubject changes nothing. Subjects marked for
	// removal are listed until the tick forgets them.
	FScopeLock Lock(&DataLock);
	TArray<FLiveLinkSubjectKey> Keys;
	for (const auto& Pair : Subjects)
	{
		if (bIncludeDisabledSubject || Pair.Value.bEnabled)
		{
			Keys.Add(Pair.Key);
		}
	}
	return Keys;
}

// Matches by name alone against the last Tick's snapshot, so a subject of that name from any
// source counts.
bool FLiveLinkClient::IsSubjectEnabled(FLiveLinkSubjectName InSubjectName) const
{
	FScopeLock Lock(&DataLock);
	for (const FLiveLinkSubjectKey& Key : EnabledSubjectsSnapshot)
	{
		if (Key.SubjectName == InSubjectName)
		{
			return true;
		}
	}
	return false;
}

bool FLiveLinkClient::IsSubjectEnabled(const FLiveLinkSubjectKey& InSubjectKey, bool bForThisFrame) const
{
	FScopeLock Lock(&DataLock);
	if (bForThisFrame)
	{
		// As of the last tick: a subject created since is not enabled for this frame yet.
		return EnabledSubjectsSnapshot.Contains(InSubjectKey);
	}
	const FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	return Subject != nullptr && Subject->bEnabled;
}

// Unknown keys are ignored. Enabling first clears bEnabled on every subject of the name, this one
// included, then sets it; disabling touches only this subject and enables no other.
void FLiveLinkClient::SetSubjectEnabled(const FLiveLinkSubjectKey& InSubjectKey, bool bInEnabled)
{
	FScopeLock Lock(&DataLock);
	FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	if (Subject == nullptr)
	{
		return;
	}
	if (bInEnabled)
	{
		// Only one subject of a name is enabled: the others of that name step aside.
		for (auto& Pair : Subjects)
		{
			if (Pair.Key.SubjectName == InSubjectKey.SubjectName)
			{
				Pair.Value.bEnabled = false;
			}
		}
	}
	Subject->bEnabled = bInEnabled;
}

// The caller holds DataLock; the key itself is skipped, so a subject does not block itself.
bool FLiveLinkClient::IsAnyOtherSubjectEnabledLocked(const FLiveLinkSubjectKey& InSubjectKey) const
{
	for (const auto& Pair : Subjects)
	{
		if (Pair.Key != InSubjectKey && Pair.Key.SubjectName == InSubjectKey.SubjectName && Pair.Value.bEnabled)
		{
			return true;
		}
	}
	return false;
}

// Fills a new struct via InitializeWith under DataLock; an unknown subject yields a
// default-constructed struct.
FLiveLinkStaticDataStruct FLiveLinkClient::GetLatestStaticData(const FLiveLinkSubjectKey& InSubjectKey) const
{
	FLiveLinkStaticDataStruct Copy;
	FScopeLock Lock(&DataLock);
	if (const FSubjectEntry* Subject = Subjects.Find(InSubjectKey))
	{
		Copy.InitializeWith(Subject->StaticData);
	}
	return Copy;
}

// The buffer's last entry is the latest in time order, not the last received. Example: frames
// arriving with times 2.0 then 1.5 leave 2.0 last.
FLiveLinkFrameDataStruct FLiveLinkClient::GetLatestFrameData(const FLiveLinkSubjectKey& InSubjectKey) const
{
	FLiveLinkFrameDataStruct Copy;
	FScopeLock Lock(&DataLock);
	const FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	if (Subject != nullptr && Subject->Frames.Num() > 0)
	{
		Copy.InitializeWith(Subject->Frames.Last().Data);
	}
	return Copy;
}

// One struct per buffered frame, in time order; empty for an unknown subject.
TArray<FLiveLinkFrameDataStruct> FLiveLinkClient::GetFrames(const FLiveLinkSubjectKey& InSubjectKey) const
{
	TArray<FLiveLinkFrameDataStruct> Copies;
	FScopeLock Lock(&DataLock);
	if (const FSubjectEntry* Subject = Subjects.Find(InSubjectKey))
	{
		for (const FBufferedFrame& Frame : Subject->Frames)
		{
			FLiveLinkFrameDataStruct& Copy = Copies.AddDefaulted_GetRef();
			Copy.InitializeWith(Frame.Data);
		}
	}
	return Copies;
}

int32 FLiveLinkClient::GetNumBufferedFrames(const FLiveLinkSubjectKey& InSubjectKey) const
{
	FScopeLock Lock(&DataLock);
	const FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	return Subject ? Subject->Frames.Num() : 0;
}

// Zero for an unknown subject.
int64 FLiveLinkClient::GetNumFramesReceived(const FLiveLinkSubjectKey& InSubjectKey) const
{
	FScopeLock Lock(&DataLock);
	const FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	return Subject ? Subject->NumFramesReceived : 0;
}

// Read without a lock through the atomic load; it counts drops from both the push queue and apply
// time.
int64 FLiveLinkClient::GetNumFramesDropped() const
{
	return NumFramesDropped.load();
}

#undef LOCTEXT_NAMESPACE
