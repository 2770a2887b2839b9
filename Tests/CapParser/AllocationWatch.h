#pragma once

#include <cstddef>

// Records the largest single allocation made through operator new while it lives, so a test can
// show that a length read off the wire is checked before anything is reserved for it. The test
// binary replaces the global operator new for this (AllocationWatch.cpp); one watch at a time.
class FAllocationWatch
{
public:
	FAllocationWatch();
	~FAllocationWatch();

	std::size_t Largest() const;
};
