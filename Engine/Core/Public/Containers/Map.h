// TMap: a hash map that keeps its pairs in insertion order (see Containers/Set.h for the rules).
//
// Add with a key already present replaces that pair (key spelling and value) in place, so the
// order of first insertion stands; Remove keeps the order of the rest. Iteration gives
// TPair<KeyType, ValueType>& with .Key and .Value. FString and FName keys compare without case,
// since their == and GetTypeHash do.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Templates/Tuple.h"
#include "Templates/UnrealTemplate.h"

#include <initializer_list>
#include <utility>

/** Key rules of a TMap: the pair's Key, hashed with GetTypeHash and compared with ==. */
template <typename KeyType, typename ValueType>
struct TDefaultMapHashableKeyFuncs
{
	typedef const KeyType& KeyInitType;
	typedef const TPair<KeyType, ValueType>& ElementInitType;

	static FORCEINLINE const KeyType& GetSetKey(const TPair<KeyType, ValueType>& Element) { return Element.Key; }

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

namespace UE::Core::Private
{
	/** Adapts the map's key funcs to the TSet interface (which names the key type KeyType). */
	template <typename InKeyType, typename InValueType, typename MapKeyFuncs>
	struct TMapSetKeyFuncs
	{
		typedef InKeyType KeyType;
		typedef const InKeyType& KeyInitType;

		static FORCEINLINE const KeyType& GetSetKey(const TPair<InKeyType, InValueType>& Element) { return MapKeyFuncs::GetSetKey(Element); }

		template <typename ComparableKey>
		static FORCEINLINE bool Matches(const KeyType& A, const ComparableKey& B)
		{
			return MapKeyFuncs::Matches(A, B);
		}

		template <typename ComparableKey>
		static FORCEINLINE uint32 GetKeyHash(const ComparableKey& Key)
		{
			return MapKeyFuncs::GetKeyHash(Key);
		}
	};
}

template <typename InKeyType, typename InValueType, typename SetAllocator, typename KeyFuncs>
class TMap
{
public:
	typedef InKeyType KeyType;
	typedef InValueType ValueType;
	typedef TPair<KeyType, ValueType> ElementType;
	typedef const KeyType& KeyConstPointerType;
	typedef const KeyType& KeyInitType;
	typedef const ValueType& ValueInitType;

private:
	typedef TSet<ElementType, UE::Core::Private::TMapSetKeyFuncs<KeyType, ValueType, KeyFuncs>> ElementSetType;

public:
	template <bool bConst>
	class TBaseIterator
	{
	public:
		typedef typename ElementSetType::template TBaseIterator<bConst> SetIteratorType;
		typedef std::conditional_t<bConst, const ElementType, ElementType> ItElementType;
		typedef std::conditional_t<bConst, const ValueType, ValueType> ItValueType;

		explicit TBaseIterator(SetIteratorType InIt) : It(InIt) {}

		TBaseIterator& operator++()
		{
			++It;
			return *this;
		}
		explicit operator bool() const { return bool(It); }
		ItElementType& operator*() const { return *It; }
		ItElementType* operator->() const { return &*It; }
		const KeyType& Key() const { return It->Key; }
		ItValueType& Value() const { return It->Value; }
		FSetElementId GetId() const { return It.GetId(); }

		/** Removes the current pair; the next ++ reaches the pair that followed. */
		void RemoveCurrent()
			requires(!bConst)
		{
			It.RemoveCurrent();
		}

	private:
		SetIteratorType It;
	};

	typedef TBaseIterator<false> TIterator;
	typedef TBaseIterator<true> TConstIterator;

	TMap() = default;
	TMap(const TMap&) = default;
	TMap(TMap&&) noexcept = default;
	TMap& operator=(const TMap&) = default;
	TMap& operator=(TMap&&) noexcept = default;

	TMap(std::initializer_list<ElementType> InitList)
	{
		for (const ElementType& Pair : InitList)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	// Size

	FORCEINLINE int32 Num() const { return Pairs.Num(); }
	FORCEINLINE bool IsEmpty() const { return Pairs.IsEmpty(); }
	void Empty(int32 ExpectedNumElements = 0) { Pairs.Empty(ExpectedNumElements); }
	void Reset() { Pairs.Reset(); }
	void Reserve(int32 Number) { Pairs.Reserve(Number); }
	void Shrink() { Pairs.Shrink(); }

	// Adding

	/** Sets the value of Key (adding the pair, or replacing the existing one); returns the value. */
	ValueType& Add(const KeyType& InKey, const ValueType& InValue) { return Emplace(InKey, InValue); }
	ValueType& Add(const KeyType& InKey, ValueType&& InValue) { return Emplace(InKey, MoveTemp(InValue)); }
	ValueType& Add(KeyType&& InKey, const ValueType& InValue) { return Emplace(MoveTemp(InKey), InValue); }
	ValueType& Add(KeyType&& InKey, ValueType&& InValue) { return Emplace(MoveTemp(InKey), MoveTemp(InValue)); }
	/** Sets Key to a default-constructed value. */
	ValueType& Add(const KeyType& InKey) { return Emplace(InKey); }
	ValueType& Add(KeyType&& InKey) { return Emplace(MoveTemp(InKey)); }
	ValueType& Add(const ElementType& InPair) { return Emplace(InPair.Key, InPair.Value); }
	ValueType& Add(ElementType&& InPair) { return Emplace(MoveTemp(InPair.Key), MoveTemp(InPair.Value)); }

	template <typename InitKeyType>
	ValueType& Emplace(InitKeyType&& InKey)
	{
		const FSetElementId Id = Pairs.Emplace(ElementType(std::forward<InitKeyType>(InKey), ValueType()));
		return Pairs[Id].Value;
	}

	template <typename InitKeyType, typename InitValueType>
	ValueType& Emplace(InitKeyType&& InKey, InitValueType&& InValue)
	{
		const FSetElementId Id = Pairs.Emplace(ElementType(std::forward<InitKeyType>(InKey), std::forward<InitValueType>(InValue)));
		return Pairs[Id].Value;
	}

	/** The value of Key, adding a default-constructed one if the key is absent. */
	ValueType& FindOrAdd(const KeyType& InKey)
	{
		if (ValueType* Found = Find(InKey))
		{
			return *Found;
		}
		return Emplace(InKey);
	}

	ValueType& FindOrAdd(KeyType&& InKey)
	{
		if (ValueType* Found = Find(InKey))
		{
			return *Found;
		}
		return Emplace(MoveTemp(InKey));
	}

	template <typename InitValueType>
	ValueType& FindOrAdd(const KeyType& InKey, InitValueType&& InValue)
	{
		if (ValueType* Found = Find(InKey))
		{
			return *Found;
		}
		return Emplace(InKey, std::forward<InitValueType>(InValue));
	}

	void Append(const TMap& Other)
	{
		for (const ElementType& Pair : Other)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	void Append(TMap&& Other)
	{
		for (ElementType& Pair : Other)
		{
			Add(MoveTemp(Pair.Key), MoveTemp(Pair.Value));
		}
		Other.Reset();
	}

	// Finding

	ValueType* Find(KeyConstPointerType InKey)
	{
		ElementType* Pair = Pairs.Find(InKey);
		return Pair ? &Pair->Value : nullptr;
	}

	const ValueType* Find(KeyConstPointerType InKey) const
	{
		const ElementType* Pair = Pairs.Find(InKey);
		return Pair ? &Pair->Value : nullptr;
	}

	/** A copy of the value of Key, or a default-constructed value. */
	ValueType FindRef(KeyConstPointerType InKey) const
	{
		const ValueType* Found = Find(InKey);
		return Found ? *Found : ValueType();
	}

	/** A copy of the value of Key, or Default. */
	ValueType FindRef(KeyConstPointerType InKey, ValueType Default) const
	{
		const ValueType* Found = Find(InKey);
		return Found ? *Found : Default;
	}

	ValueType& FindChecked(KeyConstPointerType InKey)
	{
		ValueType* Found = Find(InKey);
		checkf(Found != nullptr, TEXT("FindChecked: key not in the map"));
		return *Found;
	}

	const ValueType& FindChecked(KeyConstPointerType InKey) const
	{
		const ValueType* Found = Find(InKey);
		checkf(Found != nullptr, TEXT("FindChecked: key not in the map"));
		return *Found;
	}

	FORCEINLINE ValueType& operator[](KeyConstPointerType InKey) { return FindChecked(InKey); }
	FORCEINLINE const ValueType& operator[](KeyConstPointerType InKey) const { return FindChecked(InKey); }

	/** The key of the first pair holding Value, or nullptr (a linear search). */
	const KeyType* FindKey(ValueInitType Value) const
	{
		for (const ElementType& Pair : Pairs)
		{
			if (Pair.Value == Value)
			{
				return &Pair.Key;
			}
		}
		return nullptr;
	}

	FORCEINLINE bool Contains(KeyConstPointerType InKey) const { return Pairs.Contains(InKey); }

	/** Looks up with a key of another type that hashes and compares like KeyType (FStringView for FString keys). */
	template <typename ComparableKey>
	ValueType* FindByHash(uint32 KeyHash, const ComparableKey& Key)
	{
		ElementType* Pair = Pairs.FindByHash(KeyHash, Key);
		return Pair ? &Pair->Value : nullptr;
	}

	template <typename ComparableKey>
	const ValueType* FindByHash(uint32 KeyHash, const ComparableKey& Key) const
	{
		const ElementType* Pair = Pairs.FindByHash(KeyHash, Key);
		return Pair ? &Pair->Value : nullptr;
	}

	template <typename ComparableKey>
	bool ContainsByHash(uint32 KeyHash, const ComparableKey& Key) const
	{
		return Pairs.FindByHash(KeyHash, Key) != nullptr;
	}

	// Removing

	/** Removes the pair of Key; returns the number removed (0 or 1). */
	int32 Remove(KeyConstPointerType InKey) { return Pairs.Remove(InKey); }

	bool RemoveAndCopyValue(KeyConstPointerType InKey, ValueType& OutRemovedValue)
	{
		ValueType* Found = Find(InKey);
		if (!Found)
		{
			return false;
		}
		OutRemovedValue = MoveTemp(*Found);
		Pairs.Remove(InKey);
		return true;
	}

	ValueType FindAndRemoveChecked(KeyConstPointerType InKey)
	{
		ValueType* Found = Find(InKey);
		checkf(Found != nullptr, TEXT("FindAndRemoveChecked: key not in the map"));
		ValueType Result = MoveTemp(*Found);
		Pairs.Remove(InKey);
		return Result;
	}

	// Collections

	int32 GetKeys(TArray<KeyType>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& Pair : Pairs)
		{
			OutKeys.Add(Pair.Key);
		}
		return OutKeys.Num();
	}

	int32 GetKeys(TSet<KeyType>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& Pair : Pairs)
		{
			OutKeys.Add(Pair.Key);
		}
		return OutKeys.Num();
	}

	/** Replaces OutArray with the keys, in map order. */
	void GenerateKeyArray(TArray<KeyType>& OutArray) const
	{
		OutArray.Empty(Pairs.Num());
		for (const ElementType& Pair : Pairs)
		{
			OutArray.Add(Pair.Key);
		}
	}

	/** Replaces OutArray with the values, in map order. */
	void GenerateValueArray(TArray<ValueType>& OutArray) const
	{
		OutArray.Empty(Pairs.Num());
		for (const ElementType& Pair : Pairs)
		{
			OutArray.Add(Pair.Value);
		}
	}

	template <typename PredicateType>
	TMap FilterByPredicate(PredicateType Predicate) const
	{
		TMap Result;
		for (const ElementType& Pair : Pairs)
		{
			if (Predicate(Pair))
			{
				Result.Add(Pair.Key, Pair.Value);
			}
		}
		return Result;
	}

	template <typename PredicateType>
	void KeySort(const PredicateType& Predicate)
	{
		Pairs.Sort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Key, B.Key); });
	}

	template <typename PredicateType>
	void ValueSort(const PredicateType& Predicate)
	{
		Pairs.Sort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Value, B.Value); });
	}

	template <typename PredicateType>
	void KeyStableSort(const PredicateType& Predicate)
	{
		Pairs.StableSort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Key, B.Key); });
	}

	template <typename PredicateType>
	void ValueStableSort(const PredicateType& Predicate)
	{
		Pairs.StableSort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Value, B.Value); });
	}

	/** Same keys with equal values, in any order. */
	bool OrderIndependentCompareEqual(const TMap& Other) const
	{
		if (Num() != Other.Num())
		{
			return false;
		}
		for (const ElementType& Pair : Pairs)
		{
			const ValueType* OtherValue = Other.Find(Pair.Key);
			if (!OtherValue || !(*OtherValue == Pair.Value))
			{
				return false;
			}
		}
		return true;
	}

	// Iteration, in insertion order

	TIterator CreateIterator() { return TIterator(Pairs.CreateIterator()); }
	TConstIterator CreateConstIterator() const { return TConstIterator(Pairs.CreateConstIterator()); }

	FORCEINLINE ElementType* begin() { return Pairs.begin(); }
	FORCEINLINE const ElementType* begin() const { return Pairs.begin(); }
	FORCEINLINE ElementType* end() { return Pairs.end(); }
	FORCEINLINE const ElementType* end() const { return Pairs.end(); }

private:
	ElementSetType Pairs;
};
