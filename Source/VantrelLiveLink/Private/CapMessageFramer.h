#pragma once

#include "CoreMinimal.h"

/**
 * Cuts the CAP byte stream of one TCP connection into whole messages.
 *
 * TCP keeps no message boundaries: one read may end inside a message and the next one starts in
 * its middle. Feed() takes each read as it comes, hands back the longest run of whole messages
 * (judged by the length in each 8-byte header) and keeps the incomplete tail for the next read, so
 * the parser only ever sees whole messages.
 *
 * A header announcing a message larger than the receive buffer cannot be real: the stream has lost
 * its framing. Feed() then reports it, drops what it holds from that header on, and starts afresh
 * with the next read.
 */
class FCapMessageFramer
{
public:
	/**
	 * Appends InNum received bytes. OutMessages is replaced with the whole messages now complete
	 * (possibly none), in stream order. Returns false when a header announced an oversized message;
	 * the whole messages before it are still in OutMessages, and GetRejectedLength() tells the length.
	 */
	bool Feed(const uint8* InData, int32 InNum, TArray<uint8>& OutMessages);

	/** Forgets any incomplete message, as after a reconnect. */
	void Reset();

	/** Bytes held back as the start of a message not yet complete. */
	int32 GetPendingNum() const { return Pending.Num(); }

	/** The body length announced by the header that broke the stream at the last failed Feed(). */
	uint32 GetRejectedLength() const { return RejectedLength; }

private:
	// The start of a message whose remaining bytes have not arrived yet; never holds a whole message.
	TArray<uint8> Pending;
	// Kept for the log line of the caller after a failed Feed().
	uint32 RejectedLength = 0;
};
