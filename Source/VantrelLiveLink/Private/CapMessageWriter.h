#pragma once

#include "CoreMinimal.h"
#include "CapProtocol.h"

/** The 8-byte header in front of every CAP message. */
struct FCapHeader
{
	// Body bytes after the header; the header itself is not counted.
	uint32 Length = 0;
	// 1 in everything we send.
	uint8 Byte4 = CapProtocol::Byte4Default;
	// Message kind as the camera files it: CapProtocol::Byte5Session, Byte5Password or Byte5Subscribe.
	uint8 Byte5 = CapProtocol::Byte5Session;
	// What the message asks for or reports (CapProtocol::Command...).
	uint16 Command = 0;
};

/** The subscription we send once the camera accepts the password: one u2 value per variable id. */
struct FCapSubscribeMessage
{
	// Header of the subscription; its length covers one type word and one id word per variable.
	FCapHeader Header{CapProtocol::SubscribeBodyLength, CapProtocol::Byte4Default, CapProtocol::Byte5Subscribe,
		CapProtocol::CommandSubscribe};
	// The variables asked for, in the order they go out.
	uint16 VariableIds[CapProtocol::SubscribedVariableCount] = {
		CapProtocol::SubscribedVariables[0], CapProtocol::SubscribedVariables[1], CapProtocol::SubscribedVariables[2],
		CapProtocol::SubscribedVariables[3], CapProtocol::SubscribedVariables[4], CapProtocol::SubscribedVariables[5],
		CapProtocol::SubscribedVariables[6], CapProtocol::SubscribedVariables[7], CapProtocol::SubscribedVariables[8],
		CapProtocol::SubscribedVariables[9]};
};

// Writers: each appends big-endian bytes to Buffer.

/** Appends length, byte4, byte5 and command. */
void CapWriteHeader(TArray<uint8>& Buffer, const FCapHeader& Header);

/** Appends one uint16. */
void CapWriteU16(TArray<uint8>& Buffer, uint16 Word);

/** Appends one uint32. */
void CapWriteU32(TArray<uint8>& Buffer, uint32 Word);

/** Appends the header, then the type word (u2) and the id word for each subscribed variable. */
void CapWriteSubscribe(TArray<uint8>& Buffer, const FCapSubscribeMessage& Message);

// The four messages we send, each complete and ready for a single FSocket::Send.

/** 8 bytes: 00 00 00 00 01 01 00 80. */
TArray<uint8> CapBuildKeepAlive();

/** 8 bytes: 00 00 00 00 01 01 00 81. */
TArray<uint8> CapBuildChallengeRequest();

/** 30 bytes: header (length 22, password), then one bytes value (type 10, len 16) holding the digest as it is. */
TArray<uint8> CapBuildPassword(const uint8 (&Digest)[CapProtocol::PasswordDigestSize]);

/** 48 bytes: header (length 40, subscribe), then type 4 and id for each of the ten subscribed variables. */
TArray<uint8> CapBuildSubscribe();
