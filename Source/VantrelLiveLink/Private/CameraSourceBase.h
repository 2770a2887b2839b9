// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "HAL/CriticalSection.h"
#include "HAL/Runnable.h"
#include "HAL/ThreadSafeCounter.h"
#include "ILiveLinkSource.h"
#include "TivarUtilities.h"

#include <atomic>

class FRunnableThread;
class ILiveLinkClient;
class UVantrelSubjectSettings;

// The shape every source of this plug-in shares: the Live Link source interface, one receive
// thread, the status texts, the settings handling and the camera subject push.
class FCameraSourceBase : public ILiveLinkSource, public FRunnable
{
public:
	// The status a source is in; each class names the states in its own text namespace.
	enum class EStatus : uint8
	{
		DeviceNotFound,
		Setup,
		Connecting,
		Connected,
		Receiving,
		ErrorConnecting,
		Count
	};

	// What a class fixes about itself: its type text, its status texts and its thread's name.
	struct FSourceTexts
	{
		FText SourceType;
		FText Status[static_cast<int32>(EStatus::Count)];
		const TCHAR* ThreadNamePrefix = TEXT("");
	};

	// The eight camera properties, in the order every camera subject carries them.
	static const TArray<FName>& GetCameraPropertyNames();

	virtual ~FCameraSourceBase() override;

	// ILiveLinkSource interface
	virtual void ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid) override;
	virtual void InitializeSettings(ULiveLinkSourceSettings* Settings) override;
	virtual bool IsSourceStillValid() const override;
	virtual bool RequestSourceShutdown() override;
	virtual FText GetSourceType() const override;
	virtual FText GetSourceMachineName() const override;
	virtual FText GetSourceStatus() const override;
	virtual TSubclassOf<ULiveLinkSourceSettings> GetSettingsClass() const override;
	virtual void OnSettingsChanged(ULiveLinkSourceSettings* Settings, const FPropertyChangedEvent& PropertyChangedEvent) override;

	// FRunnable interface
	virtual bool Init() override;
	virtual void Stop() override;
	virtual void Exit() override;

	// Starts the receive thread; called once, from the derived constructor.
	void Start();

	// Decodes one received packet on the game thread and pushes what it changed (socket sources).
	virtual void HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> ReceivedData) {}

	EStatus GetStatus() const { return Status.load(); }

protected:
	explicit FCameraSourceBase(FSourceTexts&& InTexts);

	// Stops the receive thread, waits for it and cuts off packets still queued for the game
	// thread; a derived destructor calls it first, before its own members go.
	void StopAndJoinThread();

	bool IsStopping() const;
	void SetStatus(EStatus InStatus);

	// Hands a copy of one read to the game thread, where HandleReceivedData decodes it.
	void PostToGameThread(const uint8* Data, int32 Num);

	// Pushes the camera-role static data and a frame made from CameraData for one subject.
	void PushCameraSubject(const FString& SubjectName, const FString& MetaName, float FocalLength, float Aperture, float FocusDistance, const FString* Timecode = nullptr);

	// Settings object from InitializeSettings; null until then or when it is of another class.
	UVantrelSubjectSettings* SavedSourceSettings = nullptr;

	// The Live Link client, null until ReceiveClient.
	ILiveLinkClient* Client = nullptr;

	// This source's identifier in Live Link.
	FGuid SourceGuid;

	// The endpoint text for socket sources; empty for the others.
	FText SourceMachineName;

	// Subjects whose static data has been pushed (sources that push static data once).
	TSet<FName> EncounteredSubjects;

	// The camera's latest values: written by the decoder, read by the push.
	FCameraData CameraData;

	// How long the receive loop waits for readable data in one pass: short enough to see a stop.
	FTimespan WaitTime = FTimespan::FromMilliseconds(100);

private:
	// Lets a posted packet reach its source only while the source exists: the destructor clears
	// Owner under the lock, so a task that runs later does nothing.
	struct FPacketHandoff
	{
		FCriticalSection Lock;
		FCameraSourceBase* Owner = nullptr;
	};

	FSourceTexts Texts;
	std::atomic<EStatus> Status { EStatus::DeviceNotFound };

	// 1 once the source is asked to stop; the receive loop tests it on every pass.
	FThreadSafeCounter Stopping;

	FRunnableThread* Thread = nullptr;
	FString ThreadName;
	TSharedRef<FPacketHandoff, ESPMode::ThreadSafe> Handoff;
};
