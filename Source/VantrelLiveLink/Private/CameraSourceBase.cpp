// Copyright Vantrel. All Rights Reserved.

#include "CameraSourceBase.h"

#include "Async/Async.h"
#include "CameraProperties.h"
#include "HAL/RunnableThread.h"
#include "ILiveLinkClient.h"
#include "Misc/ScopeLock.h"
#include "Roles/LiveLinkCameraRole.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "UObject/UnrealType.h"
#include "VantrelLiveLinkModule.h"
#include "VantrelSubjectSettings.h"

namespace CameraSourceBasePrivate
{
	// The receive thread's stack: it only reads sockets and copies bytes.
	constexpr uint32 ReceiveThreadStackSize = 128 * 1024;
}

FCameraSourceBase::FCameraSourceBase(FSourceTexts&& InTexts)
	: Texts(MoveTemp(InTexts))
	, Gate(MakeShared<FGameThreadGate, ESPMode::ThreadSafe>())
{
	Gate->Owner = this;
}

FCameraSourceBase::~FCameraSourceBase()
{
	// A source that never started its thread still shuts its gate.
	CloseGate();
}

void FCameraSourceBase::CloseGate()
{
	bStopping.store(true);
	FScopeLock Lock(&Gate->Lock);
	Gate->Owner = nullptr;
}

FCameraSourceBase::FReceiveThread::~FReceiveThread()
{
	if (Source != nullptr)
	{
		Source->CloseGate();
	}
	if (Thread != nullptr)
	{
		Thread->WaitForCompletion();
		delete Thread;
	}
}

void FCameraSourceBase::FReceiveThread::Start(FCameraSourceBase& InSource)
{
	check(Thread == nullptr);
	Source = &InSource;
	const FString ThreadName = FString(InSource.Texts.ThreadNamePrefix) + FString::FromInt(FAsyncThreadIndex::GetNext());
	Thread = FRunnableThread::Create(&InSource, *ThreadName, CameraSourceBasePrivate::ReceiveThreadStackSize, TPri_AboveNormal);
	InSource.bThreadStarted = Thread != nullptr;
}

void FCameraSourceBase::SetStatus(EStatus InStatus)
{
	Status.store(InStatus);
}

bool FCameraSourceBase::ReportConnectAttempt(bool bConnected)
{
	if (bConnected)
	{
		SetStatus(EStatus::Connected);
	}
	else if (!IsStopping())
	{
		SetStatus(EStatus::ErrorConnecting);
		UE_LOG(ModuleLog, Warning, TEXT("Cant connect to %s"), *SourceMachineName.ToString());
	}
	return bConnected;
}

void FCameraSourceBase::ReportDisconnected()
{
	SetStatus(EStatus::Disconnected);
	UE_LOG(ModuleLog, Warning, TEXT("%s closed the connection"), *SourceMachineName.ToString());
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
	return !IsStopping() && bThreadStarted;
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
	bStopping.store(true);
}

void FCameraSourceBase::Exit()
{
}

void FCameraSourceBase::PostToGameThread(TUniqueFunction<void()>&& InWork)
{
	AsyncTask(ENamedThreads::GameThread, [InGate = Gate, Work = MoveTemp(InWork)]()
	{
		FScopeLock Lock(&InGate->Lock);
		if (InGate->Owner != nullptr)
		{
			Work();
		}
	});
}

const FName& FCameraSourceBase::CameraMetaDataName()
{
	static const FName Key(TEXT("name"));
	return Key;
}

void FCameraSourceBase::PushCameraSubject(const FName& SubjectName, const FString& MetaName, float FocalLength, float Aperture, float FocusDistance, const FString* Timecode)
{
	static const FName TimecodeKey(TEXT("timecode"));

	TMap<FName, FString> MetaData;
	MetaData.Add(CameraMetaDataName(), MetaName);
	if (Timecode != nullptr)
	{
		MetaData.Add(TimecodeKey, *Timecode);
	}
	PushCameraStaticData(SubjectName);
	PushCameraFrame(SubjectName, FocalLength, Aperture, FocusDistance, MoveTemp(MetaData));
}

void FCameraSourceBase::PushCameraStaticData(const FName& SubjectName)
{
	if (Client == nullptr)
	{
		return;
	}

	// Static data replaces the subject's and drops its buffered frames: only when it is new to the client.
	bool bAlreadyEncountered = false;
	EncounteredSubjects.Add(SubjectName, &bAlreadyEncountered);
	if (bAlreadyEncountered)
	{
		return;
	}

	FLiveLinkStaticDataStruct StaticData(FLiveLinkCameraStaticData::StaticStruct());
	FLiveLinkCameraStaticData& CameraStatic = *StaticData.Cast<FLiveLinkCameraStaticData>();
	CameraStatic.PropertyNames = CameraProperties::GetNames();
	CameraStatic.bIsLocationSupported = false;
	CameraStatic.bIsRotationSupported = false;
	CameraStatic.bIsScaleSupported = false;
	CameraStatic.bIsFocalLengthSupported = true;
	CameraStatic.bIsApertureSupported = true;
	CameraStatic.bIsFocusDistanceSupported = true;
	Client->PushSubjectStaticData_AnyThread(FLiveLinkSubjectKey(SourceGuid, SubjectName), ULiveLinkCameraRole::StaticClass(), MoveTemp(StaticData));
}

void FCameraSourceBase::PushCameraFrame(const FName& SubjectName, float FocalLength, float Aperture, float FocusDistance, TMap<FName, FString>&& MetaData)
{
	if (Client == nullptr)
	{
		return;
	}

	FLiveLinkFrameDataStruct FrameData(FLiveLinkCameraFrameData::StaticStruct());
	FLiveLinkCameraFrameData& CameraFrame = *FrameData.Cast<FLiveLinkCameraFrameData>();
	CameraFrame.FocalLength = FocalLength;
	CameraFrame.Aperture = Aperture;
	CameraFrame.FocusDistance = FocusDistance;
	CameraFrame.PropertyValues = CameraProperties::GetValues(CameraData);
	CameraFrame.MetaData.StringMetaData = MoveTemp(MetaData);
	Client->PushSubjectFrameData_AnyThread(FLiveLinkSubjectKey(SourceGuid, SubjectName), MoveTemp(FrameData));
}
