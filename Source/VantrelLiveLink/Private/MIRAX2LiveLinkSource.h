// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CameraSourceBase.h"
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

	// FRunnable interface
	// Reads every datagram and hands each over whole to the game thread; while the hand-off is full, a
	// datagram is read and dropped, as a full socket buffer drops it.
	virtual uint32 Run() override;

	// Game thread: decodes one datagram and pushes the subjects it updates; dropped without a client.
	void HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> Data);

	// Game thread: decodes the datagrams that came since the last batch, one at a time and in order, as
	// HandleReceivedData would, and yields the game thread's time slice once.
	virtual void HandleReceivedBatch(const FReceivedBatch& InBatch) override;

	// Datagrams read and dropped because the hand-off to the game thread was full.
	int64 GetNumDroppedDatagrams() const { return NumDroppedDatagrams.load(); }

	// Datagrams waiting for the game thread now.
	int32 GetNumWaitingDatagrams() const { return GetNumWaitingPieces(); }

	// At most this many datagrams, and HandOffCapacity bytes, wait for the game thread; it takes them all in
	// one batch per client tick. Each datagram becomes frames of its own, and the client keeps no more than
	// 2,048 frames a tick, discarding the newest past them: more are dropped at the socket instead.
	static constexpr int32 MaxWaitingDatagrams = 2048;
	static constexpr int32 MaxWaitingBytes = HandOffCapacity;

	// At most this many subject names per source: a sender naming ever new subjects would otherwise grow
	// the name table, the client and the set of known subjects without end.
	static constexpr int32 MaxSubjects = 1024;

private:
	static FSourceTexts MakeTexts();

	// Game thread: decodes one datagram and pushes; true when it took the JSON path.
	bool HandleDatagram(const uint8* Data, int32 Num);

	// Game thread: pushes one decoded subject, its static data first when the name is new.
	void PushSubject(FMIRAX2Subject&& Subject, const FSensorData& Sensor);

	// Game thread: the subject's name as Live Link knows it; false when the datagram's name cannot become
	// one (too long) or may not (one name too many), after a warning the first time.
	bool MakeSubjectName(const FString& Name, FName& OutName);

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
