// Allocator tags accepted as TArray's second parameter. The stand-in's TArray always allocates on the
// heap, so these only keep the engine's spellings (TArray<uint8, TInlineAllocator<64>>) compiling.
#pragma once

#include "CoreTypes.h"

class FDefaultAllocator
{
};

class FHeapAllocator
{
};

template <int IndexSize>
class TSizedDefaultAllocator
{
};

template <uint32 NumInlineElements, typename SecondaryAllocator = FDefaultAllocator>
class TInlineAllocator
{
};

template <uint32 NumInlineElements>
class TFixedAllocator
{
};

class FDefaultSetAllocator
{
};
