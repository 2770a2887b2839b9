// The watch as a live table: sources and subjects as Live Link holds them, redrawn in place on a terminal and
// printed as one block a second into a file or a pipe. On a terminal the table fits the window (80x24 when it
// cannot tell): lines are cut at its width, and the log's tail gets the rows the sources and subjects leave.
#pragma once

#include "CoreMinimal.h"

#include <memory>
#include <string>
#include <vector>

class FLiveLinkClient;
class IWatchView;

namespace HostWatchTable
{
	/** Reads the subjects' latest data from Client when it draws. */
	std::unique_ptr<IWatchView> MakeView(FLiveLinkClient& Client);

	/** A message as one line: line breaks, tabs and other control characters become blanks, runs of blanks one. */
	std::string OneLine(const FString& Message);

	/**
	 * The lines of one screen: Fixed (heading, sources, subjects) and then as much of LogTail's end as fits, in
	 * Height - 1 rows (the last row stays free, so the terminal never scrolls); every line cut at Width columns.
	 * When Fixed alone is too tall its end gives way to a line saying how many lines are not shown.
	 */
	std::vector<std::string> FitToScreen(const std::vector<std::string>& Fixed, const std::vector<std::string>& LogTail, size_t Width, size_t Height);
}
