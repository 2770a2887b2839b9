// TSet: a hash set that keeps its elements in insertion order.
//
// Elements live in one contiguous array, in the order they were first added; a separate bucket
// index finds them by hash. Adding an element whose key is already present replaces that element
// in place (as the engine does). Removing closes the gap, so the remaining elements keep their
// relative order, and rebuilds the index (O(Num)); the engine would instead leave a hole that a
// later Add refills. Keys are hashed with GetTypeHash and compared with ==, through KeyFuncs.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/ContainersFwd.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"

#include <initializer_list>
#include <utility>

/** Default key rules of a TSet: the element is its own key. */
template <typename InElementType>
struct DefaultKeyFuncs
{
	typedef InElementType KeyType;
	typedef const InElementType& KeyInitType;
	typedef const InElementType& ElementInitType;

	static FORCEINLINE const KeyType& GetSetKey(const InElementType& Element) { return Element; }

	template <typename ComparableKey>
	static FORCEINLINE bool Matches(const KeyType& A, const ComparableKey& B)
	{
		return A == B;
	}

	template <typename ComparableKey>
	static FORCEINLINE uint32 GetKeyHash(const ComparableKey& Key)
	{
		return GetTypeHash(Key);
	}
};

/** Identifies an element of a TSet (its index in insertion order, until the next removal). */
class FSetElementId
{
public:
	FSetElementId() = default;
	static FSetElementId FromInteger(int32 Integer) { FSetElementId Id; Id.Index = Integer; return Id; }
	bool IsValidId() const { return Index != INDEX_NONE; }
	int32 AsInteger() const { return Index; }
	friend bool operator==(FSetElementId A, FSetElementId B) { return A.Index == B.Index; }
	friend bool operator!=(FSetElementId A, FSetElementId B) { return A.Index != B.Index; }

private:
	int32 Index = INDEX_NONE;
};

template <typename InElementType, typename KeyFuncs, typename Allocator>
class TSet
{
public:
	typedef InElementType ElementType;
	typedef typename KeyFuncs::KeyType KeyType;
	typedef typename KeyFuncs::KeyInitType KeyInitType;

	/** Iterator that can remove the current element; the next ++ reaches the element that followed. */
	template <bool bConst>
	class TBaseIterator
	{
	public:
		typedef std::conditional_t<bConst, const TSet, TSet> SetType;
		typedef std::conditional_t<bConst, const ElementType, ElementType> ItElementType;

		explicit TBaseIterator(SetType& InSet) : Set(InSet) {}

		TBaseIterator& operator++()
		{
			++Index;
			return *this;
		}
		explicit operator bool() const { return Index < Set.Num(); }
		ItElementType& operator*() const { return Set.Elements[Index]; }
		ItElementType* operator->() const { return &Set.Elements[Index]; }
		FSetElementId GetId() const { return FSetElementId::FromInteger(Index); }
		int32 GetIndex() const { return Index; }

		void RemoveCurrent()
			requires(!bConst)
		{
			Set.RemoveAtIndex(Index);
			--Index;
		}

	private:
		SetType& Set;
		int32 Index = 0;
	};

	typedef TBaseIterator<false> TIterator;
	typedef TBaseIterator<true> TConstIterator;

	TSet() = default;
	TSet(const TSet&) = default;
	TSet(TSet&&) noexcept = default;
	TSet& operator=(const TSet&) = default;
	TSet& operator=(TSet&&) noexcept = default;

	TSet(std::initializer_list<ElementType> InitList)
	{
		Append(InitList);
	}

	explicit TSet(const TArray<ElementType>& InArray)
	{
		Append(InArray);
	}

	// Size

	FORCEINLINE int32 Num() const { return Elements.Num(); }
	FORCEINLINE bool IsEmpty() const { return Elements.IsEmpty(); }

	void Empty(int32 ExpectedNumElements = 0)
	{
		Elements.Empty(ExpectedNumElements);
		Hashes.Empty(ExpectedNumElements);
		NextInBucket.Empty(ExpectedNumElements);
		Buckets.Empty();
	}

	void Reset()
	{
		Elements.Reset();
		Hashes.Reset();
		NextInBucket.Reset();
		for (int32& Head : Buckets)
		{
			Head = INDEX_NONE;
		}
	}

	void Reserve(int32 Number)
	{
		Elements.Reserve(Number);
		Hashes.Reserve(Number);
		NextInBucket.Reserve(Number);
		if (Number > Buckets.Num())
		{
			Rehash(Number);
		}
	}

	void Shrink()
	{
		Elements.Shrink();
		Hashes.Shrink();
		NextInBucket.Shrink();
	}

	// Adding

	/** Adds the element, replacing an element with an equal key; returns its id. */
	FSetElementId Add(const ElementType& InElement, bool* bIsAlreadyInSetPtr = nullptr)
	{
		return Emplace(InElement, bIsAlreadyInSetPtr);
	}

	FSetElementId Add(ElementType&& InElement, bool* bIsAlreadyInSetPtr = nullptr)
	{
		return Emplace(MoveTemp(InElement), bIsAlreadyInSetPtr);
	}

	template <typename ArgType>
	FSetElementId Emplace(ArgType&& Arg, bool* bIsAlreadyInSetPtr = nullptr)
	{
		ElementType NewElement(std::forward<ArgType>(Arg));
		const uint32 Hash = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(NewElement));
		const int32 Existing = FindIndexByHash(Hash, KeyFuncs::GetSetKey(NewElement));
		if (bIsAlreadyInSetPtr)
		{
			*bIsAlreadyInSetPtr = (Existing != INDEX_NONE);
		}
		if (Existing != INDEX_NONE)
		{
			Elements[Existing] = MoveTemp(NewElement);
			return FSetElementId::FromInteger(Existing);
		}
		return FSetElementId::FromInteger(AddNewElement(Hash, MoveTemp(NewElement)));
	}

	template <typename RangeType>
	void Append(const RangeType& Range)
	{
		for (const auto& Element : Range)
		{
			Add(Element);
		}
	}

	void Append(std::initializer_list<ElementType> InitList)
	{
		for (const ElementType& Element : InitList)
		{
			Add(Element);
		}
	}

	// Finding

	FSetElementId FindId(KeyInitType Key) const
	{
		return FSetElementId::FromInteger(FindIndexByHash(KeyFuncs::GetKeyHash(Key), Key));
	}

	ElementType* Find(KeyInitType Key)
	{
		const int32 Index = FindIndexByHash(KeyFuncs::GetKeyHash(Key), Key);
		return Index != INDEX_NONE ? &Elements[Index] : nullptr;
	}

	const ElementType* Find(KeyInitType Key) const
	{
		const int32 Index = FindIndexByHash(KeyFuncs::GetKeyHash(Key), Key);
		return Index != INDEX_NONE ? &Elements[Index] : nullptr;
	}

	/** Looks up with a key of another type that hashes and compares like KeyType. */
	template <typename ComparableKey>
	const ElementType* FindByHash(uint32 KeyHash, const ComparableKey& Key) const
	{
		const int32 Index = FindIndexByHash(KeyHash, Key);
		return Index != INDEX_NONE ? &Elements[Index] : nullptr;
	}

	template <typename ComparableKey>
	ElementType* FindByHash(uint32 KeyHash, const ComparableKey& Key)
	{
		const int32 Index = FindIndexByHash(KeyHash, Key);
		return Index != INDEX_NONE ? &Elements[Index] : nullptr;
	}

	FORCEINLINE bool Contains(KeyInitType Key) const { return FindIndexByHash(KeyFuncs::GetKeyHash(Key), Key) != INDEX_NONE; }

	ElementType& operator[](FSetElementId Id) { return Elements[Id.AsInteger()]; }
	const ElementType& operator[](FSetElementId Id) const { return Elements[Id.AsInteger()]; }
	ElementType& Get(FSetElementId Id) { return Elements[Id.AsInteger()]; }
	const ElementType& Get(FSetElementId Id) const { return Elements[Id.AsInteger()]; }
	bool IsValidId(FSetElementId Id) const { return Elements.IsValidIndex(Id.AsInteger()); }

	// Removing

	/** Removes the element with this key; returns 1 if there was one, else 0. */
	int32 Remove(KeyInitType Key)
	{
		const int32 Index = FindIndexByHash(KeyFuncs::GetKeyHash(Key), Key);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAtIndex(Index);
		return 1;
	}

	void Remove(FSetElementId Id)
	{
		RemoveAtIndex(Id.AsInteger());
	}

	// Whole-set operations

	TArray<ElementType> Array() const { return Elements; }

	TSet Union(const TSet& Other) const
	{
		TSet Result(*this);
		Result.Append(Other);
		return Result;
	}

	TSet Intersect(const TSet& Other) const
	{
		TSet Result;
		for (const ElementType& Element : Elements)
		{
			if (Other.Contains(KeyFuncs::GetSetKey(Element)))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}

	TSet Difference(const TSet& Other) const
	{
		TSet Result;
		for (const ElementType& Element : Elements)
		{
			if (!Other.Contains(KeyFuncs::GetSetKey(Element)))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}

	bool Includes(const TSet& Other) const
	{
		for (const ElementType& Element : Other.Elements)
		{
			if (!Contains(KeyFuncs::GetSetKey(Element)))
			{
				return false;
			}
		}
		return true;
	}

	template <typename PredicateType>
	void Sort(const PredicateType& Predicate)
	{
		Elements.Sort(Predicate);
		RehashAfterReorder();
	}

	template <typename PredicateType>
	void StableSort(const PredicateType& Predicate)
	{
		Elements.StableSort(Predicate);
		RehashAfterReorder();
	}

	// Iteration, in insertion order

	TIterator CreateIterator() { return TIterator(*this); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

	FORCEINLINE ElementType* begin() { return Elements.begin(); }
	FORCEINLINE const ElementType* begin() const { return Elements.begin(); }
	FORCEINLINE ElementType* end() { return Elements.end(); }
	FORCEINLINE const ElementType* end() const { return Elements.end(); }

	/** Equal when both hold the same keys, in any order. */
	friend bool LegacyCompareEqual(const TSet& A, const TSet& B)
	{
		return A.Num() == B.Num() && A.Includes(B);
	}

protected:
	void RemoveAtIndex(int32 Index)
	{
		Elements.RemoveAt(Index, 1, EAllowShrinking::No);
		Hashes.RemoveAt(Index, 1, EAllowShrinking::No);
		NextInBucket.RemoveAt(Index, 1, EAllowShrinking::No);
		RebuildIndex();
	}

private:
	template <typename ComparableKey>
	int32 FindIndexByHash(uint32 Hash, const ComparableKey& Key) const
	{
		if (Buckets.Num() == 0)
		{
			return INDEX_NONE;
		}
		for (int32 Index = Buckets[int32(Hash & uint32(Buckets.Num() - 1))]; Index != INDEX_NONE; Index = NextInBucket[Index])
		{
			if (Hashes[Index] == Hash && KeyFuncs::Matches(KeyFuncs::GetSetKey(Elements[Index]), Key))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	int32 AddNewElement(uint32 Hash, ElementType&& NewElement)
	{
		const int32 Index = Elements.Emplace(MoveTemp(NewElement));
		Hashes.Add(Hash);
		NextInBucket.Add(INDEX_NONE);
		if (Elements.Num() > Buckets.Num())
		{
			Rehash(Elements.Num());
		}
		else
		{
			LinkIntoBucket(Index);
		}
		return Index;
	}

	void LinkIntoBucket(int32 Index)
	{
		int32& Head = Buckets[int32(Hashes[Index] & uint32(Buckets.Num() - 1))];
		NextInBucket[Index] = Head;
		Head = Index;
	}

	/** Grows the bucket table to a power of two at least MinBuckets (load factor at most 1). */
	void Rehash(int32 MinBuckets)
	{
		constexpr int32 MinBucketCount = 8;
		int32 BucketCount = MinBucketCount;
		while (BucketCount < MinBuckets)
		{
			BucketCount *= 2;
		}
		Buckets.SetNumUninitialized(BucketCount);
		RebuildIndex();
	}

	/** The cached hashes follow element positions, so a reorder recomputes them. */
	void RehashAfterReorder()
	{
		for (int32 Index = 0; Index < Elements.Num(); ++Index)
		{
			Hashes[Index] = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(Elements[Index]));
		}
		RebuildIndex();
	}

	void RebuildIndex()
	{
		for (int32& Head : Buckets)
		{
			Head = INDEX_NONE;
		}
		if (Buckets.Num() == 0)
		{
			return;
		}
		// Link from the back so each chain lists elements in insertion order.
		for (int32 Index = Elements.Num() - 1; Index >= 0; --Index)
		{
			LinkIntoBucket(Index);
		}
	}

	TArray<ElementType> Elements;
	TArray<uint32> Hashes;
	TArray<int32> NextInBucket;
	TArray<int32> Buckets;
};
