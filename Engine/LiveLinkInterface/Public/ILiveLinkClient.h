// ILiveLinkClient: the Live Link client as sources and tools see it, found as a modular feature.
#pragma once

#include "CoreMinimal.h"
#include "Features/IModularFeature.h"
#include "Templates/SubclassOf.h"
#include "LiveLinkTypes.h"

class ILiveLinkSource;
class ULiveLinkRole;
class ULiveLinkSourceSettings;

DECLARE_MULTICAST_DELEGATE_OneParam(FOnLiveLinkSubjectChangedDelegate, FLiveLinkSubjectKey /*SubjectKey*/);

/**
 * The Live Link client keeps the sources and the latest data of their subjects. It is registered with
 * IModularFeatures under ModularFeatureName; find it with
 * IModularFeatures::Get().GetModularFeatureImplementation(ILiveLinkClient::ModularFeatureName, 0).
 * Source management runs on the game thread; the *_AnyThread functions are safe from any thread.
 */
class LIVELINKINTERFACE_API ILiveLinkClient : public IModularFeature
{
public:
	virtual ~ILiveLinkClient() = default;

	/** "ModularFeature_LiveLinkClient" */
	static const FName ModularFeatureName;

	/** Takes shared ownership of the source and returns the guid under which it is kept. */
	virtual FGuid AddSource(TSharedPtr<ILiveLinkSource> Source) = 0;

	/**
	 * Marks the source for removal; nothing is called on it now. From the next tick on the client asks it to
	 * shut down, once per tick until it agrees, then releases it and forgets its subjects.
	 */
	virtual void RemoveSource(TSharedPtr<ILiveLinkSource> Source) = 0;
	virtual void RemoveSource(FGuid SourceGuid) = 0;

	/** Whether the source kept under the guid exists and says it is still valid. */
	virtual bool IsSourceStillValid(FGuid EntryGuid) const = 0;

	/** Guids of the sources; those awaiting shutdown only with bEvenIfPendingKill. */
	virtual TArray<FGuid> GetSources(bool bEvenIfPendingKill = false) const = 0;

	virtual FText GetSourceType(FGuid EntryGuid) const = 0;
	virtual FText GetSourceStatus(FGuid EntryGuid) const = 0;
	virtual FText GetSourceMachineName(FGuid EntryGuid) const = 0;

	/** The settings object made for the source when it was added; null for an unknown guid. */
	virtual ULiveLinkSourceSettings* GetSourceSettings(const FGuid& SourceKey) const = 0;

	/**
	 * Queues a subject's role and static data; the client's next tick applies it. Static data for an existing
	 * subject of the same role replaces its static data and drops its buffered frames; another role re-creates
	 * the subject.
	 */
	virtual void PushSubjectStaticData_AnyThread(const FLiveLinkSubjectKey& SubjectKey, TSubclassOf<ULiveLinkRole> Role, FLiveLinkStaticDataStruct&& StaticData) = 0;

	/**
	 * Queues a frame; the client's next tick applies it, after the static data queued before that tick. A frame
	 * for a subject that has no static data by then is dropped.
	 */
	virtual void PushSubjectFrameData_AnyThread(const FLiveLinkSubjectKey& SubjectKey, FLiveLinkFrameDataStruct&& FrameData) = 0;

	/**
	 * Marks a subject for removal; the next tick forgets it and its data and then fires OnLiveLinkSubjectRemoved.
	 * Frames pushed for it meanwhile are dropped; static data pushed for it makes a new subject.
	 */
	virtual void RemoveSubject_AnyThread(const FLiveLinkSubjectKey& SubjectKey) = 0;

	/** The role of a subject; null for an unknown subject. */
	virtual TSubclassOf<ULiveLinkRole> GetSubjectRole_AnyThread(const FLiveLinkSubjectKey& SubjectKey) const = 0;

	/** Keys of the known subjects, in the order they first appeared. */
	virtual TArray<FLiveLinkSubjectKey> GetSubjects(bool bIncludeDisabledSubject, bool bIncludeVirtualSubject) const = 0;

	/**
	 * Whether a subject is enabled (only one subject of a name is enabled at a time). By name, or with
	 * bForThisFrame, as of the last tick; otherwise as set now.
	 */
	virtual bool IsSubjectEnabled(FLiveLinkSubjectName SubjectName) const = 0;
	virtual bool IsSubjectEnabled(const FLiveLinkSubjectKey& SubjectKey, bool bForThisFrame) const = 0;

	/** Enables or disables a subject; enabling one disables the other subjects of the same name. */
	virtual void SetSubjectEnabled(const FLiveLinkSubjectKey& SubjectKey, bool bEnabled) = 0;

	/**
	 * Fired on the game thread, during the client's tick, once a subject is gone: removed through
	 * RemoveSubject_AnyThread (by a source, or by the user in the Live Link panel) or with its source. Bind
	 * and unbind on the game thread.
	 */
	virtual FOnLiveLinkSubjectChangedDelegate& OnLiveLinkSubjectRemoved() = 0;
};
