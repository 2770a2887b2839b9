// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CameraSourceBase.h"
#include "Containers/Ticker.h"
#include "HAL/CriticalSection.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "MIRAX2DatagramDecoder.h"
#include "UdpDatagramReceiver.h"

#include <atomic>

struct FSensorData;

// Live Link source for MIRAX 2 senders: listens for datagrams on a local endpoint, unicast or as a
// member of a multicast group, and turns each into the encoder, lens, camera-transform and controller
// subjects it names. It keeps no values between datagrams; static data goes out once per subject name.
class FMIRAX2LiveLinkSource final : public FCameraSourceBase
{
public:
	// InEndpoint: the local address and port, or a multicast group (224.0.0.0 to 239.255.255.255) and port.
	explicit FMIRAX2LiveLinkSource(FIPv4Endpoint InEndpoint);
	virtual ~FMIRAX2LiveLinkSource() override;

	// FRunnable interface
	virtual uint32 Run() override;

	// Game thread: decodes one datagram and pushes the subjects it updates; dropped without a client.
	void HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> Data);

	// Datagrams read and dropped because too many waited for the game thread already.
	int64 GetNumDroppedDatagrams() const { return NumDroppedDatagrams.load(); }

	// Datagrams waiting for the game thread now.
	int32 GetNumWaitingDatagrams() const;

	// At most this many datagrams wait for the game thread: as many frames as the Live Link client takes in
	// one engine frame (it drops the rest), so one frame's work stays bounded. Past it, or past
	// MaxWaitingBytes, a datagram is read and dropped, as a full socket buffer drops it.
	static constexpr int32 MaxWaitingDatagrams = 2048;
	static constexpr int64 MaxWaitingBytes = 4 * 1024 * 1024;

	// At most this many subject names per source: a sender naming ever new subjects would otherwise grow
	// the name table, the client and the set of known subjects without end.
	static constexpr int32 MaxSubjects = 1024;

private:
	static FSourceTexts MakeTexts();

	// Receive thread: queues a copy of one datagram for the game thread, or drops it past the bound.
	void HandOffDatagram(const uint8* Data, int32 Num);

	// Game thread: handles every datagram waiting, oldest first. Once per engine frame at most: what arrives
	// meanwhile waits for the next frame, so that a flood never keeps the game thread in one frame.
	void HandleWaitingDatagrams();

	// Game thread, once per engine frame after the Live Link client's tick: hands what arrived during this
	// frame's drain to a task of the next frame.
	bool TickDeferredDrain(float DeltaTime);

	// Game thread: decodes one datagram and pushes; true when it took the JSON path.
	bool HandleDatagram(const TArray<uint8>& Data);

	// Game thread: pushes one decoded subject, its static data first when the name is new.
	void PushSubject(FMIRAX2Subject&& Subject, const FSensorData& Sensor);

	// Game thread: the subject's name as Live Link knows it; false when the datagram's name cannot become
	// one (too long) or may not (one name too many), after a warning the first time.
	bool MakeSubjectName(const FString& Name, FName& OutName);

	// Datagrams waiting for the game thread, oldest first, and their bytes; under WaitingLock.
	mutable FCriticalSection WaitingLock;
	TArray<TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe>> WaitingDatagrams;
	int64 WaitingBytes = 0;

	// Under WaitingLock: a drain task is posted or running; the receive thread posts none meanwhile.
	bool bDrainPending = false;

	// Under WaitingLock: datagrams came during this frame's drain; the frame's ticker posts the next drain.
	bool bDrainDeferred = false;

	// The per-frame call of TickDeferredDrain; removed before the source goes.
	FTSTicker::FDelegateHandle DrainTicker;

	std::atomic<int64> NumDroppedDatagrams { 0 };

	// Receive thread: the flood warning has been logged.
	bool bReportedDroppedDatagrams = false;

	// Game thread: every subject name this source has made, bounded by MaxSubjects.
	TSet<FName> SubjectNames;

	// Game thread: the last name each kind of subject had, as the datagram wrote it and as Live Link knows it.
	// A sender repeats its names: comparing one is cheaper than looking it up again.
	struct FLastSubjectName
	{
		FString Text;
		FName Name;
		bool bSet = false;
	};
	FLastSubjectName LastSubjectNames[static_cast<int32>(EMIRAX2SubjectKind::Count)];

	// Game thread: each warning about a datagram is logged once per source.
	bool bReportedLongName = false;
	bool bReportedTooManySubjects = false;
	bool bReportedUnusableSensorSize = false;

	// The socket the datagrams arrive on.
	FUdpDatagramReceiver Receiver;

	// Last: stops and joins before anything above goes.
	FReceiveThread ReceiveThread;
};
