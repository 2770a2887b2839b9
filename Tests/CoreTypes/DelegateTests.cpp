/*
 * Tests single-cast, multicast, event and TS multicast delegates: payload order, how long
 * shared-pointer and object bindings stay bound, copies and handles, and changes to a multicast's
 * bindings while it broadcasts. FFakeObject keeps a global set of live instances, and the
 * TDelegateUObjectWeakRef specialization below consults that set, so MarkDead makes every object
 * binding to an instance read as unbound without destroying it. FListener and FOwner are the
 * targets of the method and event bindings.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace
{
	/** Test double for a garbage-collected object: "destroying" it only marks it dead. */
	struct FFakeObject
	{
		static std::set<const FFakeObject*>& LiveObjects()
		{
			// A function-local static, so the set exists before any FFakeObject is built, whatever
			// the order of static initialization.
			static std::set<const FFakeObject*> Objects;
			return Objects;
		}
		FFakeObject() { LiveObjects().insert(this); }
		~FFakeObject() { LiveObjects().erase(this); }
		// Only removes the entry; the object and its Total stay readable.
		void MarkDead() { LiveObjects().erase(this); }
		void OnValue(int32 Value) { Total += Value; }
		int32 Total = 0;
	};
}

// What CoreUObject provides for UObject-derived classes, done here for the test double.
template <typename UserClass>
struct TDelegateUObjectWeakRef<UserClass, std::enable_if_t<std::is_base_of_v<FFakeObject, std::remove_const_t<UserClass>>>>
{
	explicit TDelegateUObjectWeakRef(UserClass* InObject) : Object(InObject) {}
	// Get yields null once the object is out of the live set, and that is what makes a binding
	// read as gone.
	UserClass* Get() const { return FFakeObject::LiveObjects().count(Object) ? Object : nullptr; }
	UserClass* Object;
};

namespace
{
	DECLARE_DELEGATE(FOnSimple);
	DECLARE_DELEGATE_OneParam(FOnOne, int32);
	DECLARE_DELEGATE_TwoParams(FOnSourceCreated, TSharedPtr<FString>, FString);
	DECLARE_DELEGATE_RetVal_OneParam(int32, FOnCompute, int32);
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnBroadcast, int32);
	DECLARE_TS_MULTICAST_DELEGATE_OneParam(FOnBroadcastTS, int32);

	// Set by AddStatic; tests reset it to 0 before use.
	int32 GStaticTotal = 0;
	// Payload is fixed when the delegate is bound and arrives after the call's Value.
	void AddStatic(int32 Value, int32 Payload) { GStaticTotal += Value * Payload; }

	class FListener : public TSharedFromThis<FListener>
	{
	public:
		void OnValue(int32 Value) { Received.Add(Value); }
		void OnValueWithPayload(int32 Value, FString Tag, int32 Scale) { Received.Add(Value * Scale); Tags.Add(Tag); }
		int32 Compute(int32 Value) const { return Value * 2; }
		// Binding through this works because FListener derives from TSharedFromThis and the tests
		// create it with MakeShared; the binding then behaves like BindSP with a shared reference.
		void BindSelf(FOnOne& Delegate) { Delegate.BindSP(this, &FListener::OnValue); }

		TArray<int32> Received;
		TArray<FString> Tags;
	};

	class FOwner
	{
	public:
		// DECLARE_EVENT lets only FOwner broadcast; outside code can only subscribe through
		// OnChanged.
		DECLARE_EVENT_OneParam(FOwner, FOnChanged, int32);
		FOnChanged& OnChanged() { return ChangedEvent; }
		void Change(int32 Value) { ChangedEvent.Broadcast(Value); }

	private:
		FOnChanged ChangedEvent;
	};
}

TEST(CoreDelegate, PayloadFollowsTheCallArguments)
{
	FListener Listener;
	// The payload follows the call argument: OnValueWithPayload gets 3, then "tag" and 10, and
	// records 3 × 10 = 30.
	FOnOne Raw = FOnOne::CreateRaw(&Listener, &FListener::OnValueWithPayload, FString(TEXT("tag")), 10);
	EXPECT_TRUE(Raw.ExecuteIfBound(3));
	EXPECT_EQ(Listener.Received, (TArray<int32>{30}));
	EXPECT_TRUE(Listener.Tags[0].Equals(TEXT("tag")));

	GStaticTotal = 0;
	FOnOne Static;
	// 4 is bound as the payload, so Execute(5) adds 5 × 4 = 20.
	Static.BindStatic(&AddStatic, 4);
	Static.Execute(5);
	EXPECT_EQ(GStaticTotal, 20);

	int32 Seen = 0;
	// The lambda's payload 100 comes after the call's 1, giving 101.
	FOnOne Lambda = FOnOne::CreateLambda([&Seen](int32 Value, int32 Extra) { Seen = Value + Extra; }, 100);
	Lambda.Execute(1);
	EXPECT_EQ(Seen, 101);

	const FOnCompute Compute = FOnCompute::CreateRaw(&Listener, &FListener::Compute);
	EXPECT_EQ(Compute.Execute(21), 42);
}

TEST(CoreDelegate, SharedPointerBindingDoesNothingOnceTheObjectIsGone)
{
	FOnOne Delegate;
	FOnOne ViaThis;
	TWeakPtr<FListener> Weak;
	{
		TSharedRef<FListener> Listener = MakeShared<FListener>();
		Weak = Listener;
		Delegate.BindSP(Listener, &FListener::OnValue);
		Listener->BindSelf(ViaThis);
		EXPECT_TRUE(Delegate.IsBound());
		EXPECT_TRUE(Delegate.ExecuteIfBound(7));
		EXPECT_TRUE(ViaThis.ExecuteIfBound(8));
		EXPECT_EQ(Listener->Received, (TArray<int32>{7, 8}));
		EXPECT_EQ(Listener.GetSharedReferenceCount(), 1); // the bindings hold it weakly
	}
	// Once Listener leaves scope, both delegates report unbound: ExecuteIfBound returns false and
	// Execute aborts.
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(Delegate.IsBound());
	EXPECT_FALSE(Delegate.ExecuteIfBound(9));
	EXPECT_FALSE(ViaThis.ExecuteIfBound(9));
	EXPECT_DEATH(Delegate.Execute(9), "unbound");

	FOnSimple SPLambda;
	int32 Calls = 0;
	{
		TSharedRef<FListener> Owner = MakeShared<FListener>();
		// BindSPLambda ties the lambda to Owner: it runs once while Owner lives and not after.
		SPLambda.BindSPLambda(Owner, [&Calls]() { ++Calls; });
		SPLambda.ExecuteIfBound();
	}
	SPLambda.ExecuteIfBound();
	EXPECT_EQ(Calls, 1);
}

TEST(CoreDelegate, UObjectBindingGoesThroughTheCustomisationPoint)
{
	FFakeObject Object;
	FOnOne Method = FOnOne::CreateUObject(&Object, &FFakeObject::OnValue);
	int32 LambdaCalls = 0;
	FOnOne WeakLambda = FOnOne::CreateWeakLambda(&Object, [&LambdaCalls](int32) { ++LambdaCalls; });
	FOnBroadcast Multicast;
	// All three bindings reach Object through the TDelegateUObjectWeakRef specialization above.
	Multicast.AddUObject(&Object, &FFakeObject::OnValue);

	EXPECT_TRUE(Method.ExecuteIfBound(2));
	WeakLambda.ExecuteIfBound(2);
	Multicast.Broadcast(3);
	// 2 from Method plus 3 from the broadcast gives 5; the weak lambda only counts its calls.
	EXPECT_EQ(Object.Total, 5);
	EXPECT_EQ(LambdaCalls, 1);

	// From here the weak ref's Get returns null, so every binding reads unbound and no call
	// reaches Object.
	Object.MarkDead();
	EXPECT_FALSE(Method.IsBound());
	EXPECT_FALSE(Method.ExecuteIfBound(2));
	EXPECT_FALSE(WeakLambda.ExecuteIfBound(2));
	EXPECT_FALSE(Multicast.IsBound());
	Multicast.Broadcast(3);
	EXPECT_EQ(Object.Total, 5);
	EXPECT_EQ(LambdaCalls, 1);
}

TEST(CoreDelegate, CopiesKeepTheHandleAndUnbindIsSafeInsideTheCall)
{
	FOnSimple Original = FOnSimple::CreateLambda([] {});
	const FOnSimple Copy = Original;
	EXPECT_TRUE(Copy.GetHandle().IsValid());
	// A copy shares the original's handle, so the handle identifies the same binding.
	EXPECT_EQ(Copy.GetHandle(), Original.GetHandle());

	FOnSimple SelfUnbinding;
	FString Captured(TEXT("still alive"));
	FString Seen;
	// Captured is copied into the lambda; reading it after Unbind shows the running binding's
	// storage is kept until the call returns.
	SelfUnbinding.BindLambda([&SelfUnbinding, &Seen, Captured]() {
		SelfUnbinding.Unbind(); // destroys the binding that is running
		Seen = Captured;        // the capture must still be readable
	});
	SelfUnbinding.Execute();
	EXPECT_TRUE(Seen.Equals(TEXT("still alive")));
	EXPECT_FALSE(SelfUnbinding.IsBound());

	FOnSourceCreated Created;
	Created.BindLambda([&Seen](TSharedPtr<FString> Source, FString Connection) { Seen = *Source + Connection; });
	Created.ExecuteIfBound(MakeShared<FString>(TEXT("src:")), TEXT("10.0.0.1"));
	EXPECT_TRUE(Seen.Equals(TEXT("src:10.0.0.1")));
}

TEST(CoreMulticastDelegate, RemovalDuringBroadcast)
{
	FOnBroadcast Multicast;
	TArray<FString> Calls;
	FDelegateHandle First, Second, Third;
	First = Multicast.AddLambda([&](int32) { Calls.Add(TEXT("first")); });
	Second = Multicast.AddLambda([&](int32) {
		Calls.Add(TEXT("second"));
		Multicast.Remove(Second); // removes itself
		Multicast.Remove(First);  // and one not yet called (bindings run newest first)
		Multicast.AddLambda([&](int32) { Calls.Add(TEXT("added during broadcast")); });
	});
	Third = Multicast.AddLambda([&](int32) { Calls.Add(TEXT("third")); });

	// Broadcast 1 runs Third, then Second. Second removes First before it is reached, and the
	// lambda it adds is not called in the same broadcast.
	Multicast.Broadcast(1);
	ASSERT_EQ(Calls.Num(), 2);
	EXPECT_TRUE(Calls[0].Equals(TEXT("third")));
	EXPECT_TRUE(Calls[1].Equals(TEXT("second")));

	Calls.Reset();
	// The lambda added during the first broadcast is now the newest and runs first; only it and
	// Third remain.
	Multicast.Broadcast(2);
	ASSERT_EQ(Calls.Num(), 2);
	EXPECT_TRUE(Calls[0].Equals(TEXT("added during broadcast")));
	EXPECT_TRUE(Calls[1].Equals(TEXT("third")));
	// First was already removed, so Remove returns false.
	EXPECT_FALSE(Multicast.Remove(First));
	EXPECT_TRUE(Multicast.Remove(Third));
}

TEST(CoreMulticastDelegate, ClearDuringBroadcastStopsTheRest)
{
	FOnBroadcast Multicast;
	int32 Calls = 0;
	Multicast.AddLambda([&](int32) { ++Calls; });
	// Added last, so it runs first; its Clear stops the other binding from running, which leaves
	// Calls at 1.
	Multicast.AddLambda([&](int32) { ++Calls; Multicast.Clear(); });
	Multicast.Broadcast(0);
	EXPECT_EQ(Calls, 1);
	EXPECT_FALSE(Multicast.IsBound());
	Multicast.Broadcast(0);
	EXPECT_EQ(Calls, 1);
}

TEST(CoreMulticastDelegate, RemoveAllDropsEveryBindingOfAnObject)
{
	FOnBroadcast Multicast;
	TSharedRef<FListener> Kept = MakeShared<FListener>();
	TSharedRef<FListener> Removed = MakeShared<FListener>();
	Multicast.AddSP(Kept, &FListener::OnValue);
	Multicast.AddSP(Removed, &FListener::OnValue);
	Multicast.AddRaw(&Removed.Get(), &FListener::OnValueWithPayload, FString(TEXT("raw")), 1);
	EXPECT_TRUE(Multicast.IsBoundToObject(&Removed.Get()));
	// RemoveAll drops the SP binding and the raw binding to Removed, 2 in all, and keeps Kept's.
	EXPECT_EQ(Multicast.RemoveAll(&Removed.Get()), 2);
	Multicast.Broadcast(4);
	EXPECT_EQ(Kept->Received, (TArray<int32>{4}));
	EXPECT_TRUE(Removed->Received.IsEmpty());
	// Adding an unbound delegate gives an invalid handle.
	EXPECT_FALSE(Multicast.Add(FOnBroadcast::FDelegate()).IsValid());
}

TEST(CoreMulticastDelegate, ExpiredSharedBindingsAreSkippedAndDropped)
{
	FOnBroadcast Multicast;
	int32 LambdaCalls = 0;
	{
		TSharedRef<FListener> Temporary = MakeShared<FListener>();
		Multicast.AddSP(Temporary, &FListener::OnValue);
	}
	// The SP binding expired with Temporary, so the multicast reports nothing bound.
	EXPECT_FALSE(Multicast.IsBound());
	Multicast.AddLambda([&](int32) { ++LambdaCalls; });
	Multicast.Broadcast(1);
	EXPECT_EQ(LambdaCalls, 1);
}

TEST(CoreMulticastDelegate, EventsAndThreadSafeMulticast)
{
	FOwner Owner;
	int32 Last = 0;
	Owner.OnChanged().AddLambda([&Last](int32 Value) { Last = Value; });
	// Broadcasts go only through Change, since FOwner owns the event.
	Owner.Change(12);
	EXPECT_EQ(Last, 12);

	FOnBroadcastTS ThreadSafe;
	std::atomic<int32> Sum{0};
	ThreadSafe.AddLambda([&Sum](int32 Value) { Sum += Value; });
	// One thread broadcasts 1000 times while this thread adds and removes no-op bindings. Every
	// broadcast must still reach the first lambda, for a sum of 1000.
	std::thread Worker([&ThreadSafe] {
		for (int32 Index = 0; Index < 1000; ++Index)
		{
			ThreadSafe.Broadcast(1);
		}
	});
	for (int32 Index = 0; Index < 100; ++Index)
	{
		const FDelegateHandle Handle = ThreadSafe.AddLambda([](int32) {});
		ThreadSafe.Remove(Handle);
	}
	Worker.join();
	EXPECT_EQ(Sum.load(), 1000);
}
