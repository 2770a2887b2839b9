/*
 * Writes outgoing CAP messages as big-endian bytes appended to a buffer. CapWriteHeader and the
 * word writers are the pieces, and each builder reserves the exact size and fills one whole
 * message.
 */
#include "CapMessageWriter.h"

void CapWriteHeader(TArray<uint8>& Buffer, const FCapHeader& Header)
{
	// Eight bytes in the order the framer reads them: length at bytes 0..3, then byte4, byte5, and
	// the command at bytes 6..7.
	CapWriteU32(Buffer, Header.Length);
	Buffer.Add(Header.Byte4);
	Buffer.Add(Header.Byte5);
	CapWriteU16(Buffer, Header.Command);
}

void CapWriteU16(TArray<uint8>& Buffer, uint16 Word)
{
	// High byte first: 0x0081 gives 00 81.
	Buffer.Add(static_cast<uint8>(Word >> 8));
	Buffer.Add(static_cast<uint8>(Word));
}

void CapWriteU32(TArray<uint8>& Buffer, uint32 Word)
{
	// High half first: 22 gives 00 00 00 16.
	CapWriteU16(Buffer, static_cast<uint16>(Word >> 16));
	CapWriteU16(Buffer, static_cast<uint16>(Word));
}

void CapWriteSubscribe(TArray<uint8>& Buffer, const FCapSubscribeMessage& Message)
{
	CapWriteHeader(Buffer, Message.Header);
	for (const uint16 VariableId : Message.VariableIds)
	{
		// Four bytes go out per variable, so the header's length must be four times the count: ten
		// variables give 40.
		CapWriteU16(Buffer, CapProtocol::ValueTypeU2);
		CapWriteU16(Buffer, VariableId);
	}
}

namespace
{
	TArray<uint8> BuildEmptyMessage(uint16 Command)
	{
		TArray<uint8> Message;
		Message.Reserve(CapProtocol::HeaderSize);
		// Length 0: the message is the header alone.
		CapWriteHeader(Message, FCapHeader{0, CapProtocol::Byte4Default, CapProtocol::Byte5Session, Command});
		return Message;
	}
}

TArray<uint8> CapBuildKeepAlive()
{
	return BuildEmptyMessage(CapProtocol::CommandKeepAlive);
}

TArray<uint8> CapBuildChallengeRequest()
{
	return BuildEmptyMessage(CapProtocol::CommandChallenge);
}

TArray<uint8> CapBuildPassword(const uint8 (&Digest)[CapProtocol::PasswordDigestSize])
{
	TArray<uint8> Message;
	Message.Reserve(CapProtocol::HeaderSize + CapProtocol::PasswordBodyLength);
	CapWriteHeader(Message, FCapHeader{CapProtocol::PasswordBodyLength, CapProtocol::Byte4Default,
		CapProtocol::Byte5Password, CapProtocol::CommandPassword});
	// The body is a 2-byte type word, a 4-byte length and then the digest, so its length is 6 plus
	// PasswordDigestSize.
	CapWriteU16(Message, CapProtocol::ValueTypeBytes);
	CapWriteU32(Message, CapProtocol::PasswordDigestSize);
	Message.Append(Digest, CapProtocol::PasswordDigestSize);
	return Message;
}

TArray<uint8> CapBuildSubscribe()
{
	TArray<uint8> Message;
	Message.Reserve(CapProtocol::HeaderSize + CapProtocol::SubscribeBodyLength);
	CapWriteSubscribe(Message, FCapSubscribeMessage());
	return Message;
}
