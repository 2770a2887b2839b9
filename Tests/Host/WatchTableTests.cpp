// The live table on a terminal: log messages on one line each, and a screen that fits the window without
// scrolling, whatever the sources and the log bring.
#include "WatchTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(HostWatchTable, MessagesBecomeOneLine)
{
	struct FCase
	{
		const TCHAR* Message;
		std::string Line;
	};
	const FCase Cases[] = {
		{ TEXT("plain"), "plain" },
		// The Blackmagic subscription request: pretty JSON over several lines, with tabs and CR LF.
		{ TEXT("vantrel Subscribed to properties: {\r\n\t\"type\": \"request\",\r\n\t\"data\": {\r\n\t\t\"action\": \"subscribe\"\r\n\t}\r\n}"),
			"vantrel Subscribed to properties: { \"type\": \"request\", \"data\": { \"action\": \"subscribe\" } }" },
		{ TEXT("  leading and trailing  \n"), "leading and trailing" },
		{ TEXT("bell\aand\x1b[2Jescape"), "bell and [2Jescape" },
		{ TEXT(""), "" },
		{ TEXT("caf\u00e9 \u00fcber"), "caf\xc3\xa9 \xc3\xbc" "ber" },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(HostWatchTable::OneLine(Case.Message), Case.Line);
	}
}

TEST(HostWatchTable, AScreenFitsTheWindowAndLeavesItsLastRowFree)
{
	// The demo's table: a heading, four sources, four subjects of two rows, the log heading.
	std::vector<std::string> Fixed = { "vantrel-livelink watch  3.9 s  (Ctrl-C stops)", "SOURCE" };
	for (int Index = 0; Index < 4; ++Index)
	{
		Fixed.push_back("  source " + std::to_string(Index));
	}
	Fixed.push_back("SUBJECT");
	for (int Index = 0; Index < 4; ++Index)
	{
		Fixed.push_back("  subject " + std::to_string(Index) + std::string(100, '-'));
		Fixed.push_back("    values " + std::to_string(Index));
	}
	Fixed.push_back("LOG");
	std::vector<std::string> Log;
	for (int Index = 0; Index < 8; ++Index)
	{
		Log.push_back("  log " + std::to_string(Index));
	}

	const std::vector<std::string> Screen = HostWatchTable::FitToScreen(Fixed, Log, 80, 24);
	ASSERT_EQ(Screen.size(), 23u);
	EXPECT_EQ(Screen[0], Fixed[0]);
	EXPECT_EQ(Screen[15], "LOG");
	// The newest log lines are the ones shown, in the seven rows left.
	EXPECT_EQ(Screen[16], "  log 1");
	EXPECT_EQ(Screen[22], "  log 7");
	for (const std::string& Line : Screen)
	{
		EXPECT_LE(Line.size(), 80u) << Line;
	}

	// A window too short for the subjects: the end gives way to one line that says so, and nothing scrolls.
	const std::vector<std::string> Short = HostWatchTable::FitToScreen(Fixed, Log, 40, 10);
	ASSERT_EQ(Short.size(), 9u);
	EXPECT_EQ(Short[7], Fixed[7].substr(0, 40));
	EXPECT_EQ(Short[8].rfind("  (8 more lines and the log do not fit", 0), 0u) << Short[8];

	// Lines are cut by characters, never inside one.
	const std::vector<std::string> Wide = HostWatchTable::FitToScreen({ "\xc3\xa9\xc3\xa9\xc3\xa9" }, {}, 2, 24);
	EXPECT_EQ(Wide, std::vector<std::string>({ "\xc3\xa9\xc3\xa9" }));
}
