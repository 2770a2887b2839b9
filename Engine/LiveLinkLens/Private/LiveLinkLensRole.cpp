/*
 * Points the lens role at the lens static, frame and Blueprint structs and names it "Lens",
 * replacing every struct the camera role it derives from would give.
 */
#include "LiveLinkLensRole.h"

#include "LiveLinkLensTypes.h"

#define LOCTEXT_NAMESPACE "LiveLinkRole"

UScriptStruct* ULiveLinkLensRole::GetStaticDataStruct() const
{
	return FLiveLinkLensStaticData::StaticStruct();
}

UScriptStruct* ULiveLinkLensRole::GetFrameDataStruct() const
{
	return FLiveLinkLensFrameData::StaticStruct();
}

UScriptStruct* ULiveLinkLensRole::GetBlueprintDataStruct() const
{
	return FLiveLinkLensBlueprintData::StaticStruct();
}

FText ULiveLinkLensRole::GetDisplayName() const
{
	// The text is keyed "LensRole" in the LiveLinkRole localization namespace.
	return LOCTEXT("LensRole", "Lens");
}

#undef LOCTEXT_NAMESPACE
