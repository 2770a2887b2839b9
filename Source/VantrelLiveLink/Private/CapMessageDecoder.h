#pragma once

#include "CoreMinimal.h"

/** One typed value of a received CAP message, copied out of the generated reader. */
struct FCapValue
{
	// Type code as received (CapProtocol::ValueType...); codes outside 1..11 carry no payload.
	uint16 Type = 0;
	// Numeric payload (types 1..8): integers sign- or zero-extended to 64 bits, floats as their IEEE bits.
	uint64 NumberBits = 0;
	// Byte-string payload (types 9..11), the received bytes unchanged.
	TArray<uint8> Bytes;

	bool IsInteger() const;
	bool IsByteString() const;

	/**
	 * The payload as 32 raw bits, as camera variables carry them: an integer value (types 1..6)
	 * cut to its low 32 bits, or the bits of a float32 (type 7); false for any other value.
	 */
	bool TryGetRaw32(uint32& OutRaw) const;
};

/** One received CAP message: its command and the values of its body, in order. */
struct FCapMessage
{
	// CapProtocol::Command...; byte4 and byte5 are not examined on receipt, so they are not kept.
	uint16 Command = 0;
	// The body's values in wire order; empty for a body of length 0.
	TArray<FCapValue> Values;
};

/**
 * Parses bytes that hold whole CAP messages back to back (what FCapMessageFramer hands out).
 *
 * All or nothing: on success OutMessages holds every message in order; when any header, body or
 * value is cut short or overruns its body, it returns false, OutMessages is empty and OutError
 * says what did not fit. Never throws.
 */
bool ParseCapMessages(const uint8* InData, int32 InNum, TArray<FCapMessage>& OutMessages, FString& OutError);
