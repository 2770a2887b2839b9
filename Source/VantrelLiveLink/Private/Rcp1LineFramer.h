// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

// Cuts the camera's RCP1 byte stream into reply lines. It knows nothing of sockets: the source
// feeds it every read, in order, and it hands out each line the moment its line feed arrives.
//
// RCP1 is text. Until the stream has shown one line of text, a control character that no text
// holds (see IsForeignByte) means the peer speaks another protocol: the framer reports it and
// hands out nothing more. Later, such a byte is read as a character like any other.
class FRcp1LineFramer
{
public:
	// Adds one read and calls OnLine with each line it completes, without its line feed. Each
	// byte is one character; zero bytes are padding and skipped. A cut-off line waits for the rest.
	// Returns false once the stream has shown it is not RCP1 (and from then on).
	bool Feed(const uint8* Data, int32 Num, TFunctionRef<void(const FString& Line)> OnLine);

	// False once the stream has shown it is not RCP1: every later byte is dropped.
	bool IsRcp1() const { return !bForeign; }

	// A byte no RCP1 text holds: a control character other than the zero padding, tab, line feed,
	// vertical tab, form feed and carriage return, or DEL.
	static bool IsForeignByte(uint8 Byte);

private:
	// Text after the last line feed: the start of a line still on its way.
	FString PendingLine;

	// True while skipping the rest of a line that grew past the limit.
	bool bDiscardingLine = false;

	// Set once a line with text in it has been handed out: the peer speaks text.
	bool bSeenText = false;

	// Set once a byte showed the stream is not RCP1.
	bool bForeign = false;
};
