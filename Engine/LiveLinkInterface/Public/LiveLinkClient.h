// FLiveLinkClient: the in-process Live Link client, the one the editor runs. It owns the sources, queues what
// they push and applies it once per engine frame, and keeps the role, static data and buffered frames of
// every subject.
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "HAL/CriticalSection.h"
#include "ILiveLinkClient.h"
#include "ILiveLinkSource.h"

#include <atomic>

/**
 * Stand-in additions: fired on the game thread, during Tick, when queued data is applied to a subject (as the
 * engine's per-subject OnStaticDataAdded and OnFrameDataAdded are), after it is stored. Listeners may call the
 * client's functions but must not wait for another thread that reads the client.
 */
DECLARE_TS_MULTICAST_DELEGATE_ThreeParams(FOnLiveLinkSubjectStaticDataAdded, const FLiveLinkSubjectKey&, TSubclassOf<ULiveLinkRole>, const FLiveLinkStaticDataStruct&);
DECLARE_TS_MULTICAST_DELEGATE_ThreeParams(FOnLiveLinkSubjectFrameDataAdded, const FLiveLinkSubjectKey&, TSubclassOf<ULiveLinkRole>, const FLiveLinkFrameDataStruct&);

/**
 * The Live Link client. Sources are added, removed and ticked on the game thread; subject data may be pushed
 * from any thread, and is only queued there. Once per engine frame (FCoreDelegates::OnSamplingInput, to which
 * the constructor binds Tick) the client:
 *   1. forgets the subjects marked by RemoveSubject_AnyThread, then asks every source marked by RemoveSource to
 *      shut down: one that agrees goes with its subjects, one that refuses is asked again next frame; each subject
 *      that went is announced (OnLiveLinkSubjectRemoved);
 *   2. applies every queued static data, then every queued frame, each in the order pushed;
 *   3. calls Update on every source;
 *   4. takes the frame's snapshot of enabled subjects (IsSubjectEnabled(..., true)).
 * A subject keeps up to its source's BufferSettings.MaxNumberOfFrameToBuffered frames, the oldest received
 * going first. A source is never called or released while one of the client's locks is held, because its
 * destructor may join a thread that is pushing to this client.
 *
 * Whoever owns the client registers it as the ILiveLinkClient modular feature (RegisterAsModularFeature).
 */
class LIVELINKINTERFACE_API FLiveLinkClient : public ILiveLinkClient
{
public:
	FLiveLinkClient();
	virtual ~FLiveLinkClient();

	UE_NONCOPYABLE(FLiveLinkClient);

	// ILiveLinkClient interface
	virtual FGuid AddSource(TSharedPtr<ILiveLinkSource> Source) override;
	virtual void RemoveSource(TSharedPtr<ILiveLinkSource> Source) override;
	virtual void RemoveSource(FGuid SourceGuid) override;
	virtual bool IsSourceStillValid(FGuid EntryGuid) const override;
	virtual TArray<FGuid> GetSources(bool bEvenIfPendingKill = false) const override;
	virtual FText GetSourceType(FGuid EntryGuid) const override;
	virtual FText GetSourceStatus(FGuid EntryGuid) const override;
	virtual FText GetSourceMachineName(FGuid EntryGuid) const override;
	virtual ULiveLinkSourceSettings* GetSourceSettings(const FGuid& SourceKey) const override;
	virtual void PushSubjectStaticData_AnyThread(const FLiveLinkSubjectKey& SubjectKey, TSubclassOf<ULiveLinkRole> Role, FLiveLinkStaticDataStruct&& StaticData) override;
	virtual void PushSubjectFrameData_AnyThread(const FLiveLinkSubjectKey& SubjectKey, FLiveLinkFrameDataStruct&& FrameData) override;
	virtual void RemoveSubject_AnyThread(const FLiveLinkSubjectKey& SubjectKey) override;
	virtual TSubclassOf<ULiveLinkRole> GetSubjectRole_AnyThread(const FLiveLinkSubjectKey& SubjectKey) const override;
	virtual TArray<FLiveLinkSubjectKey> GetSubjects(bool bIncludeDisabledSubject, bool bIncludeVirtualSubject) const override;
	virtual bool IsSubjectEnabled(FLiveLinkSubjectName SubjectName) const override;
	virtual bool IsSubjectEnabled(const FLiveLinkSubjectKey& SubjectKey, bool bForThisFrame) const override;
	virtual void SetSubjectEnabled(const FLiveLinkSubjectKey& SubjectKey, bool bEnabled) override;
	virtual FOnLiveLinkSubjectChangedDelegate& OnLiveLinkSubjectRemoved() override { return SubjectRemovedDelegate; }
	// End ILiveLinkClient interface

	/** Game thread, once per engine frame (bound to FCoreDelegates::OnSamplingInput): the steps above. */
	void Tick();

	/** Marks every source for removal, as RemoveSource does for each. */
	void RemoveAllSources();

	/** Whether the client holds this very source and it is not marked for removal. */
	bool HasSourceBeenAdded(TSharedPtr<ILiveLinkSource> Source) const;

	// Stand-in additions, for the host program and the tests.

	/** Registers this client as the ILiveLinkClient modular feature; the destructor unregisters it. */
	void RegisterAsModularFeature();
	void UnregisterAsModularFeature();

	/** Guids of every source the client holds, those marked for removal included, in the order added. */
	TArray<FGuid> GetSourceGuids() const;

	/** A copy of the subject's static data as applied; empty (IsValid() false) for an unknown subject. */
	FLiveLinkStaticDataStruct GetLatestStaticData(const FLiveLinkSubjectKey& SubjectKey) const;

	/** A copy of the subject's newest buffered frame; empty when the subject is unknown or holds no frame. */
	FLiveLinkFrameDataStruct GetLatestFrameData(const FLiveLinkSubjectKey& SubjectKey) const;

	/** Copies of the frames the subject holds now, in buffer order (oldest first); empty for an unknown subject. */
	TArray<FLiveLinkFrameDataStruct> GetFrames(const FLiveLinkSubjectKey& SubjectKey) const;

	/** How many frames the subject holds now; 0 for an unknown subject. */
	int32 GetNumBufferedFrames(const FLiveLinkSubjectKey& SubjectKey) const;

	/** Frames applied to the subject since it was created; 0 for an unknown subject. */
	int64 GetNumFramesReceived(const FLiveLinkSubjectKey& SubjectKey) const;

	/**
	 * Frames pushed that were never stored: over the per-frame queue limit, for a source that is missing or
	 * being removed, for a subject that is unknown, has no static data or is disabled, or of the wrong struct.
	 */
	int64 GetNumFramesDropped() const;

	/** Thread-safe delegates: listeners may be bound and removed from any thread; they fire in Tick. */
	FOnLiveLinkSubjectStaticDataAdded& OnLiveLinkSubjectStaticDataAdded() { return StaticDataAddedDelegate; }
	FOnLiveLinkSubjectFrameDataAdded& OnLiveLinkSubjectFrameDataAdded() { return FrameDataAddedDelegate; }

private:
	struct FSourceEntry
	{
		FGuid Guid;
		TSharedPtr<ILiveLinkSource> Source;
		/** Made from the source's settings class when it was added; lives in the transient package */
		ULiveLinkSourceSettings* Settings = nullptr;
		/** RemoveSource was called and the source has not yet agreed to shut down */
		bool bPendingKill = false;
	};

	struct FBufferedFrame
	{
		/** Arrival order across the client, so that trimming drops the oldest received, not the oldest in time */
		int64 ReceivedOrder = 0;
		FLiveLinkFrameDataStruct Data;
	};

	struct FSubjectEntry
	{
		TSubclassOf<ULiveLinkRole> Role;
		FLiveLinkStaticDataStruct StaticData;
		/** Ordered by the frames' time (world time, or scene time in Timecode mode) */
		TArray<FBufferedFrame> Frames;
		bool bEnabled = false;
		/** RemoveSubject_AnyThread was called; the subject goes at the next tick */
		bool bPendingKill = false;
		/** A frame of the wrong struct was reported once already */
		bool bReportedInvalidFrame = false;
		int64 NumFramesReceived = 0;
	};

	struct FPendingStaticData
	{
		FLiveLinkSubjectKey Key;
		TSubclassOf<ULiveLinkRole> Role;
		FLiveLinkStaticDataStruct Data;
	};

	struct FPendingFrameData
	{
		FLiveLinkSubjectKey Key;
		FLiveLinkFrameDataStruct Data;
	};

	/** Tick's first step: shuts down marked sources that agree and forgets marked subjects. */
	void RemovePendingKill();

	/** Tick's second step: applies the queues taken from the pushing threads. */
	void ApplyPendingData();

	/** Under PendingLock, after a push was queued: wakes the stand-in's engine loop when the queue was empty. */
	void WakeEngineLoopForFirstPushLocked();

	/** Under DataLock, on the game thread: one queued static data, then one queued frame. */
	void ApplyStaticDataLocked(FPendingStaticData&& InPending);
	void ApplyFrameDataLocked(FPendingFrameData&& InPending);

	/** Under DataLock: inserts a frame into a subject's buffer, trimming it to the source's buffer size. */
	void AddFrameLocked(const FLiveLinkSubjectKey& InSubjectKey, FSubjectEntry& InSubject, const FSourceEntry& InSource, FLiveLinkFrameDataStruct&& InFrame);

	/** Tick's last step: which subject, if any, is enabled under each name for this frame. */
	void BuildEnabledSnapshot();

	/** Forgets the source and its subjects, announcing each subject; the reference is dropped outside the lock. */
	void FinishSourceRemoval(const FGuid& InSourceGuid);

	/** With no lock held, on the game thread: OnLiveLinkSubjectRemoved for each key. */
	void BroadcastSubjectsRemoved(const TArray<FLiveLinkSubjectKey>& InSubjectKeys);

	/** The source kept under the guid, marked or not; empty when there is none. */
	TSharedPtr<ILiveLinkSource> FindSource(const FGuid& InSourceGuid) const;

	/** Under DataLock: the index of the source kept under the guid, or INDEX_NONE. */
	int32 FindSourceIndexLocked(const FGuid& InSourceGuid) const;

	/** Under DataLock: whether any subject other than InSubjectKey is enabled under its name. */
	bool IsAnyOtherSubjectEnabledLocked(const FLiveLinkSubjectKey& InSubjectKey) const;

	/** Guards the sources, the subjects and the snapshot. Recursive: listeners may call back into the client. */
	mutable FCriticalSection DataLock;

	/** In the order they were added */
	TArray<FSourceEntry> Sources;

	/** In the order the subjects were created */
	TMap<FLiveLinkSubjectKey, FSubjectEntry> Subjects;

	/** This frame's enabled subjects, taken at the end of Tick */
	TArray<FLiveLinkSubjectKey> EnabledSubjectsSnapshot;

	/** Arrival counter for FBufferedFrame::ReceivedOrder */
	int64 NextReceivedOrder = 0;

	/** Guards the queues; the only lock a pushing thread takes. */
	mutable FCriticalSection PendingLock;
	TArray<FPendingStaticData> PendingStaticData;
	TArray<FPendingFrameData> PendingFrameData;
	bool bReportedTooManyStaticData = false;
	bool bReportedTooManyFrames = false;

	/** Counted by pushing threads and the game thread alike */
	std::atomic<int64> NumFramesDropped{0};

	FDelegateHandle SamplingInputHandle;
	bool bRegisteredAsModularFeature = false;

	FOnLiveLinkSubjectStaticDataAdded StaticDataAddedDelegate;
	FOnLiveLinkSubjectFrameDataAdded FrameDataAddedDelegate;
	FOnLiveLinkSubjectChangedDelegate SubjectRemovedDelegate;
};
