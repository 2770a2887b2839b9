/*
 * Reads a named property from a frame: the name's index in PropertyNames picks the entry in
 * PropertyValues, and a missing name or value returns false.
 */
#include "LiveLinkTypes.h"

bool FLiveLinkBaseStaticData::FindPropertyValue(const FLiveLinkBaseFrameData& InFrameData, const FName InPropertyName, float& OutValue) const
{
	const int32 Index = PropertyNames.IndexOfByKey(InPropertyName);
	if (Index == INDEX_NONE || !InFrameData.PropertyValues.IsValidIndex(Index))
	{
		return false;
	}
	OutValue = InFrameData.PropertyValues[Index];
	return true;
}
