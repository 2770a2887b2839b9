// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "TivarUtilities.h"

// What one RCP2 message asks of the source beyond the values it stores in FCameraData.
struct FRedRcpMessage
{
	// The message is RCP2's: its "type" is a text that begins with "rcp_".
	bool bIsRcpMessage = false;

	// "rcp_config": the camera is ready for the parameter requests.
	bool bIsConfig = false;

	// A "CAMERA_ID" string: this message's frame goes out under that subject name.
	bool bHasCameraId = false;
	FString CameraId;

	// A "TIMECODE" string: this message's frame carries it as metadata.
	bool bHasTimecode = false;
	FString Timecode;
};

// Turns RCP2 message texts into camera values. It knows nothing of WebSockets or Live Link, so it
// can be tested and fuzzed on texts alone.
class FRedRcpMessageDecoder
{
public:
	// Reads one message. False when the text is not one JSON object, or one nested deeper than a camera
	// nests: then nothing changed. A message that lacks a member it needs, or holds one of another kind,
	// stores nothing of it; a value that is not finite (NaN, or a number beyond the double range) is not
	// stored either.
	static bool Decode(const FString& Text, FCameraData& InOutCameraData, FRedRcpMessage& OutMessage);

	// Stores the integer value of one parameter; ids the source does not follow change nothing.
	static void ApplyIntegerValue(const FString& Id, int32 Value, FCameraData& InOutCameraData);
};
