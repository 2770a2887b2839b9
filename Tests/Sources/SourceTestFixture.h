// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "Async/TaskGraphInterfaces.h"
#include "CameraSourceBase.h"
#include "Misc/EngineLoopStandIn.h"
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "HAL/PlatformTime.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "LiveLinkClient.h"
#include "Roles/LiveLinkCameraRole.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SourceTest
{
	using FBytes = std::vector<uint8>;

	// Long enough for a sanitizer build on a loaded machine; a passing wait ends as soon as its condition holds.
	constexpr double WaitTimeoutSeconds = 10.0;

	// Longest sleep between two engine frames while a condition is not yet true: posted work ends it early,
	// and conditions that nothing posts (what a simulated camera has seen) are checked this often.
	constexpr double FrameWaitSeconds = 0.005;

	// Index of each camera property in a frame's PropertyValues.
	enum EProperty : int32
	{
		Iso,
		ColorTemperature,
		FocusNear,
		FocusFar,
		ExposureAngle,
		Genlock,
		Tint,
		Record,
		PropertyCount
	};

	inline std::string Narrow(const FString& Text)
	{
		return std::string(TCHAR_TO_UTF8(*Text));
	}

	inline FBytes Cat(std::initializer_list<FBytes> Parts)
	{
		FBytes Out;
		for (const FBytes& Part : Parts)
		{
			Out.insert(Out.end(), Part.begin(), Part.end());
		}
		return Out;
	}

	inline FBytes Text(const std::string& Value)
	{
		return FBytes(Value.begin(), Value.end());
	}

	inline std::string MetaData(const FLiveLinkCameraFrameData& Frame, const TCHAR* Key)
	{
		const FString* Value = Frame.MetaData.StringMetaData.Find(FName(Key));
		return Value != nullptr ? Narrow(*Value) : std::string("<missing>");
	}

	// Static data every camera subject carries: the eight property names in order, lens data but no transform.
	inline void ExpectCameraStaticData(const FLiveLinkCameraStaticData& Static)
	{
		const TArray<FName> Expected = {
			FName(TEXT("ISO")), FName(TEXT("COLOR_TEMPERATURE")), FName(TEXT("FOCUS_DIST_NEAR")), FName(TEXT("FOCUS_DIST_FAR")),
			FName(TEXT("EXPOSURE_ANGLE")), FName(TEXT("GENLOCK_STATE")), FName(TEXT("TINT")), FName(TEXT("RECORD_STATE")) };
		ASSERT_EQ(Static.PropertyNames.Num(), Expected.Num());
		for (int32 Index = 0; Index < Expected.Num(); ++Index)
		{
			EXPECT_EQ(Static.PropertyNames[Index], Expected[Index]) << "property " << Index;
		}
		EXPECT_TRUE(Static.bIsFocalLengthSupported);
		EXPECT_TRUE(Static.bIsApertureSupported);
		EXPECT_TRUE(Static.bIsFocusDistanceSupported);
		EXPECT_FALSE(Static.bIsLocationSupported);
		EXPECT_FALSE(Static.bIsRotationSupported);
		EXPECT_FALSE(Static.bIsScaleSupported);
	}

	// Reads as the hand-off gives them to the game thread in one batch; the views point into this object.
	struct FBatch
	{
		explicit FBatch(std::initializer_list<FBytes> Reads)
		{
			for (const FBytes& Read : Reads)
			{
				Bytes.Append(Read.data(), static_cast<int32>(Read.size()));
				PieceEnds.Add(Bytes.Num());
			}
			Batch.Bytes = Bytes;
			Batch.PieceEnds = PieceEnds;
		}
		FBatch(const FBatch&) = delete;
		FBatch& operator=(const FBatch&) = delete;

		TArray<uint8> Bytes;
		TArray<int32> PieceEnds;
		FCameraSourceBase::FReceivedBatch Batch;
	};

	// A received packet as the receive thread hands it to the game thread.
	inline TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> MakePacket(const FBytes& Bytes)
	{
		TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> Packet = MakeShared<TArray<uint8>, ESPMode::ThreadSafe>();
		Packet->Append(Bytes.data(), static_cast<int32>(Bytes.size()));
		return Packet;
	}
}

// The test thread is the game thread: it owns the Live Link client and runs engine frames, in which the
// sources' posted decoding runs and the client applies what was pushed.
class FSourceTestBase : public ::testing::Test
{
protected:
	// Builds every reflected type before any source runs, as the engine does at start-up.
	static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }

	void SetUp() override
	{
		FTaskGraphInterface::Get().AttachToThread(ENamedThreads::GameThread);
		Client = std::make_unique<FLiveLinkClient>();
	}

	void TearDown() override
	{
		// The client releases its sources; packets they posted are left over and must do nothing.
		Client.reset();
		FEngineLoopStandIn::Tick();
		if (bOwnsEngine)
		{
			GEngine = nullptr;
			bOwnsEngine = false;
		}
	}

	// Runs engine frames until Predicate holds or the timeout passes; false on timeout.
	bool WaitUntil(const std::function<bool()>& Predicate, double TimeoutSeconds = SourceTest::WaitTimeoutSeconds)
	{
		const double Deadline = FPlatformTime::Seconds() + TimeoutSeconds;
		for (;;)
		{
			FEngineLoopStandIn::Tick();
			if (Predicate())
			{
				return true;
			}
			if (FPlatformTime::Seconds() >= Deadline)
			{
				return false;
			}
			FEngineLoopStandIn::WaitForWork(SourceTest::FrameWaitSeconds);
		}
	}

	// One engine frame: posted decoding runs and the client applies what it pushed.
	void RunFrame()
	{
		FEngineLoopStandIn::Tick();
	}

	void CreateEngine()
	{
		ASSERT_EQ(GEngine, nullptr);
		GEngine = NewObject<UEngine>();
		bOwnsEngine = true;
	}

	static FIPv4Endpoint LoopbackEndpoint(uint16 Port)
	{
		return FIPv4Endpoint(FIPv4Address(127, 0, 0, 1), Port);
	}

	static std::string StatusOf(const ILiveLinkSource& Source)
	{
		return SourceTest::Narrow(Source.GetSourceStatus().ToString());
	}

	// The subject's latest camera frame; false when there is none yet.
	bool GetCameraFrame(const FLiveLinkSubjectKey& Key, FLiveLinkCameraFrameData& OutFrame) const
	{
		const FLiveLinkFrameDataStruct Frame = Client->GetLatestFrameData(Key);
		const FLiveLinkCameraFrameData* Camera = Frame.IsValid() ? Frame.Cast<FLiveLinkCameraFrameData>() : nullptr;
		if (Camera == nullptr)
		{
			return false;
		}
		OutFrame = *Camera;
		return true;
	}

	bool GetCameraStaticData(const FLiveLinkSubjectKey& Key, FLiveLinkCameraStaticData& OutStatic) const
	{
		const FLiveLinkStaticDataStruct Static = Client->GetLatestStaticData(Key);
		const FLiveLinkCameraStaticData* Camera = Static.IsValid() ? Static.Cast<FLiveLinkCameraStaticData>() : nullptr;
		if (Camera == nullptr)
		{
			return false;
		}
		OutStatic = *Camera;
		return true;
	}

	std::unique_ptr<FLiveLinkClient> Client;

private:
	bool bOwnsEngine = false;
};
