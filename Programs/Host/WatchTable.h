// The watch as a live table: sources and subjects as Live Link holds them, redrawn in place on a terminal and
// printed as one block a second into a file or a pipe.
#pragma once

#include <memory>

class FLiveLinkClient;
class IWatchView;

namespace HostWatchTable
{
	/** Reads the subjects' latest data from Client when it draws. */
	std::unique_ptr<IWatchView> MakeView(FLiveLinkClient& Client);
}
