/*
 * Checks the global IModularFeatures registry. Implementations are registered under an FName,
 * listed in registration order, fetched by index and then unregistered. Each test unregisters
 * everything it registered, because all tests share the singleton and the two feature names, and
 * the first checks assume FeatureA is empty. FScopedLockModularFeatureList is tested against a
 * thread that keeps registering and unregistering, and null or unknown pointers are tested to be
 * refused or ignored.
 */
#include "CoreMinimal.h"
#include "Features/IModularFeature.h"
#include "Features/IModularFeatures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
	// GetId lets the test tell implementations apart after they are fetched as ITestFeature.
	class ITestFeature : public IModularFeature
	{
	public:
		virtual int32 GetId() const = 0;
	};

	class FTestFeature final : public ITestFeature
	{
	public:
		explicit FTestFeature(int32 InId) : Id(InId) {}
		virtual int32 GetId() const override { return Id; }

	private:
		int32 Id;
	};

	const FName FeatureA(TEXT("CoreRuntimeTestFeatureA"));
	const FName FeatureB(TEXT("CoreRuntimeTestFeatureB"));
}

TEST(CoreRuntimeModularFeatures, RegisterFindAndUnregister)
{
	IModularFeatures& Features = IModularFeatures::Get();
	FTestFeature First(1);
	FTestFeature Second(2);
	FTestFeature Other(3);

	EXPECT_FALSE(Features.IsModularFeatureAvailable(FeatureA));
	Features.RegisterModularFeature(FeatureA, &First);
	Features.RegisterModularFeature(FeatureA, &Second);
	// Registering First a second time is ignored: the count stays 2 and the order stays First,
	// then Second.
	Features.RegisterModularFeature(FeatureA, &First);
	Features.RegisterModularFeature(FeatureB, &Other);

	EXPECT_EQ(Features.GetModularFeatureImplementationCount(FeatureA), 2);
	EXPECT_EQ(Features.GetModularFeatureImplementation(FeatureA, 0), &First);
	EXPECT_EQ(Features.GetModularFeatureImplementation(FeatureA, 1), &Second);
	// An index past the end gives nullptr rather than failing.
	EXPECT_EQ(Features.GetModularFeatureImplementation(FeatureA, 2), nullptr);
	// GetModularFeature returns the implementation at index 0, here First with Id 1.
	EXPECT_EQ(Features.GetModularFeature<ITestFeature>(FeatureA).GetId(), 1);
	// Feature names compare as FNames do: without regard to case.
	EXPECT_EQ(Features.GetModularFeatureImplementationCount(FName(TEXT("coreruntimetestfeaturea"))), 2);

	const TArray<ITestFeature*> All = Features.GetModularFeatureImplementations<ITestFeature>(FeatureA);
	ASSERT_EQ(All.Num(), 2);
	EXPECT_EQ(All[1]->GetId(), 2);

	Features.UnregisterModularFeature(FeatureA, &First);
	EXPECT_EQ(Features.GetModularFeatureImplementationCount(FeatureA), 1);
	// Once First is removed, Second moves up to index 0.
	EXPECT_EQ(Features.GetModularFeature<ITestFeature>(FeatureA).GetId(), 2);
	Features.UnregisterModularFeature(FeatureA, &Second);
	EXPECT_FALSE(Features.IsModularFeatureAvailable(FeatureA));
	EXPECT_TRUE(Features.IsModularFeatureAvailable(FeatureB));
	Features.UnregisterModularFeature(FeatureB, &Other);
	EXPECT_FALSE(Features.IsModularFeatureAvailable(FeatureB));
}

TEST(CoreRuntimeModularFeatures, LockedListStaysStillWhileOthersRegister)
{
	constexpr int32 Rounds = 2000;
	IModularFeatures& Features = IModularFeatures::Get();
	FTestFeature Fixed(10);
	FTestFeature Churning(11);
	Features.RegisterModularFeature(FeatureA, &Fixed);

	std::atomic<bool> bStop{false};
	std::thread Churner([&]
	{
		while (!bStop.load())
		{
			Features.RegisterModularFeature(FeatureA, &Churning);
			Features.UnregisterModularFeature(FeatureA, &Churning);
		}
	});

	int32 InconsistentRounds = 0;
	for (int32 Round = 0; Round < Rounds; ++Round)
	{
		// While the lock is held, the churner's Register and Unregister calls cannot change the
		// list. The count therefore stays 1 or 2 for the whole round, and every index below it
		// must give a non-null pointer.
		FScopedLockModularFeatureList Lock;
		const int32 Count = Features.GetModularFeatureImplementationCount(FeatureA);
		bool bConsistent = Count == 1 || Count == 2;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			bConsistent = bConsistent && Features.GetModularFeatureImplementation(FeatureA, Index) != nullptr;
		}
		InconsistentRounds += bConsistent ? 0 : 1;
	}
	bStop.store(true);
	Churner.join();
	EXPECT_EQ(InconsistentRounds, 0);
	Features.UnregisterModularFeature(FeatureA, &Fixed);
	EXPECT_FALSE(Features.IsModularFeatureAvailable(FeatureA));
}

TEST(CoreRuntimeModularFeatures, NullOrUnknownImplementationsAreRefusedOrIgnored)
{
	IModularFeatures& Features = IModularFeatures::Get();
	// Registering nothing is a programming error in the engine: it fails a check.
	EXPECT_DEATH(Features.RegisterModularFeature(FeatureA, nullptr), "Assertion failed: ModularFeature != nullptr");

	FTestFeature Registered(20);
	FTestFeature Stranger(21);
	Features.RegisterModularFeature(FeatureA, &Registered);
	// Unregistering null, a pointer that was never registered, or a pointer under the wrong name
	// does nothing: FeatureA keeps its one entry.
	Features.UnregisterModularFeature(FeatureA, nullptr);
	Features.UnregisterModularFeature(FeatureA, &Stranger);
	Features.UnregisterModularFeature(FeatureB, &Registered);
	EXPECT_EQ(Features.GetModularFeatureImplementationCount(FeatureA), 1);
	EXPECT_EQ(Features.GetModularFeatureImplementation(FeatureA, 0), &Registered);
	// A negative index also gives nullptr.
	EXPECT_EQ(Features.GetModularFeatureImplementation(FeatureA, -1), nullptr);
	Features.UnregisterModularFeature(FeatureA, &Registered);
	EXPECT_EQ(Features.GetModularFeatureImplementationCount(FeatureA), 0);
}
