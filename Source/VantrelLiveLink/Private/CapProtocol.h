#pragma once

#include "CoreTypes.h"

/**
 * Wire constants of CAP, the camera's TCP control protocol.
 *
 * A message is an 8-byte header (length, byte4, byte5, command; big-endian) followed by a body of
 * exactly `length` bytes, which is a run of typed values. The parser itself is generated from
 * CapParser/cap_message.ksy; these names are for the code that writes messages and reads values.
 */
namespace CapProtocol
{
	// Header: uint32 body length, uint8 byte4, uint8 byte5, uint16 command. The length excludes the header.
	constexpr int32 HeaderSize = 8;

	// The camera's receive buffer and ours.
	constexpr int32 ReceiveBufferSize = 1024 * 1024;

	// The largest message (header and body) the source keeps whole to decode: the receive buffer, far
	// above anything a camera sends (a few hundred bytes at most). A larger one under a header that can
	// be trusted is skipped as it streams past, never held.
	constexpr int32 MaxMessageSize = ReceiveBufferSize;

	// A header announcing a longer body cannot be right: its length field is damaged, or the stream
	// is not CAP at all.
	constexpr uint32 MaxPlausibleBodyLength = 16 * 1024 * 1024;

	// Once the stream has lost its framing, a header is taken as the next message only when its whole
	// body has been seen to read as CAP values; bodies up to this long are checked, which bounds what
	// the search holds and the work it does at each byte.
	constexpr uint32 MaxResyncBodyLength = 1024;

	// byte4 of every message we send.
	constexpr uint8 Byte4Default = 1;

	// byte5 of the messages we send, by message kind. Neither byte is examined on receipt.
	constexpr uint8 Byte5Session = 1;   // keep-alive and challenge request
	constexpr uint8 Byte5Password = 2;
	constexpr uint8 Byte5Subscribe = 3;

	// Commands.
	constexpr uint16 CommandVariableEvent = 0x0000;  // camera: value 1 a variable id (u2), value 2 its value
	constexpr uint16 CommandKeepAlive = 0x0080;      // us: empty body
	constexpr uint16 CommandChallenge = 0x0081;      // us: challenge request (empty); camera: value 2 the challenge
	constexpr uint16 CommandPassword = 0x0082;       // us: the MD5 answer; camera: value 1 the result, non-zero accepted
	constexpr uint16 CommandSubscribe = 0x0084;      // us: one u2 value per variable id
	constexpr uint16 CommandLoginRequired = 0x0087;  // camera: answered with a challenge request

	// The commands a camera sends. A header with any other command is not where a message of the
	// camera starts: the stream is not CAP, or it has lost its framing.
	constexpr uint16 CameraCommands[] = {
		CommandVariableEvent,
		CommandChallenge,
		CommandPassword,
		CommandLoginRequired,
	};

	// Value type codes: a uint16 in front of every value. Other codes carry no payload.
	constexpr uint16 ValueTypeS1 = 1;
	constexpr uint16 ValueTypeU1 = 2;
	constexpr uint16 ValueTypeS2 = 3;
	constexpr uint16 ValueTypeU2 = 4;
	constexpr uint16 ValueTypeS4 = 5;
	constexpr uint16 ValueTypeU4 = 6;
	constexpr uint16 ValueTypeF4 = 7;
	constexpr uint16 ValueTypeF8 = 8;
	constexpr uint16 ValueTypeText = 9;    // uint32 length, then the bytes (ASCII, kept unchanged)
	constexpr uint16 ValueTypeBytes = 10;  // uint32 length, then the bytes
	constexpr uint16 ValueTypeBlob = 11;   // same layout as ValueTypeBytes

	// The password answer: MD5 of password then challenge.
	constexpr int32 PasswordDigestSize = 16;

	// Camera variables we subscribe to.
	constexpr uint16 VariableColorTemperature = 0x51;
	constexpr uint16 VariableIso = 0x53;
	constexpr uint16 VariableTint = 0x52;
	constexpr uint16 VariableExposureAngle = 0x63;
	constexpr uint16 Variable68 = 0x68;  // part of the subscription; its events carry nothing we push
	constexpr uint16 VariableFocusDistance = 0x82;
	constexpr uint16 VariableIris = 0x83;
	constexpr uint16 VariableZoom = 0x84;
	constexpr uint16 Variable78 = 0x78;  // part of the subscription; its events carry nothing we push
	constexpr uint16 VariableCameraState = 0x40;

	// The subscription, in the order it goes out.
	constexpr int32 SubscribedVariableCount = 10;
	constexpr uint16 SubscribedVariables[SubscribedVariableCount] = {
		VariableColorTemperature,
		VariableIso,
		VariableTint,
		VariableExposureAngle,
		Variable68,
		VariableFocusDistance,
		VariableIris,
		VariableZoom,
		Variable78,
		VariableCameraState,
	};

	// Body lengths of the messages we send.
	constexpr uint32 PasswordBodyLength = 2 + 4 + PasswordDigestSize;        // type word, len, digest: 22
	constexpr uint32 SubscribeBodyLength = SubscribedVariableCount * (2 + 2); // type word and id per variable: 40
}
