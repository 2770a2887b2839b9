// The in-process Live Link client: source life cycle, subject data, threads, and its modular feature.
// Pushes are applied once per engine frame; each test runs the frames it needs. The engine-specific timing
// (queueing, buffering, removal across ticks) is pinned by EngineBehaviourTests.
#include "Features/IModularFeatures.h"
#include "LiveLinkClient.h"
#include "LiveLinkModule.h"
#include "LiveLinkTestSettings.h"
#include "LiveLinkTestSource.h"
#include "LogCapture.h"
#include "Misc/EngineLoopStandIn.h"
#include "Modules/ModuleManager.h"
#include "Roles/LiveLinkBasicRole.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace LiveLinkTest;

namespace
{
	// Each test gets a fresh client. The fixture's member is destroyed after the test, and with it
	// any sources still added.
	class LiveLinkClient : public ::testing::Test
	{
	protected:
		/**
		 * Builds every registered reflected type up front, as the engine does at start-up before any source
		 * thread runs: a type built on first use is not safe to build from several threads at once.
		 */
		static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }

		/** Adds a recording source; the record outlives the source. */
		std::shared_ptr<FSourceRecord> AddTestSource(FGuid& OutGuid, TSubclassOf<ULiveLinkSourceSettings> InSettingsClass = ULiveLinkSourceSettings::StaticClass(), int32 InRefusals = 0)
		{
			// The record is held by the test as well, so calls and destruction can be read after
			// the client has released the source.
			auto Record = std::make_shared<FSourceRecord>();
			// AddSource returns the guid the source is known by from then on.
			OutGuid = Client.AddSource(MakeShared<FTestSource>(Record, InSettingsClass, InRefusals));
			return Record;
		}

		/** One engine frame: the client applies what was pushed, updates its sources and takes its snapshot. */
		static void RunEngineFrame() { FEngineLoopStandIn::Tick(); }

		FLiveLinkClient Client;
	};
}

// A null settings class falls back to the base settings class.
TEST_F(LiveLinkClient, AddSourceHandsClientThenSettingsOfTheSourcesClass)
{
	struct FCase
	{
		const char* Name;
		UClass* NamedClass;
		UClass* ExpectedClass;
	};
	const FCase Cases[] = {
		{"derived class", ULiveLinkTestSettings::StaticClass(), ULiveLinkTestSettings::StaticClass()},
		{"base class", ULiveLinkSourceSettings::StaticClass(), ULiveLinkSourceSettings::StaticClass()},
		{"no class", nullptr, ULiveLinkSourceSettings::StaticClass()},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FGuid Guid;
		const auto Record = AddTestSource(Guid, Case.NamedClass);

		ASSERT_TRUE(Guid.IsValid());
		// Exactly two calls, client first, then settings.
		ASSERT_EQ(Record->Calls.Num(), 2);
		EXPECT_EQ(Record->Calls[0], FString(TEXT("ReceiveClient")));
		EXPECT_EQ(Record->Calls[1], FString(TEXT("InitializeSettings")));
		EXPECT_EQ(Record->Client, &Client);
		EXPECT_EQ(Record->Guid, Guid);
		ASSERT_NE(Record->Settings, nullptr);
		EXPECT_EQ(Record->Settings->GetClass(), Case.ExpectedClass);
		// The client keeps and returns the very settings object the source was given.
		EXPECT_EQ(Client.GetSourceSettings(Guid), Record->Settings);
	}
	// Each case added a new source to the same client, so there are three.
	EXPECT_EQ(Client.GetSources().Num(), 3);
}

TEST_F(LiveLinkClient, AddingTheSameSourceTwiceKeepsOneEntry)
{
	auto Record = std::make_shared<FSourceRecord>();
	const TSharedPtr<ILiveLinkSource> Source = MakeShared<FTestSource>(Record, ULiveLinkSourceSettings::StaticClass());

	const FGuid First = Client.AddSource(Source);
	// The same pointer gets the same guid and is not handed the client or settings a second time,
	// so Calls stays at two.
	const FGuid Second = Client.AddSource(Source);

	EXPECT_EQ(First, Second);
	EXPECT_EQ(Client.GetSources().Num(), 1);
	EXPECT_EQ(Record->Calls.Num(), 2);
	// A null source is refused with an invalid guid.
	EXPECT_FALSE(Client.AddSource(nullptr).IsValid());

	// Added again while marked for removal: it stays, under its guid, and is never asked to shut down.
	Client.RemoveSource(Source);
	EXPECT_EQ(Client.AddSource(Source), First);
	RunEngineFrame();
	EXPECT_EQ(Record->ShutdownRequests, 0);
	EXPECT_TRUE(Client.HasSourceBeenAdded(Source));
}

TEST_F(LiveLinkClient, SourceQueriesReachTheSource)
{
	FGuid Guid;
	const auto Record = AddTestSource(Guid);

	EXPECT_TRUE(Client.IsSourceStillValid(Guid));
	// Queries are answered by the source itself.
	EXPECT_EQ(Client.GetSourceType(Guid).ToString(), FString(TEXT("Test Source")));
	EXPECT_EQ(Client.GetSourceMachineName(Guid).ToString(), FString(TEXT("127.0.0.1")));
	EXPECT_EQ(Client.GetSourceStatus(Guid).ToString(), FString(TEXT("Receiving")));

	const FGuid Unknown = FGuid::NewGuid();
	EXPECT_FALSE(Client.IsSourceStillValid(Unknown));
	// An unknown guid gets fixed placeholder texts and null settings instead of a failure.
	EXPECT_EQ(Client.GetSourceType(Unknown).ToString(), FString(TEXT("Invalid Source Type")));
	EXPECT_EQ(Client.GetSourceMachineName(Unknown).ToString(), FString(TEXT("Invalid Source Machine Name")));
	EXPECT_EQ(Client.GetSourceStatus(Unknown).ToString(), FString(TEXT("Invalid Source Status")));
	EXPECT_EQ(Client.GetSourceSettings(Unknown), nullptr);

	RunEngineFrame();
	// Each engine frame calls Update on every source.
	EXPECT_EQ(Record->Calls.Last(), FString(TEXT("Update")));
}

TEST_F(LiveLinkClient, RemoveSourceShutsItDownAndReleasesItWithItsSubjects)
{
	FGuid Guid;
	const auto Record = AddTestSource(Guid);
	FGuid OtherGuid;
	AddTestSource(OtherGuid);
	const FLiveLinkSubjectKey Key(Guid, FName(TEXT("Camera")));
	const FLiveLinkSubjectKey OtherKey(OtherGuid, FName(TEXT("Other")));
	Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
	Client.PushSubjectStaticData_AnyThread(OtherKey, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
	RunEngineFrame();
	// Counts subjects of both sources, disabled ones included.
	ASSERT_EQ(Client.GetSubjects(true, true).Num(), 2);

	Client.RemoveSource(Guid);
	// The shutdown and release are observed after this frame.
	RunEngineFrame();

	EXPECT_EQ(Record->ShutdownRequests, 1);
	EXPECT_TRUE(Record->bDestroyed);
	EXPECT_FALSE(Client.GetSourceGuids().Contains(Guid));
	const TArray<FLiveLinkSubjectKey> Subjects = Client.GetSubjects(true, true);
	ASSERT_EQ(Subjects.Num(), 1);
	// The other source's subject is untouched.
	EXPECT_EQ(Subjects[0], OtherKey);

	// A late push from the removed source must not bring its subject back.
	Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
	RunEngineFrame();
	EXPECT_EQ(Client.GetSubjects(true, true).Num(), 1);
}

TEST_F(LiveLinkClient, RemoveSourceByPointerFindsItsGuid)
{
	auto Record = std::make_shared<FSourceRecord>();
	TSharedPtr<ILiveLinkSource> Source = MakeShared<FTestSource>(Record, ULiveLinkSourceSettings::StaticClass());
	Client.AddSource(Source);

	Client.RemoveSource(Source);
	// Once marked for removal, the source no longer counts as added.
	EXPECT_FALSE(Client.HasSourceBeenAdded(Source));
	// Drops the test's own reference, so bDestroyed can only be true if the client let go of its
	// reference as well.
	Source.Reset();
	RunEngineFrame();

	EXPECT_EQ(Record->ShutdownRequests, 1);
	EXPECT_TRUE(Record->bDestroyed);
}

TEST_F(LiveLinkClient, CameraFramePushedAsBaseStructKeepsItsCameraFields)
{
	FGuid Guid;
	AddTestSource(Guid);
	const FLiveLinkSubjectKey Key(Guid, FName(TEXT("ARRI@127.0.0.1:5055")));
	Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());

	// The frame is created with the camera struct but handed over as the generic frame struct; the
	// camera fields must survive.
	FLiveLinkFrameDataStruct FrameData(FLiveLinkCameraFrameData::StaticStruct());
	FLiveLinkCameraFrameData* Pushed = FrameData.Cast<FLiveLinkCameraFrameData>();
	Pushed->FocalLength = 35.5f;
	Pushed->Aperture = 4.0f;
	Pushed->FocusDistance = 250.0f;
	Pushed->PropertyValues = {800.0f, 5600.0f};
	Pushed->MetaData.StringMetaData.Add(FName(TEXT("name")), TEXT("ARRI@127.0.0.1:5055"));
	Client.PushSubjectFrameData_AnyThread(Key, MoveTemp(FrameData));
	RunEngineFrame();

	EXPECT_EQ(Client.GetSubjectRole_AnyThread(Key), ULiveLinkCameraRole::StaticClass());
	const FLiveLinkStaticDataStruct StaticCopy = Client.GetLatestStaticData(Key);
	const FLiveLinkCameraStaticData* Static = StaticCopy.Cast<FLiveLinkCameraStaticData>();
	ASSERT_NE(Static, nullptr);
	EXPECT_TRUE(Static->bIsFocalLengthSupported);
	EXPECT_FALSE(Static->bIsFieldOfViewSupported);
	// One property name against two values in the frame below: the stored frame is not trimmed to
	// the names.
	ASSERT_EQ(Static->PropertyNames.Num(), 1);

	const FLiveLinkFrameDataStruct FrameCopy = Client.GetLatestFrameData(Key);
	const FLiveLinkCameraFrameData* Frame = FrameCopy.Cast<FLiveLinkCameraFrameData>();
	ASSERT_NE(Frame, nullptr);
	EXPECT_EQ(Frame->FocalLength, 35.5f);
	EXPECT_EQ(Frame->Aperture, 4.0f);
	EXPECT_EQ(Frame->FocusDistance, 250.0f);
	// FieldOfView was never set, so it keeps the value the frame struct was created with.
	EXPECT_EQ(Frame->FieldOfView, 90.0f);
	ASSERT_EQ(Frame->PropertyValues.Num(), 2);
	EXPECT_EQ(Frame->PropertyValues[1], 5600.0f);
	const FString* Name = Frame->MetaData.StringMetaData.Find(FName(TEXT("name")));
	ASSERT_NE(Name, nullptr);
	EXPECT_EQ(*Name, FString(TEXT("ARRI@127.0.0.1:5055")));
	EXPECT_EQ(Client.GetNumFramesReceived(Key), 1);
}

TEST_F(LiveLinkClient, FramesThatCannotBeStoredAreDroppedAndCounted)
{
	FGuid Guid;
	AddTestSource(Guid);
	const FLiveLinkSubjectKey NoStatic(Guid, FName(TEXT("NoStatic")));
	const FLiveLinkSubjectKey Camera(Guid, FName(TEXT("Camera")));
	Client.PushSubjectStaticData_AnyThread(Camera, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());

	const FLiveLinkSubjectKey Disabled(Guid, FName(TEXT("Disabled")));
	Client.PushSubjectStaticData_AnyThread(Disabled, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
	RunEngineFrame();
	// Disabled only after a frame, so the subject exists before its frame arrives.
	Client.SetSubjectEnabled(Disabled, false);

	// A frame for a subject that has no static data.
	Client.PushSubjectFrameData_AnyThread(NoStatic, MakeCameraFrameData(35.0f));
	// A basic frame for a camera subject: the frame struct is not the role's.
	Client.PushSubjectFrameData_AnyThread(Camera, FLiveLinkFrameDataStruct(FLiveLinkBaseFrameData::StaticStruct()));
	// An empty frame.
	Client.PushSubjectFrameData_AnyThread(Camera, FLiveLinkFrameDataStruct());
	// A frame for a disabled subject.
	Client.PushSubjectFrameData_AnyThread(Disabled, MakeCameraFrameData(35.0f));
	// A frame for a source the client does not know.
	Client.PushSubjectFrameData_AnyThread(FLiveLinkSubjectKey(FGuid::NewGuid(), FName(TEXT("Camera"))), MakeCameraFrameData(35.0f));
	RunEngineFrame();

	// One drop for each of the five pushes above.
	EXPECT_EQ(Client.GetNumFramesDropped(), 5);
	EXPECT_EQ(Client.GetNumFramesReceived(Disabled), 0);
	// Both bad frames for Camera were dropped, so it received none.
	EXPECT_EQ(Client.GetNumFramesReceived(Camera), 0);
	EXPECT_FALSE(Client.GetLatestFrameData(Camera).IsValid());
	EXPECT_FALSE(Client.GetSubjects(true, true).Contains(NoStatic));
}

TEST_F(LiveLinkClient, StaticDataThatDoesNotFitTheRoleIsDropped)
{
	FGuid Guid;
	AddTestSource(Guid);
	const FLiveLinkSubjectKey Key(Guid, FName(TEXT("Camera")));

	// Base static data cannot serve the camera role.
	Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), FLiveLinkStaticDataStruct(FLiveLinkBaseStaticData::StaticStruct()));
	// A null role is refused as well.
	Client.PushSubjectStaticData_AnyThread(Key, nullptr, MakeCameraStaticData());
	RunEngineFrame();
	// Neither push created a subject.
	EXPECT_TRUE(Client.GetSubjects(true, true).IsEmpty());

	// The basic role takes any static data, since every static struct derives from the base one.
	Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkBasicRole::StaticClass(), MakeCameraStaticData());
	RunEngineFrame();
	EXPECT_EQ(Client.GetSubjects(true, true).Num(), 1);
}

TEST_F(LiveLinkClient, ChangingASubjectsRoleRecreatesIt)
{
	FGuid Guid;
	AddTestSource(Guid);
	const FLiveLinkSubjectKey Key(Guid, FName(TEXT("Subject")));
	Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
	Client.PushSubjectFrameData_AnyThread(Key, MakeCameraFrameData(35.0f));
	RunEngineFrame();
	ASSERT_EQ(Client.GetNumFramesReceived(Key), 1);

	// Captures log lines while it lives, so only the role change below is counted.
	FTestLog Log;
	Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkBasicRole::StaticClass(), FLiveLinkStaticDataStruct(FLiveLinkBaseStaticData::StaticStruct()));
	RunEngineFrame();

	EXPECT_EQ(Client.GetSubjectRole_AnyThread(Key), ULiveLinkBasicRole::StaticClass());
	// The old subject's frames are gone with it.
	EXPECT_FALSE(Client.GetLatestFrameData(Key).IsValid());
	// A new subject: its count starts again.
	EXPECT_EQ(Client.GetNumFramesReceived(Key), 0);
	EXPECT_EQ(Log.CountContaining(TEXT("is changing its role")), 1);
}

TEST_F(LiveLinkClient, OnlyOneSubjectOfANameIsEnabled)
{
	FGuid FirstGuid;
	FGuid SecondGuid;
	AddTestSource(FirstGuid);
	AddTestSource(SecondGuid);
	const FLiveLinkSubjectKey First(FirstGuid, FName(TEXT("Camera")));
	// Names compare without case, so these two clash. The subject added first is the enabled one.
	const FLiveLinkSubjectKey Second(SecondGuid, FName(TEXT("camera")));
	Client.PushSubjectStaticData_AnyThread(First, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
	Client.PushSubjectStaticData_AnyThread(Second, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
	RunEngineFrame();

	// The second argument true reads the snapshot taken at the last tick.
	EXPECT_TRUE(Client.IsSubjectEnabled(First, true));
	EXPECT_FALSE(Client.IsSubjectEnabled(Second, true));
	EXPECT_EQ(Client.GetSubjects(false, false).Num(), 1);
	EXPECT_EQ(Client.GetSubjects(true, false).Num(), 2);

	Client.SetSubjectEnabled(Second, true);
	// False reads the live state, which changes as soon as SetSubjectEnabled returns.
	EXPECT_FALSE(Client.IsSubjectEnabled(First, false));
	EXPECT_TRUE(Client.IsSubjectEnabled(Second, false));
	// For this frame the snapshot of the last tick still holds; the next tick takes the change.
	EXPECT_TRUE(Client.IsSubjectEnabled(First, true));
	RunEngineFrame();
	EXPECT_FALSE(Client.IsSubjectEnabled(First, true));
	EXPECT_TRUE(Client.IsSubjectEnabled(Second, true));
	// The name lookup also ignores case.
	EXPECT_TRUE(Client.IsSubjectEnabled(FLiveLinkSubjectName(FName(TEXT("CAMERA")))));

	Client.SetSubjectEnabled(Second, false);
	RunEngineFrame();
	// Disabling Second does not re-enable First, so no subject of that name is enabled.
	EXPECT_FALSE(Client.IsSubjectEnabled(FLiveLinkSubjectName(FName(TEXT("Camera")))));
	EXPECT_TRUE(Client.GetSubjects(false, false).IsEmpty());
}

TEST_F(LiveLinkClient, ListenersSeeTheDataOnTheGameThreadAfterItIsStored)
{
	FGuid Guid;
	AddTestSource(Guid);
	const FLiveLinkSubjectKey Key(Guid, FName(TEXT("Camera")));

	int32 StaticCalls = 0;
	TArray<float> SeenFocalLengths;
	// The test's own thread ticks the frames, so it stands as the game thread.
	const std::thread::id GameThread = std::this_thread::get_id();
	Client.OnLiveLinkSubjectStaticDataAdded().AddLambda(
		[&](const FLiveLinkSubjectKey& InKey, TSubclassOf<ULiveLinkRole> InRole, const FLiveLinkStaticDataStruct& InData)
		{
			++StaticCalls;
			EXPECT_EQ(std::this_thread::get_id(), GameThread);
			EXPECT_EQ(InKey, Key);
			EXPECT_EQ(InRole, ULiveLinkCameraRole::StaticClass());
			EXPECT_NE(InData.Cast<FLiveLinkCameraStaticData>(), nullptr);
		});
	Client.OnLiveLinkSubjectFrameDataAdded().AddLambda(
		[&](const FLiveLinkSubjectKey& InKey, TSubclassOf<ULiveLinkRole> InRole, const FLiveLinkFrameDataStruct& InData)
		{
			SeenFocalLengths.Add(InData.Cast<FLiveLinkCameraFrameData>()->FocalLength);
			// The listener may read back through the client, and sees what it was handed.
			const FLiveLinkFrameDataStruct Stored = Client.GetLatestFrameData(InKey);
			EXPECT_EQ(Stored.Cast<FLiveLinkCameraFrameData>()->FocalLength, SeenFocalLengths.Last());
		});

	Client.PushSubjectFrameData_AnyThread(Key, MakeCameraFrameData(10.0f)); // dropped: no static data yet
	RunEngineFrame();
	// Pushed from another thread, as a source's receive thread does.
	std::thread Pusher([&]()
	{
		Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
		Client.PushSubjectFrameData_AnyThread(Key, MakeCameraFrameData(24.0f));
		Client.PushSubjectFrameData_AnyThread(Key, MakeCameraFrameData(35.0f));
	});
	Pusher.join();
	// Nothing is announced at push time, even though the pusher has finished.
	EXPECT_EQ(StaticCalls, 0);
	EXPECT_TRUE(SeenFocalLengths.IsEmpty());

	RunEngineFrame();
	EXPECT_EQ(StaticCalls, 1);
	// Frames reach listeners in the order they were pushed.
	EXPECT_EQ(SeenFocalLengths, TArray<float>({24.0f, 35.0f}));
}

TEST_F(LiveLinkClient, PushesFromSeveralThreadsWhileTheGameThreadTicksKeepEveryFrame)
{
	// Under the client's per-frame queue limit in total, so that no frame may be dropped however the ticks fall.
	constexpr int32 NumThreads = 4;
	constexpr int32 FramesPerThread = 250;
	FGuid Guid;
	AddTestSource(Guid);
	const FLiveLinkSubjectKey Shared(Guid, FName(TEXT("Shared")));
	Client.PushSubjectStaticData_AnyThread(Shared, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());

	// Counts threads still pushing. The game thread keeps ticking until it reaches zero.
	std::atomic<int32> Running{NumThreads};
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		// Guid and Shared are copied in, so each thread reads its own copies.
		Threads.emplace_back([this, Guid, Shared, ThreadIndex, &Running]()
		{
			// Each thread owns one subject, whose static data it pushes first, and shares another.
			const FLiveLinkSubjectKey Own(Guid, FName(*FString::Printf(TEXT("Subject%d"), ThreadIndex)));
			Client.PushSubjectStaticData_AnyThread(Own, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
			for (int32 Frame = 0; Frame < FramesPerThread; ++Frame)
			{
				Client.PushSubjectFrameData_AnyThread(Own, MakeCameraFrameData(float(Frame)));
				Client.PushSubjectFrameData_AnyThread(Shared, MakeCameraFrameData(-1.0f));
			}
			--Running;
		});
	}
	while (Running > 0)
	{
		RunEngineFrame();
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	// Applies whatever was pushed after the last tick of the loop.
	RunEngineFrame();

	for (int32 ThreadIndex = 0; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		const FLiveLinkSubjectKey Own(Guid, FName(*FString::Printf(TEXT("Subject%d"), ThreadIndex)));
		const FLiveLinkFrameDataStruct Latest = Client.GetLatestFrameData(Own);
		ASSERT_NE(Latest.Cast<FLiveLinkCameraFrameData>(), nullptr);
		// The last frame, 249, is the latest, so each thread's order held.
		EXPECT_EQ(Latest.Cast<FLiveLinkCameraFrameData>()->FocalLength, float(FramesPerThread - 1));
		EXPECT_EQ(Client.GetNumFramesReceived(Own), FramesPerThread);
	}
	// 4 threads × 250 pushes = 1000 frames on the shared subject.
	EXPECT_EQ(Client.GetNumFramesReceived(Shared), int64(NumThreads) * FramesPerThread);
	EXPECT_EQ(Client.GetNumFramesDropped(), 0);
}

// Guards against releasing a source while holding one of the client's locks: the source's destructor joins
// a thread that is pushing to the client, and neither could go on.
TEST_F(LiveLinkClient, RemovingASourceWhoseThreadIsPushingDoesNotDeadlock)
{
	auto Record = std::make_shared<FSourceRecord>();
	// This source pushes from its own thread once added.
	const FGuid Guid = Client.AddSource(MakeShared<FThreadedTestSource>(Record));
	const FLiveLinkSubjectKey Key(Guid, FName(TEXT("Threaded")));
	// Waits until the thread is actively pushing, so the removal below happens mid-stream.
	ASSERT_TRUE(WaitUntil([&]() { RunEngineFrame(); return Client.GetNumFramesReceived(Key) > 100; }));

	Client.RemoveSource(Guid);
	RunEngineFrame();

	EXPECT_TRUE(Record->bDestroyed);
	EXPECT_EQ(Record->ShutdownRequests, 1);
	// The source's subject goes with it.
	EXPECT_TRUE(Client.GetSubjects(true, true).IsEmpty());
}

TEST(LiveLinkClientFeature, RegisteredClientIsFoundThroughModularFeatures)
{
	IModularFeatures& Features = IModularFeatures::Get();
	// Nothing else in the process has registered a client at this point.
	ASSERT_EQ(Features.GetModularFeatureImplementationCount(ILiveLinkClient::ModularFeatureName), 0);
	EXPECT_EQ(ILiveLinkClient::ModularFeatureName, FName(TEXT("ModularFeature_LiveLinkClient")));

	auto Record = std::make_shared<FSourceRecord>();
	{
		FLiveLinkClient Client;
		Client.RegisterAsModularFeature();
		Client.AddSource(MakeShared<FTestSource>(Record, ULiveLinkSourceSettings::StaticClass()));

		ASSERT_EQ(Features.GetModularFeatureImplementationCount(ILiveLinkClient::ModularFeatureName), 1);
		// Index 0 is the only registered implementation.
		ILiveLinkClient* Found = static_cast<ILiveLinkClient*>(Features.GetModularFeatureImplementation(ILiveLinkClient::ModularFeatureName, 0));
		EXPECT_EQ(Found, &Client);
	}

	// The destructor shut the source down and unregistered the client.
	EXPECT_EQ(Record->ShutdownRequests, 1);
	EXPECT_TRUE(Record->bDestroyed);
	EXPECT_EQ(Features.GetModularFeatureImplementationCount(ILiveLinkClient::ModularFeatureName), 0);
}

TEST(LiveLinkClientFeature, LiveLinkModulePublishesItsClientWhileLoaded)
{
	IModularFeatures& Features = IModularFeatures::Get();
	// Loading the module creates its client and registers it.
	FLiveLinkModule* Module = static_cast<FLiveLinkModule*>(FModuleManager::Get().LoadModule(FName(TEXT("LiveLink"))));
	ASSERT_NE(Module, nullptr);
	ASSERT_NE(Module->GetLiveLinkClient(), nullptr);
	ASSERT_EQ(Features.GetModularFeatureImplementationCount(ILiveLinkClient::ModularFeatureName), 1);
	// Compared as IModularFeature pointers, the type the registry hands back.
	EXPECT_EQ(Features.GetModularFeatureImplementation(ILiveLinkClient::ModularFeatureName, 0),
		static_cast<IModularFeature*>(Module->GetLiveLinkClient()));

	// Unloading removes the registration again.
	EXPECT_TRUE(FModuleManager::Get().UnloadModule(FName(TEXT("LiveLink"))));
	EXPECT_EQ(Features.GetModularFeatureImplementationCount(ILiveLinkClient::ModularFeatureName), 0);
}
