// The Engine module: GEngine and its on-screen debug messages.
#include "Engine/Engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
	/** Creates the engine as the host does, and takes it away again after the test. */
	class Engine : public ::testing::Test
	{
	protected:
		// Checks that no earlier test left an engine behind, then creates the one this test uses.
		void SetUp() override
		{
			ASSERT_EQ(GEngine, nullptr);
			GEngine = NewObject<UEngine>();
		}
		// Only clears the global, which is what lets the next SetUp pass its check.
		void TearDown() override { GEngine = nullptr; }
	};
}

TEST_F(Engine, MessagesAreKeptInScreenOrderAndAnnounced)
{
	TArray<FString> Announced;
	// The delegate fires once per added message, in the order they are added.
	GEngine->OnScreenDebugMessageAdded().AddLambda([&Announced](const FScreenMessageString& InMessage) { Announced.Add(InMessage.ScreenMessage); });

	// Key -1 adds a new entry on every call.
	GEngine->AddOnScreenDebugMessage(-1, 1.0f, FColor::Green, TEXT("setup multicast"));
	GEngine->AddOnScreenDebugMessage(-1, 15.0f, FColor::Red, TEXT("CAP Wrong Password"));
	GEngine->AddOnScreenDebugMessage(-1, 2.0f, FColor::White, TEXT("at the bottom"), /*bNewerOnTop*/ false, FVector2D(2.0, 2.0));

	// Messages go on top by default, so the second one added is at index 0 ahead of the first. The
	// third, added with bNewerOnTop false, goes to the end. A message added without a scale gets
	// the unit vector.
	const TArray<FScreenMessageString> Messages = GEngine->GetOnScreenDebugMessages();
	ASSERT_EQ(Messages.Num(), 3);
	EXPECT_EQ(Messages[0].ScreenMessage, FString(TEXT("CAP Wrong Password")));
	EXPECT_EQ(Messages[0].DisplayColor, FColor::Red);
	EXPECT_EQ(Messages[0].TimeToDisplay, 15.0f);
	EXPECT_EQ(Messages[0].TextScale, FVector2D::UnitVector);
	EXPECT_EQ(Messages[1].ScreenMessage, FString(TEXT("setup multicast")));
	EXPECT_EQ(Messages[2].ScreenMessage, FString(TEXT("at the bottom")));
	EXPECT_EQ(Messages[2].TextScale, FVector2D(2.0, 2.0));
	EXPECT_EQ(Announced.Num(), 3);
	EXPECT_EQ(Announced[0], FString(TEXT("setup multicast")));
}

TEST_F(Engine, KeyedMessageReplacesTheOneUnderItsKey)
{
	GEngine->AddOnScreenDebugMessage(7, 1.0f, FColor::Green, TEXT("first"));
	GEngine->AddOnScreenDebugMessage(-1, 1.0f, FColor::Green, TEXT("unkeyed"));
	// The same key replaces the message in its slot. "first" was pushed to index 1 when "unkeyed"
	// went on top, so "second" lands at index 1.
	GEngine->AddOnScreenDebugMessage(7, 1.0f, FColor::Yellow, TEXT("second"));

	TArray<FScreenMessageString> Messages = GEngine->GetOnScreenDebugMessages();
	ASSERT_EQ(Messages.Num(), 2);
	EXPECT_EQ(Messages[1].ScreenMessage, FString(TEXT("second")));
	EXPECT_EQ(Messages[1].DisplayColor, FColor::Yellow);
	EXPECT_TRUE(GEngine->OnScreenDebugMessageExists(7));

	GEngine->RemoveOnScreenDebugMessage(7);
	EXPECT_FALSE(GEngine->OnScreenDebugMessageExists(7));
	GEngine->ClearOnScreenDebugMessages();
	EXPECT_TRUE(GEngine->GetOnScreenDebugMessages().IsEmpty());
}

TEST_F(Engine, KeepsOnlyTheNewestMessages)
{
	// Ten more than the cap: messages 0 to 9 are dropped. The newest, MaxScreenMessages + 9, is on
	// top and "message 10" is at the bottom.
	for (int32 Index = 0; Index < UEngine::MaxScreenMessages + 10; ++Index)
	{
		GEngine->AddOnScreenDebugMessage(-1, 1.0f, FColor::Green, FString::Printf(TEXT("message %d"), Index));
	}
	const TArray<FScreenMessageString> Messages = GEngine->GetOnScreenDebugMessages();
	ASSERT_EQ(Messages.Num(), UEngine::MaxScreenMessages);
	EXPECT_EQ(Messages[0].ScreenMessage, FString::Printf(TEXT("message %d"), UEngine::MaxScreenMessages + 9));
	EXPECT_EQ(Messages.Last().ScreenMessage, FString(TEXT("message 10")));
}

TEST_F(Engine, MessagesFromSeveralThreadsAreAllKept)
{
	constexpr int32 NumThreads = 4;
	// The total stays within MaxScreenMessages, so trimming cannot account for a missing message.
	constexpr int32 MessagesPerThread = UEngine::MaxScreenMessages / NumThreads;
	// Atomic because the listener may run on several pushing threads at once.
	std::atomic<int32> Announced{0};
	GEngine->OnScreenDebugMessageAdded().AddLambda([&Announced](const FScreenMessageString&) { ++Announced; });

	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		// No capture is needed: MessagesPerThread is constexpr and GEngine is a global.
		Threads.emplace_back([]()
		{
			for (int32 Index = 0; Index < MessagesPerThread; ++Index)
			{
				GEngine->AddOnScreenDebugMessage(-1, 1.0f, FColor::Green, TEXT("from a thread"));
			}
		});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	EXPECT_EQ(GEngine->GetOnScreenDebugMessages().Num(), NumThreads * MessagesPerThread);
	EXPECT_EQ(Announced, NumThreads * MessagesPerThread);
}
