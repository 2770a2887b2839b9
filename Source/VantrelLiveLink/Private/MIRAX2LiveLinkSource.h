// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CameraSourceBase.h"
#include "HAL/CriticalSection.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "UdpDatagramReceiver.h"

#include <atomic>

struct FMIRAX2Subject;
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
	virtual uint32 Run() override;

	// Game thread: decodes one datagram and pushes the subjects it updates; dropped without a client.
	void HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> Data);

	// Datagrams read and dropped because too many waited for the game thread already.
	int64 GetNumDroppedDatagrams() const { return NumDroppedDatagrams.load(); }

	// Datagrams waiting for the game thread now.
	int32 GetNumWaitingDatagrams() const;

	// At most this many datagrams, holding at most MaxWaitingBytes, wait for the game thread; past it a
	// datagram is read and dropped, as a full socket buffer drops it.
	static constexpr int32 MaxWaitingDatagrams = 16 * 1024;
	static constexpr int64 MaxWaitingBytes = 16 * 1024 * 1024;

	// At most this many subject names per source: a sender naming ever new subjects would otherwise grow
	// the name table, the client and the set of known subjects without end.
	static constexpr int32 MaxSubjects = 1024;

private:
	static FSourceTexts MakeTexts();

	// Receive thread: queues a copy of one datagram for the game thread, or drops it past the bound.
	void HandOffDatagram(const uint8* Data, int32 Num);

	// Game thread: handles every datagram waiting, oldest first.
	void HandleWaitingDatagrams();

	// Game thread: pushes one decoded subject, its static data first when the name is new.
	void PushSubject(FMIRAX2Subject&& Subject, const FSensorData& Sensor);

	// Game thread: the subject's name as Live Link knows it; false when the datagram's name cannot become
	// one (too long) or may not (one name too many), after a warning the first time.
	bool MakeSubjectName(const FString& Name, FName& OutName);

	// Datagrams waiting for the game thread, oldest first, and their bytes; under WaitingLock.
	mutable FCriticalSection WaitingLock;
	TArray<TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe>> WaitingDatagrams;
	int64 WaitingBytes = 0;

	std::atomic<int64> NumDroppedDatagrams { 0 };

	// Receive thread: the flood warning has been logged.
	bool bReportedDroppedDatagrams = false;

	// Game thread: every subject name this source has made, bounded by MaxSubjects.
	TSet<FName> SubjectNames;

	// Game thread: each warning about a datagram is logged once per source.
	bool bReportedLongName = false;
	bool bReportedTooManySubjects = false;
	bool bReportedUnusableSensorSize = false;

	// The socket the datagrams arrive on.
	FUdpDatagramReceiver Receiver;

	// Last: stops and joins before anything above goes.
	FReceiveThread ReceiveThread;
};
