// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "Containers/ArrayView.h"
#include "CoreMinimal.h"
#include "HAL/CriticalSection.h"
#include "HAL/Runnable.h"
#include "ILiveLinkSource.h"
#include "LiveLinkTypes.h"
#include "Templates/Function.h"
#include "TivarUtilities.h"

#include <atomic>

class FEvent;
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
		// The camera's stream lost its message boundaries: the source looks for the next message it can trust.
		Resynchronizing,
		Count
	};

	// What the receive thread handed over since the game thread last took it (see WaitForHandOffRoom):
	// the bytes of every piece (a read, or a datagram) back to back, in arrival order, and where each
	// piece ends.
	struct FReceivedBatch
	{
		TConstArrayView<uint8> Bytes;
		TConstArrayView<int32> PieceEnds;

		// Calls Visit(const uint8* Data, int32 Num) with each piece, in arrival order.
		template <typename FunctorType>
		void ForEachPiece(FunctorType&& Visit) const
		{
			int32 Start = 0;
			for (const int32 End : PieceEnds)
			{
				Visit(Bytes.GetData() + Start, End - Start);
				Start = End;
			}
		}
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
	// Once per client tick: lets the hand-off give the game thread its next batch.
	virtual void Update() override;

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
	EStatus GetStatus() const { return Status.load(); }

	// Sets InTo only while the status is still InFrom (another thread may have changed it); true when it did.
	bool ChangeStatus(EStatus InFrom, EStatus InTo);

	// Any thread: the peer does not speak the source's protocol. The status becomes "Protocol Error" for
	// good (a later disconnection does not replace it); nothing more is handed to the game thread or pushed.
	void ReportProtocolError();
	bool HasProtocolError() const { return bProtocolError.load(); }

	// After a connection attempt: "Connected", or "Error Connecting" and a log line. Returns bConnected.
	bool ReportConnectAttempt(bool bConnected);

	// The camera ended a connection that stood: "Disconnected" and a log line.
	void ReportDisconnected();

	// Any thread: runs InWork on the game thread, unless the source is gone by then.
	void PostToGameThread(TUniqueFunction<void()>&& InWork);

	// The hand-off from the receive thread to the game thread.
	//
	// The receive thread hands over each read (or datagram) as a piece. What waits for the game thread
	// is bounded: HandOffCapacity bytes in at most HandOffMaxPieces pieces. The game thread takes all of
	// it at once, at most once per client tick, and gives it to HandleReceivedBatch, where a source
	// decodes the pieces in order and pushes one frame: however fast a camera sends, the game thread's
	// work for a source per tick stays bounded and far below the client's 2,048 frames a tick. A piece
	// handed over while the game thread is idle is taken at the start of the next engine frame, which
	// applies its push: a single message is as quick as ever. A source asked to stop takes no more
	// batches, and its receive thread stops waiting at once. The client's tick (Update) opens the way
	// for the next batch: a source no client holds takes one batch, and what comes after it waits,
	// within the bounds, until a client ticks the source.
	//
	// A stream source (TCP) asks for room before each read and reads no more than it is given:
	//     const int32 Room = WaitForHandOffRoom(WaitTime);   // 0: still full after WaitTime, read nothing
	//     if (Room > 0) { Connection.ReceiveOnce(WaitTime, Room, [this](const uint8* Data, int32 Num) { HandOffReceived(Data, Num); }); }
	// While the game thread is behind, the socket is not read, and TCP slows the camera: nothing is
	// lost, and the latest values arrive once the game thread has caught up.
	//
	// A datagram source (UDP) reads every datagram and hands it over whole:
	//     if (!HandOffReceived(Datagram, Size)) { /* full: the datagram is dropped, as a full socket buffer drops it */ }
	// and in HandleReceivedBatch walks InBatch.ForEachPiece, one datagram at a time. Each datagram is pushed
	// on its own, so such a batch may push more frames than the client keeps in one tick (it drops the
	// oldest beyond 2,048); the work stays bounded by the batch all the same.

	// Receive thread: waits up to InMaxWait until the hand-off can take a piece; the bytes it can take
	// now, 0 when it is still full or the source stops.
	int32 WaitForHandOffRoom(FTimespan InMaxWait);

	// Receive thread: hands InNum bytes over as one piece. False, keeping nothing, when they do not fit
	// in what is left, the source stops, or its peer turned out to speak another protocol.
	bool HandOffReceived(const uint8* InData, int32 InNum);

	// Game thread: the pieces handed over since the last batch, in order; at most once per client
	// tick. Not called once the source stops or after a protocol error.
	virtual void HandleReceivedBatch(const FReceivedBatch& InBatch) {}

	// Any thread: the pieces waiting for the game thread's next batch.
	int32 GetNumWaitingPieces() const;

	// 1 MiB: what one source may have waiting for the game thread, the size of the receive buffer.
	static constexpr int32 HandOffCapacity = 1024 * 1024;

	// Pieces one batch holds at most: far more datagrams or reads than a tick ever sees from a camera.
	static constexpr int32 HandOffMaxPieces = 4096;

	// Before the receive thread starts: holds a batch to fewer pieces than HandOffMaxPieces, for a
	// source whose every piece becomes a frame of its own.
	void SetHandOffPieceLimit(int32 InMaxPieces) { HandOffPieceLimit = FMath::Clamp(InMaxPieces, 1, HandOffMaxPieces); }

	// Game thread: pushes CameraData as a camera-role frame of the subject SubjectName, with the
	// static data first when the subject is new to the client, the client dropped it, or the settings
	// changed; the frame's metadata holds "name" = MetaName and, when given, "timecode". Nothing is
	// pushed after a protocol error.
	void PushCameraSubject(const FName& SubjectName, const FString& MetaName, float FocalLength, float Aperture, float FocusDistance, const FString* Timecode = nullptr);

	// The frame metadata key that names the subject, "name".
	static const FName& CameraMetaDataName();

	// Game thread: the camera-role static data of the subject (the eight property names), only when
	// the subject is new to the client, the client dropped it, or the settings changed: each push
	// clears its buffered frames.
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

	// Subjects whose static data the client holds; emptied when the settings change and cleared of a
	// subject the client drops, so that its static data is sent again.
	TSet<FName> EncounteredSubjects;

	// The camera's latest values: written by the decoder, read by the push.
	FCameraData CameraData;

	// How long the receive loop waits for data in one pass: short enough to see a stop at once.
	FTimespan WaitTime = FTimespan::FromMilliseconds(100);

private:
	// Lets posted work and the client's notifications reach their source only while the source
	// exists: FReceiveThread clears Owner under the lock before the source's members go, so work that
	// runs later does nothing.
	struct FGameThreadGate
	{
		FCriticalSection Lock;
		FCameraSourceBase* Owner = nullptr;

		// Game thread: the client's notification that a subject is gone.
		void OnSubjectRemoved(FLiveLinkSubjectKey InSubjectKey);
	};

	// What waits for the game thread; everything in it is guarded by Lock.
	struct FHandOff
	{
		mutable FCriticalSection Lock;
		TArray<uint8> Bytes;
		TArray<int32> PieceEnds;
		// A drain is posted (or deferred to the next tick) and has not taken the pieces yet.
		bool bDrainPosted = false;
	};

	// Stops the source, shuts the gate; what FReceiveThread does first when it goes.
	void CloseGate();

	// Game thread: forgets that the client holds the subject's static data.
	void HandleSubjectRemoved(const FLiveLinkSubjectKey& InSubjectKey);

	// Game thread: takes what waits and hands it to HandleReceivedBatch, unless a batch was taken this tick already.
	void DrainHandOff();

	// Under WaitingData.Lock: no room for another piece.
	bool IsHandOffFullLocked() const;

	FSourceTexts Texts;
	std::atomic<EStatus> Status { EStatus::DeviceNotFound };

	// Set once the source is asked to stop; the receive loop tests it on every pass.
	std::atomic<bool> bStopping { false };

	// Set once the peer showed it speaks another protocol.
	std::atomic<bool> bProtocolError { false };

	// Set once the receive thread runs: a source without one has no transport and is not valid.
	bool bThreadStarted = false;

	TSharedRef<FGameThreadGate, ESPMode::ThreadSafe> Gate;

	FHandOff WaitingData;

	// Pieces one batch holds at most; set before the receive thread starts.
	int32 HandOffPieceLimit = HandOffMaxPieces;

	// Triggered when the game thread empties a full hand-off, or the source stops: wakes a receive
	// thread that waits for room.
	FEvent* HandOffRoomEvent = nullptr;

	// The batch the game thread works on; kept, with its memory, for the next batch. Game thread only.
	TArray<uint8> BatchBytes;
	TArray<int32> BatchPieceEnds;

	// Game thread only: a batch was taken since the client's last tick, and a drain that came too soon waits for the next.
	bool bDrainedThisTick = false;
	bool bDrainDeferred = false;
};
