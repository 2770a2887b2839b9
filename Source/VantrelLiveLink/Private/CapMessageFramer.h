// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

/** What the framer tells its caller about the stream, beside the messages themselves. */
enum class ECapFramingEvent : uint8
{
	/** The stream's first header is not one a camera sends: the peer does not speak CAP, and nothing more of its stream is framed. */
	NotCap,
	/** A header in mid-stream cannot be trusted: the framer looks for the next message it can trust. */
	LostSync,
	/** That message was found; SkippedBytes were passed over since the framing was lost. */
	Resynchronized,
	/** A message under a trusted header is larger than the framer keeps: it is skipped as it streams past. */
	SkippedOversized,
};

/** One event of the framing, with what a log line needs. */
struct FCapFramingReport
{
	ECapFramingEvent Event = ECapFramingEvent::LostSync;
	/** NotCap, LostSync and SkippedOversized: the command and the body length of the header concerned. */
	uint16 Command = 0;
	uint32 BodyLength = 0;
	/** Resynchronized: the bytes passed over since the framing was lost. */
	uint64 SkippedBytes = 0;
};

/**
 * Cuts the CAP byte stream of one TCP connection into whole messages.
 *
 * TCP keeps no message boundaries: one read may end inside a message and the next one starts in
 * its middle. Feed() takes each read as it comes, hands out every message it completes, one at a
 * time and in stream order, and keeps the incomplete tail for the next read. Where the reads are
 * cut never changes what comes out.
 *
 * A header is trusted only when its command is one a camera sends and its length is plausible
 * (CapProtocol::MaxPlausibleBodyLength):
 *  - The first header of the stream is not trusted: the peer does not speak CAP. The framer
 *    reports it and drops everything after it.
 *  - A trusted header announcing more than CapProtocol::MaxMessageSize: the message is skipped
 *    exactly, counted down as it streams past, never held.
 *  - A header in mid-stream that is not trusted: the framing is lost. The framer looks at each
 *    following byte for a trusted header whose body (of at most CapProtocol::MaxResyncBodyLength)
 *    reads whole as CAP values, and goes on from there.
 * What it holds is bounded whatever the stream: the start of one message it keeps whole.
 */
class FCapMessageFramer
{
public:
	using FOnMessage = TFunctionRef<void(const uint8* Message, int32 Size)>;
	using FOnReport = TFunctionRef<void(const FCapFramingReport& Report)>;

	/**
	 * Appends InNum received bytes, calls OnMessage with each message now complete (header and body)
	 * and OnReport with each event of the framing, in stream order.
	 */
	void Feed(const uint8* InData, int32 InNum, FOnMessage OnMessage, FOnReport OnReport);

	/** The same, for a caller that needs no reports. */
	void Feed(const uint8* InData, int32 InNum, FOnMessage OnMessage);

	/** Bytes held back: the start of a message not yet complete, or of a candidate while the framing is lost. */
	int32 GetPendingNum() const { return Pending.Num(); }

	/** False once the stream showed it is not CAP: every later byte is dropped. */
	bool IsCap() const { return State != EState::NotCap; }

	/** True while the framing is lost and the next trusted message not yet found. */
	bool IsLookingForSync() const { return State == EState::Resyncing; }

	/** Whether an 8-byte header can be believed: a command a camera sends and a plausible body length. */
	static bool IsTrustedHeader(const uint8* Header);

	/** Whether Num bytes read as CAP values that fill them exactly. */
	static bool ReadsWholeAsValues(const uint8* Body, int32 Num);

	static uint32 ReadBodyLength(const uint8* Header);
	static uint16 ReadCommand(const uint8* Header);

private:
	enum class EState : uint8
	{
		// No header seen yet: the next one decides whether the peer speaks CAP.
		First,
		InSync,
		// Passing over the rest of an oversized message.
		Skipping,
		// Looking for the next trusted message.
		Resyncing,
		NotCap,
	};

	// Frames what lies in Data; returns how many bytes it has used up (the rest is kept).
	int32 Frame(const uint8* Data, int32 Num, FOnMessage OnMessage, FOnReport OnReport);

	// Bytes that could not be used yet: never more than one message kept whole, plus one read.
	TArray<uint8> Pending;

	EState State = EState::First;

	// Skipping: bytes of the oversized message still to come.
	uint64 SkipRemaining = 0;

	// Resyncing: bytes passed over since the framing was lost.
	uint64 SkippedSinceLoss = 0;
};
