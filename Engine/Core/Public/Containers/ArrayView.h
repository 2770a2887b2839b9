// TArrayView: a non-owning view of contiguous elements (TConstArrayView<T> = TArrayView<const T>).
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/ContainersFwd.h"

#include <initializer_list>
#include <type_traits>

// Holds only a pointer and a count and never allocates or frees. The viewed storage must outlive
// the view, and a TArray that reallocates leaves its views dangling.
template <typename InElementType>
class TArrayView
{
public:
	typedef InElementType ElementType;
	typedef int32 SizeType;

	constexpr TArrayView() = default;
	// InData and InCount are not checked; a null pointer with count 0 is the empty view.
	constexpr TArrayView(ElementType* InData, SizeType InCount) : DataPtr(InData), ArrayNum(InCount) {}

	// The pointer-to-array test allows adding const (T to const T) but rejects derived-to-base
	// conversion, where the element size could differ.
	template <typename OtherElementType, typename AllocatorType,
		std::enable_if_t<std::is_convertible_v<OtherElementType (*)[], ElementType (*)[]>, int> = 0>
	TArrayView(TArray<OtherElementType, AllocatorType>& Other) : DataPtr(Other.GetData()), ArrayNum(Other.Num())
	{
	}

	// A const TArray can only be viewed with const elements, because the test starts from const
	// OtherElementType.
	template <typename OtherElementType, typename AllocatorType,
		std::enable_if_t<std::is_convertible_v<const OtherElementType (*)[], ElementType (*)[]>, int> = 0>
	TArrayView(const TArray<OtherElementType, AllocatorType>& Other) : DataPtr(Other.GetData()), ArrayNum(Other.Num())
	{
	}

	// Converts one view to another, for example TArrayView<T> to TArrayView<const T>, under the
	// same rule.
	template <typename OtherElementType, std::enable_if_t<std::is_convertible_v<OtherElementType (*)[], ElementType (*)[]>, int> = 0>
	TArrayView(const TArrayView<OtherElementType>& Other) : DataPtr(Other.GetData()), ArrayNum(Other.Num())
	{
	}

	// N comes from the array type, so the whole fixed array is viewed.
	template <SIZE_T N>
	constexpr TArrayView(ElementType (&InArray)[N]) : DataPtr(InArray), ArrayNum(SizeType(N))
	{
	}

	/** Views an initializer list; only valid within the full expression that made the list. */
	TArrayView(std::initializer_list<std::remove_const_t<ElementType>> List)
		requires std::is_const_v<ElementType>
		: DataPtr(List.begin()), ArrayNum(SizeType(List.size()))
	{
	}

	FORCEINLINE ElementType* GetData() const { return DataPtr; }
	FORCEINLINE SizeType Num() const { return ArrayNum; }
	FORCEINLINE bool IsEmpty() const { return ArrayNum == 0; }
	FORCEINLINE bool IsValidIndex(SizeType Index) const { return Index >= 0 && Index < ArrayNum; }
	static constexpr SIZE_T GetTypeSize() { return sizeof(ElementType); }

	// Const, because the view does not own the elements; whether they can be changed depends on
	// ElementType.
	FORCEINLINE ElementType& operator[](SizeType Index) const
	{
		checkf(IsValidIndex(Index), TEXT("Array view index out of bounds: %d into a view of size %d"), Index, ArrayNum);
		return DataPtr[Index];
	}

	// Goes through operator[], so an empty view or too large an IndexFromTheEnd fails the index
	// check.
	ElementType& Last(SizeType IndexFromTheEnd = 0) const { return (*this)[ArrayNum - IndexFromTheEnd - 1]; }

	/** Count elements from Index; both must lie within the view. */
	TArrayView Slice(SizeType Index, SizeType InNum) const
	{
		// Unlike Left and Right, out-of-range arguments fail here instead of being clamped.
		checkf(InNum >= 0 && Index >= 0 && Index + InNum <= ArrayNum,
			TEXT("Array view slice out of bounds: %d elements at %d of a view of size %d"), InNum, Index, ArrayNum);
		return TArrayView(DataPtr + Index, InNum);
	}

	// Left, LeftChop, Right and RightChop clamp and never fail. Example with 5 elements: Left(7)
	// keeps 5, LeftChop(2) keeps the first 3, Right(2) starts at element 3, and RightChop(2) keeps
	// elements 2 to 4.
	TArrayView Left(SizeType Count) const { return TArrayView(DataPtr, Clamp(Count)); }
	TArrayView LeftChop(SizeType Count) const { return TArrayView(DataPtr, Clamp(ArrayNum - Count)); }
	TArrayView Right(SizeType Count) const { const SizeType N = Clamp(Count); return TArrayView(DataPtr + ArrayNum - N, N); }
	TArrayView RightChop(SizeType Count) const { const SizeType N = Clamp(ArrayNum - Count); return TArrayView(DataPtr + ArrayNum - N, N); }

	// Takes the non-const element type, so a view of const T can still be searched with a T.
	SizeType Find(const std::remove_const_t<ElementType>& Item) const
	{
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (DataPtr[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	bool Contains(const std::remove_const_t<ElementType>& Item) const { return Find(Item) != INDEX_NONE; }

	template <typename PredicateType>
	ElementType* FindByPredicate(PredicateType Predicate) const
	{
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (Predicate(DataPtr[Index]))
			{
				return DataPtr + Index;
			}
		}
		return nullptr;
	}

	FORCEINLINE ElementType* begin() const { return DataPtr; }
	FORCEINLINE ElementType* end() const { return DataPtr + ArrayNum; }

private:
	// Clamps Count into [0, Num].
	SizeType Clamp(SizeType Count) const { return Count < 0 ? 0 : (Count > ArrayNum ? ArrayNum : Count); }

	ElementType* DataPtr = nullptr;
	SizeType ArrayNum = 0;
};

// Deduces the element type, and a const TArray yields a view of const elements.
template <typename ElementType, typename AllocatorType>
TArrayView<ElementType> MakeArrayView(TArray<ElementType, AllocatorType>& Other) { return TArrayView<ElementType>(Other); }
template <typename ElementType, typename AllocatorType>
TArrayView<const ElementType> MakeArrayView(const TArray<ElementType, AllocatorType>& Other) { return TArrayView<const ElementType>(Other); }
template <typename ElementType>
TArrayView<ElementType> MakeArrayView(ElementType* Pointer, int32 Size) { return TArrayView<ElementType>(Pointer, Size); }
template <typename ElementType, SIZE_T N>
TArrayView<ElementType> MakeArrayView(ElementType (&Array)[N]) { return TArrayView<ElementType>(Array); }

// Takes the view by value, since it is only a pointer and a count.
template <typename ElementType>
SIZE_T GetNum(TArrayView<ElementType> View) { return SIZE_T(View.Num()); }
