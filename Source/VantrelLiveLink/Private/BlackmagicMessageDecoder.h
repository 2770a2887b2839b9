// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "TivarUtilities.h"

class FJsonObject;

// Turns Blackmagic camera-control message texts into camera values: property-change events and the
// answer to the subscribe request. It knows nothing of WebSockets or Live Link.
class FBlackmagicMessageDecoder
{
public:
	// Reads one message. False when the text is not one JSON object, or one nested deeper than a camera
	// nests: then nothing changed.
	static bool Decode(const FString& Text, FCameraData& InOutCameraData);

	// The same; bOutIsCameraMessage tells whether the message is one a Blackmagic camera sends (its
	// "type" is "event" or "response").
	static bool Decode(const FString& Text, FCameraData& InOutCameraData, bool& bOutIsCameraMessage);

	// Stores one property's value object by the property table (path compared without regard to
	// case). A value object that lacks a field of its row, or holds one of another kind, stores
	// nothing, and so does a number that is not finite or an integer field that is no number in the
	// int32 range; returns whether something was stored.
	static bool ApplyProperty(const FString& Property, const FJsonObject& Value, FCameraData& InOutCameraData);
};
