/*
 * Gives a Live Link role's display name from its class default object, or an empty string when
 * there is none.
 */
#include "WatchView.h"

#include "Roles/LiveLinkRole.h"

FString HostWatchView::RoleName(TSubclassOf<ULiveLinkRole> Role)
{
	const ULiveLinkRole* DefaultRole = Role.GetDefaultObject();
	return DefaultRole ? DefaultRole->GetDisplayName().ToString() : FString();
}
