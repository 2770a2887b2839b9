// Test doubles of a Live Link source, and helpers that build subject data.
#pragma once

#include "ILiveLinkClient.h"
#include "ILiveLinkSource.h"
#include "LiveLinkSourceSettings.h"
#include "Roles/LiveLinkCameraRole.h"
#include "Roles/LiveLinkCameraTypes.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace LiveLinkTest
{
	/** Long enough for a loaded machine, short enough that a hung test fails fast. */
	constexpr std::chrono::milliseconds WaitTimeout{5000};

	/** Polls InCondition until it holds or WaitTimeout passes; returns whether it held. */
	inline bool WaitUntil(const std::function<bool()>& InCondition)
	{
		const auto Deadline = std::chrono::steady_clock::now() + WaitTimeout;
		while (!InCondition())
		{
			if (std::chrono::steady_clock::now() > Deadline)
			{
				return false;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return true;
	}

	/** What the client did to a source; outlives the source, so a test can see it was destroyed. */
	struct FSourceRecord
	{
		TArray<FString> Calls;
		ILiveLinkClient* Client = nullptr;
		FGuid Guid;
		ULiveLinkSourceSettings* Settings = nullptr;
		std::atomic<int32> ShutdownRequests{0};
		std::atomic<bool> bDestroyed{false};
	};

	/** Records every call; refuses the first InRefusals shutdown requests. */
	class FTestSource : public ILiveLinkSource
	{
	public:
		FTestSource(std::shared_ptr<FSourceRecord> InRecord, TSubclassOf<ULiveLinkSourceSettings> InSettingsClass, int32 InRefusals = 0)
			: Record(MoveTemp(InRecord))
			, SettingsClass(InSettingsClass)
			, Refusals(InRefusals)
		{
		}

		virtual ~FTestSource() override { Record->bDestroyed = true; }

		// ILiveLinkSource interface
		virtual void ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid) override
		{
			Record->Calls.Add(TEXT("ReceiveClient"));
			Record->Client = InClient;
			Record->Guid = InSourceGuid;
		}
		virtual void InitializeSettings(ULiveLinkSourceSettings* InSettings) override
		{
			Record->Calls.Add(TEXT("InitializeSettings"));
			Record->Settings = InSettings;
		}
		virtual void Update() override { Record->Calls.Add(TEXT("Update")); }
		virtual bool IsSourceStillValid() const override { return Record->ShutdownRequests == 0; }
		virtual bool RequestSourceShutdown() override { return ++Record->ShutdownRequests > Refusals; }
		virtual FText GetSourceType() const override { return FText::FromString(TEXT("Test Source")); }
		virtual FText GetSourceMachineName() const override { return FText::FromString(TEXT("127.0.0.1")); }
		virtual FText GetSourceStatus() const override { return FText::FromString(TEXT("Receiving")); }
		virtual TSubclassOf<ULiveLinkSourceSettings> GetSettingsClass() const override { return SettingsClass; }
		// End ILiveLinkSource interface

	private:
		std::shared_ptr<FSourceRecord> Record;
		TSubclassOf<ULiveLinkSourceSettings> SettingsClass;
		int32 Refusals;
	};

	/**
	 * A source with a receive thread of its own that pushes frames without pause. Like the plug-in's
	 * sources, it agrees to shut down at once and stops and joins its thread only in its destructor.
	 */
	class FThreadedTestSource : public ILiveLinkSource
	{
	public:
		explicit FThreadedTestSource(std::shared_ptr<FSourceRecord> InRecord)
			: Record(MoveTemp(InRecord))
		{
		}

		virtual ~FThreadedTestSource() override
		{
			bStopping = true;
			if (Thread.joinable())
			{
				Thread.join();
			}
			Record->bDestroyed = true;
		}

		// ILiveLinkSource interface
		virtual void ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid) override;
		virtual bool IsSourceStillValid() const override { return !bStopping; }
		virtual bool RequestSourceShutdown() override
		{
			++Record->ShutdownRequests;
			return true;
		}
		virtual FText GetSourceType() const override { return FText::FromString(TEXT("Threaded Test Source")); }
		virtual FText GetSourceMachineName() const override { return FText(); }
		virtual FText GetSourceStatus() const override { return FText(); }
		// End ILiveLinkSource interface

	private:
		std::shared_ptr<FSourceRecord> Record;
		std::atomic<bool> bStopping{false};
		std::thread Thread;
	};

	inline FLiveLinkStaticDataStruct MakeCameraStaticData()
	{
		FLiveLinkStaticDataStruct StaticData(FLiveLinkCameraStaticData::StaticStruct());
		FLiveLinkCameraStaticData* Camera = StaticData.Cast<FLiveLinkCameraStaticData>();
		Camera->PropertyNames.Add(FName(TEXT("ISO")));
		Camera->bIsFocalLengthSupported = true;
		Camera->bIsApertureSupported = true;
		Camera->bIsFocusDistanceSupported = true;
		return StaticData;
	}

	inline FLiveLinkFrameDataStruct MakeCameraFrameData(float InFocalLength)
	{
		FLiveLinkFrameDataStruct FrameData(FLiveLinkCameraFrameData::StaticStruct());
		FLiveLinkCameraFrameData* Camera = FrameData.Cast<FLiveLinkCameraFrameData>();
		Camera->FocalLength = InFocalLength;
		Camera->PropertyValues.Add(800.0f);
		return FrameData;
	}

	inline void FThreadedTestSource::ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid)
	{
		Record->Client = InClient;
		Record->Guid = InSourceGuid;
		const FLiveLinkSubjectKey Key(InSourceGuid, FName(TEXT("Threaded")));
		InClient->PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
		Thread = std::thread([this, InClient, Key]()
		{
			float FocalLength = 0.0f;
			while (!bStopping)
			{
				InClient->PushSubjectFrameData_AnyThread(Key, MakeCameraFrameData(FocalLength));
				FocalLength += 1.0f;
			}
		});
	}
}
