#include "LiveLinkClient.h"

#include "Features/IModularFeatures.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "LiveLinkLog.h"
#include "LiveLinkSourceSettings.h"
#include "Misc/ScopeLock.h"
#include "Roles/LiveLinkRole.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

namespace LiveLinkClientPrivate
{
	// How long the destructor keeps asking sources that refuse to shut down before it releases them anyway:
	// long enough for a receive thread to notice its stop flag (sources poll every 100 ms or so).
	constexpr double ShutdownTimeoutSeconds = 2.0;

	// Pause between two rounds of shutdown requests in the destructor, so that it does not spin.
	constexpr float ShutdownRetryIntervalSeconds = 0.001f;

	const ULiveLinkRole* GetRoleObject(TSubclassOf<ULiveLinkRole> InRole)
	{
		return InRole ? InRole->GetDefaultObject<ULiveLinkRole>() : nullptr;
	}
}

FLiveLinkClient::FLiveLinkClient() = default;

FLiveLinkClient::~FLiveLinkClient()
{
	using namespace LiveLinkClientPrivate;

	RemoveAllSources();

	const double Deadline = FPlatformTime::Seconds() + ShutdownTimeoutSeconds;
	while (!RetryPendingShutdowns())
	{
		if (FPlatformTime::Seconds() > Deadline)
		{
			UE_LOG(LogLiveLink, Warning, TEXT("Some sources did not shut down within %.1f seconds; releasing them anyway."), ShutdownTimeoutSeconds);
			for (const FGuid& Guid : GetSourceGuids())
			{
				FinishSourceRemoval(Guid);
			}
			break;
		}
		FPlatformProcess::Sleep(ShutdownRetryIntervalSeconds);
	}

	UnregisterAsModularFeature();
}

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

FGuid FLiveLinkClient::AddSource(TSharedPtr<ILiveLinkSource> InSource)
{
	if (!InSource.IsValid())
	{
		UE_LOG(LogLiveLink, Warning, TEXT("AddSource was given no source."));
		return FGuid();
	}

	{
		FScopeLock Lock(&DataLock);
		for (const FSourceEntry& Entry : Sources)
		{
			if (Entry.Source == InSource)
			{
				return Entry.Guid;
			}
		}
	}

	TSubclassOf<ULiveLinkSourceSettings> SettingsClass = InSource->GetSettingsClass();
	if (!SettingsClass)
	{
		SettingsClass = ULiveLinkSourceSettings::StaticClass();
	}
	ULiveLinkSourceSettings* Settings = NewObject<ULiveLinkSourceSettings>(GetTransientPackage(), SettingsClass.Get());

	const FGuid Guid = FGuid::NewGuid();
	{
		FScopeLock Lock(&DataLock);
		FSourceEntry Entry;
		Entry.Guid = Guid;
		Entry.Source = InSource;
		Entry.Settings = Settings;
		Sources.Add(MoveTemp(Entry));
	}

	// The source is known before it hears of the client, so it may push from ReceiveClient on.
	InSource->ReceiveClient(this, Guid);
	InSource->InitializeSettings(Settings);
	return Guid;
}

void FLiveLinkClient::RemoveSource(TSharedPtr<ILiveLinkSource> InSource)
{
	FGuid Guid;
	{
		FScopeLock Lock(&DataLock);
		for (const FSourceEntry& Entry : Sources)
		{
			if (Entry.Source == InSource)
			{
				Guid = Entry.Guid;
				break;
			}
		}
	}
	if (Guid.IsValid())
	{
		RemoveSource(Guid);
	}
}

void FLiveLinkClient::RemoveSource(FGuid InSourceGuid)
{
	TSharedPtr<ILiveLinkSource> Source;
	{
		FScopeLock Lock(&DataLock);
		const int32 Index = FindSourceIndexLocked(InSourceGuid);
		if (Index == INDEX_NONE || Sources[Index].bPendingShutdown)
		{
			return;
		}
		Sources[Index].bPendingShutdown = true;
		Source = Sources[Index].Source;
	}

	// Asked outside the lock: a source may wait here for its own thread, which may be pushing.
	if (Source->RequestSourceShutdown())
	{
		FinishSourceRemoval(InSourceGuid);
	}
}

void FLiveLinkClient::RemoveAllSources()
{
	for (const FGuid& Guid : GetSources())
	{
		RemoveSource(Guid);
	}
}

void FLiveLinkClient::FinishSourceRemoval(const FGuid& InSourceGuid)
{
	TSharedPtr<ILiveLinkSource> Released;
	ULiveLinkSourceSettings* ReleasedSettings = nullptr;
	{
		FScopeLock Lock(&DataLock);
		const int32 Index = FindSourceIndexLocked(InSourceGuid);
		if (Index == INDEX_NONE)
		{
			return;
		}
		Released = MoveTemp(Sources[Index].Source);
		ReleasedSettings = Sources[Index].Settings;
		Sources.RemoveAt(Index);

		TArray<FLiveLinkSubjectKey> SourceSubjects;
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

	// With the lock free: the source's destructor may join a thread that is waiting to push.
	Released.Reset();
	// Nothing refers to the settings any more; the next garbage collection frees them.
	if (ReleasedSettings)
	{
		ReleasedSettings->MarkAsGarbage();
	}
}

bool FLiveLinkClient::RetryPendingShutdowns()
{
	TArray<TPair<FGuid, TSharedPtr<ILiveLinkSource>>> Pending;
	{
		FScopeLock Lock(&DataLock);
		for (const FSourceEntry& Entry : Sources)
		{
			if (Entry.bPendingShutdown)
			{
				Pending.Emplace(Entry.Guid, Entry.Source);
			}
		}
	}

	bool bAllDone = true;
	for (const TPair<FGuid, TSharedPtr<ILiveLinkSource>>& Item : Pending)
	{
		if (Item.Value->RequestSourceShutdown())
		{
			FinishSourceRemoval(Item.Key);
		}
		else
		{
			bAllDone = false;
		}
	}
	return bAllDone;
}

void FLiveLinkClient::Tick()
{
	TArray<TSharedPtr<ILiveLinkSource>> Active;
	{
		FScopeLock Lock(&DataLock);
		for (const FSourceEntry& Entry : Sources)
		{
			if (!Entry.bPendingShutdown)
			{
				Active.Add(Entry.Source);
			}
		}
	}
	for (const TSharedPtr<ILiveLinkSource>& Source : Active)
	{
		Source->Update();
	}
	Active.Empty();

	RetryPendingShutdowns();
}

bool FLiveLinkClient::HasSourceBeenAdded(TSharedPtr<ILiveLinkSource> InSource) const
{
	FScopeLock Lock(&DataLock);
	for (const FSourceEntry& Entry : Sources)
	{
		if (Entry.Source == InSource)
		{
			return true;
		}
	}
	return false;
}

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

TSharedPtr<ILiveLinkSource> FLiveLinkClient::FindSource(const FGuid& InSourceGuid) const
{
	FScopeLock Lock(&DataLock);
	const int32 Index = FindSourceIndexLocked(InSourceGuid);
	return Index == INDEX_NONE ? TSharedPtr<ILiveLinkSource>() : Sources[Index].Source;
}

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
		if (bEvenIfPendingKill || !Entry.bPendingShutdown)
		{
			Guids.Add(Entry.Guid);
		}
	}
	return Guids;
}

TArray<FGuid> FLiveLinkClient::GetSourceGuids() const
{
	return GetSources(true);
}

FText FLiveLinkClient::GetSourceType(FGuid InEntryGuid) const
{
	const TSharedPtr<ILiveLinkSource> Source = FindSource(InEntryGuid);
	return Source.IsValid() ? Source->GetSourceType() : FText();
}

FText FLiveLinkClient::GetSourceStatus(FGuid InEntryGuid) const
{
	const TSharedPtr<ILiveLinkSource> Source = FindSource(InEntryGuid);
	return Source.IsValid() ? Source->GetSourceStatus() : FText();
}

FText FLiveLinkClient::GetSourceMachineName(FGuid InEntryGuid) const
{
	const TSharedPtr<ILiveLinkSource> Source = FindSource(InEntryGuid);
	return Source.IsValid() ? Source->GetSourceMachineName() : FText();
}

ULiveLinkSourceSettings* FLiveLinkClient::GetSourceSettings(const FGuid& InSourceKey) const
{
	FScopeLock Lock(&DataLock);
	const int32 Index = FindSourceIndexLocked(InSourceKey);
	return Index == INDEX_NONE ? nullptr : Sources[Index].Settings;
}

void FLiveLinkClient::PushSubjectStaticData_AnyThread(const FLiveLinkSubjectKey& InSubjectKey, TSubclassOf<ULiveLinkRole> InRole, FLiveLinkStaticDataStruct&& InStaticData)
{
	FScopeLock Lock(&DataLock);
	const ULiveLinkRole* RoleObject = LiveLinkClientPrivate::GetRoleObject(InRole);
	if (RoleObject == nullptr)
	{
		UE_LOG(LogLiveLink, Warning, TEXT("Static data for subject '%s' was pushed without a role; dropped."), *InSubjectKey.SubjectName.ToString());
		return;
	}
	if (!InStaticData.IsValid() || !InStaticData.GetStruct()->IsChildOf(RoleObject->GetStaticDataStruct()))
	{
		UE_LOG(LogLiveLink, Warning, TEXT("Static data for subject '%s' does not fit its role '%s'; dropped."),
			*InSubjectKey.SubjectName.ToString(), *RoleObject->GetDisplayName().ToString());
		return;
	}
	if (FindSourceIndexLocked(InSubjectKey.Source) == INDEX_NONE)
	{
		UE_LOG(LogLiveLink, Verbose, TEXT("Static data for subject '%s' of an unknown source; dropped."), *InSubjectKey.SubjectName.ToString());
		return;
	}

	FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	if (Subject == nullptr)
	{
		const bool bEnable = !IsAnyOtherSubjectEnabledLocked(InSubjectKey);
		Subject = &Subjects.Add(InSubjectKey, FSubjectEntry());
		Subject->bEnabled = bEnable;
	}
	else if (Subject->Role != InRole)
	{
		// A frame of the former role does not fit the new static data.
		Subject->FrameData.Reset();
	}
	Subject->Role = InRole;
	Subject->StaticData = MoveTemp(InStaticData);

	StaticDataAddedDelegate.Broadcast(InSubjectKey, InRole, Subject->StaticData);
}

void FLiveLinkClient::PushSubjectFrameData_AnyThread(const FLiveLinkSubjectKey& InSubjectKey, FLiveLinkFrameDataStruct&& InFrameData)
{
	FScopeLock Lock(&DataLock);
	FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	if (Subject == nullptr)
	{
		++NumFramesDropped;
		UE_LOG(LogLiveLink, Verbose, TEXT("Frame for subject '%s', which has no static data; dropped."), *InSubjectKey.SubjectName.ToString());
		return;
	}

	const ULiveLinkRole* RoleObject = LiveLinkClientPrivate::GetRoleObject(Subject->Role);
	if (!InFrameData.IsValid() || RoleObject == nullptr || !InFrameData.GetStruct()->IsChildOf(RoleObject->GetFrameDataStruct()))
	{
		++NumFramesDropped;
		UE_LOG(LogLiveLink, Warning, TEXT("Frame for subject '%s' does not fit the subject's role; dropped."), *InSubjectKey.SubjectName.ToString());
		return;
	}

	InFrameData.GetBaseData()->ArrivalTime.WorldTime = FPlatformTime::Seconds();
	Subject->FrameData = MoveTemp(InFrameData);
	++Subject->NumFramesReceived;

	FrameDataAddedDelegate.Broadcast(InSubjectKey, Subject->Role, Subject->FrameData);
}

void FLiveLinkClient::RemoveSubject_AnyThread(const FLiveLinkSubjectKey& InSubjectKey)
{
	FScopeLock Lock(&DataLock);
	Subjects.Remove(InSubjectKey);
}

TSubclassOf<ULiveLinkRole> FLiveLinkClient::GetSubjectRole_AnyThread(const FLiveLinkSubjectKey& InSubjectKey) const
{
	FScopeLock Lock(&DataLock);
	const FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	return Subject ? Subject->Role : TSubclassOf<ULiveLinkRole>();
}

TArray<FLiveLinkSubjectKey> FLiveLinkClient::GetSubjects(bool bIncludeDisabledSubject, bool bIncludeVirtualSubject) const
{
	// This client makes no virtual subjects, so bIncludeVirtualSubject changes nothing.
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

bool FLiveLinkClient::IsSubjectEnabled(FLiveLinkSubjectName InSubjectName) const
{
	FScopeLock Lock(&DataLock);
	for (const auto& Pair : Subjects)
	{
		if (Pair.Key.SubjectName == InSubjectName && Pair.Value.bEnabled)
		{
			return true;
		}
	}
	return false;
}

bool FLiveLinkClient::IsSubjectEnabled(const FLiveLinkSubjectKey& InSubjectKey, bool bForThisFrame) const
{
	// The state is not snapshotted per frame here, so both answers are the current state.
	FScopeLock Lock(&DataLock);
	const FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	return Subject != nullptr && Subject->bEnabled;
}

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

FLiveLinkFrameDataStruct FLiveLinkClient::GetLatestFrameData(const FLiveLinkSubjectKey& InSubjectKey) const
{
	FLiveLinkFrameDataStruct Copy;
	FScopeLock Lock(&DataLock);
	if (const FSubjectEntry* Subject = Subjects.Find(InSubjectKey))
	{
		Copy.InitializeWith(Subject->FrameData);
	}
	return Copy;
}

int64 FLiveLinkClient::GetNumFramesReceived(const FLiveLinkSubjectKey& InSubjectKey) const
{
	FScopeLock Lock(&DataLock);
	const FSubjectEntry* Subject = Subjects.Find(InSubjectKey);
	return Subject ? Subject->NumFramesReceived : 0;
}

int64 FLiveLinkClient::GetNumFramesDropped() const
{
	FScopeLock Lock(&DataLock);
	return NumFramesDropped;
}
