// What every simulated camera's flood must show once it has stopped: whole batches offered, and a timeline whose
// marks rise in value and time up to the last value offered.
#pragma once

#include "SimulatedCameras/SimulatedFlood.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline void ExpectFloodRecord(const FSimFlood& Flood, const ISimFloodCamera& Camera, std::uint64_t AtLeast)
{
	const std::uint64_t Offered = Flood.GetOffered();
	EXPECT_GE(Offered, AtLeast);
	EXPECT_EQ(Offered % Camera.GetFloodBatchSize(), 0u);
	const std::vector<FSimFloodMark> Marks = Flood.GetMarks();
	ASSERT_FALSE(Marks.empty());
	EXPECT_EQ(Marks.back().Value, Offered);
	for (std::size_t Index = 1; Index < Marks.size(); ++Index)
	{
		EXPECT_GT(Marks[Index].Value, Marks[Index - 1].Value);
		EXPECT_GE(Marks[Index].At, Marks[Index - 1].At);
	}
}
