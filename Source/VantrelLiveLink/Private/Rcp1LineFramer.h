// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

// Cuts the camera's RCP1 byte stream into reply lines. It knows nothing of sockets: the source
// feeds it every read, in order, and it hands out each line the moment its line feed arrives.
class FRcp1LineFramer
{
public:
	// Adds one read and calls OnLine with each line it completes, without its line feed. Each
	// byte is one character; zero bytes are padding and skipped. A cut-off line waits for the rest.
	void Feed(const uint8* Data, int32 Num, TFunctionRef<void(const FString& Line)> OnLine);

private:
	// Text after the last line feed: the start of a line still on its way.
	FString PendingLine;

	// True while skipping the rest of a line that grew past the limit.
	bool bDiscardingLine = false;
};
