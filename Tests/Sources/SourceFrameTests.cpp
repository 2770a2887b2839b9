// Copyright Vantrel. All Rights Reserved.

// What every source shares: settings handling, validity and shutdown, the hand-off to the game thread
// and the subjects it announces to Live Link.

#include "ArriCapLiveLinkSource.h"
#include "Async/TaskGraphInterfaces.h"
#include "CameraSourceBase.h"
#include "HAL/PlatformTime.h"
#include "LiveLinkClient.h"
#include "LiveLinkSourceSettings.h"
#include "Misc/EngineLoopStandIn.h"
#include "UObject/UnrealType.h"
#include "VantrelSubjectSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
	// A source with no transport, so the settings rules can be seen without a camera.
	class FSettingsProbeSource : public FCameraSourceBase
	{
	public:
		FSettingsProbeSource()
			: FCameraSourceBase(FSourceTexts())
		{
		}

		virtual uint32 Run() override { return 0; }

		void Encounter(const TCHAR* Subject) { EncounteredSubjects.Add(FName(Subject)); }
		int32 NumEncountered() const { return EncounteredSubjects.Num(); }
	};

	FPropertyChangedEvent MakeChange(EPropertyChangeType::Type ChangeType)
	{
		FProperty* Property = UVantrelSubjectSettings::StaticClass()->FindPropertyByName(TEXT("SensorSize"));
		return FPropertyChangedEvent(Property, ChangeType);
	}
}

TEST(SourceFrame, OwnSettingsChangeForgetsEncounteredSubjectsOnlyWhenFinal)
{
	FSettingsProbeSource Source;
	UVantrelSubjectSettings* Settings = NewObject<UVantrelSubjectSettings>();
	Source.InitializeSettings(Settings);
	Source.Encounter(TEXT("Cam Lens"));

	Source.OnSettingsChanged(Settings, MakeChange(EPropertyChangeType::Interactive));
	EXPECT_EQ(Source.NumEncountered(), 1) << "a drag in progress keeps the subjects";

	Source.OnSettingsChanged(NewObject<UVantrelSubjectSettings>(), MakeChange(EPropertyChangeType::ValueSet));
	EXPECT_EQ(Source.NumEncountered(), 1) << "another source's settings are not ours";

	Source.OnSettingsChanged(Settings, FPropertyChangedEvent(nullptr, EPropertyChangeType::ValueSet));
	EXPECT_EQ(Source.NumEncountered(), 1) << "a change without a property is no change";

	Source.OnSettingsChanged(Settings, MakeChange(EPropertyChangeType::ValueSet));
	EXPECT_EQ(Source.NumEncountered(), 0);
}

TEST(SourceFrame, SettingsOfAnotherClassAreNotKept)
{
	FSettingsProbeSource Source;
	ULiveLinkSourceSettings* Foreign = NewObject<ULiveLinkSourceSettings>();
	Source.InitializeSettings(Foreign);
	Source.Encounter(TEXT("Cam Lens"));
	Source.OnSettingsChanged(Foreign, MakeChange(EPropertyChangeType::ValueSet));
	EXPECT_EQ(Source.NumEncountered(), 1);
	EXPECT_EQ(Source.GetSettingsClass().Get(), UVantrelSubjectSettings::StaticClass());
}

TEST(SourceFrame, ShutdownWithoutAThreadSucceedsAndInvalidates)
{
	FSettingsProbeSource Source;
	EXPECT_FALSE(Source.IsSourceStillValid()) << "no thread was started";
	EXPECT_TRUE(Source.RequestSourceShutdown());
	EXPECT_FALSE(Source.IsSourceStillValid());
}

TEST(SourceFrame, RunningSourceIsValidUntilShutdown)
{
	// Port 9 on loopback refuses; the source still has its socket and thread until asked to stop.
	TSharedPtr<FArriCapLiveLinkSource, ESPMode::ThreadSafe> Source =
		MakeShared<FArriCapLiveLinkSource, ESPMode::ThreadSafe>(FIPv4Endpoint(FIPv4Address::InternalLoopback, 9), TEXT("pw"));
	EXPECT_TRUE(Source->IsSourceStillValid());
	EXPECT_TRUE(Source->RequestSourceShutdown());
	EXPECT_FALSE(Source->IsSourceStillValid());
}

namespace
{
	using FPieces = std::vector<std::string>;

	// A source without transport whose hand-off the test drives from both ends: the test thread is the
	// receive thread between frames, and the game thread in them.
	class FHandOffProbeSource : public FCameraSourceBase
	{
	public:
		FHandOffProbeSource()
			: FCameraSourceBase(FSourceTexts())
		{
		}

		virtual uint32 Run() override { return 0; }

		using FCameraSourceBase::WaitForHandOffRoom;
		using FCameraSourceBase::ReportProtocolError;
		using FCameraSourceBase::HandOffCapacity;
		using FCameraSourceBase::HandOffMaxPieces;

		bool HandOff(const std::string& Piece) { return HandOffReceived(reinterpret_cast<const uint8*>(Piece.data()), int32(Piece.size())); }

		void Push(FName Subject) { PushCameraSubject(Subject, Subject.ToString(), 35.0f, 2.8f, 1000.0f); }

		// Each batch, as its pieces.
		std::vector<FPieces> Batches;
		std::function<void()> DuringBatch;

	protected:
		virtual void HandleReceivedBatch(const FReceivedBatch& InBatch) override
		{
			FPieces& Pieces = Batches.emplace_back();
			InBatch.ForEachPiece([&Pieces](const uint8* Data, int32 Num) { Pieces.emplace_back(reinterpret_cast<const char*>(Data), size_t(Num)); });
			if (DuringBatch)
			{
				DuringBatch();
			}
		}
	};

	class SourceFrameHandOff : public ::testing::Test
	{
	protected:
		static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }

		void SetUp() override
		{
			FTaskGraphInterface::Get().AttachToThread(ENamedThreads::GameThread);
			Client = std::make_unique<FLiveLinkClient>();
			Source = MakeShared<FHandOffProbeSource>();
			Guid = Client->AddSource(Source);
		}

		void TearDown() override
		{
			Source.Reset();
			Client.reset();
			FEngineLoopStandIn::Tick();
		}

		std::unique_ptr<FLiveLinkClient> Client;
		TSharedPtr<FHandOffProbeSource> Source;
		FGuid Guid;
	};
}

TEST_F(SourceFrameHandOff, DatagramsComeOutInOrderAsOneBatchATick)
{
	EXPECT_TRUE(Source->HandOff("a"));
	EXPECT_TRUE(Source->HandOff("bc"));
	EXPECT_TRUE(Source->HandOff(""));
	EXPECT_TRUE(Source->HandOff("def"));
	EXPECT_TRUE(Source->Batches.empty()) << "nothing before the game thread runs";

	FEngineLoopStandIn::Tick();
	ASSERT_EQ(Source->Batches.size(), 1u);
	EXPECT_EQ(Source->Batches[0], FPieces({ "a", "bc", "", "def" }));
	FEngineLoopStandIn::Tick();
	EXPECT_EQ(Source->Batches.size(), 1u);
}

// However fast a receive thread refills the hand-off, the game thread takes one batch a tick: here it
// refills while the batch is decoded, which would otherwise keep the game thread in one frame for ever.
TEST_F(SourceFrameHandOff, RefillDuringABatchWaitsForTheNextTick)
{
	int32 Refills = 0;
	Source->DuringBatch = [&] { Source->HandOff("refill " + std::to_string(++Refills)); };
	ASSERT_TRUE(Source->HandOff("first"));

	for (size_t Tick = 1; Tick <= 4; ++Tick)
	{
		FEngineLoopStandIn::Tick();
		ASSERT_EQ(Source->Batches.size(), Tick);
	}
	EXPECT_EQ(Source->Batches[3], FPieces({ "refill 3" }));
}

TEST_F(SourceFrameHandOff, WhatWaitsIsBoundedInBytesAndPieces)
{
	// Datagrams: refused once the bytes would pass the capacity, taken again after the game thread's batch.
	const std::string Large(64 * 1024, 'x');
	int32 Accepted = 0;
	while (Source->HandOff(Large))
	{
		++Accepted;
		ASSERT_LE(int64(Accepted) * int64(Large.size()), int64(FHandOffProbeSource::HandOffCapacity));
	}
	EXPECT_EQ(int64(Accepted) * int64(Large.size()), int64(FHandOffProbeSource::HandOffCapacity));
	FEngineLoopStandIn::Tick();
	ASSERT_EQ(Source->Batches.size(), 1u);
	EXPECT_EQ(Source->Batches[0].size(), size_t(Accepted));
	EXPECT_TRUE(Source->HandOff(Large));
	FEngineLoopStandIn::Tick();

	// Small datagrams: refused once there are as many pieces as a batch holds.
	for (int32 Index = 0; Index < FHandOffProbeSource::HandOffMaxPieces; ++Index)
	{
		ASSERT_TRUE(Source->HandOff("d"));
	}
	EXPECT_FALSE(Source->HandOff("d"));
	EXPECT_EQ(Source->WaitForHandOffRoom(FTimespan::Zero()), 0);
	FEngineLoopStandIn::Tick();
	EXPECT_EQ(Source->Batches.back().size(), size_t(FHandOffProbeSource::HandOffMaxPieces));

	// A stream's reads are given the room there is, and no more once it is used up.
	EXPECT_EQ(Source->WaitForHandOffRoom(FTimespan::Zero()), FHandOffProbeSource::HandOffCapacity);
	EXPECT_TRUE(Source->HandOff(std::string(FHandOffProbeSource::HandOffCapacity - 10, 's')));
	EXPECT_EQ(Source->WaitForHandOffRoom(FTimespan::Zero()), 10);
	EXPECT_FALSE(Source->HandOff(std::string(11, 't')));
	EXPECT_TRUE(Source->HandOff(std::string(10, 't')));
	EXPECT_EQ(Source->WaitForHandOffRoom(FTimespan::FromMilliseconds(20)), 0);
	FEngineLoopStandIn::Tick();
	EXPECT_EQ(Source->Batches.back(), FPieces({ std::string(FHandOffProbeSource::HandOffCapacity - 10, 's'), std::string(10, 't') }));
	EXPECT_EQ(Source->WaitForHandOffRoom(FTimespan::Zero()), FHandOffProbeSource::HandOffCapacity);
}

// The game thread's batch makes room for a receive thread that waits for it, and Stop ends the wait at once.
TEST_F(SourceFrameHandOff, RoomWakesAWaitingReceiveThreadAndSoDoesStop)
{
	ASSERT_TRUE(Source->HandOff(std::string(FHandOffProbeSource::HandOffCapacity, 's')));
	std::atomic<int32> Room{ -1 };
	std::thread Receiver([&] { Room = Source->WaitForHandOffRoom(FTimespan::FromSeconds(60)); });
	FEngineLoopStandIn::Tick();
	Receiver.join();
	EXPECT_EQ(Room.load(), FHandOffProbeSource::HandOffCapacity);

	ASSERT_TRUE(Source->HandOff(std::string(FHandOffProbeSource::HandOffCapacity, 's')));
	const double Start = FPlatformTime::Seconds();
	Room = -1;
	std::thread Stopped([&] { Room = Source->WaitForHandOffRoom(FTimespan::FromSeconds(60)); });
	Source->RequestSourceShutdown();
	Stopped.join();
	EXPECT_EQ(Room.load(), 0);
	EXPECT_LT(FPlatformTime::Seconds() - Start, 30.0) << "the wait ended at the stop, not at its time-out";

	// A stopped source takes nothing more, and what waited is never decoded.
	const size_t BatchesBefore = Source->Batches.size();
	EXPECT_FALSE(Source->HandOff("late"));
	FEngineLoopStandIn::Tick();
	EXPECT_EQ(Source->Batches.size(), BatchesBefore);
}

TEST_F(SourceFrameHandOff, ProtocolErrorEndsTheHandOffAndThePushes)
{
	const FName Subject(TEXT("Camera"));
	const FLiveLinkSubjectKey Key(Guid, Subject);
	Source->Push(Subject);
	FEngineLoopStandIn::Tick();
	ASSERT_EQ(Client->GetNumFramesReceived(Key), 1);

	ASSERT_TRUE(Source->HandOff("waiting"));
	Source->ReportProtocolError();
	EXPECT_FALSE(Source->HandOff("later"));
	Source->Push(Subject);
	FEngineLoopStandIn::Tick();
	EXPECT_TRUE(Source->Batches.empty());
	EXPECT_EQ(Client->GetNumFramesReceived(Key), 1);
}

// What every source gets from the frame: a subject the client drops is announced again with its next frame.
TEST_F(SourceFrameHandOff, SubjectTheClientDropsGetsItsStaticDataAgain)
{
	const FName Camera(TEXT("Camera"));
	const FName Lens(TEXT("Lens"));
	TMap<FName, int32> StaticPushes;
	Client->OnLiveLinkSubjectStaticDataAdded().AddLambda(
		[&](const FLiveLinkSubjectKey& InKey, TSubclassOf<ULiveLinkRole>, const FLiveLinkStaticDataStruct&) { ++StaticPushes.FindOrAdd(InKey.SubjectName.Name); });
	Source->Push(Camera);
	Source->Push(Lens);
	FEngineLoopStandIn::Tick();

	// A subject of the same name under another source is not ours.
	Client->RemoveSubject_AnyThread(FLiveLinkSubjectKey(FGuid::NewGuid(), Camera));
	Client->RemoveSubject_AnyThread(FLiveLinkSubjectKey(Guid, Lens));
	FEngineLoopStandIn::Tick();
	ASSERT_EQ(Client->GetSubjects(true, true), TArray<FLiveLinkSubjectKey>({ FLiveLinkSubjectKey(Guid, Camera) }));

	Source->Push(Camera);
	Source->Push(Lens);
	FEngineLoopStandIn::Tick();
	EXPECT_EQ(StaticPushes.FindRef(Camera), 1);
	EXPECT_EQ(StaticPushes.FindRef(Lens), 2);
	EXPECT_EQ(Client->GetNumBufferedFrames(FLiveLinkSubjectKey(Guid, Lens)), 1);
	EXPECT_EQ(Client->GetNumBufferedFrames(FLiveLinkSubjectKey(Guid, Camera)), 2);
}
