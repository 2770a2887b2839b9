/*
 * Prints one table row per factory that the Live Link source menu lists for the host's client:
 * display name, host alias or "-", menu type and tooltip.
 */
#include "SourcesCommand.h"

#include "HostEngine.h"
#include "LiveLinkClient.h"
#include "LiveLinkSourceMenu.h"
#include "SourceKinds.h"

#include <cstdio>
#include <string>

namespace
{
	// Any menu type outside the three named here prints as "?".
	const char* MenuTypeName(ULiveLinkSourceFactory::EMenuType MenuType)
	{
		switch (MenuType)
		{
		case ULiveLinkSourceFactory::EMenuType::SubPanel: return "SubPanel";
		case ULiveLinkSourceFactory::EMenuType::MenuEntry: return "MenuEntry";
		case ULiveLinkSourceFactory::EMenuType::Disabled: return "Disabled";
		}
		return "?";
	}
}

int32 HostSourcesCommand::Run(FHostEngine& Engine)
{
	const TSharedRef<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Engine.GetClient());
	// Columns are left-aligned at 22, 12 and 12 characters, and a longer value pushes the rest of
	// its row to the right.
	std::printf("%-22s%-12s%-12s%s\n", "ENTRY", "KIND", "MENU", "TOOLTIP");
	for (const ULiveLinkSourceFactory* Factory : Menu->GetFactories())
	{
		const FString DisplayName = Factory->GetSourceDisplayName().ToString();
		const FHostSourceKind* Kind = HostSourceKinds::FindByDisplayName(DisplayName);
		std::printf("%-22s%-12s%-12s%s\n", TCHAR_TO_UTF8(*DisplayName), Kind ? TCHAR_TO_UTF8(Kind->Alias) : "-",
			MenuTypeName(Factory->GetMenuType()), TCHAR_TO_UTF8(*Factory->GetSourceTooltip().ToString()));
	}
	std::fflush(stdout);
	return HostExitCode::Success;
}
