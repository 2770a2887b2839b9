// Copyright Vantrel. All Rights Reserved.

#include "MIRAX2LiveLinkSource.h"

#include "HAL/PlatformProcess.h"
#include "ILiveLinkClient.h"
#include "MIRAX2DatagramDecoder.h"
#include "MIRAX2Protocol.h"
#include "VantrelLiveLinkModule.h"
#include "VantrelSubjectSettings.h"

#include <cstring>

#define LOCTEXT_NAMESPACE "MIRAX2LiveLinkSource"

FCameraSourceBase::FSourceTexts FMIRAX2LiveLinkSource::MakeTexts()
{
	FSourceTexts Texts;
	Texts.SourceType = LOCTEXT("MIRAX2LiveLinkSourceType", "MIRAX 2 LiveLink");
	Texts.Status[static_cast<int32>(EStatus::DeviceNotFound)] = LOCTEXT("SourceStatus_DeviceNotFound", "Device Not Found");
	Texts.Status[static_cast<int32>(EStatus::Receiving)] = LOCTEXT("SourceStatus_Receiving", "Receiving");
	Texts.ThreadNamePrefix = TEXT("MIRAX2 UDP Receiver ");
	return Texts;
}

FMIRAX2LiveLinkSource::FMIRAX2LiveLinkSource(FIPv4Endpoint InEndpoint)
	: FCameraSourceBase(MakeTexts())
	, Receiver(InEndpoint, GetStopFlag())
{
	SourceMachineName = FText::FromString(InEndpoint.ToString());
	UE_LOG(ModuleLog, Warning, TEXT("Setup socket"));
	SetHandOffPieceLimit(MaxWaitingDatagrams);
	if (Receiver.Build(TEXT("MIRAX2SOCKET"), MIRAX2Protocol::MaxDatagramSize))
	{
		ReceiveThread.Start(*this);
		SetStatus(EStatus::Receiving);
	}
}

uint32 FMIRAX2LiveLinkSource::Run()
{
	const auto HandOffDatagram = [this](const uint8* Data, int32 Num)
	{
		// Refused when the hand-off is full (or the source stops): the datagram is dropped, as UDP drops what
		// a full socket buffer cannot take, and the game thread's work and memory stay bounded.
		if (HandOffReceived(Data, Num) || IsStopping())
		{
			return;
		}
		++NumDroppedDatagrams;
		if (!bReportedDroppedDatagrams)
		{
			bReportedDroppedDatagrams = true;
			UE_LOG(ModuleLog, Warning, TEXT("%s: datagrams arrive faster than they are handled; new ones are dropped while %d wait"),
				*SourceMachineName.ToString(), GetNumWaitingPieces());
		}
	};
	while (!IsStopping())
	{
		Receiver.ReceivePending(WaitTime, HandOffDatagram);
	}
	return 0;
}

void FMIRAX2LiveLinkSource::HandleReceivedBatch(const FReceivedBatch& InBatch)
{
	bool bAnyJson = false;
	InBatch.ForEachPiece([this, &bAnyJson](const uint8* Data, int32 Num) { bAnyJson = HandleDatagram(Data, Num) || bAnyJson; });
	// Once per batch, as once per datagram when each had a task of its own: yielding per datagram would give
	// away thousands of time slices in one frame under a flood.
	if (bAnyJson)
	{
		FPlatformProcess::Sleep(0.0f);
	}
}

void FMIRAX2LiveLinkSource::HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> Data)
{
	// A JSON datagram, read or not, gives up the rest of the game thread's time slice.
	if (Data.IsValid() && HandleDatagram(Data->GetData(), Data->Num()))
	{
		FPlatformProcess::Sleep(0.0f);
	}
}

bool FMIRAX2LiveLinkSource::HandleDatagram(const uint8* Data, int32 Num)
{
	// Without a client the datagram is dropped: this source keeps no values to push later.
	if (IsStopping() || Client == nullptr)
	{
		return false;
	}

	static const FSensorData DefaultSensor;
	const FSensorData& Sensor = SavedSourceSettings != nullptr ? SavedSourceSettings->SensorSize : DefaultSensor;
	const EMIRAX2DatagramResult Result = FMIRAX2DatagramDecoder::Decode(Data, Num, Sensor,
		[this, &Sensor](FMIRAX2Subject&& Subject) { PushSubject(MoveTemp(Subject), Sensor); });

	if (Result == EMIRAX2DatagramResult::UnusableSensorSize && !bReportedUnusableSensorSize)
	{
		bReportedUnusableSensorSize = true;
		UE_LOG(ModuleLog, Warning, TEXT("%s: lens line records are dropped while the sensor size (%s) has a width or height of 0"),
			*SourceMachineName.ToString(), *Sensor.SensorSize.ToString());
	}
	if (Result == EMIRAX2DatagramResult::Decoded)
	{
		return Num <= 0 || std::memchr(Data, MIRAX2Protocol::LineRecordMarker, static_cast<size_t>(Num)) == nullptr;
	}
	return Result == EMIRAX2DatagramResult::NotAnObject;
}

bool FMIRAX2LiveLinkSource::MakeSubjectName(const FString& Name, FName& OutName)
{
	// A name of NAME_SIZE characters or more would stop the engine in a check.
	if (!FitsName(Name))
	{
		if (!bReportedLongName)
		{
			bReportedLongName = true;
			UE_LOG(ModuleLog, Warning, TEXT("%s: a subject name of %d characters is longer than Live Link takes; its data is dropped"),
				*SourceMachineName.ToString(), Name.Len());
		}
		return false;
	}

	// Looking a name up makes none; past the bound only names made before are taken. A lookup gives None
	// both for a name the engine lacks and for the empty name.
	OutName = FName(*Name, FNAME_Find);
	if (SubjectNames.Contains(OutName) && (!OutName.IsNone() || Name.IsEmpty()))
	{
		return true;
	}
	if (SubjectNames.Num() >= MaxSubjects)
	{
		if (!bReportedTooManySubjects)
		{
			bReportedTooManySubjects = true;
			UE_LOG(ModuleLog, Warning, TEXT("%s: more than %d subject names; data for new names is dropped"),
				*SourceMachineName.ToString(), MaxSubjects);
		}
		return false;
	}
	OutName = FName(*Name);
	SubjectNames.Add(OutName);
	return true;
}

void FMIRAX2LiveLinkSource::PushSubject(FMIRAX2Subject&& Subject, const FSensorData& Sensor)
{
	FLastSubjectName& Last = LastSubjectNames[static_cast<int32>(Subject.Kind)];
	if (!Last.bSet || !Last.Text.Equals(Subject.Name, ESearchCase::CaseSensitive))
	{
		FName Made;
		if (!MakeSubjectName(Subject.Name, Made))
		{
			return;
		}
		Last.Text = MoveTemp(Subject.Name);
		Last.Name = Made;
		Last.bSet = true;
	}
	const FName SubjectName = Last.Name;
	const FLiveLinkSubjectKey Key(SourceGuid, SubjectName);

	// Once per name, whatever the kind: static data replaces the subject's and drops its buffered frames.
	bool bAlreadyEncountered = false;
	EncounteredSubjects.Add(SubjectName, &bAlreadyEncountered);
	if (!bAlreadyEncountered)
	{
		Client->PushSubjectStaticData_AnyThread(Key, FMIRAX2DatagramDecoder::GetRole(Subject.Kind),
			FMIRAX2DatagramDecoder::MakeStaticData(Subject.Kind, Sensor));
	}
	Client->PushSubjectFrameData_AnyThread(Key, MoveTemp(Subject.FrameData));
}

#undef LOCTEXT_NAMESPACE
