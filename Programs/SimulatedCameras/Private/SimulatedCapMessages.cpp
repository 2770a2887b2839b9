/*
 * Encodes and decodes a binary message format in which every integer is big-endian. A message is a
 * header, made of a 32-bit body length, two opaque bytes and a 16-bit command, followed by a body.
 * The body is a run of typed values: a 16-bit type, then either a fixed-size number or a 32-bit
 * length and that many bytes. FSimCapStreamReader collects stream bytes and cuts out whole
 * messages one at a time. An oversized length leaves it in error until Reset.
 */
#include "SimulatedCameras/SimulatedCapMessages.h"

namespace
{
	std::uint32_t ReadU32(const std::uint8_t* Data)
	{
		// Reads big-endian: bytes 00 00 01 02 give 258.
		return (std::uint32_t{Data[0]} << 24) | (std::uint32_t{Data[1]} << 16) | (std::uint32_t{Data[2]} << 8) | Data[3];
	}
}

namespace SimCap
{
	// Returns 0 for byte-string and unknown types; callers take 0 to mean the type is not a
	// fixed-size number.
	std::size_t FixedPayloadBytes(std::uint16_t Type)
	{
		switch (Type)
		{
		case TypeInt8:
		case TypeUInt8:
			return 1;
		case TypeInt16:
		case TypeUInt16:
			return 2;
		case TypeInt32:
		case TypeUInt32:
		case TypeFloat32:
			return 4;
		case TypeFloat64:
			return 8;
		default:
			return 0;
		}
	}

	bool IsByteStringType(std::uint16_t Type)
	{
		return Type == TypeText || Type == TypeBytes || Type == TypeBlob;
	}

	void AppendU16(std::vector<std::uint8_t>& Out, std::uint16_t Value)
	{
		Out.push_back(static_cast<std::uint8_t>(Value >> 8));
		Out.push_back(static_cast<std::uint8_t>(Value));
	}

	void AppendU32(std::vector<std::uint8_t>& Out, std::uint32_t Value)
	{
		AppendU16(Out, static_cast<std::uint16_t>(Value >> 16));
		AppendU16(Out, static_cast<std::uint16_t>(Value));
	}

	void AppendNumberValue(std::vector<std::uint8_t>& Body, std::uint16_t Type, std::uint64_t Bits)
	{
		AppendU16(Body, Type);
		// Writes the low FixedPayloadBytes bytes of Bits, most significant first. TypeUInt16 with
		// Bits 0x1234 writes 12 34, and any higher bits are dropped. An unknown type writes only
		// its type code.
		for (std::size_t Index = FixedPayloadBytes(Type); Index > 0; --Index)
		{
			Body.push_back(static_cast<std::uint8_t>(Bits >> (8 * (Index - 1))));
		}
	}

	void AppendByteStringValue(std::vector<std::uint8_t>& Body, std::uint16_t Type, const std::vector<std::uint8_t>& Bytes)
	{
		AppendU16(Body, Type);
		AppendU32(Body, static_cast<std::uint32_t>(Bytes.size()));
		Body.insert(Body.end(), Bytes.begin(), Bytes.end());
	}

	std::vector<std::uint8_t> MakeMessage(std::uint16_t Command, const std::vector<std::uint8_t>& Body,
		std::uint8_t Byte4, std::uint8_t Byte5)
	{
		std::vector<std::uint8_t> Message;
		Message.reserve(HeaderBytes + Body.size());
		// The length counts the body only, not the header.
		AppendU32(Message, static_cast<std::uint32_t>(Body.size()));
		Message.push_back(Byte4);
		Message.push_back(Byte5);
		AppendU16(Message, Command);
		Message.insert(Message.end(), Body.begin(), Body.end());
		return Message;
	}

	std::vector<std::uint8_t> MakeVariableEvent(std::uint16_t Id, std::uint16_t Type, std::uint32_t RawBits)
	{
		std::vector<std::uint8_t> Body;
		// The variable id goes in as a UInt16 value, followed by the value; Type decides how many
		// bytes of RawBits are written.
		AppendNumberValue(Body, TypeUInt16, Id);
		AppendNumberValue(Body, Type, RawBits);
		return MakeMessage(CommandVariableEvent, Body);
	}

	bool ParseValues(const std::uint8_t* Body, std::size_t Size, std::vector<FSimCapValue>& OutValues)
	{
		// On false, OutValues keeps the values parsed before the bad one.
		OutValues.clear();
		std::size_t Offset = 0;
		while (Offset < Size)
		{
			// Every check compares against the bytes still remaining, so Offset never passes Size
			// and the subtractions cannot underflow.
			if (Size - Offset < 2)
			{
				return false;
			}
			FSimCapValue Value;
			Value.Type = static_cast<std::uint16_t>((Body[Offset] << 8) | Body[Offset + 1]);
			Offset += 2;
			// An unknown type has 0 payload bytes, so it is read as a bare type code and parsing
			// continues.
			std::size_t PayloadBytes = FixedPayloadBytes(Value.Type);
			if (IsByteStringType(Value.Type))
			{
				if (Size - Offset < 4)
				{
					return false;
				}
				PayloadBytes = ReadU32(Body + Offset);
				Offset += 4;
			}
			if (Size - Offset < PayloadBytes)
			{
				return false;
			}
			Value.Payload.assign(Body + Offset, Body + Offset + PayloadBytes);
			Offset += PayloadBytes;
			OutValues.push_back(std::move(Value));
		}
		return true;
	}
}

std::uint64_t FSimCapValue::AsBits() const
{
	// Byte strings and unknown types read as 0.
	if (SimCap::FixedPayloadBytes(Type) == 0)
	{
		return 0;
	}
	std::uint64_t Bits = 0;
	for (const std::uint8_t Byte : Payload)
	{
		// Payload bytes are accumulated big-endian, the first byte ending up most significant.
		Bits = (Bits << 8) | Byte;
	}
	return Bits;
}

void FSimCapStreamReader::Append(const std::uint8_t* Data, std::size_t Size)
{
	Pending.insert(Pending.end(), Data, Data + Size);
}

FSimCapStreamReader::EResult FSimCapStreamReader::Next(FSimCapMessage& OutMessage)
{
	// The error sticks: every later call fails until Reset.
	if (bFailed)
	{
		return EResult::Error;
	}
	if (Pending.size() < SimCap::HeaderBytes)
	{
		return EResult::NeedMore;
	}
	const std::uint32_t BodyBytes = ReadU32(Pending.data());
	// Once the length cannot be trusted, there is no way to find where the next message starts, so
	// the reader stops for good.
	if (BodyBytes > MaxBodyBytes)
	{
		bFailed = true;
		return EResult::Error;
	}
	const std::size_t MessageBytes = SimCap::HeaderBytes + BodyBytes;
	if (Pending.size() < MessageBytes)
	{
		return EResult::NeedMore;
	}
	OutMessage.Byte4 = Pending[4];
	OutMessage.Byte5 = Pending[5];
	OutMessage.Command = static_cast<std::uint16_t>((Pending[6] << 8) | Pending[7]);
	// Bytes holds the whole message, header included.
	OutMessage.Bytes.assign(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(MessageBytes));
	OutMessage.ArrivedAt = FSimClock::now();
	// Any partial message that follows stays at the front of Pending for the next call.
	Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(MessageBytes));
	return EResult::Message;
}

void FSimCapStreamReader::Reset()
{
	Pending.clear();
	bFailed = false;
}
