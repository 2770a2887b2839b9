// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "TivarUtilities.h"

// Turns RCP1 reply lines into camera values. It knows nothing of sockets or framing: the source
// hands it each line FRcp1LineFramer cuts out.
namespace Rcp1ReplyDecoder
{
	// Applies one reply line (a line feed ended it; a carriage return inside still breaks it).
	// InOutNameText becomes field 0 of each line with at least three fields, without its "#$".
	// A decimal that is not a finite number as a float ("nan", "inf", "1e999") is not stored: the
	// value keeps what it had, and the result is false.
	bool ApplyReplyLine(const FString& Line, FCameraData& InOutCameraData, FString& InOutTimecodeText, FString& InOutNameText);

	// A POSTTC value packs hours, minutes, seconds and frames into its low four bytes.
	FString TimecodeFromPacked(int64 Packed);
}
