/*
 * Maps the Camera role to its structs: the client accepts static data derived from
 * FLiveLinkCameraStaticData and only frames that are exactly FLiveLinkCameraFrameData.
 */
#include "Roles/LiveLinkCameraRole.h"

#include "Roles/LiveLinkCameraTypes.h"

#define LOCTEXT_NAMESPACE "LiveLinkRole"

UScriptStruct* ULiveLinkCameraRole::GetStaticDataStruct() const
{
	return FLiveLinkCameraStaticData::StaticStruct();
}

UScriptStruct* ULiveLinkCameraRole::GetFrameDataStruct() const
{
	return FLiveLinkCameraFrameData::StaticStruct();
}

UScriptStruct* ULiveLinkCameraRole::GetBlueprintDataStruct() const
{
	return FLiveLinkCameraBlueprintData::StaticStruct();
}

FText ULiveLinkCameraRole::GetDisplayName() const
{
	return LOCTEXT("CameraRole", "Camera");
}

#undef LOCTEXT_NAMESPACE
