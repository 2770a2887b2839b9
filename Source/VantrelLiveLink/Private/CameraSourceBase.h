// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "HAL/CriticalSection.h"
#include "HAL/Runnable.h"
#include "ILiveLinkSource.h"
#include "Templates/Function.h"
#include "TivarUtilities.h"

#include <atomic>

class FRunnableThread;
class ILiveLinkClient;
class UVantrelSubjectSettings;

// What every source of this plug-in shares, whatever its transport: the Live Link source
// interface, the status texts, the settings handling, the hand-off of work to the game thread and
// the camera subject push. The transport (a TCP connection, a WebSocket, a UDP socket) and the
// receive thread are members of each source, the thread declared last, so that it stops before
// anything it uses goes.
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
		Disconnected,
		WrongPassword,
		// The address makes a subject name longer than Live Link takes: the source pushes nothing.
		InvalidAddress,
		// The peer answers, but not in the source's protocol: nothing more is pushed.
		ProtocolError,
		Count
	};

	// What a class fixes about itself: its type text, its status texts and its thread's name.
	struct FSourceTexts
	{
		FText SourceType;
		FText Status[static_cast<int32>(EStatus::Count)];
		const TCHAR* ThreadNamePrefix = TEXT("");
	};

	// The source's receive thread. Declared as the last member of a source, so that its
	// destructor, which stops the source and waits for the thread, runs before the members the
	// thread uses are destroyed; it also shuts the source's hand-off to the game thread.
	class FReceiveThread
	{
	public:
		FReceiveThread() = default;
		~FReceiveThread();

		FReceiveThread(const FReceiveThread&) = delete;
		FReceiveThread& operator=(const FReceiveThread&) = delete;

		// Starts InSource's Run on a thread named after its class; called last in a source's constructor.
		void Start(FCameraSourceBase& InSource);

	private:
		FCameraSourceBase* Source = nullptr;
		FRunnableThread* Thread = nullptr;
	};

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

protected:
	explicit FCameraSourceBase(FSourceTexts&& InTexts);

	bool IsStopping() const { return bStopping.load(); }

	// True when InText can become an FName: the engine refuses names of NAME_SIZE characters or more.
	static bool FitsName(const FString& InText) { return InText.Len() < NAME_SIZE; }
	void SetStatus(EStatus InStatus);

	// After a connection attempt: "Connected", or "Error Connecting" and a log line. Returns bConnected.
	bool ReportConnectAttempt(bool bConnected);

	// The camera ended a connection that stood: "Disconnected" and a log line.
	void ReportDisconnected();

	// Any thread: runs InWork on the game thread, unless the source is gone by then.
	void PostToGameThread(TUniqueFunction<void()>&& InWork);

	// Game thread: pushes CameraData as a camera-role frame of the subject SubjectName, with the
	// static data first when the subject is new to the client or its settings changed; the frame's
	// metadata holds "name" = MetaName and, when given, "timecode".
	void PushCameraSubject(const FName& SubjectName, const FString& MetaName, float FocalLength, float Aperture, float FocusDistance, const FString* Timecode = nullptr);

	// The frame metadata key that names the subject, "name".
	static const FName& CameraMetaDataName();

	// Game thread: the camera-role static data of the subject (the eight property names), only when
	// the subject is new to the client or the settings changed: each push clears its buffered frames.
	void PushCameraStaticData(const FName& SubjectName);

	// Game thread: CameraData as a camera-role frame of the subject, with MetaData as its string metadata.
	void PushCameraFrame(const FName& SubjectName, float FocalLength, float Aperture, float FocusDistance, TMap<FName, FString>&& MetaData);

	// The source's stop flag: set once by Stop; waits and loops of the transport watch it.
	const std::atomic<bool>& GetStopFlag() const { return bStopping; }

	// Settings object from InitializeSettings; null until then or when it is of another class.
	UVantrelSubjectSettings* SavedSourceSettings = nullptr;

	// The Live Link client, null until ReceiveClient.
	ILiveLinkClient* Client = nullptr;

	// This source's identifier in Live Link.
	FGuid SourceGuid;

	// The endpoint text for socket sources; empty for the others.
	FText SourceMachineName;

	// Subjects whose static data the client holds; emptied when the settings change, so it is sent again.
	TSet<FName> EncounteredSubjects;

	// The camera's latest values: written by the decoder, read by the push.
	FCameraData CameraData;

	// How long the receive loop waits for data in one pass: short enough to see a stop at once.
	FTimespan WaitTime = FTimespan::FromMilliseconds(100);

private:
	// Lets posted work reach its source only while the source exists: FReceiveThread clears Owner
	// under the lock before the source's members go, so work that runs later does nothing.
	struct FGameThreadGate
	{
		FCriticalSection Lock;
		FCameraSourceBase* Owner = nullptr;
	};

	// Stops the source, shuts the gate; what FReceiveThread does first when it goes.
	void CloseGate();

	FSourceTexts Texts;
	std::atomic<EStatus> Status { EStatus::DeviceNotFound };

	// Set once the source is asked to stop; the receive loop tests it on every pass.
	std::atomic<bool> bStopping { false };

	// Set once the receive thread runs: a source without one has no transport and is not valid.
	bool bThreadStarted = false;

	TSharedRef<FGameThreadGate, ESPMode::ThreadSafe> Gate;
};
