/*
 * Turns packet bytes into FCapMessage values that own their data. ParseCapMessages copies the
 * bytes into a kaitai stream and lets cap_message_t read every message when it is constructed. It
 * then walks the items and copies each command, and each value through CopyValue, into engine
 * types, so nothing of the reader outlives the call. A reader exception becomes an empty result
 * and an error string. FCapValue's tests then sort a copied type code by ranges of CapProtocol
 * codes.
 */
#include "CapMessageDecoder.h"

#include "CapParser/cap_message.h"
#include "CapProtocol.h"

#include <cstring>
#include <exception>
#include <string>

bool FCapValue::IsInteger() const
{
	// Inclusive range: any code from ValueTypeS1 through ValueTypeU4 counts, so these integer
	// codes must stay contiguous.
	return Type >= CapProtocol::ValueTypeS1 && Type <= CapProtocol::ValueTypeU4;
}

bool FCapValue::IsByteString() const
{
	return Type >= CapProtocol::ValueTypeText && Type <= CapProtocol::ValueTypeBlob;
}

bool FCapValue::TryGetRaw32(uint32& OutRaw) const
{
	// F8 is refused because its 64 bits do not fit in 32; byte strings carry no number bits.
	if (!IsInteger() && Type != CapProtocol::ValueTypeF4)
	{
		return false;
	}
	// Cutting to 32 bits: an S1 of -1, stored as 0xFFFFFFFFFFFFFFFF, gives 0xFFFFFFFF; an F4 of
	// 1.0f gives 0x3F800000.
	OutRaw = static_cast<uint32>(NumberBits);
	return true;
}

namespace
{
	template <typename FloatType, typename BitsType>
	uint64 FloatBits(FloatType Value)
	{
		static_assert(sizeof(FloatType) == sizeof(BitsType));
		BitsType Bits;
		// memcpy reads the float's bit pattern without a punning cast; the result widens to
		// uint64, so a float's bits sit in the low half.
		std::memcpy(&Bits, &Value, sizeof(Bits));
		return Bits;
	}

	void AssignBytes(TArray<uint8>& OutBytes, const std::string& InBytes)
	{
		// Bodies are bounded by the packet, itself bounded by the receive buffer, so this fits int32.
		OutBytes.Append(reinterpret_cast<const uint8*>(InBytes.data()), static_cast<int32>(InBytes.size()));
	}

	// Copies one generated value; the generated switch guarantees the payload class matches the type code.
	FCapValue CopyValue(const cap_message_t::value_t& InValue)
	{
		using namespace CapProtocol;

		FCapValue Value;
		Value.Type = InValue.type();
		const kaitai::kstruct* Payload = InValue.payload();
		// The reader leaves the payload empty for a code it has no case for; the value then keeps
		// its Type with zero bits and no bytes.
		if (Payload == nullptr)
		{
			return Value;
		}

		switch (Value.Type)
		{
		case ValueTypeS1:
			// Signed payloads pass through int64 so the sign extends: an S1 of -2 becomes
			// 0xFFFFFFFFFFFFFFFE. Unsigned ones are zero-extended.
			Value.NumberBits = static_cast<uint64>(static_cast<int64>(static_cast<const cap_message_t::s1_t*>(Payload)->value()));
			break;
		case ValueTypeU1:
			Value.NumberBits = static_cast<const cap_message_t::u1_t*>(Payload)->value();
			break;
		case ValueTypeS2:
			Value.NumberBits = static_cast<uint64>(static_cast<int64>(static_cast<const cap_message_t::s2_t*>(Payload)->value()));
			break;
		case ValueTypeU2:
			Value.NumberBits = static_cast<const cap_message_t::u2_t*>(Payload)->value();
			break;
		case ValueTypeS4:
			Value.NumberBits = static_cast<uint64>(static_cast<int64>(static_cast<const cap_message_t::s4_t*>(Payload)->value()));
			break;
		case ValueTypeU4:
			Value.NumberBits = static_cast<const cap_message_t::u4_t*>(Payload)->value();
			break;
		case ValueTypeF4:
			Value.NumberBits = FloatBits<float, uint32>(static_cast<const cap_message_t::f4_t*>(Payload)->value());
			break;
		case ValueTypeF8:
			Value.NumberBits = FloatBits<double, uint64>(static_cast<const cap_message_t::f8_t*>(Payload)->value());
			break;
		case ValueTypeText:
			AssignBytes(Value.Bytes, static_cast<const cap_message_t::str_t*>(Payload)->value());
			break;
		case ValueTypeBytes:
			AssignBytes(Value.Bytes, static_cast<const cap_message_t::bytes_t*>(Payload)->value());
			break;
		case ValueTypeBlob:
			AssignBytes(Value.Bytes, static_cast<const cap_message_t::blob_t*>(Payload)->value());
			break;
		default:
			break;
		}
		return Value;
	}
}

bool ParseCapMessages(const uint8* InData, int32 InNum, TArray<FCapMessage>& OutMessages, FString& OutError)
{
	OutMessages.Reset();
	// A null pointer is accepted only with zero bytes, which parses to no messages and succeeds.
	if (InNum < 0 || (InNum > 0 && InData == nullptr))
	{
		OutError = TEXT("no packet bytes");
		return false;
	}

	// The generated reader throws when a read runs past its packet or body; nothing it throws may
	// leave this function, and nothing of a packet that failed is kept.
	try
	{
		// The stream reads from its own copy of the bytes.
		kaitai::kstream Stream(std::string(reinterpret_cast<const char*>(InData), static_cast<size_t>(InNum)));
		const cap_message_t Packet(&Stream);

		OutMessages.Reserve(static_cast<int32>(Packet.items()->size()));
		for (const std::unique_ptr<cap_message_t::item_t>& Item : *Packet.items())
		{
			FCapMessage Message;
			Message.Command = Item->header()->command();

			// Each body's values were read from a stream over that body alone, so none of them
			// runs into the next message.
			const std::vector<std::unique_ptr<cap_message_t::value_t>>& Values = *Item->body()->values();
			Message.Values.Reserve(static_cast<int32>(Values.size()));
			for (const std::unique_ptr<cap_message_t::value_t>& Value : Values)
			{
				Message.Values.Add(CopyValue(*Value));
			}
			OutMessages.Add(MoveTemp(Message));
		}
		return true;
	}
	catch (const std::exception& Error)
	{
		// Cleared again so that a failed packet leaves nothing behind.
		OutMessages.Reset();
		OutError = FString(Error.what());
		return false;
	}
}
