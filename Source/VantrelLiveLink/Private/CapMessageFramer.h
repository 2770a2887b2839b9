// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

/**
 * Cuts the CAP byte stream of one TCP connection into whole messages.
 *
 * TCP keeps no message boundaries: one read may end inside a message and the next one starts in
 * its middle. Feed() takes each read as it comes, hands out every message it completes, one at a
 * time and in stream order, and keeps the incomplete tail for the next read.
 *
 * A header announcing a message larger than the receive buffer cannot be real: the stream is not
 * CAP, or has lost its framing, and no later byte can be trusted to start a message. Feed() then
 * reports it once and drops everything the connection sends after it: a source reads one
 * connection, and never connects again.
 */
class FCapMessageFramer
{
public:
	/**
	 * Appends InNum received bytes and calls OnMessage with each message now complete (header and
	 * body). Returns false only for the read that lost the framing; the messages before the bad
	 * header have been handed out, and GetRejectedLength() tells what the header announced.
	 */
	bool Feed(const uint8* InData, int32 InNum, TFunctionRef<void(const uint8* Message, int32 Size)> OnMessage);

	/** Bytes held back as the start of a message not yet complete. */
	int32 GetPendingNum() const { return Pending.Num(); }

	/** True once the framing is lost: every later byte is dropped. */
	bool HasLostFraming() const { return bLostFraming; }

	/** The body length announced by the header that lost the framing. */
	uint32 GetRejectedLength() const { return RejectedLength; }

private:
	// The start of a message whose remaining bytes have not arrived yet; never a whole message,
	// so never more than the receive buffer.
	TArray<uint8> Pending;
	// Kept for the caller's log line.
	uint32 RejectedLength = 0;
	bool bLostFraming = false;
};
