// Copyright Vantrel. All Rights Reserved.

#include "CameraSourceBase.h"

#include "Async/Async.h"
#include "HAL/RunnableThread.h"
#include "ILiveLinkClient.h"
#include "Roles/LiveLinkCameraRole.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "VantrelSubjectSettings.h"

namespace CameraSourceBasePrivate
{
	// The receive thread's stack: it only reads sockets and copies bytes.
	constexpr uint32 ReceiveThreadStackSize = 128 * 1024;
}

const TArray<FName>& FCameraSourceBase::GetCameraPropertyNames()
{
	static const TArray<FName> Names = {
		FName(TEXT("ISO")),
		FName(TEXT("COLOR_TEMPERATURE")),
		FName(TEXT("FOCUS_DIST_NEAR")),
		FName(TEXT("FOCUS_DIST_FAR")),
		FName(TEXT("EXPOSURE_ANGLE")),
		FName(TEXT("GENLOCK_STATE")),
		FName(TEXT("TINT")),
		FName(TEXT("RECORD_STATE")),
	};
	return Names;
}

FCameraSourceBase::FCameraSourceBase(FSourceTexts&& InTexts)
	: Texts(MoveTemp(InTexts))
	, Handoff(MakeShared<FPacketHandoff, ESPMode::ThreadSafe>())
{
	Handoff->Owner = this;
}

FCameraSourceBase::~FCameraSourceBase()
{
	StopAndJoinThread();
}

void FCameraSourceBase::StopAndJoinThread()
{
	Stopping.Set(1);
	{
		FScopeLock Lock(&Handoff->Lock);
		Handoff->Owner = nullptr;
	}
	if (Thread != nullptr)
	{
		Thread->WaitForCompletion();
		delete Thread;
		Thread = nullptr;
	}
}

void FCameraSourceBase::Start()
{
	ThreadName = FString(Texts.ThreadNamePrefix) + FString::FromInt(FAsyncThreadIndex::GetNext());
	Thread = FRunnableThread::Create(this, *ThreadName, CameraSourceBasePrivate::ReceiveThreadStackSize, TPri_AboveNormal);
}

bool FCameraSourceBase::IsStopping() const
{
	return Stopping.GetValue() != 0;
}

void FCameraSourceBase::SetStatus(EStatus InStatus)
{
	Status.store(InStatus);
}

// ILiveLinkSource interface

void FCameraSourceBase::ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid)
{
	Client = InClient;
	SourceGuid = InSourceGuid;
}

void FCameraSourceBase::InitializeSettings(ULiveLinkSourceSettings* Settings)
{
	SavedSourceSettings = Cast<UVantrelSubjectSettings>(Settings);
}

bool FCameraSourceBase::IsSourceStillValid() const
{
	return !IsStopping() && Thread != nullptr;
}

bool FCameraSourceBase::RequestSourceShutdown()
{
	Stop();
	return true;
}

FText FCameraSourceBase::GetSourceType() const
{
	return Texts.SourceType;
}

FText FCameraSourceBase::GetSourceMachineName() const
{
	return SourceMachineName;
}

FText FCameraSourceBase::GetSourceStatus() const
{
	return Texts.Status[static_cast<int32>(Status.load())];
}

TSubclassOf<ULiveLinkSourceSettings> FCameraSourceBase::GetSettingsClass() const
{
	return UVantrelSubjectSettings::StaticClass();
}

void FCameraSourceBase::OnSettingsChanged(ULiveLinkSourceSettings* Settings, const FPropertyChangedEvent& PropertyChangedEvent)
{
	const bool bFinalChange = PropertyChangedEvent.Property != nullptr
		&& PropertyChangedEvent.MemberProperty != nullptr
		&& PropertyChangedEvent.ChangeType != EPropertyChangeType::Interactive;
	UVantrelSubjectSettings* VantrelSettings = Cast<UVantrelSubjectSettings>(Settings);
	if (bFinalChange && VantrelSettings != nullptr && VantrelSettings == SavedSourceSettings)
	{
		EncounteredSubjects.Empty();
	}
}

// FRunnable interface

bool FCameraSourceBase::Init()
{
	return true;
}

void FCameraSourceBase::Stop()
{
	Stopping.Set(1);
}

void FCameraSourceBase::Exit()
{
}

void FCameraSourceBase::PostToGameThread(const uint8* Data, int32 Num)
{
	TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> Packet = MakeShared<TArray<uint8>, ESPMode::ThreadSafe>();
	Packet->Append(Data, Num);

	AsyncTask(ENamedThreads::GameThread, [InHandoff = Handoff, Packet]()
	{
		FScopeLock Lock(&InHandoff->Lock);
		if (InHandoff->Owner != nullptr)
		{
			InHandoff->Owner->HandleReceivedData(Packet);
		}
	});
}

void FCameraSourceBase::PushCameraSubject(const FString& SubjectName, const FString& MetaName, float FocalLength, float Aperture, float FocusDistance, const FString* Timecode)
{
	if (Client == nullptr)
	{
		return;
	}

	const FLiveLinkSubjectKey Key(SourceGuid, FName(*SubjectName));

	FLiveLinkStaticDataStruct StaticData(FLiveLinkCameraStaticData::StaticStruct());
	FLiveLinkCameraStaticData& CameraStatic = *StaticData.Cast<FLiveLinkCameraStaticData>();
	CameraStatic.PropertyNames = GetCameraPropertyNames();
	CameraStatic.bIsLocationSupported = false;
	CameraStatic.bIsRotationSupported = false;
	CameraStatic.bIsScaleSupported = false;
	CameraStatic.bIsFocalLengthSupported = true;
	CameraStatic.bIsApertureSupported = true;
	CameraStatic.bIsFocusDistanceSupported = true;
	Client->PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), MoveTemp(StaticData));

	FLiveLinkFrameDataStruct FrameData(FLiveLinkCameraFrameData::StaticStruct());
	FLiveLinkCameraFrameData& CameraFrame = *FrameData.Cast<FLiveLinkCameraFrameData>();
	CameraFrame.FocalLength = FocalLength;
	CameraFrame.Aperture = Aperture;
	CameraFrame.FocusDistance = FocusDistance;
	CameraFrame.PropertyValues.SetNum(GetCameraPropertyNames().Num());
	CameraFrame.PropertyValues[0] = CameraData.iso;
	CameraFrame.PropertyValues[1] = CameraData.colorTemperature;
	CameraFrame.PropertyValues[2] = CameraData.focusNear;
	CameraFrame.PropertyValues[3] = CameraData.focusFar;
	CameraFrame.PropertyValues[4] = CameraData.shutterSpeed;
	CameraFrame.PropertyValues[5] = CameraData.genlockStatus;
	CameraFrame.PropertyValues[6] = CameraData.tint;
	CameraFrame.PropertyValues[7] = CameraData.recordStatus;
	CameraFrame.MetaData.StringMetaData.Add(FName(TEXT("name")), MetaName);
	if (Timecode != nullptr)
	{
		CameraFrame.MetaData.StringMetaData.Add(FName(TEXT("timecode")), *Timecode);
	}
	Client->PushSubjectFrameData_AnyThread(Key, MoveTemp(FrameData));
}
