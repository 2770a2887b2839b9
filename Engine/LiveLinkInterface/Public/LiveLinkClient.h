// FLiveLinkClient: the in-process Live Link client, the one the editor runs. It owns the sources and keeps
// the role, the latest static data and the latest frame of every subject.
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "HAL/CriticalSection.h"
#include "ILiveLinkClient.h"
#include "ILiveLinkSource.h"

/**
 * Fired on every accepted push, on the pushing thread, after the data is stored (stand-in additions).
 * Listeners run while the client's lock is held: they must be quick (copy or queue what they need) and must
 * not wait for another thread that pushes to this client. They may call the client's own functions.
 */
DECLARE_TS_MULTICAST_DELEGATE_ThreeParams(FOnLiveLinkSubjectStaticDataAdded, const FLiveLinkSubjectKey&, TSubclassOf<ULiveLinkRole>, const FLiveLinkStaticDataStruct&);
DECLARE_TS_MULTICAST_DELEGATE_ThreeParams(FOnLiveLinkSubjectFrameDataAdded, const FLiveLinkSubjectKey&, TSubclassOf<ULiveLinkRole>, const FLiveLinkFrameDataStruct&);

/**
 * The Live Link client. Sources are added, removed and ticked on the game thread; subject data may be
 * pushed from any thread. One lock guards all state. A source is never released while the lock is held,
 * because its destructor may join a thread that is blocked pushing to this client.
 *
 * Whoever owns the client registers it as the ILiveLinkClient modular feature (RegisterAsModularFeature);
 * the destructor removes every source and then unregisters it.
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
	// End ILiveLinkClient interface

	/** Game thread: lets every source Update and asks sources that are being removed to shut down again. */
	void Tick();

	/** Removes every source, as RemoveSource does for each. */
	void RemoveAllSources();

	/** Whether the client holds this very source. */
	bool HasSourceBeenAdded(TSharedPtr<ILiveLinkSource> Source) const;

	// Stand-in additions, for the host program and the tests.

	/** Registers this client as the ILiveLinkClient modular feature; the destructor unregisters it. */
	void RegisterAsModularFeature();
	void UnregisterAsModularFeature();

	/** Guids of every source the client holds, those awaiting shutdown included, in the order added. */
	TArray<FGuid> GetSourceGuids() const;

	/** A copy of the subject's latest static data; empty (IsValid() false) for an unknown subject. */
	FLiveLinkStaticDataStruct GetLatestStaticData(const FLiveLinkSubjectKey& SubjectKey) const;

	/** A copy of the subject's latest frame; empty when the subject is unknown or has no frame yet. */
	FLiveLinkFrameDataStruct GetLatestFrameData(const FLiveLinkSubjectKey& SubjectKey) const;

	/** Frames stored for the subject since it appeared; 0 for an unknown subject. */
	int64 GetNumFramesReceived(const FLiveLinkSubjectKey& SubjectKey) const;

	/** Frames dropped because their subject had no static data, or their data did not fit the role. */
	int64 GetNumFramesDropped() const;

	/** Thread-safe delegates: listeners may be bound and removed while sources push. */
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
		bool bPendingShutdown = false;
	};

	struct FSubjectEntry
	{
		TSubclassOf<ULiveLinkRole> Role;
		FLiveLinkStaticDataStruct StaticData;
		/** The latest frame; empty until the first frame after the static data */
		FLiveLinkFrameDataStruct FrameData;
		bool bEnabled = false;
		int64 NumFramesReceived = 0;
	};

	/** The source kept under the guid; empty when there is none. Takes the lock. */
	TSharedPtr<ILiveLinkSource> FindSource(const FGuid& InSourceGuid) const;

	/** Releases the source and forgets it and its subjects; the reference is dropped outside the lock. */
	void FinishSourceRemoval(const FGuid& InSourceGuid);

	/** Asks every source awaiting shutdown once more; true when none is left waiting. */
	bool RetryPendingShutdowns();

	/** Under the lock: the index of the source kept under the guid, or INDEX_NONE. */
	int32 FindSourceIndexLocked(const FGuid& InSourceGuid) const;

	/** Under the lock: whether another subject of that name is enabled. */
	bool IsAnyOtherSubjectEnabledLocked(const FLiveLinkSubjectKey& InSubjectKey) const;

	/** Guards every member below. Recursive, so listeners of the delegates may call back into the client. */
	mutable FCriticalSection DataLock;

	/** In the order they were added */
	TArray<FSourceEntry> Sources;

	/** In the order the subjects first appeared */
	TMap<FLiveLinkSubjectKey, FSubjectEntry> Subjects;

	int64 NumFramesDropped = 0;

	bool bRegisteredAsModularFeature = false;

	FOnLiveLinkSubjectStaticDataAdded StaticDataAddedDelegate;
	FOnLiveLinkSubjectFrameDataAdded FrameDataAddedDelegate;
};
