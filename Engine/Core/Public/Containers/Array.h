// TArray: a contiguous, growable array with the engine's interface.
//
// Differences from the engine, none visible to correct code: elements are relocated by move
// construction (not memcpy) so std types are safe inside, the allocator parameter is a tag only,
// and a range-for over an array that changes size is not detected.
#pragma once

#include "CoreTypes.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Containers/ContainersFwd.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/TypeHash.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

namespace UE::Core::Private
{
	/** Sort predicate that compares what pointers point at, as the engine's TArray::Sort does. */
	template <typename T, typename PredicateType>
	struct TDereferenceWrapper
	{
		// Holds the caller's predicate by reference, so the wrapper lasts only as long as the one
		// sort call that builds it.
		const PredicateType& Predicate;
		// For an element that is not a pointer, the comparison goes straight to the predicate.
		bool operator()(const T& A, const T& B) const { return Predicate(A, B); }
	};

	// This partial specialization is chosen when the element is a raw pointer, so Sort and
	// StableSort order the pointees and not the addresses.
	template <typename T, typename PredicateType>
	struct TDereferenceWrapper<T*, PredicateType>
	{
		const PredicateType& Predicate;
		bool operator()(T* A, T* B) const { return Predicate(*A, *B); }
	};

	// Called whenever a size or count is negative or beyond int32. It does not return, so callers
	// need no recovery path after it.
	[[noreturn]] CORE_API void OnInvalidArrayNum(long long NewNum);
}

/** Iterator over an indexed container that can remove the current element (CreateIterator). */
template <typename ContainerType, typename ElementType>
class TIndexedContainerIterator
{
public:
	// Keeps a reference to the container and a plain index. The iterator therefore still works
	// after the container reallocates, as long as the container outlives it.
	explicit TIndexedContainerIterator(ContainerType& InContainer, int32 StartIndex = 0)
		: Container(InContainer), Index(StartIndex)
	{
	}

	TIndexedContainerIterator& operator++() { ++Index; return *this; }
	TIndexedContainerIterator& operator--() { --Index; return *this; }
	ElementType& operator*() const { return Container[Index]; }
	ElementType* operator->() const { return &Container[Index]; }
	// Reads the live size on every test, so removals made during the loop are seen and iteration
	// ends once the index leaves [0, Num).
	explicit operator bool() const { return Container.IsValidIndex(Index); }
	int32 GetIndex() const { return Index; }
	void Reset() { Index = 0; }

	/** Removes the current element; the next ++ moves to the element that followed it. */
	void RemoveCurrent()
	{
		// Example: at Index 2 of five elements, element 3 shifts down to slot 2, Index becomes 1,
		// and the next ++ visits the shifted element at 2. At Index 0 the index drops to -1, and
		// operator bool reports false until ++.
		Container.RemoveAt(Index);
		--Index;
	}

	// Two iterators are equal only when they walk the same container object and stand at the same
	// index.
	bool operator==(const TIndexedContainerIterator& Other) const { return &Container == &Other.Container && Index == Other.Index; }
	bool operator!=(const TIndexedContainerIterator& Other) const { return !(*this == Other); }

private:
	ContainerType& Container;
	int32 Index;
};

// Owns one heap buffer of ArrayMax slots, of which the first ArrayNum hold constructed elements
// and the rest are raw memory. Every change of buffer passes through RelocateTo, either by way of
// Reallocate or from Emplace's own growth path.
template <typename InElementType, typename InAllocatorType>
class TArray
{
	// Gives every other TArray instantiation access to this one's private members.
	template <typename OtherElementType, typename OtherAllocatorType>
	friend class TArray;

public:
	// Sizes and indices are signed 32-bit, so INDEX_NONE and negative counts can be represented
	// and checked.
	typedef int32 SizeType;
	typedef InElementType ElementType;
	typedef InAllocatorType AllocatorType;
	typedef TIndexedContainerIterator<TArray, ElementType> TIterator;
	typedef TIndexedContainerIterator<const TArray, const ElementType> TConstIterator;

	// A default array owns no buffer: Data is null and both counts are zero, so nothing is
	// allocated until the first add.
	TArray() = default;

	// A null Ptr is accepted only together with Count 0. The elements are copied, never adopted.
	TArray(const ElementType* Ptr, SizeType Count)
	{
		check(Ptr != nullptr || Count == 0);
		Append(Ptr, Count);
	}

	TArray(std::initializer_list<ElementType> InitList)
	{
		// The elements of an initializer_list are const, so they are copied into the array, not
		// moved.
		Append(InitList.begin(), SizeType(InitList.size()));
	}

	// The copy's buffer is sized by the growth formula, not by Other's Max. Example: 10 elements
	// go through Append, GrowFor and CalculateGrowth, giving 10 + 3 + 16 = 29 slots.
	TArray(const TArray& Other) { Append(Other.Data, Other.ArrayNum); }

	// Takes the buffer over whole. Other is left with no elements and no allocation, ready to be
	// reused or destroyed.
	TArray(TArray&& Other) noexcept
		: Data(std::exchange(Other.Data, nullptr))
		, ArrayNum(std::exchange(Other.ArrayNum, 0))
		, ArrayMax(std::exchange(Other.ArrayMax, 0))
	{
	}

	/** Copies from an array with another allocator or a convertible element type. */
	template <typename OtherElementType, typename OtherAllocatorType,
		std::enable_if_t<!std::is_same_v<TArray<OtherElementType, OtherAllocatorType>, TArray>, int> = 0>
	explicit TArray(const TArray<OtherElementType, OtherAllocatorType>& Other)
	{
		// Reserve sizes the buffer once and exactly, so none of the Emplace calls below
		// reallocate.
		Reserve(Other.Num());
		for (const OtherElementType& Element : Other)
		{
			// Each element is constructed from the other type, so ElementType must be
			// constructible from OtherElementType.
			Emplace(Element);
		}
	}

	/** Copies the elements of a view (TArrayView / TConstArrayView). */
	template <typename OtherElementType>
	explicit TArray(const TArrayView<OtherElementType>& Other)
	{
		// Follows the same pattern as the converting copy: one exact reservation, then one
		// construction per element.
		Reserve(Other.Num());
		for (const OtherElementType& Element : Other)
		{
			Emplace(Element);
		}
	}

	~TArray()
	{
		// Elements are destroyed before the buffer is released. Slots past ArrayNum hold nothing
		// and are left alone.
		DestroyRange(0, ArrayNum);
		Free(Data);
	}

	TArray& operator=(const TArray& Other)
	{
		// Guards self-assignment: without it, Reset would destroy the very elements that Append is
		// about to copy.
		if (this != &Other)
		{
			// Reset keeps the existing buffer and grows it only when it is smaller than Other's
			// count, so repeated assignment between arrays of similar size does not reallocate.
			Reset(Other.ArrayNum);
			Append(Other.Data, Other.ArrayNum);
		}
		return *this;
	}

	TArray& operator=(TArray&& Other) noexcept
	{
		if (this != &Other)
		{
			// Destroys the current elements and frees the current buffer first, then takes Other's
			// buffer whole; no element is moved one by one.
			DestroyRange(0, ArrayNum);
			Free(Data);
			Data = std::exchange(Other.Data, nullptr);
			ArrayNum = std::exchange(Other.ArrayNum, 0);
			ArrayMax = std::exchange(Other.ArrayMax, 0);
		}
		return *this;
	}

	TArray& operator=(std::initializer_list<ElementType> InitList)
	{
		// Reuses the buffer the same way copy assignment does.
		Reset(SizeType(InitList.size()));
		Append(InitList.begin(), SizeType(InitList.size()));
		return *this;
	}

	// Size and storage

	FORCEINLINE SizeType Num() const { return ArrayNum; }
	// Counts allocated slots, whether they hold an element or not.
	FORCEINLINE SizeType Max() const { return ArrayMax; }
	FORCEINLINE bool IsEmpty() const { return ArrayNum == 0; }
	// The number of elements that can still be added before the next reallocation.
	FORCEINLINE SizeType GetSlack() const { return ArrayMax - ArrayNum; }
	FORCEINLINE ElementType* GetData() { return Data; }
	FORCEINLINE const ElementType* GetData() const { return Data; }
	FORCEINLINE static constexpr uint32 GetTypeSize() { return sizeof(ElementType); }
	// Counts the whole allocation in bytes, slack included, not only the live elements.
	SIZE_T GetAllocatedSize() const { return SIZE_T(ArrayMax) * sizeof(ElementType); }

	// Tests against ArrayNum, not ArrayMax: slots in the slack are not valid indices.
	FORCEINLINE bool IsValidIndex(SizeType Index) const { return Index >= 0 && Index < ArrayNum; }

	FORCEINLINE void RangeCheck(SizeType Index) const
	{
		// A negative index fails here too, and the message reports both the index and the size.
		checkf(Index >= 0 && Index < ArrayNum, TEXT("Array index out of bounds: %d into an array of size %d"), Index, ArrayNum);
	}

	FORCEINLINE ElementType& operator[](SizeType Index)
	{
		RangeCheck(Index);
		return Data[Index];
	}

	FORCEINLINE const ElementType& operator[](SizeType Index) const
	{
		RangeCheck(Index);
		return Data[Index];
	}

	// Counts back from the end: 0 is the last element, 1 the one before it. Example: with 5
	// elements, Last(1) reads Data[3].
	ElementType& Last(SizeType IndexFromTheEnd = 0)
	{
		RangeCheck(ArrayNum - IndexFromTheEnd - 1);
		return Data[ArrayNum - IndexFromTheEnd - 1];
	}

	const ElementType& Last(SizeType IndexFromTheEnd = 0) const
	{
		RangeCheck(ArrayNum - IndexFromTheEnd - 1);
		return Data[ArrayNum - IndexFromTheEnd - 1];
	}

	// Top is Last(0), so on an empty array it fails the range check in the same way.
	ElementType& Top() { return Last(); }
	const ElementType& Top() const { return Last(); }

	// Only ever grows. A Number at or below Max does nothing, so Reserve never shrinks the buffer
	// and never changes Num.
	void Reserve(SizeType Number)
	{
		if (Number < 0)
		{
			UE::Core::Private::OnInvalidArrayNum(Number);
		}
		if (Number > ArrayMax)
		{
			// Reallocates to exactly Number slots, without the growth margin that the add paths
			// apply.
			Reallocate(Number);
		}
	}

	/** Frees the slack beyond Num. */
	void Shrink()
	{
		// Reallocates to ArrayNum slots. An empty array ends up with no buffer at all, since
		// Allocate(0) returns null.
		if (ArrayMax != ArrayNum)
		{
			Reallocate(ArrayNum);
		}
	}

	/** Removes every element and keeps (at least NewSize of) the allocation. */
	void Reset(SizeType NewSize = 0)
	{
		// Elements are destroyed while ArrayNum still covers them, and the count is cleared
		// afterwards.
		DestroyRange(0, ArrayNum);
		ArrayNum = 0;
		// Never shrinks: a NewSize at or below Max keeps the old allocation.
		if (NewSize > ArrayMax)
		{
			Reallocate(NewSize);
		}
	}

	/** Removes every element and frees the allocation unless Slack elements are asked for. */
	void Empty(SizeType Slack = 0)
	{
		DestroyRange(0, ArrayNum);
		ArrayNum = 0;
		// Unlike Reset, any Slack that differs from Max reallocates, shrinking as well as growing.
		// Empty() with the default 0 frees the buffer.
		if (Slack != ArrayMax)
		{
			Reallocate(Slack);
		}
	}

	// Growing default-constructs the new elements. Shrinking removes from the end through
	// RemoveAt, which frees memory only when AllowShrinking is Yes.
	void SetNum(SizeType NewNum, EAllowShrinking AllowShrinking = EAllowShrinking::Default)
	{
		if (NewNum > ArrayNum)
		{
			AddDefaulted(NewNum - ArrayNum);
		}
		else if (NewNum < ArrayNum)
		{
			RemoveAt(NewNum, ArrayNum - NewNum, AllowShrinking);
		}
	}
	// The bool overload maps to Yes or No, never to Default.
	void SetNum(SizeType NewNum, bool bAllowShrinking) { SetNum(NewNum, bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No); }

	// New elements of a trivially copyable type come out as zero bytes; other types are
	// default-constructed (see AddZeroed).
	void SetNumZeroed(SizeType NewNum, EAllowShrinking AllowShrinking = EAllowShrinking::Default)
	{
		if (NewNum > ArrayNum)
		{
			AddZeroed(NewNum - ArrayNum);
		}
		else if (NewNum < ArrayNum)
		{
			RemoveAt(NewNum, ArrayNum - NewNum, AllowShrinking);
		}
	}

	/** Grows without constructing (trivial element types only), or shrinks. */
	void SetNumUninitialized(SizeType NewNum, EAllowShrinking AllowShrinking = EAllowShrinking::Default)
	{
		// Types that are not trivially copyable are still default-constructed by AddUninitialized.
		if (NewNum > ArrayNum)
		{
			AddUninitialized(NewNum - ArrayNum);
		}
		else if (NewNum < ArrayNum)
		{
			RemoveAt(NewNum, ArrayNum - NewNum, AllowShrinking);
		}
	}

	// Adding

	/** Adds Count elements whose memory is left as it is; returns the index of the first. */
	SizeType AddUninitialized(SizeType Count = 1)
	{
		// A negative Count is rejected before GrowFor, which would otherwise work out a smaller
		// total.
		if (Count < 0)
		{
			UE::Core::Private::OnInvalidArrayNum(Count);
		}
		const SizeType OldNum = ArrayNum;
		// After GrowFor, slots OldNum through OldNum+Count-1 lie inside the buffer but are not yet
		// counted in ArrayNum.
		GrowFor(Count);
		if constexpr (!std::is_trivially_copyable_v<ElementType>)
		{
			// A non-trivial element still has to exist to be assigned or destroyed later.
			for (SizeType Index = OldNum; Index < OldNum + Count; ++Index)
			{
				::new ((void*)(Data + Index)) ElementType();
			}
		}
		// The count is raised last, and the returned value is the index of the first new element.
		ArrayNum += Count;
		return OldNum;
	}

	SizeType AddZeroed(SizeType Count = 1)
	{
		// Types that are not trivially copyable were already default-constructed by
		// AddUninitialized and are not zeroed. Only trivially copyable types get the memset.
		const SizeType Index = AddUninitialized(Count);
		if constexpr (std::is_trivially_copyable_v<ElementType>)
		{
			// Skips the memset when Count is 0, because Data may still be null then.
			if (Count > 0)
			{
				std::memset((void*)(Data + Index), 0, SIZE_T(Count) * sizeof(ElementType));
			}
		}
		return Index;
	}

	// Placement new with () value-initialises, so scalars and trivial structs come out zeroed here
	// as well.
	SizeType AddDefaulted(SizeType Count = 1)
	{
		if (Count < 0)
		{
			UE::Core::Private::OnInvalidArrayNum(Count);
		}
		const SizeType OldNum = ArrayNum;
		GrowFor(Count);
		for (SizeType Index = OldNum; Index < OldNum + Count; ++Index)
		{
			::new ((void*)(Data + Index)) ElementType();
		}
		ArrayNum += Count;
		return OldNum;
	}

	// The index is taken before indexing: growing the array moves its storage.
	ElementType& AddDefaulted_GetRef() { const SizeType Index = AddDefaulted(); return Data[Index]; }
	// Takes the index before touching Data, the same way AddDefaulted_GetRef does.
	ElementType& AddZeroed_GetRef() { const SizeType Index = AddZeroed(); return Data[Index]; }

	// Returns the index of the new element, which is always the old Num.
	template <typename... ArgsType>
	SizeType Emplace(ArgsType&&... Args)
	{
		const SizeType Index = ArrayNum;
		// A full array grows to CalculateGrowth(Num + 1) slots. Example: the first add to an empty
		// array gives 1 + 0 + 16 = 17 slots.
		if (ArrayNum == ArrayMax)
		{
			// Build the new element in the new buffer before the old one goes: an argument may be
			// a reference into this array.
			const SizeType NewMax = CalculateGrowth(ArrayNum + 1);
			ElementType* NewData = Allocate(NewMax);
			::new ((void*)(NewData + Index)) ElementType(std::forward<ArgsType>(Args)...);
			// Moves the older elements in around the new one already built at Index, then frees
			// the old buffer. The argument has already been read by then.
			RelocateTo(NewData);
			ArrayMax = NewMax;
		}
		else
		{
			::new ((void*)(Data + Index)) ElementType(std::forward<ArgsType>(Args)...);
		}
		// The count goes up only once the element exists, so ArrayNum covers constructed slots
		// only.
		++ArrayNum;
		return Index;
	}

	template <typename... ArgsType>
	ElementType& Emplace_GetRef(ArgsType&&... Args)
	{
		return Data[Emplace(std::forward<ArgsType>(Args)...)];
	}

	// Add, Add_GetRef and Push all go through Emplace, so an Item that refers into this array is
	// read before any reallocation.
	SizeType Add(const ElementType& Item) { return Emplace(Item); }
	SizeType Add(ElementType&& Item) { return Emplace(std::move(Item)); }
	// The index is stored before Data is read, because Emplace may have moved the buffer.
	ElementType& Add_GetRef(const ElementType& Item) { const SizeType Index = Emplace(Item); return Data[Index]; }
	ElementType& Add_GetRef(ElementType&& Item) { const SizeType Index = Emplace(std::move(Item)); return Data[Index]; }
	void Push(const ElementType& Item) { Emplace(Item); }
	void Push(ElementType&& Item) { Emplace(std::move(Item)); }

	// Searches linearly with ==. Returns the index of an existing equal element, or else the index
	// of the newly added one.
	SizeType AddUnique(const ElementType& Item)
	{
		const SizeType Index = Find(Item);
		return Index != INDEX_NONE ? Index : Emplace(Item);
	}

	SizeType AddUnique(ElementType&& Item)
	{
		const SizeType Index = Find(Item);
		// Item is moved from only when no equal element exists; on a match it is left untouched.
		return Index != INDEX_NONE ? Index : Emplace(std::move(Item));
	}

	template <typename... ArgsType>
	void EmplaceAt(SizeType Index, ArgsType&&... Args)
	{
		// Index may equal Num, which appends at the end.
		checkf(Index >= 0 && Index <= ArrayNum, TEXT("Array insert index out of bounds: %d into an array of size %d"), Index, ArrayNum);
		// The value is built into a temporary before OpenGap shifts elements, so arguments that
		// refer into this array are read while they are still valid.
		ElementType Temp(std::forward<ArgsType>(Args)...);
		// OpenGap leaves slot Index unconstructed with ArrayNum already raised, so the placement
		// new below is what completes the element.
		OpenGap(Index, 1);
		::new ((void*)(Data + Index)) ElementType(std::move(Temp));
	}

	SizeType Insert(const ElementType& Item, SizeType Index)
	{
		EmplaceAt(Index, Item);
		return Index;
	}

	SizeType Insert(ElementType&& Item, SizeType Index)
	{
		EmplaceAt(Index, std::move(Item));
		return Index;
	}

	// Inserts Count copies from Ptr at Index and shifts the later elements up by Count.
	SizeType Insert(const ElementType* Ptr, SizeType Count, SizeType Index)
	{
		checkf(Index >= 0 && Index <= ArrayNum, TEXT("Array insert index out of bounds: %d into an array of size %d"), Index, ArrayNum);
		// The temporary copy costs one extra allocation on every call, even when Ptr lies outside
		// this array.
		TArray Copy(Ptr, Count); // Ptr may point into this array
		// With Count 0, OpenGap returns at once and the loop below does nothing.
		OpenGap(Index, Count);
		for (SizeType Offset = 0; Offset < Count; ++Offset)
		{
			::new ((void*)(Data + Index + Offset)) ElementType(std::move(Copy.Data[Offset]));
		}
		return Index;
	}

	SizeType Insert(const TArray& Items, SizeType Index) { return Insert(Items.Data, Items.ArrayNum, Index); }
	SizeType Insert(std::initializer_list<ElementType> Items, SizeType Index)
	{
		return Insert(Items.begin(), SizeType(Items.size()), Index);
	}

	// Opens a gap and default-constructs into it; Count 0 changes nothing.
	SizeType InsertDefaulted(SizeType Index, SizeType Count = 1)
	{
		checkf(Index >= 0 && Index <= ArrayNum, TEXT("Array insert index out of bounds: %d into an array of size %d"), Index, ArrayNum);
		OpenGap(Index, Count);
		for (SizeType Offset = 0; Offset < Count; ++Offset)
		{
			::new ((void*)(Data + Index + Offset)) ElementType();
		}
		return Index;
	}

	void Append(const ElementType* Ptr, SizeType Count)
	{
		if (Count < 0)
		{
			UE::Core::Private::OnInvalidArrayNum(Count);
		}
		// Returns before the null check, so (nullptr, 0) is accepted.
		if (Count == 0)
		{
			return;
		}
		check(Ptr != nullptr);
		// Handles a source that lies inside this buffer when GrowFor would reallocate and free it.
		// When no reallocation is needed, the old slots stay valid and the copy below reads them
		// in place.
		if (Ptr >= Data && Ptr < Data + ArrayMax && ArrayNum + Count > ArrayMax)
		{
			// Appending a part of this array to itself across a reallocation.
			TArray Copy(Ptr, Count);
			// The temporary's elements come in through the rvalue Append.
			Append(std::move(Copy));
			return;
		}
		GrowFor(Count);
		// The target slots are raw, so this is copy construction, not assignment. Trivially
		// copyable types are copied with a single memcpy.
		CopyConstruct(Data + ArrayNum, Ptr, Count);
		ArrayNum += Count;
	}

	template <typename OtherAllocatorType>
	void Append(const TArray<ElementType, OtherAllocatorType>& Source)
	{
		Append(Source.GetData(), Source.Num());
	}

	void Append(TArray&& Source)
	{
		// With no elements and no buffer here, Source's buffer is taken over whole instead of
		// moving element by element.
		if (ArrayNum == 0 && ArrayMax == 0)
		{
			*this = std::move(Source);
			return;
		}
		GrowFor(Source.ArrayNum);
		for (SizeType Index = 0; Index < Source.ArrayNum; ++Index)
		{
			::new ((void*)(Data + ArrayNum + Index)) ElementType(std::move(Source.Data[Index]));
		}
		ArrayNum += Source.ArrayNum;
		// Destroys Source's moved-from elements and frees its buffer, leaving Source empty.
		Source.Empty();
	}

	void Append(std::initializer_list<ElementType> InitList) { Append(InitList.begin(), SizeType(InitList.size())); }

	/** Appends any range whose elements convert to ElementType (TArrayView, std containers ...). */
	template <typename RangeType,
		std::enable_if_t<!std::is_convertible_v<RangeType, const TArray&> && !std::is_convertible_v<RangeType, TArray&&>, int> = 0>
	void Append(const RangeType& Range)
	{
		// The constraint sends anything convertible to TArray to the overloads above. There is no
		// reservation here, so a long range may grow the array several times.
		for (const auto& Element : Range)
		{
			Emplace(Element);
		}
	}

	// Each operator forwards to the matching Append overload.
	TArray& operator+=(const TArray& Other) { Append(Other); return *this; }
	TArray& operator+=(TArray&& Other) { Append(std::move(Other)); return *this; }
	TArray& operator+=(std::initializer_list<ElementType> InitList) { Append(InitList); return *this; }

	/** Replaces the content with Number copies of Element. */
	void Init(const ElementType& Element, SizeType Number)
	{
		// Element may live inside this array, which Empty is about to destroy, so it is copied
		// first.
		ElementType Copy(Element);
		// Leaves exactly Number slots, reallocating unless Max already equals Number, so the loop
		// fills raw memory with no further growth. Example: Max 29 and Number 3 reallocates to 3
		// slots.
		Empty(Number);
		for (SizeType Index = 0; Index < Number; ++Index)
		{
			::new ((void*)(Data + Index)) ElementType(Copy);
		}
		// Init(X, 0) leaves the array empty with no buffer.
		ArrayNum = Number;
	}

	// Removing

	void RemoveAt(SizeType Index, SizeType Count = 1, EAllowShrinking AllowShrinking = EAllowShrinking::Default)
	{
		// A zero count returns before the bounds check, so RemoveAt(Num, 0) is accepted.
		if (Count == 0)
		{
			return;
		}
		checkf(Count > 0 && Index >= 0 && Index + Count <= ArrayNum,
			TEXT("Array RemoveAt out of bounds: %d elements at %d from an array of size %d"), Count, Index, ArrayNum);
		// Shifts the tail down by move assignment, which keeps the order. Example: Num 6, Index 1,
		// Count 2 moves 3 to 1, 4 to 2 and 5 to 3, then destroys slots 4 and 5.
		for (SizeType Dest = Index; Dest + Count < ArrayNum; ++Dest)
		{
			Data[Dest] = std::move(Data[Dest + Count]);
		}
		DestroyRange(ArrayNum - Count, ArrayNum);
		ArrayNum -= Count;
		// Frees memory only when AllowShrinking is Yes; see MaybeShrink.
		MaybeShrink(AllowShrinking);
	}
	void RemoveAt(SizeType Index, SizeType Count, bool bAllowShrinking)
	{
		RemoveAt(Index, Count, bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No);
	}

	/** Removes by moving the last elements into the hole: O(Count), but the order changes. */
	void RemoveAtSwap(SizeType Index, SizeType Count = 1, EAllowShrinking AllowShrinking = EAllowShrinking::Default)
	{
		if (Count == 0)
		{
			return;
		}
		checkf(Count > 0 && Index >= 0 && Index + Count <= ArrayNum,
			TEXT("Array RemoveAtSwap out of bounds: %d elements at %d from an array of size %d"), Count, Index, ArrayNum);
		// NumAfter is the number of elements after the removed range, and only min(NumAfter,
		// Count) moves are needed.
		const SizeType NumAfter = ArrayNum - Index - Count;
		const SizeType NumToMove = NumAfter < Count ? NumAfter : Count;
		for (SizeType Offset = 0; Offset < NumToMove; ++Offset)
		{
			// Example: Num 10, Index 2, Count 3 gives NumAfter 5 and NumToMove 3, so Data[7..9]
			// move into slots 2..4 and slots 7..9 are destroyed.
			Data[Index + Offset] = std::move(Data[ArrayNum - NumToMove + Offset]);
		}
		// The last Count slots now hold either moved-from values or the removed elements
		// themselves.
		DestroyRange(ArrayNum - Count, ArrayNum);
		ArrayNum -= Count;
		MaybeShrink(AllowShrinking);
	}

	ElementType Pop(EAllowShrinking AllowShrinking = EAllowShrinking::Default)
	{
		// Fails on an empty array before Data[ArrayNum - 1] is read.
		RangeCheck(0);
		// The element is moved out before RemoveAt destroys its slot.
		ElementType Result = std::move(Data[ArrayNum - 1]);
		RemoveAt(ArrayNum - 1, 1, AllowShrinking);
		return Result;
	}
	ElementType Pop(bool bAllowShrinking) { return Pop(bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No); }

	/** Removes every element equal to Item; returns how many went. */
	SizeType Remove(const ElementType& Item)
	{
		// Keeps the order of the remaining elements. The buffer is never freed here, because
		// RemoveAll does not call MaybeShrink.
		CheckAddress(&Item);
		return RemoveAll([&Item](const ElementType& Element) { return Element == Item; });
	}

	/** Removes the first element equal to Item; returns 1 if one went, else 0. */
	SizeType RemoveSingle(const ElementType& Item)
	{
		// Searches first, so Item may refer into this array: it is read only before RemoveAt
		// starts moving elements.
		const SizeType Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAt(Index);
		return 1;
	}

	SizeType RemoveSwap(const ElementType& Item, EAllowShrinking AllowShrinking = EAllowShrinking::Default)
	{
		CheckAddress(&Item);
		// Each removal runs with shrinking turned off, and MaybeShrink is checked once at the end.
		SizeType Removed = 0;
		for (SizeType Index = 0; Index < ArrayNum;)
		{
			if (Data[Index] == Item)
			{
				// The index is not advanced after a removal, because the element moved into Index
				// has not been compared yet.
				RemoveAtSwap(Index, 1, EAllowShrinking::No);
				++Removed;
			}
			else
			{
				++Index;
			}
		}
		MaybeShrink(AllowShrinking);
		return Removed;
	}

	SizeType RemoveSingleSwap(const ElementType& Item, EAllowShrinking AllowShrinking = EAllowShrinking::Default)
	{
		const SizeType Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAtSwap(Index, 1, AllowShrinking);
		return 1;
	}

	/** Removes every element matching Predicate, keeping the order of the rest; returns the count. */
	template <typename PredicateType>
	SizeType RemoveAll(const PredicateType& Predicate)
	{
		// Compacts in one pass that keeps order: kept elements move down to WriteIndex, and the
		// tail is destroyed afterwards. Example: [a,X,b,X,c] with X removed leaves [a,b,c] and
		// returns 2.
		SizeType WriteIndex = 0;
		for (SizeType ReadIndex = 0; ReadIndex < ArrayNum; ++ReadIndex)
		{
			if (!Predicate(Data[ReadIndex]))
			{
				// Avoids moving an element onto itself while nothing has been removed yet.
				if (WriteIndex != ReadIndex)
				{
					Data[WriteIndex] = std::move(Data[ReadIndex]);
				}
				++WriteIndex;
			}
		}
		const SizeType Removed = ArrayNum - WriteIndex;
		DestroyRange(WriteIndex, ArrayNum);
		// The buffer is not shrunk.
		ArrayNum = WriteIndex;
		return Removed;
	}

	template <typename PredicateType>
	SizeType RemoveAllSwap(const PredicateType& Predicate, EAllowShrinking AllowShrinking = EAllowShrinking::Default)
	{
		SizeType Removed = 0;
		for (SizeType Index = 0; Index < ArrayNum;)
		{
			// Each match pulls the last element into its slot, so the same Index is tested again.
			if (Predicate(Data[Index]))
			{
				RemoveAtSwap(Index, 1, EAllowShrinking::No);
				++Removed;
			}
			else
			{
				++Index;
			}
		}
		MaybeShrink(AllowShrinking);
		return Removed;
	}

	// Searching

	SizeType Find(const ElementType& Item) const
	{
		// Scans linearly with operator==; the first match wins, and INDEX_NONE means no match.
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (Data[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	bool Find(const ElementType& Item, SizeType& OutIndex) const
	{
		// OutIndex is always written, and holds INDEX_NONE when nothing is found.
		OutIndex = Find(Item);
		return OutIndex != INDEX_NONE;
	}

	SizeType FindLast(const ElementType& Item) const
	{
		// Scans from the back. On an empty array the start index is -1, so the loop does not run.
		for (SizeType Index = ArrayNum - 1; Index >= 0; --Index)
		{
			if (Data[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	bool FindLast(const ElementType& Item, SizeType& OutIndex) const
	{
		OutIndex = FindLast(Item);
		return OutIndex != INDEX_NONE;
	}

	// Compares through ElementType == KeyType, so no ElementType has to be built for the key.
	template <typename KeyType>
	SizeType IndexOfByKey(const KeyType& Key) const
	{
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (Data[Index] == Key)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template <typename PredicateType>
	SizeType IndexOfByPredicate(PredicateType Predicate) const
	{
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (Predicate(Data[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template <typename PredicateType>
	SizeType FindLastByPredicate(PredicateType Predicate) const
	{
		for (SizeType Index = ArrayNum - 1; Index >= 0; --Index)
		{
			if (Predicate(Data[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template <typename KeyType>
	ElementType* FindByKey(const KeyType& Key)
	{
		// The returned pointer points into the buffer and is invalidated by any later add or
		// remove that reallocates or shifts elements.
		const SizeType Index = IndexOfByKey(Key);
		return Index != INDEX_NONE ? Data + Index : nullptr;
	}

	template <typename KeyType>
	const ElementType* FindByKey(const KeyType& Key) const
	{
		const SizeType Index = IndexOfByKey(Key);
		return Index != INDEX_NONE ? Data + Index : nullptr;
	}

	template <typename PredicateType>
	ElementType* FindByPredicate(PredicateType Predicate)
	{
		const SizeType Index = IndexOfByPredicate(Predicate);
		return Index != INDEX_NONE ? Data + Index : nullptr;
	}

	template <typename PredicateType>
	const ElementType* FindByPredicate(PredicateType Predicate) const
	{
		const SizeType Index = IndexOfByPredicate(Predicate);
		return Index != INDEX_NONE ? Data + Index : nullptr;
	}

	// Returns a new array of copies and leaves this one unchanged.
	template <typename PredicateType>
	TArray FilterByPredicate(PredicateType Predicate) const
	{
		TArray Result;
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (Predicate(Data[Index]))
			{
				// Result grows through Add, so it may reallocate several times.
				Result.Add(Data[Index]);
			}
		}
		return Result;
	}

	template <typename ComparisonType>
	bool Contains(const ComparisonType& Item) const
	{
		// Goes through IndexOfByKey, so Item may be of any type comparable with ElementType.
		return IndexOfByKey(Item) != INDEX_NONE;
	}

	template <typename PredicateType>
	bool ContainsByPredicate(PredicateType Predicate) const
	{
		return IndexOfByPredicate(Predicate) != INDEX_NONE;
	}

	// Ordering

	/** Sorts with operator<; an array of pointers is sorted by what they point at. */
	void Sort() { Sort(std::less<>()); }

	// std::sort is not stable: elements that compare equal may change order.
	template <typename PredicateType>
	void Sort(const PredicateType& Predicate)
	{
		std::sort(Data, Data + ArrayNum, UE::Core::Private::TDereferenceWrapper<ElementType, PredicateType>{Predicate});
	}

	// Works as Sort does, but elements that compare equal keep their relative order.
	void StableSort() { StableSort(std::less<>()); }

	template <typename PredicateType>
	void StableSort(const PredicateType& Predicate)
	{
		std::stable_sort(Data, Data + ArrayNum, UE::Core::Private::TDereferenceWrapper<ElementType, PredicateType>{Predicate});
	}

	void Swap(SizeType FirstIndexToSwap, SizeType SecondIndexToSwap)
	{
		// Both indices are checked even when they are equal, and swapping an element with itself
		// does nothing.
		RangeCheck(FirstIndexToSwap);
		RangeCheck(SecondIndexToSwap);
		if (FirstIndexToSwap != SecondIndexToSwap)
		{
			::Swap(Data[FirstIndexToSwap], Data[SecondIndexToSwap]);
		}
	}

	// Performs the same element swap as Swap, with the same checks.
	void SwapMemory(SizeType FirstIndexToSwap, SizeType SecondIndexToSwap) { Swap(FirstIndexToSwap, SecondIndexToSwap); }

	// Iteration

	TIterator CreateIterator() { return TIterator(*this); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

	// Raw pointers into the buffer, so standard algorithms take them directly. Both are null for
	// an array that has never allocated.
	FORCEINLINE ElementType* begin() { return Data; }
	FORCEINLINE const ElementType* begin() const { return Data; }
	FORCEINLINE ElementType* end() { return Data + ArrayNum; }
	FORCEINLINE const ElementType* end() const { return Data + ArrayNum; }

	// Comparison

	friend bool operator==(const TArray& A, const TArray& B)
	{
		// Arrays of different lengths are unequal without comparing any elements. Max is ignored,
		// so slack does not matter.
		if (A.ArrayNum != B.ArrayNum)
		{
			return false;
		}
		for (SizeType Index = 0; Index < A.ArrayNum; ++Index)
		{
			// Uses only operator==, negated, so ElementType needs no operator!=.
			if (!(A.Data[Index] == B.Data[Index]))
			{
				return false;
			}
		}
		return true;
	}

	friend bool operator!=(const TArray& A, const TArray& B) { return !(A == B); }

private:
	/** Remove and RemoveSwap compare against Item while moving elements, so it must not live inside. */
	void CheckAddress(const ElementType* Address) const
	{
		// Address is tested against the whole allocation, slack included.
		checkf(Address < Data || Address >= Data + ArrayMax, TEXT("Attempting to use a container element which already comes from the container being modified"));
	}

	static ElementType* Allocate(SizeType Count)
	{
		// Zero slots means no buffer, and Free accepts the resulting null.
		if (Count == 0)
		{
			return nullptr;
		}
		// Only over-aligned elements need the aligned allocation, which the C library serves more slowly.
		if constexpr (alignof(ElementType) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
		{
			// The aligned operator new must be paired with the aligned delete; Free tests the same
			// alignment condition.
			return static_cast<ElementType*>(::operator new(SIZE_T(Count) * sizeof(ElementType), std::align_val_t(alignof(ElementType))));
		}
		else
		{
			return static_cast<ElementType*>(::operator new(SIZE_T(Count) * sizeof(ElementType)));
		}
	}

	static void Free(ElementType* Ptr)
	{
		// Skips null buffers, which come from Allocate(0) or a default array.
		if (Ptr)
		{
			if constexpr (alignof(ElementType) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
			{
				::operator delete(static_cast<void*>(Ptr), std::align_val_t(alignof(ElementType)));
			}
			else
			{
				::operator delete(static_cast<void*>(Ptr));
			}
		}
	}

	void DestroyRange(SizeType First, SizeType Last)
	{
		// Trivially destructible types skip the loop entirely.
		if constexpr (!std::is_trivially_destructible_v<ElementType>)
		{
			for (SizeType Index = First; Index < Last; ++Index)
			{
				Data[Index].~ElementType();
			}
		}
	}

	// Dest must be raw slots that do not overlap Source.
	static void CopyConstruct(ElementType* Dest, const ElementType* Source, SizeType Count)
	{
		if constexpr (std::is_trivially_copyable_v<ElementType>)
		{
			std::memcpy((void*)Dest, (const void*)Source, SIZE_T(Count) * sizeof(ElementType));
		}
		else
		{
			for (SizeType Index = 0; Index < Count; ++Index)
			{
				::new ((void*)(Dest + Index)) ElementType(Source[Index]);
			}
		}
	}

	/** Moves the live elements into NewData (already allocated) and frees the old buffer. */
	void RelocateTo(ElementType* NewData)
	{
		// Trivially copyable elements move with a single memcpy and need no destruction.
		if constexpr (std::is_trivially_copyable_v<ElementType>)
		{
			// NewData is null only for a 0-slot buffer, which Reallocate's check allows only when
			// no elements are live.
			if (ArrayNum > 0 && NewData != nullptr)
			{
				std::memcpy((void*)NewData, (const void*)Data, SIZE_T(ArrayNum) * sizeof(ElementType));
			}
		}
		else
		{
			// Each element is move-constructed into its new slot and its old copy destroyed, one
			// at a time.
			for (SizeType Index = 0; Index < ArrayNum; ++Index)
			{
				::new ((void*)(NewData + Index)) ElementType(std::move(Data[Index]));
				Data[Index].~ElementType();
			}
		}
		// The old buffer is freed only after every element has left it.
		Free(Data);
		Data = NewData;
	}

	// Leaves exactly NewMax slots; each caller decides whether to include a growth margin.
	void Reallocate(SizeType NewMax)
	{
		// A NewMax below Num would lose live elements.
		check(NewMax >= ArrayNum);
		ElementType* NewData = Allocate(NewMax);
		RelocateTo(NewData);
		ArrayMax = NewMax;
	}

	/** Growth as the engine's default: about 3/8 extra, at least 4 elements. */
	SizeType CalculateGrowth(long long Wanted) const
	{
		// The largest int32 value: a wanted count above it fails, and growth is capped at it.
		constexpr long long MaxElements = 0x7fffffffLL;
		if (Wanted > MaxElements)
		{
			UE::Core::Private::OnInvalidArrayNum(Wanted);
		}
		// Adds three eighths plus 16. Examples: Wanted 1 gives 17, Wanted 17 gives 17 + 6 + 16 =
		// 39, and Wanted 100 gives 100 + 37 + 16 = 153.
		long long Grown = Wanted + 3 * Wanted / 8 + 16;
		if (Grown > MaxElements)
		{
			// Near the limit the margin is cut back rather than overflowing int32.
			Grown = MaxElements;
		}
		return SizeType(Grown);
	}

	void GrowFor(SizeType Count)
	{
		// Computed in long long, so Num + Count cannot overflow int32 before CalculateGrowth
		// checks it.
		const long long Wanted = (long long)ArrayNum + Count;
		if (Wanted > ArrayMax)
		{
			// Grows with the margin. When the new total still fits within Max, nothing is
			// allocated.
			Reallocate(CalculateGrowth(Wanted));
		}
	}

	/** Makes room for Count unconstructed elements at Index, shifting the tail up. */
	void OpenGap(SizeType Index, SizeType Count)
	{
		if (Count <= 0)
		{
			return;
		}
		GrowFor(Count);
		// Walks down from the end, so each element moves into a slot already vacated; walking
		// upward would overwrite elements not yet moved. When Index equals Num, nothing moves.
		for (SizeType Source = ArrayNum - 1; Source >= Index; --Source)
		{
			::new ((void*)(Data + Source + Count)) ElementType(std::move(Data[Source]));
			Data[Source].~ElementType();
		}
		// Slots Index..Index+Count-1 are counted now but not constructed, and the caller must
		// construct each one.
		ArrayNum += Count;
	}

	void MaybeShrink(EAllowShrinking AllowShrinking)
	{
		// Give memory back once three quarters of it is unused, as the engine's default policy does.
		if (AllowShrinking == EAllowShrinking::Yes && ArrayMax > 16 && ArrayNum < ArrayMax / 4)
		{
			// Example: Max 100 and Num 24 gives 24 < 25, so the buffer shrinks to exactly 24
			// slots. With Max 16 or less, nothing is freed.
			Reallocate(ArrayNum);
		}
	}

	// Null whenever ArrayMax is 0.
	ElementType* Data = nullptr;
	// Constructed elements occupy Data[0..ArrayNum), and ArrayNum stays at or below ArrayMax.
	SizeType ArrayNum = 0;
	SizeType ArrayMax = 0;
};

template <typename ElementType, typename AllocatorType>
uint32 GetTypeHash(const TArray<ElementType, AllocatorType>& Array)
{
	// Combines element hashes in order, so [a, b] and [b, a] usually hash differently. An empty
	// array hashes to 0.
	uint32 Hash = 0;
	for (const ElementType& Element : Array)
	{
		Hash = HashCombine(Hash, GetTypeHash(Element));
	}
	return Hash;
}

// Value is true only for TArray instantiations, whatever their allocator.
template <typename T>
struct TIsTArray
{
	enum { Value = false };
};

template <typename ElementType, typename AllocatorType>
struct TIsTArray<TArray<ElementType, AllocatorType>>
{
	enum { Value = true };
};

// These free functions let generic code take the size and data of a TArray without naming the
// type.
template <typename ElementType, typename AllocatorType>
FORCEINLINE SIZE_T GetNum(const TArray<ElementType, AllocatorType>& Array)
{
	return SIZE_T(Array.Num());
}

template <typename ElementType, typename AllocatorType>
FORCEINLINE const ElementType* GetData(const TArray<ElementType, AllocatorType>& Array)
{
	return Array.GetData();
}

template <typename ElementType, typename AllocatorType>
FORCEINLINE ElementType* GetData(TArray<ElementType, AllocatorType>& Array)
{
	return Array.GetData();
}
