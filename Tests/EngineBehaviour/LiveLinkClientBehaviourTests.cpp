// FLiveLinkClient as the engine's client behaves: pushes wait for the next engine frame, static data goes
// before frames, subjects buffer a source's number of frames, static data clears them, and sources leave only
// when a tick asks them and they agree.
#include "LiveLinkClient.h"
#include "LiveLinkTestSource.h"
#include "LogCapture.h"
#include "Misc/EngineLoopStandIn.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace LiveLinkTest;

namespace
{
	/** A source whose calls a test watches as they happen; it agrees to shut down unless told otherwise. */
	class FProbeSource : public ILiveLinkSource
	{
	public:
		// Each hook starts empty, so the matching interface call does nothing until a test assigns
		// one; tests fill in only the calls they watch.
		std::function<void(ILiveLinkClient*, FGuid)> OnReceiveClient;
		std::function<void(ULiveLinkSourceSettings*)> OnInitializeSettings;
		std::function<void()> OnUpdate;
		// Defaults to agreeing, so a probe source leaves at the first shutdown request unless a
		// test replaces this with one that refuses.
		std::function<bool()> OnRequestShutdown = [] { return true; };

		// ILiveLinkSource interface
		virtual void ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid) override { if (OnReceiveClient) { OnReceiveClient(InClient, InSourceGuid); } }
		virtual void InitializeSettings(ULiveLinkSourceSettings* InSettings) override { if (OnInitializeSettings) { OnInitializeSettings(InSettings); } }
		virtual void Update() override { if (OnUpdate) { OnUpdate(); } }
		virtual bool IsSourceStillValid() const override { return true; }
		virtual bool RequestSourceShutdown() override { return OnRequestShutdown(); }
		virtual FText GetSourceType() const override { return FText::FromString(TEXT("Probe")); }
		virtual FText GetSourceMachineName() const override { return FText(); }
		virtual FText GetSourceStatus() const override { return FText(); }
		// End ILiveLinkSource interface
	};

	// Each test gets a fresh client with one FTestSource already added, and a subject key named
	// Camera under that source's guid; PushStatic, PushFrame and HeldFocalLengths all work on that
	// key.
	class LiveLinkClientBehaviour : public ::testing::Test
	{
	protected:
		// Runs once, before the first test's SetUp, so the object setup it does is in place before
		// any AddSource or StaticClass call in the suite.
		static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }

		void SetUp() override
		{
			// The record is shared with the source, so a test can still read its calls, shutdown
			// requests and destruction after the client has released the source.
			Record = std::make_shared<FSourceRecord>();
			// Refusals is read here, when the source is made: a fixture that wants a refusing
			// source must set it in its constructor, since SetUp runs after construction and
			// before the test body.
			Guid = Client.AddSource(MakeShared<FTestSource>(Record, ULiveLinkSourceSettings::StaticClass(), Refusals));
			// The key carries the guid AddSource returned; data pushed under another guid would
			// not reach this source's subject.
			Key = FLiveLinkSubjectKey(Guid, FName(TEXT("Camera")));
		}

		/** One engine frame: FCoreDelegates::OnSamplingInput ticks the client. */
		static void RunEngineFrame() { FEngineLoopStandIn::Tick(); }

		// Static data is what creates a subject; frames pushed for a subject that has none are
		// dropped, as FrameForASubjectWithoutStaticDataIsDroppedSilently shows.
		void PushStatic() { Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData()); }
		void PushFrame(float InFocalLength) { Client.PushSubjectFrameData_AnyThread(Key, MakeCameraFrameData(InFocalLength)); }

		// Returns the held frames' focal lengths oldest first: with a buffer of 4 and frames 0 to
		// 8 pushed, it gives 5, 6, 7, 8.
		TArray<float> HeldFocalLengths() const
		{
			TArray<float> Values;
			for (const FLiveLinkFrameDataStruct& Frame : Client.GetFrames(Key))
			{
				// The cast assumes camera frame data, which holds because this fixture only ever
				// pushes MakeCameraFrameData.
				Values.Add(Frame.Cast<FLiveLinkCameraFrameData>()->FocalLength);
			}
			return Values;
		}

		// How many shutdown requests the test source refuses before it agrees; 0 means it agrees
		// on the first.
		int32 Refusals = 0;
		FLiveLinkClient Client;
		std::shared_ptr<FSourceRecord> Record;
		FGuid Guid;
		FLiveLinkSubjectKey Key;
	};
}

TEST_F(LiveLinkClientBehaviour, PushesAreNotVisibleBeforeTheNextEngineFrame)
{
	int32 FramesAnnounced = 0;
	Client.OnLiveLinkSubjectFrameDataAdded().AddLambda([&](const FLiveLinkSubjectKey&, TSubclassOf<ULiveLinkRole>, const FLiveLinkFrameDataStruct&) { ++FramesAnnounced; });

	PushStatic();
	PushFrame(35.0f);
	// Both pushes are only queued: before a tick the subject has no role, no frame, and no
	// delegate has fired.
	EXPECT_TRUE(Client.GetSubjects(true, true).IsEmpty());
	EXPECT_FALSE(Client.GetSubjectRole_AnyThread(Key));
	EXPECT_FALSE(Client.GetLatestFrameData(Key).IsValid());
	EXPECT_EQ(FramesAnnounced, 0);

	// One tick applies the queue: the static push creates the subject, then the frame lands in its
	// buffer and the frame delegate fires once.
	RunEngineFrame();
	EXPECT_EQ(Client.GetSubjects(true, true).Num(), 1);
	EXPECT_EQ(Client.GetSubjectRole_AnyThread(Key), ULiveLinkCameraRole::StaticClass());
	EXPECT_EQ(Client.GetNumBufferedFrames(Key), 1);
	EXPECT_EQ(FramesAnnounced, 1);
	// The snapshot is taken at the end of the tick that created the subject.
	EXPECT_TRUE(Client.IsSubjectEnabled(Key, true));
}

// The frame of 24 is pushed ahead of the static data, yet it is kept and none are counted as
// dropped, because the tick applies static data first.
TEST_F(LiveLinkClientBehaviour, StaticDataOfAFrameIsAppliedBeforeItsFramesWhateverThePushOrder)
{
	TArray<FString> Announced;
	Client.OnLiveLinkSubjectStaticDataAdded().AddLambda([&](const FLiveLinkSubjectKey&, TSubclassOf<ULiveLinkRole>, const FLiveLinkStaticDataStruct&) { Announced.Add(TEXT("static")); });
	Client.OnLiveLinkSubjectFrameDataAdded().AddLambda([&](const FLiveLinkSubjectKey&, TSubclassOf<ULiveLinkRole>, const FLiveLinkFrameDataStruct&) { Announced.Add(TEXT("frame")); });

	PushFrame(24.0f);
	PushStatic();
	PushFrame(35.0f);
	RunEngineFrame();

	EXPECT_EQ(Announced, TArray<FString>({TEXT("static"), TEXT("frame"), TEXT("frame")}));
	EXPECT_EQ(HeldFocalLengths(), TArray<float>({24.0f, 35.0f}));
	EXPECT_EQ(Client.GetNumFramesDropped(), 0);
}

// The expected count is the smaller of frames pushed and buffer size, and the held frames are the
// newest: 25 pushed into 10 keeps 15 to 24.
TEST_F(LiveLinkClientBehaviour, SubjectHoldsTheNewestFramesUpToTheSourcesBufferSize)
{
	struct FCase
	{
		const char* Name;
		int32 BufferSize;
		int32 FramesPushed;
		/** Whether each frame gets an engine frame of its own, or all come in one */
		bool bOneTickPerFrame;
	};
	const FCase Cases[] = {
		{"fewer than the default buffer", 10, 3, false},
		{"as many as the default buffer", 10, 10, false},
		{"more than the default buffer, in one frame", 10, 25, false},
		{"more than the default buffer, frame by frame", 10, 25, true},
		{"more than a small buffer", 4, 9, false},
		{"a buffer of one", 1, 5, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Each case gets its own subject under the same source, so frames from earlier cases never
		// share a buffer with this one.
		const FLiveLinkSubjectKey CaseKey(Guid, FName(Case.Name));
		// The buffer size lives on the source's settings, so it is set before this case's pushes
		// and applies to every subject of the source.
		Client.GetSourceSettings(Guid)->BufferSettings.MaxNumberOfFrameToBuffered = Case.BufferSize;
		Client.PushSubjectStaticData_AnyThread(CaseKey, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
		for (int32 Index = 0; Index < Case.FramesPushed; ++Index)
		{
			Client.PushSubjectFrameData_AnyThread(CaseKey, MakeCameraFrameData(float(Index)));
			if (Case.bOneTickPerFrame)
			{
				RunEngineFrame();
			}
		}
		// The final tick applies whatever is still queued; in the one-tick-per-frame cases the
		// queue is already empty by then.
		RunEngineFrame();

		const int32 Expected = FMath::Min(Case.FramesPushed, Case.BufferSize);
		const TArray<FLiveLinkFrameDataStruct> Frames = Client.GetFrames(CaseKey);
		ASSERT_EQ(Frames.Num(), Expected);
		EXPECT_EQ(Client.GetNumBufferedFrames(CaseKey), Expected);
		for (int32 Index = 0; Index < Expected; ++Index)
		{
			// Frame at Index holds FramesPushed - Expected + Index: for 9 pushed into a buffer of
			// 4, Index 0 holds 9 - 4 + 0 = 5.
			EXPECT_EQ(Frames[Index].Cast<FLiveLinkCameraFrameData>()->FocalLength, float(Case.FramesPushed - Expected + Index));
		}
		EXPECT_EQ(Client.GetLatestFrameData(CaseKey).Cast<FLiveLinkCameraFrameData>()->FocalLength, float(Case.FramesPushed - 1));
		// Received counts every frame applied, including those the buffer later let go: 25 pushed
		// into a buffer of 10 still gives 25.
		EXPECT_EQ(Client.GetNumFramesReceived(CaseKey), Case.FramesPushed);
	}
}

TEST_F(LiveLinkClientBehaviour, StaticDataPushedAgainClearsTheBufferedFrames)
{
	PushStatic();
	PushFrame(24.0f);
	PushFrame(35.0f);
	RunEngineFrame();
	ASSERT_EQ(Client.GetNumBufferedFrames(Key), 2);

	// Same role, new static data: replaced, and every frame of the old one is gone.
	FLiveLinkStaticDataStruct Replacement = MakeCameraStaticData();
	Replacement.Cast<FLiveLinkCameraStaticData>()->FilmBackWidth = 36.0f;
	Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), MoveTemp(Replacement));
	RunEngineFrame();

	EXPECT_EQ(Client.GetNumBufferedFrames(Key), 0);
	EXPECT_FALSE(Client.GetLatestFrameData(Key).IsValid());
	EXPECT_EQ(Client.GetLatestStaticData(Key).Cast<FLiveLinkCameraStaticData>()->FilmBackWidth, 36.0f);

	// In one engine frame a static push clears only what came before that frame: the frames after it stay.
	PushFrame(50.0f);
	PushStatic();
	PushFrame(85.0f);
	RunEngineFrame();
	EXPECT_EQ(HeldFocalLengths(), TArray<float>({50.0f, 85.0f}));
}

// The frame is counted as dropped but logs nothing naming the subject, and no subject is made for
// it.
TEST_F(LiveLinkClientBehaviour, FrameForASubjectWithoutStaticDataIsDroppedSilently)
{
	FTestLog Log;
	PushFrame(24.0f);
	RunEngineFrame();
	EXPECT_TRUE(Client.GetSubjects(true, true).IsEmpty());
	EXPECT_EQ(Client.GetNumFramesDropped(), 1);

	// Static data that comes a frame later does not bring the frame back.
	PushStatic();
	RunEngineFrame();
	EXPECT_EQ(Client.GetNumBufferedFrames(Key), 0);
	EXPECT_EQ(Log.CountContaining(TEXT("Camera")), 0);
}

TEST_F(LiveLinkClientBehaviour, QueueLimitsDropNewStaticDataAndTheOldestFrames)
{
	FTestLog Log;
	constexpr int32 MaxStatic = 256;
	constexpr int32 MaxFrames = 2048;
	// Each push names a distinct subject, so the 266 pushes are 266 static entries in one frame,
	// 10 more than the limit.
	for (int32 Index = 0; Index < MaxStatic + 10; ++Index)
	{
		Client.PushSubjectStaticData_AnyThread(FLiveLinkSubjectKey(Guid, FName(*FString::Printf(TEXT("Subject%d"), Index))),
			ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
	}
	RunEngineFrame();
	EXPECT_EQ(Client.GetSubjects(true, true).Num(), MaxStatic);
	// One log line for the whole overflow, not one per dropped subject.
	EXPECT_EQ(Log.CountContaining(TEXT("static subjects in the same frame")), 1);

	const FLiveLinkSubjectKey First(Guid, FName(TEXT("Subject0")));
	constexpr int32 Pushed = MaxFrames + 100;
	for (int32 Index = 0; Index < Pushed; ++Index)
	{
		Client.PushSubjectFrameData_AnyThread(First, MakeCameraFrameData(float(Index)));
	}
	RunEngineFrame();
	const int64 Received = Client.GetNumFramesReceived(First);
	// At most MaxFrames + 1 of the 2148 frames reach the subject, and received plus dropped must
	// add back up to 2148.
	EXPECT_LE(Received, MaxFrames + 1);
	EXPECT_EQ(Received + Client.GetNumFramesDropped(), Pushed);
	// The oldest went; the newest pushed frame was discarded with them, the one before it kept.
	EXPECT_EQ(Client.GetLatestFrameData(First).Cast<FLiveLinkCameraFrameData>()->FocalLength, float(Pushed - 2));
	EXPECT_EQ(Log.CountContaining(TEXT("frames in the same frame")), 1);
}

TEST_F(LiveLinkClientBehaviour, RemoveSourceOnlyMarksItAndTheNextTickShutsItDown)
{
	PushStatic();
	RunEngineFrame();

	Client.RemoveSource(Guid);
	EXPECT_EQ(Record->ShutdownRequests, 0);
	EXPECT_FALSE(Record->bDestroyed);
	EXPECT_FALSE(Client.GetSources().Contains(Guid));
	// GetSources leaves out a source marked for removal; passing true lists it as well.
	EXPECT_TRUE(Client.GetSources(/*bEvenIfPendingKill*/ true).Contains(Guid));
	EXPECT_EQ(Client.GetSubjects(true, true).Num(), 1);

	// Data pushed before that tick is dropped with the source.
	PushStatic();
	PushFrame(35.0f);
	// Record->Calls grows with each call the source gets; an unchanged count after the tick means
	// the marked source got no Update.
	const int32 UpdatesBefore = Record->Calls.Num();
	RunEngineFrame();

	EXPECT_EQ(Record->ShutdownRequests, 1);
	EXPECT_TRUE(Record->bDestroyed);
	EXPECT_EQ(Record->Calls.Num(), UpdatesBefore);
	EXPECT_TRUE(Client.GetSources(true).IsEmpty());
	EXPECT_TRUE(Client.GetSubjects(true, true).IsEmpty());
	// Only the frame of 35 counts as dropped; the static push dropped with it is not a frame.
	EXPECT_EQ(Client.GetNumFramesDropped(), 1);
}

TEST_F(LiveLinkClientBehaviour, RemoveSubjectOnlyMarksItAndTheNextTickForgetsAndAnnouncesIt)
{
	TArray<FLiveLinkSubjectKey> Announced;
	bool bAnnouncedOnGameThread = true;
	Client.OnLiveLinkSubjectRemoved().AddLambda([&](FLiveLinkSubjectKey InKey)
	{
		Announced.Add(InKey);
		// Checked on every announcement, so a single one off the game thread leaves the flag
		// false.
		bAnnouncedOnGameThread = bAnnouncedOnGameThread && IsInGameThread();
	});
	PushStatic();
	PushFrame(24.0f);
	RunEngineFrame();

	// From any thread; nothing happens before the next tick.
	std::thread([this] { Client.RemoveSubject_AnyThread(Key); }).join();
	EXPECT_EQ(Client.GetSubjects(true, true).Num(), 1);
	EXPECT_TRUE(Announced.IsEmpty());

	// A frame pushed before that tick goes with the subject.
	PushFrame(35.0f);
	RunEngineFrame();
	EXPECT_TRUE(Client.GetSubjects(true, true).IsEmpty());
	EXPECT_FALSE(Client.GetSubjectRole_AnyThread(Key));
	EXPECT_EQ(Announced, TArray<FLiveLinkSubjectKey>({Key}));
	EXPECT_TRUE(bAnnouncedOnGameThread);
	// The frame of 35, pushed after the removal was asked for, is the one dropped.
	EXPECT_EQ(Client.GetNumFramesDropped(), 1);

	// Frames alone do not bring it back; static data makes it anew.
	PushFrame(50.0f);
	// This frame has no subject to go to and is dropped, so the subject stays absent.
	RunEngineFrame();
	EXPECT_TRUE(Client.GetSubjects(true, true).IsEmpty());
	PushStatic();
	PushFrame(70.0f);
	RunEngineFrame();
	EXPECT_EQ(HeldFocalLengths(), TArray<float>({70.0f}));
	// Making the subject anew announces nothing: the count stays at the single removal.
	EXPECT_EQ(Announced.Num(), 1);
}

TEST_F(LiveLinkClientBehaviour, RemovedSourceAnnouncesEachOfItsSubjectsBeforeItIsReleased)
{
	const FLiveLinkSubjectKey Lens(Guid, FName(TEXT("Lens")));
	PushStatic();
	Client.PushSubjectStaticData_AnyThread(Lens, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
	RunEngineFrame();

	TArray<FLiveLinkSubjectKey> Announced;
	Client.OnLiveLinkSubjectRemoved().AddLambda([&](FLiveLinkSubjectKey InKey)
	{
		// Checked inside each announcement, so a subject announced after its source was destroyed
		// fails here.
		EXPECT_FALSE(Record->bDestroyed) << "announced while its source is still held";
		Announced.Add(InKey);
	});
	Client.RemoveSource(Guid);
	RunEngineFrame();

	EXPECT_TRUE(Record->bDestroyed);
	EXPECT_EQ(Announced.Num(), 2);
	EXPECT_TRUE(Announced.Contains(Key));
	EXPECT_TRUE(Announced.Contains(Lens));
}

namespace
{
	// Sets Refusals in the constructor, ahead of the base SetUp, so the source made there refuses
	// twice.
	class LiveLinkClientRefusingSource : public LiveLinkClientBehaviour
	{
	protected:
		LiveLinkClientRefusingSource() { Refusals = 2; }
	};
}

// With two refusals the source is asked on each tick: ticks 1 and 2 are refused, and on tick 3 it
// agrees and is destroyed.
TEST_F(LiveLinkClientRefusingSource, IsAskedAgainEachTickUntilItAgrees)
{
	PushStatic();
	RunEngineFrame();
	Client.RemoveSource(Guid);
	const int32 CallsBefore = Record->Calls.Num();

	for (int32 Tick = 1; Tick <= 2; ++Tick)
	{
		SCOPED_TRACE(Tick);
		PushFrame(float(Tick));
		RunEngineFrame();
		EXPECT_EQ(Record->ShutdownRequests, Tick);
		EXPECT_FALSE(Record->bDestroyed);
		// Still held, still marked: its data is dropped, and it gets no Update.
		EXPECT_EQ(Client.GetNumBufferedFrames(Key), 0);
		EXPECT_EQ(Record->Calls.Num(), CallsBefore);
	}
	// One frame pushed on each refused tick, both dropped because the source is marked.
	EXPECT_EQ(Client.GetNumFramesDropped(), 2);

	RunEngineFrame();
	EXPECT_EQ(Record->ShutdownRequests, 3);
	EXPECT_TRUE(Record->bDestroyed);
	EXPECT_TRUE(Client.GetSubjects(true, true).IsEmpty());
}

TEST(LiveLinkClientLifeCycle, AddSourceListsTheSourceThenHandsItTheClientThenItsSettings)
{
	ProcessNewlyLoadedUObjects();
	FLiveLinkClient Client;
	TArray<FString> Calls;
	const TSharedPtr<FProbeSource> Source = MakeShared<FProbeSource>();
	Source->OnReceiveClient = [&](ILiveLinkClient* InClient, FGuid InGuid)
	{
		Calls.Add(TEXT("ReceiveClient"));
		EXPECT_EQ(InClient, &Client);
		// Already listed, with its settings made.
		EXPECT_TRUE(Client.GetSources().Contains(InGuid));
		EXPECT_NE(Client.GetSourceSettings(InGuid), nullptr);
	};
	Source->OnInitializeSettings = [&](ULiveLinkSourceSettings* InSettings)
	{
		Calls.Add(TEXT("InitializeSettings"));
		// The default buffer of 10 is already on the settings when InitializeSettings is called.
		EXPECT_EQ(InSettings->BufferSettings.MaxNumberOfFrameToBuffered, 10);
	};

	Client.AddSource(Source);
	EXPECT_EQ(Calls, TArray<FString>({TEXT("ReceiveClient"), TEXT("InitializeSettings")}));
}

TEST(LiveLinkClientLifeCycle, TickAppliesThePushesBeforeSourcesUpdate)
{
	ProcessNewlyLoadedUObjects();
	FLiveLinkClient Client;
	const TSharedPtr<FProbeSource> Source = MakeShared<FProbeSource>();
	FLiveLinkSubjectKey Key;
	// The guid is known only once ReceiveClient runs; AddSource calls it at once, so Key is set
	// before the pushes below.
	Source->OnReceiveClient = [&](ILiveLinkClient*, FGuid InGuid) { Key = FLiveLinkSubjectKey(InGuid, FName(TEXT("Camera"))); };
	TArray<int64> FramesSeenByUpdate;
	Source->OnUpdate = [&] { FramesSeenByUpdate.Add(Client.GetNumFramesReceived(Key)); };
	Client.AddSource(Source);

	Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkCameraRole::StaticClass(), MakeCameraStaticData());
	Client.PushSubjectFrameData_AnyThread(Key, MakeCameraFrameData(35.0f));
	FEngineLoopStandIn::Tick();

	// Update saw one frame received, so the tick had applied both pushes before it updated the
	// source.
	EXPECT_EQ(FramesSeenByUpdate, TArray<int64>({1}));
}

TEST(LiveLinkClientLifeCycle, DestroyedClientNoLongerTicksWithTheEngine)
{
	auto Record = std::make_shared<FSourceRecord>();
	{
		FLiveLinkClient Client;
		Client.AddSource(MakeShared<FTestSource>(Record, ULiveLinkSourceSettings::StaticClass()));
		FEngineLoopStandIn::Tick();
		// The last call being Update shows the living client was ticked by the engine frame.
		ASSERT_EQ(Record->Calls.Last(), FString(TEXT("Update")));
	}
	// A client still bound would be ticked after it was freed here.
	FEngineLoopStandIn::Tick();
	EXPECT_TRUE(Record->bDestroyed);
}

// Slow by nature: the client asks for the engine's two seconds before it gives up.
TEST(LiveLinkClientLifeCycle, DestroyingTheClientGivesUpOnASourceThatRefusesWithAWarning)
{
	FTestLog Log;
	auto Record = std::make_shared<FSourceRecord>();
	{
		FLiveLinkClient Client;
		// 1 << 30 refusals means the source never agrees within the test, so the client's
		// destructor has to give up on it.
		Client.AddSource(MakeShared<FTestSource>(Record, ULiveLinkSourceSettings::StaticClass(), /*InRefusals*/ 1 << 30));
	}
	EXPECT_TRUE(Record->bDestroyed);
	// More than one request: the client keeps asking while it waits, before it forces the
	// shutdown.
	EXPECT_GT(Record->ShutdownRequests, 1);
	EXPECT_EQ(Log.CountContaining(TEXT("Force shutdown LiveLink after")), 1);
}
