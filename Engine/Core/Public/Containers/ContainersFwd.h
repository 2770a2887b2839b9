// Forward declarations of the Core containers, with their default template arguments.
// Forward-declare through this header (not by hand), since the defaults can only be given once.
#pragma once

#include "CoreTypes.h"

class FDefaultAllocator;
class FDefaultSetAllocator;
class FString;
class FName;
class FText;

template <typename T, typename Allocator = FDefaultAllocator>
class TArray;
template <typename T>
class TArrayView;
template <typename ElementType>
struct DefaultKeyFuncs;
template <typename ElementType, typename KeyFuncs = DefaultKeyFuncs<ElementType>, typename Allocator = FDefaultSetAllocator>
class TSet;
template <typename KeyType, typename ValueType>
struct TDefaultMapHashableKeyFuncs;
template <typename KeyType, typename ValueType, typename SetAllocator = FDefaultSetAllocator,
	typename KeyFuncs = TDefaultMapHashableKeyFuncs<KeyType, ValueType>>
class TMap;
template <typename CharType>
class TStringView;

template <typename T>
using TConstArrayView = TArrayView<const T>;
using FStringView = TStringView<TCHAR>;
using FAnsiStringView = TStringView<ANSICHAR>;
