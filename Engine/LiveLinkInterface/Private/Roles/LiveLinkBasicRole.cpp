/*
 * Maps the Basic role to its structs: the client accepts static data derived from
 * FLiveLinkBaseStaticData and only frames that are exactly FLiveLinkBaseFrameData.
 */
#include "Roles/LiveLinkBasicRole.h"

#include "Roles/LiveLinkBasicTypes.h"

#define LOCTEXT_NAMESPACE "LiveLinkRole"

UScriptStruct* ULiveLinkBasicRole::GetStaticDataStruct() const
{
	return FLiveLinkBaseStaticData::StaticStruct();
}

UScriptStruct* ULiveLinkBasicRole::GetFrameDataStruct() const
{
	return FLiveLinkBaseFrameData::StaticStruct();
}

UScriptStruct* ULiveLinkBasicRole::GetBlueprintDataStruct() const
{
	return FLiveLinkBasicBlueprintData::StaticStruct();
}

FText ULiveLinkBasicRole::GetDisplayName() const
{
	return LOCTEXT("BasicRole", "Basic");
}

#undef LOCTEXT_NAMESPACE
