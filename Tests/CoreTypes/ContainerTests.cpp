/*
 * Tests TArray, TMap, TSet and the tuple types for element order, lookup, growth, removal during
 * iteration and bounds checks. FTracked counts live instances through a shared static, so a test
 * can see that every construction is matched by one destruction. KeysOf copies a map's keys in
 * iteration order for comparison. FString and FName keys here match without regard to case.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
	/** Counts live instances, to catch leaks and double destruction in the containers. */
	struct FTracked
	{
		// Shared by every FTracked: a test resets it to 0 before use and expects 0 again once its
		// containers are gone.
		static int32 Live;
		int32 Value = 0;
		FTracked() { ++Live; }
		explicit FTracked(int32 InValue) : Value(InValue) { ++Live; }
		FTracked(const FTracked& Other) : Value(Other.Value) { ++Live; }
		// A moved-from FTracked still counts as live but holds -1, so a moved-from element read by
		// mistake shows up by its value.
		FTracked(FTracked&& Other) noexcept : Value(Other.Value) { Other.Value = -1; ++Live; }
		// Assignment leaves Live unchanged, since it neither creates nor ends an object.
		FTracked& operator=(const FTracked&) = default;
		FTracked& operator=(FTracked&&) = default;
		~FTracked() { --Live; }
		bool operator==(const FTracked& Other) const { return Value == Other.Value; }
	};
	int32 FTracked::Live = 0;

	template <typename KeyType, typename ValueType>
	TArray<KeyType> KeysOf(const TMap<KeyType, ValueType>& Map)
	{
		TArray<KeyType> Keys;
		Map.GenerateKeyArray(Keys);
		return Keys;
	}
}

TEST(CoreArray, AddInsertRemoveKeepOrder)
{
	TArray<int32> Array = {1, 2, 3};
	// Add and Emplace return the index of the new element: 3, then 4.
	EXPECT_EQ(Array.Add(4), 3);
	EXPECT_EQ(Array.Emplace(5), 4);
	Array.Insert(0, 0);
	// Inserting a list at index 2 puts 10 and 11 between 1 and 2.
	Array.Insert({10, 11}, 2);
	EXPECT_EQ(Array, (TArray<int32>{0, 1, 10, 11, 2, 3, 4, 5}));
	Array.RemoveAt(2, 2);
	EXPECT_EQ(Array, (TArray<int32>{0, 1, 2, 3, 4, 5}));
	Array.Add(3);
	// Remove deletes every match and returns the count, two 3s here; RemoveSingle deletes only the
	// first and returns 0 when there is none.
	EXPECT_EQ(Array.Remove(3), 2);
	EXPECT_EQ(Array.RemoveSingle(0), 1);
	EXPECT_EQ(Array.RemoveSingle(99), 0);
	// After the removals the array is {1, 2, 4, 5}; the predicate removes 2 and 4, leaving {1, 5}.
	EXPECT_EQ(Array.RemoveAll([](int32 Value) { return Value % 2 == 0; }), 2);
	EXPECT_EQ(Array, (TArray<int32>{1, 5}));
	EXPECT_EQ(Array.Pop(), 5);
	EXPECT_EQ(Array.Last(), 1);
	// AddUnique returns the index of an equal element when one exists (0 for 1); otherwise it
	// appends and returns the new index.
	EXPECT_EQ(Array.AddUnique(1), 0);
	EXPECT_EQ(Array.AddUnique(7), 1);
	EXPECT_EQ(Array.Find(7), 1);
	EXPECT_EQ(Array.Find(8), INDEX_NONE);
	EXPECT_TRUE(Array.Contains(7));
	EXPECT_TRUE(Array.ContainsByPredicate([](int32 Value) { return Value > 5; }));
	EXPECT_EQ(*Array.FindByPredicate([](int32 Value) { return Value > 5; }), 7);
	EXPECT_EQ(Array.FindByPredicate([](int32 Value) { return Value > 50; }), nullptr);
	EXPECT_EQ(Array.IndexOfByKey(7), 1);
}

TEST(CoreArray, AddingAnElementOfItselfAcrossGrowth)
{
	TArray<FString> Array;
	Array.Add(TEXT("first"));
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Array.Add(Array[0]); // the reference must survive the reallocation
	}
	for (const FString& Element : Array)
	{
		ASSERT_TRUE(Element.Equals(TEXT("first")));
	}
	// Append and Insert also take pointers into the array itself; 101 + 3 + 2 gives 106 elements.
	Array.Append(Array.GetData(), 3);
	Array.Insert(Array.GetData() + 1, 2, 0);
	EXPECT_EQ(Array.Num(), 106);
}

TEST(CoreArray, ByteBufferUse)
{
	TArray<uint8> Buffer;
	// SetNumUninitialized leaves the bytes unset, so the memset gives them a known value, 0xAB.
	Buffer.SetNumUninitialized(16);
	EXPECT_EQ(Buffer.Num(), 16);
	std::memset(Buffer.GetData(), 0xAB, 16);
	// EAllowShrinking::No keeps the 16-byte allocation while Num drops to 4.
	Buffer.SetNumUninitialized(4, EAllowShrinking::No);
	EXPECT_EQ(Buffer.Num(), 4);
	EXPECT_GE(Buffer.Max(), 16);
	// Growing back to 8 zeroes only the new slots 4 to 7; slot 3 keeps its 0xAB.
	Buffer.SetNumZeroed(8);
	EXPECT_EQ(Buffer[3], 0xAB);
	EXPECT_EQ(Buffer[4], 0);
	const uint8 More[] = {1, 2, 3};
	Buffer.Append(More, 3);
	EXPECT_EQ(Buffer.Num(), 11);
	EXPECT_EQ(Buffer.Last(), 3);
	// Removing the first 8 of the 11 bytes leaves only the three appended values.
	Buffer.RemoveAt(0, 8);
	EXPECT_EQ(Buffer, (TArray<uint8>{1, 2, 3}));
	const TArrayView<const uint8> View(Buffer);
	// Slice(1, 2) views elements 1 and 2, so its first element is 2.
	EXPECT_EQ(View.Slice(1, 2)[0], 2);
	// Reset drops the elements but keeps the allocation; Empty frees it, so Max becomes 0.
	Buffer.Reset();
	EXPECT_TRUE(Buffer.IsEmpty());
	EXPECT_GT(Buffer.Max(), 0);
	Buffer.Empty();
	EXPECT_EQ(Buffer.Max(), 0);
}

TEST(CoreArray, ElementsAreConstructedAndDestroyedExactlyOnce)
{
	// Live is static and shared between tests, so it is reset before counting.
	FTracked::Live = 0;
	{
		TArray<FTracked> Array;
		for (int32 Index = 0; Index < 50; ++Index)
		{
			Array.Emplace(Index);
		}
		Array.Insert(FTracked(100), 10);
		Array.RemoveAt(0, 5);
		Array.RemoveAtSwap(0);
		Array.SetNum(60);
		Array.SetNum(20);
		TArray<FTracked> Copy = Array;
		TArray<FTracked> Moved = MoveTemp(Copy);
		Moved.Append(Array);
		// Traced: 50 emplaced, +1 inserted, −5, −1, then SetNum to 60 and down to 20 leaves Array
		// with 20. Copy's elements moved into Moved, which appends Array's 20 for 40, so 20 + 40 =
		// 60 live.
		EXPECT_EQ(FTracked::Live, 60);
	}
	EXPECT_EQ(FTracked::Live, 0);
}

TEST(CoreArray, SortsPointersByPointee)
{
	TArray<int32> Values = {5, 3, 9, 1};
	Values.Sort();
	EXPECT_EQ(Values, (TArray<int32>{1, 3, 5, 9}));
	Values.Sort([](int32 A, int32 B) { return A > B; });
	EXPECT_EQ(Values, (TArray<int32>{9, 5, 3, 1}));

	int32 A = 3, B = 1, C = 2;
	TArray<int32*> Pointers = {&A, &B, &C};
	// Sorting an array of pointers orders by the values pointed to, not by address.
	Pointers.Sort();
	EXPECT_EQ(*Pointers[0], 1);
	EXPECT_EQ(*Pointers[2], 3);

	TArray<TPair<int32, int32>> Pairs = {{1, 0}, {0, 1}, {1, 2}, {0, 3}};
	// StableSort keeps equal keys in their original order: key 0 keeps values 1 then 3, key 1
	// keeps 0 then 2.
	Pairs.StableSort([](const TPair<int32, int32>& X, const TPair<int32, int32>& Y) { return X.Key < Y.Key; });
	EXPECT_EQ(Pairs[0].Value, 1);
	EXPECT_EQ(Pairs[1].Value, 3);
	EXPECT_EQ(Pairs[2].Value, 0);
	EXPECT_EQ(Pairs[3].Value, 2);
}

TEST(CoreArray, IteratorRemovesTheCurrentElement)
{
	TArray<int32> Array = {1, 2, 3, 4, 5, 6};
	// Removing through the iterator during the walk leaves the odd values in their original order.
	for (auto It = Array.CreateIterator(); It; ++It)
	{
		if (*It % 2 == 0)
		{
			It.RemoveCurrent();
		}
	}
	EXPECT_EQ(Array, (TArray<int32>{1, 3, 5}));
}

TEST(CoreArray, OutOfBoundsAccessIsChecked)
{
	TArray<int32> Array = {1};
	// Indexing past either end, removing past the end or popping an empty array must abort with a
	// bounds message; EXPECT_DEATH runs each case in a child process.
	EXPECT_DEATH((void)Array[1], "Array index out of bounds");
	EXPECT_DEATH((void)Array[-1], "Array index out of bounds");
	EXPECT_DEATH(Array.RemoveAt(0, 2), "out of bounds");
	TArray<int32> Empty;
	EXPECT_DEATH((void)Empty.Pop(), "Array index out of bounds");
}

TEST(CoreMap, KeepsInsertionOrderThroughReplaceAndRemove)
{
	TMap<FString, int32> Map;
	Map.Add(TEXT("c"), 1);
	Map.Add(TEXT("a"), 2);
	Map.Add(TEXT("b"), 3);
	// Add returns a reference to the stored value. "A" matches "a" because FString keys compare
	// case-insensitively, so the count stays 3.
	EXPECT_EQ(Map.Add(TEXT("A"), 20), 20); // replaces "a" in place, with the new spelling
	EXPECT_EQ(Map.Num(), 3);
	const TArray<FString> AfterReplace = KeysOf(Map);
	EXPECT_TRUE(AfterReplace[0].Equals(TEXT("c")));
	EXPECT_TRUE(AfterReplace[1].Equals(TEXT("A")));
	EXPECT_TRUE(AfterReplace[2].Equals(TEXT("b")));

	// Remove returns how many pairs it removed: 1 for a present key, 0 for a missing one.
	EXPECT_EQ(Map.Remove(TEXT("c")), 1);
	EXPECT_EQ(Map.Remove(TEXT("missing")), 0);
	Map.Add(TEXT("d"), 4);
	// Re-adding "c" after its removal places it last, not in its old first slot.
	Map.Add(TEXT("c"), 5);
	TArray<int32> Values;
	Map.GenerateValueArray(Values);
	EXPECT_EQ(Values, (TArray<int32>{20, 3, 4, 5}));

	// Lookups still find every key after the removal rebuilt the index.
	EXPECT_EQ(Map.FindRef(TEXT("a")), 20);
	EXPECT_EQ(Map.FindRef(TEXT("B")), 3);
	EXPECT_EQ(*Map.Find(TEXT("d")), 4);
	// For a missing key FindRef returns a default-constructed value, 0 here, while Find returns
	// null.
	EXPECT_EQ(Map.FindRef(TEXT("zzz")), 0);
	EXPECT_EQ(Map.Find(TEXT("zzz")), nullptr);

	// Range-for visits the pairs in the same order that GenerateKeyArray reported.
	int32 Position = 0;
	const TCHAR* Expected[] = {TEXT("A"), TEXT("b"), TEXT("d"), TEXT("c")};
	for (const TPair<FString, int32>& Pair : Map)
	{
		EXPECT_TRUE(Pair.Key.Equals(Expected[Position++]));
	}
}

TEST(CoreMap, ManyKeysSurviveGrowthAndRemoval)
{
	TMap<int32, int32> Map;
	for (int32 Key = 0; Key < 1000; ++Key)
	{
		// Multiples of 7 make the keys non-consecutive, and 1000 of them force repeated growth.
		Map.Add(Key * 7, Key);
	}
	// Removing each even Key leaves the odd ones, so iteration yields the values 1, 3, 5 and so on
	// in insertion order.
	for (int32 Key = 0; Key < 1000; Key += 2)
	{
		ASSERT_EQ(Map.Remove(Key * 7), 1);
	}
	EXPECT_EQ(Map.Num(), 500);
	int32 Expected = 1;
	for (const auto& Pair : Map)
	{
		ASSERT_EQ(Pair.Value, Expected);
		ASSERT_EQ(Map.FindChecked(Pair.Key), Expected);
		Expected += 2;
	}
	// 14 is 2 × 7, which was removed; 21 is 3 × 7, which was kept.
	EXPECT_FALSE(Map.Contains(14));
	EXPECT_TRUE(Map.Contains(21));
}

TEST(CoreMap, FindOrAddEmplaceAndRemoveVariants)
{
	TMap<FName, FString> Map;
	// FName keys ignore case, so "LENS" finds the "Lens" entry and += appends to "50mm".
	Map.FindOrAdd(TEXT("Lens")) = TEXT("50mm");
	Map.FindOrAdd(TEXT("LENS")) += TEXT("!");
	EXPECT_EQ(Map.Num(), 1);
	EXPECT_TRUE(Map[TEXT("lens")].Equals(TEXT("50mm!")));
	Map.Emplace(TEXT("Iso"), TEXT("800"));
	// The value passed to FindOrAdd is used only when the key is missing; "iso" matches "Iso", so
	// the stored "800" comes back.
	EXPECT_TRUE(Map.FindOrAdd(TEXT("iso"), TEXT("unused")).Equals(TEXT("800")));

	FString Removed;
	// RemoveAndCopyValue reports whether the key was present and copies the value out only in that
	// case.
	EXPECT_TRUE(Map.RemoveAndCopyValue(TEXT("Iso"), Removed));
	EXPECT_TRUE(Removed.Equals(TEXT("800")));
	EXPECT_FALSE(Map.RemoveAndCopyValue(TEXT("Iso"), Removed));
	// FindAndRemoveChecked returns the removed value, which leaves the map empty.
	EXPECT_TRUE(Map.FindAndRemoveChecked(TEXT("Lens")).Equals(TEXT("50mm!")));
	EXPECT_TRUE(Map.IsEmpty());
	EXPECT_DEATH((void)Map.FindChecked(TEXT("Lens")), "FindChecked");

	TMap<FString, int32> ByString;
	ByString.Add(TEXT("FocusDistance"), 3);
	const FStringView View = TEXTVIEW("focusdistance");
	// FindByHash looks up with a view instead of building an FString; the view's hash has to match
	// the stored key's for the case-insensitive match to be found.
	ASSERT_NE(ByString.FindByHash(GetTypeHash(View), View), nullptr);
	EXPECT_EQ(*ByString.FindByHash(GetTypeHash(View), View), 3);

	TMap<int32, TUniquePtr<int32>> Owners; // move-only values
	// Add and Emplace move the TUniquePtr in, and operator[] returns a reference to it.
	Owners.Add(1, MakeUnique<int32>(10));
	Owners.Emplace(2, MakeUnique<int32>(20));
	EXPECT_EQ(*Owners[2], 20);
}

TEST(CoreMap, IteratorRemoveCurrentAndSorting)
{
	TMap<int32, FString> Map = {{3, TEXT("c")}, {1, TEXT("a")}, {2, TEXT("b")}, {4, TEXT("d")}};
	// 2 and 4 are erased during the walk; 3 and 1 stay in insertion order.
	for (auto It = Map.CreateIterator(); It; ++It)
	{
		if (It.Key() % 2 == 0)
		{
			It.RemoveCurrent();
		}
	}
	EXPECT_EQ(KeysOf(Map), (TArray<int32>{3, 1}));
	Map.Add(0, TEXT("z"));
	// KeySort reorders the pairs by key; lookups still work afterwards, as FindRef(3) shows.
	Map.KeySort([](int32 A, int32 B) { return A < B; });
	EXPECT_EQ(KeysOf(Map), (TArray<int32>{0, 1, 3}));
	EXPECT_TRUE(Map.FindRef(3).Equals(TEXT("c")));
	// The comparator B < A sorts the values descending, "z", "c", "a", so the keys become 0, 3, 1.
	Map.ValueSort([](const FString& A, const FString& B) { return B < A; });
	EXPECT_EQ(KeysOf(Map), (TArray<int32>{0, 3, 1}));
	// FindKey searches by value and returns a pointer to the key.
	EXPECT_EQ(*Map.FindKey(TEXT("c")), 3);

	TMap<int32, FString> Same = {{1, TEXT("a")}, {3, TEXT("c")}, {0, TEXT("z")}};
	// The same pairs in a different order compare equal.
	EXPECT_TRUE(Map.OrderIndependentCompareEqual(Same));
}

TEST(CoreSet, AddContainsRemoveInOrder)
{
	TSet<FString> Set;
	bool bAlreadyInSet = true;
	// The optional bool pointer receives whether an equal element was already present.
	Set.Add(TEXT("one"), &bAlreadyInSet);
	EXPECT_FALSE(bAlreadyInSet);
	Set.Add(TEXT("two"));
	// "ONE" equals "one" without regard to case, so the flag is set, the count stays the same, and
	// the stored spelling becomes "ONE", as Elements[0] shows.
	Set.Add(TEXT("ONE"), &bAlreadyInSet);
	EXPECT_TRUE(bAlreadyInSet);
	Set.Add(TEXT("three"));
	EXPECT_EQ(Set.Num(), 3);
	EXPECT_TRUE(Set.Contains(TEXT("Two")));
	EXPECT_EQ(Set.Remove(TEXT("two")), 1);
	EXPECT_EQ(Set.Remove(TEXT("two")), 0);
	const TArray<FString> Elements = Set.Array();
	ASSERT_EQ(Elements.Num(), 2);
	EXPECT_TRUE(Elements[0].Equals(TEXT("ONE")));
	EXPECT_TRUE(Elements[1].Equals(TEXT("three")));

	const TSet<int32> A = {1, 2, 3};
	const TSet<int32> B = {2, 3, 4};
	// Here the results follow A's order, and Union appends B's extra 4 last.
	EXPECT_EQ(A.Intersect(B).Array(), (TArray<int32>{2, 3}));
	EXPECT_EQ(A.Union(B).Array(), (TArray<int32>{1, 2, 3, 4}));
	EXPECT_EQ(A.Difference(B).Array(), (TArray<int32>{1}));
	EXPECT_TRUE(A.Includes(TSet<int32>{1, 3}));
}

TEST(CoreTuple, PairsAndStructuredBindings)
{
	TPair<FString, int32> Pair(TEXT("k"), 3);
	// The structured binding copies Key and Value out of Pair.
	auto [Key, Value] = Pair;
	EXPECT_TRUE(Key.Equals(TEXT("k")));
	EXPECT_EQ(Value, 3);
	const TTuple<int32, FString, double> Tuple = MakeTuple(1, FString(TEXT("x")), 2.5);
	EXPECT_EQ(Tuple.Get<0>(), 1);
	EXPECT_EQ(Tuple.Get<2>(), 2.5);
	// ApplyAfter passes 10 ahead of the tuple's elements: 10 + 1 + 2.5 = 13.5.
	EXPECT_EQ(Tuple.ApplyAfter([](int32 Prefix, int32 A, const FString&, double C) { return Prefix + A + C; }, 10), 13.5);
}

// Regression: the _GetRef adders indexed the storage before it grew, returning a dangling reference.
TEST(CoreArray, GetRefAddersReferToTheNewElementAcrossGrowth)
{
	TArray<FString> Strings;
	for (int32 Index = 0; Index < 64; ++Index)
	{
		// Each _GetRef call returns a reference to the element just added, even when that add grew
		// the array, so the writes land in the new elements.
		Strings.AddDefaulted_GetRef() = FString::FromInt(Index);
		Strings.Add_GetRef(FString(TEXT("x"))).AppendChar(TEXT('y'));
	}
	ASSERT_EQ(Strings.Num(), 128);
	// The last of the 64 pairs of adds filled indices 126 and 127 with "63" and "xy".
	EXPECT_EQ(Strings[126], FString(TEXT("63")));
	EXPECT_EQ(Strings[127], FString(TEXT("xy")));
}
