// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "TivarUtilities.h"

// Turns the camera's RCP1 byte stream into values. It knows nothing of sockets: the source
// feeds it every read, in order, and pushes what it reports.
class FRcp1ReplyDecoder
{
public:
	// Adds one read. Bytes up to and with the last line feed form whole lines; a cut-off line
	// waits for the rest. Returns true when at least one line was completed by this read.
	bool AppendBytes(const uint8* Data, int32 Num, FString& OutCompleteText);

	// Applies whole reply lines to the values. NameText becomes field 0 of the last line with
	// at least three fields, without its "#$".
	static void ApplyReplyText(const FString& Text, FCameraData& InOutCameraData, FString& InOutTimecodeText, FString& InOutNameText);

	// A POSTTC value packs hours, minutes, seconds and frames into its low four bytes.
	static FString TimecodeFromPacked(int64 Packed);

private:
	// Text after the last line feed: the start of a line still on its way.
	FString PendingLine;

	// True while skipping the rest of a line that grew past the limit.
	bool bDiscardingLine = false;
};
