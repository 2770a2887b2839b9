/*
 * Replaces the global operator new so that each allocation, while a watch is live, raises a shared
 * atomic maximum; constructing a watch zeroes that maximum before tracking starts, and Largest
 * reads it back.
 */
#include "AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
	std::atomic<bool> bTrackAllocations{false};
	std::atomic<std::size_t> LargestAllocation{0};
}

FAllocationWatch::FAllocationWatch()
{
	LargestAllocation = 0;
	bTrackAllocations = true;
}

FAllocationWatch::~FAllocationWatch()
{
	bTrackAllocations = false;
}

std::size_t FAllocationWatch::Largest() const
{
	return LargestAllocation;
}

void* operator new(std::size_t Size)
{
	if (bTrackAllocations.load(std::memory_order_relaxed))
	{
		std::size_t Seen = LargestAllocation.load(std::memory_order_relaxed);
		// A failed exchange reloads Seen, so the loop ends once the stored maximum is at least
		// Size.
		while (Size > Seen && !LargestAllocation.compare_exchange_weak(Seen, Size))
		{
		}
	}
	if (void* Memory = std::malloc(Size == 0 ? 1 : Size))
	{
		return Memory;
	}
	throw std::bad_alloc();
}

void operator delete(void* Memory) noexcept
{
	std::free(Memory);
}

void operator delete(void* Memory, std::size_t) noexcept
{
	std::free(Memory);
}
