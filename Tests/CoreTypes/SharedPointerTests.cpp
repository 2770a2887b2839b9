/*
 * Exercises the engine's smart pointers, its callable wrappers and TOptional with GoogleTest. The
 * helpers in the anonymous namespace make destruction visible, through FDerived setting a flag
 * owned by the caller, and make self-sharing possible, through FSelfAware deriving from
 * TSharedFromThis. Tests check reference counts, weak-pointer expiry and hashing, casts that keep
 * shared ownership, TUniquePtr moves and Release, the three function wrappers, and optional
 * access. Several use EXPECT_DEATH to check that null, unbound or unset access fails with the
 * expected message.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

namespace
{
	struct FBase
	{
		// The virtual destructor lets a delete through FBase run ~FDerived, and the destruction
		// checks in CountsAndDestroysOnce and OwnsMovesAndReleases depend on that.
		virtual ~FBase() = default;
		int32 BaseValue = 1;
	};

	struct FDerived : FBase
	{
		explicit FDerived(bool* bInDestroyed = nullptr) : bDestroyed(bInDestroyed) {}
		~FDerived() override
		{
			if (bDestroyed)
			{
				*bDestroyed = true;
			}
		}
		// May be null, the default, in which case destruction goes unrecorded. When it is set, the
		// flag it points to must outlive the object.
		bool* bDestroyed;
	};

	// AsShared and AsWeak only work once a shared pointer owns the object.
	// SharedFromThisHandsOutTheOwningPointer shows a stack instance failing.
	class FSelfAware : public TSharedFromThis<FSelfAware>
	{
	public:
		TSharedRef<FSelfAware> Me() { return AsShared(); }
		TWeakPtr<FSelfAware> WeakMe() { return AsWeak(); }
	};

	class FSelfAwareChild : public FSelfAware
	{
	public:
		// SharedThis returns the owning pointer typed as the child class and shares the same
		// reference count.
		TSharedRef<FSelfAwareChild> Child() { return SharedThis(this); }
		int32 Extra = 7;
	};
}

TEST(CoreSharedPointer, CountsAndDestroysOnce)
{
	bool bDestroyed = false;
	{
		// MakeShareable takes ownership of the raw new, so the count starts at 1.
		TSharedPtr<FDerived> First = MakeShareable(new FDerived(&bDestroyed));
		EXPECT_EQ(First.GetSharedReferenceCount(), 1);
		// Converting to a base pointer shares the count rather than making a new one, so the count
		// rises to 2, and ToSharedRef below raises it to 3.
		TSharedPtr<FBase> AsBase = First; // derived to base
		EXPECT_EQ(First.GetSharedReferenceCount(), 2);
		TSharedRef<FDerived> Ref = First.ToSharedRef();
		EXPECT_EQ(Ref.GetSharedReferenceCount(), 3);
		// Reset releases only First's share. The object lives on through AsBase and Ref until they
		// leave scope at the end of the block.
		First.Reset();
		EXPECT_FALSE(First.IsValid());
		EXPECT_FALSE(bDestroyed);
	}
	EXPECT_TRUE(bDestroyed);
}

TEST(CoreSharedPointer, WeakPointersExpireWithTheObject)
{
	TWeakPtr<FDerived> Weak;
	{
		TSharedRef<FDerived> Strong = MakeShared<FDerived>();
		// A weak pointer adds no strong reference, so Strong leaving scope destroys the object.
		Weak = Strong;
		EXPECT_TRUE(Weak.IsValid());
		EXPECT_EQ(Weak.Pin().Get(), &Strong.Get());
		EXPECT_TRUE(Weak.HasSameObject(&Strong.Get()));
	}
	// Once the object is gone, the weak pointer reports invalid and Pin returns null.
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(Weak.Pin().IsValid());
	EXPECT_EQ(Weak.Pin(), nullptr);
}

TEST(CoreSharedPointer, WeakPointerHashAndEqualityOutliveTheObject)
{
	TSet<TWeakPtr<FDerived>> Watched;
	TWeakPtr<FDerived> Weak;
	{
		TSharedRef<FDerived> Strong = MakeShared<FDerived>();
		Weak = Strong;
		Watched.Add(Weak);
	}
	// A key whose object died must still be found, or the set could never drop it.
	EXPECT_TRUE(Watched.Contains(Weak));
	// Remove returns how many entries it removed. Here that is 1, showing that the dead key still
	// hashes and compares as it did when it was added.
	EXPECT_EQ(Watched.Remove(Weak), 1);
}

TEST(CoreSharedPointer, CastsKeepOwnership)
{
	TSharedRef<FBase> Base = MakeShared<FDerived>();
	// StaticCastSharedRef does an unchecked static cast. It is correct here only because Base
	// really holds an FDerived, and the result shares ownership, which makes the count 2.
	TSharedRef<FDerived> Derived = StaticCastSharedRef<FDerived>(Base);
	EXPECT_EQ(&Derived.Get(), static_cast<FDerived*>(&Base.Get()));
	EXPECT_EQ(Base.GetSharedReferenceCount(), 2);

	TSharedPtr<FBase> BasePtr = Base;
	TSharedPtr<FDerived> DerivedPtr = StaticCastSharedPtr<FDerived>(BasePtr);
	EXPECT_EQ(DerivedPtr.Get(), &Derived.Get());

	// The const conversion and ConstCastSharedPtr keep the same object, so the write through
	// Mutable shows up through Base.
	TSharedPtr<const FBase> ConstPtr = BasePtr;
	TSharedPtr<FBase> Mutable = ConstCastSharedPtr<FBase>(ConstPtr);
	Mutable->BaseValue = 5;
	EXPECT_EQ(Base->BaseValue, 5);
	// A TSharedPtr and a TSharedRef to the same object compare equal and hash equally.
	EXPECT_TRUE(BasePtr == Base);
	EXPECT_EQ(GetTypeHash(BasePtr), GetTypeHash(Base));

	TSharedPtr<FBase> Null;
	// Casting a null pointer gives a null pointer, while turning a null pointer into a TSharedRef
	// dies with a message that mentions null.
	EXPECT_FALSE(StaticCastSharedPtr<FDerived>(Null).IsValid());
	EXPECT_DEATH((void)Null.ToSharedRef(), "null");
}

TEST(CoreSharedPointer, SharedFromThisHandsOutTheOwningPointer)
{
	TSharedRef<FSelfAwareChild> Child = MakeShared<FSelfAwareChild>();
	EXPECT_EQ(&Child->Me().Get(), &Child.Get());
	EXPECT_EQ(Child->Child()->Extra, 7);
	EXPECT_EQ(Child->WeakMe().Pin().Get(), &Child.Get());
	// The pointers returned by Me, Child and WeakMe().Pin() are temporaries released at the end of
	// each full expression, so the count is back to 1.
	EXPECT_EQ(Child.GetSharedReferenceCount(), 1);

	// An object handed to MakeShareable can also share itself afterwards.
	TSharedPtr<FSelfAware> Shareable = MakeShareable(new FSelfAware());
	EXPECT_EQ(&Shareable->Me().Get(), Shareable.Get());

	// This stack object is never owned by a shared pointer, so DoesSharedInstanceExist is false
	// and AsShared dies.
	FSelfAware Unowned;
	EXPECT_FALSE(Unowned.DoesSharedInstanceExist());
	EXPECT_DEATH((void)Unowned.Me(), "AsShared");
}

TEST(CoreUniquePtr, OwnsMovesAndReleases)
{
	bool bDestroyed = false;
	{
		// Moving hands ownership to Moved and leaves Owner empty. The FDerived is destroyed once,
		// when Moved leaves scope.
		TUniquePtr<FBase> Owner = MakeUnique<FDerived>(&bDestroyed);
		TUniquePtr<FBase> Moved = MoveTemp(Owner);
		EXPECT_FALSE(Owner.IsValid());
		EXPECT_TRUE(Moved.IsValid());
	}
	EXPECT_TRUE(bDestroyed);

	// The array form value-initialises its elements, so the last of the four is 0.
	TUniquePtr<int32[]> Array = MakeUnique<int32[]>(4);
	EXPECT_EQ(Array[3], 0);
	TUniquePtr<int32> Value = MakeUnique<int32>(3);
	// Release gives up ownership without deleting, so the caller must delete Raw itself.
	int32* Raw = Value.Release();
	EXPECT_FALSE(Value.IsValid());
	delete Raw;
}

TEST(CoreFunction, UniqueFunctionHoldsMoveOnlyCaptures)
{
	TUniquePtr<int32> Captured = MakeUnique<int32>(41);
	// The lambda owns a TUniquePtr and so can only be moved, which TUniqueFunction accepts. Moving
	// the wrapper leaves the source unset.
	TUniqueFunction<int32(int32)> Function = [Owned = MoveTemp(Captured)](int32 Add) { return *Owned + Add; };
	EXPECT_TRUE(Function.IsSet());
	EXPECT_EQ(Function(1), 42);
	TUniqueFunction<int32(int32)> Moved = MoveTemp(Function);
	EXPECT_FALSE(Function.IsSet());
	EXPECT_EQ(Moved(2), 43);

	int32 Counter = 0;
	// The mutable lambda changes its own copy of Counter, not the local variable.
	TUniqueFunction<void()> Mutating = [Counter]() mutable { ++Counter; };
	Mutating();

	TFunction<int32()> Copyable = [] { return 3; };
	TFunction<int32()> Copy = Copyable;
	EXPECT_EQ(Copy(), 3);
	TFunction<int32()> Empty;
	EXPECT_FALSE(Empty.IsSet());
	// Calling an unbound TFunction dies, and a TFunction built from a null function pointer counts
	// as unset.
	EXPECT_DEATH(Empty(), "unbound TFunction");
	TFunction<void()> FromNullPointer = static_cast<void (*)()>(nullptr);
	EXPECT_FALSE(FromNullPointer.IsSet());

	// TFunctionRef does not own the callable, which is enough because the lambda lives for the
	// whole call. The call computes 3 × (3 × 1) = 9.
	auto Twice = [](TFunctionRef<int32(int32)> Callback) { return Callback(Callback(1)); };
	EXPECT_EQ(Twice([](int32 X) { return X * 3; }), 9);
}

TEST(CoreOptional, SetResetAndDefault)
{
	TOptional<FString> Name;
	EXPECT_FALSE(Name.IsSet());
	// Get with an argument returns that fallback while the optional is unset, instead of failing.
	EXPECT_TRUE(Name.Get(TEXT("fallback")).Equals(TEXT("fallback")));
	Name = FString(TEXT("set"));
	EXPECT_TRUE(Name.IsSet());
	EXPECT_TRUE(Name.GetValue().Equals(TEXT("set")));
	Name.Emplace(TEXT("again"));
	EXPECT_TRUE(Name->Equals(TEXT("again")));
	Name.Reset();
	EXPECT_FALSE(Name.IsSet());
	// GetValue on an unset optional dies, while Get with a fallback does not.
	EXPECT_DEATH((void)Name.GetValue(), "unset TOptional");
}
