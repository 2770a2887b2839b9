// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "TivarUtilities.h"

// The eight values every camera subject of this plug-in carries as Live Link properties: their
// names, their order in PropertyNames and PropertyValues, and the FCameraData field each comes
// from. The sources push by this table and the translator reads back by its indices.
namespace CameraProperties
{
	// Index of each property in a camera subject's PropertyNames and PropertyValues.
	enum EIndex : int32
	{
		Iso,
		ColorTemperature,
		FocusNear,
		FocusFar,
		ExposureAngle,
		Genlock,
		Tint,
		Record,
		Count
	};

	struct FProperty
	{
		// The Live Link property name.
		const TCHAR* Name;
		// Where the value comes from.
		float FCameraData::* Field;
	};

	// In index order.
	inline constexpr FProperty Table[Count] = {
		{ TEXT("ISO"), &FCameraData::iso },
		{ TEXT("COLOR_TEMPERATURE"), &FCameraData::colorTemperature },
		{ TEXT("FOCUS_DIST_NEAR"), &FCameraData::focusNear },
		{ TEXT("FOCUS_DIST_FAR"), &FCameraData::focusFar },
		{ TEXT("EXPOSURE_ANGLE"), &FCameraData::shutterSpeed },
		{ TEXT("GENLOCK_STATE"), &FCameraData::genlockStatus },
		{ TEXT("TINT"), &FCameraData::tint },
		{ TEXT("RECORD_STATE"), &FCameraData::recordStatus },
	};

	// The eight names in index order, as a camera subject's static data holds them.
	inline TArray<FName> GetNames()
	{
		TArray<FName> Names;
		Names.Reserve(Count);
		for (const FProperty& Property : Table)
		{
			Names.Add(FName(Property.Name));
		}
		return Names;
	}

	// The eight values of InCameraData in index order, as a camera frame holds them.
	inline TArray<float> GetValues(const FCameraData& InCameraData)
	{
		TArray<float> Values;
		Values.Reserve(Count);
		for (const FProperty& Property : Table)
		{
			Values.Add(InCameraData.*Property.Field);
		}
		return Values;
	}
}
