// CAP messages as the simulated ARRI camera writes and reads them: 8-byte big-endian header (u32 body length,
// u8, u8, u16 command), then typed values (u16 type + payload) filling the body exactly.
#pragma once

#include "SimulatedCameras/SimulatedTcpServer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SimCap
{
	constexpr std::size_t HeaderBytes = 8;

	constexpr std::uint16_t CommandVariableEvent = 0x0000;
	constexpr std::uint16_t CommandKeepAlive = 0x0080;
	constexpr std::uint16_t CommandChallenge = 0x0081;
	constexpr std::uint16_t CommandPassword = 0x0082;
	constexpr std::uint16_t CommandSubscribe = 0x0084;
	constexpr std::uint16_t CommandHello = 0x0087;

	constexpr std::uint16_t TypeInt8 = 1;
	constexpr std::uint16_t TypeUInt8 = 2;
	constexpr std::uint16_t TypeInt16 = 3;
	constexpr std::uint16_t TypeUInt16 = 4;
	constexpr std::uint16_t TypeInt32 = 5;
	constexpr std::uint16_t TypeUInt32 = 6;
	constexpr std::uint16_t TypeFloat32 = 7;
	constexpr std::uint16_t TypeFloat64 = 8;
	constexpr std::uint16_t TypeText = 9;
	constexpr std::uint16_t TypeBytes = 10;
	constexpr std::uint16_t TypeBlob = 11;

	// The variables a camera sends, by id, with the unit of their value.
	/** Camera state: bit 0 set while recording. */
	constexpr std::uint16_t VariableCameraState = 0x40;
	/** Kelvin, unsigned 32-bit. */
	constexpr std::uint16_t VariableColourTemperature = 0x51;
	/** float32. */
	constexpr std::uint16_t VariableTint = 0x52;
	/** Exposure index, signed 32-bit. */
	constexpr std::uint16_t VariableExposureIndex = 0x53;
	/** Degrees, float32. */
	constexpr std::uint16_t VariableExposureAngle = 0x63;
	/** Tenths of the lens unit (millimetres), signed 32-bit. */
	constexpr std::uint16_t VariableFocusDistance = 0x82;
	/** Linear iris, signed 32-bit: 1000 per stop, 1000 being T1 (so 4000 is T2.8). */
	constexpr std::uint16_t VariableIris = 0x83;
	/** Thousandths of a millimetre, signed 32-bit. */
	constexpr std::uint16_t VariableZoom = 0x84;

	/** Payload width of the fixed-size types 1 to 8; 0 for the others. */
	std::size_t FixedPayloadBytes(std::uint16_t Type);
	/** Types 9, 10 and 11 carry a u32 length and that many bytes. */
	bool IsByteStringType(std::uint16_t Type);

	void AppendU16(std::vector<std::uint8_t>& Out, std::uint16_t Value);
	void AppendU32(std::vector<std::uint8_t>& Out, std::uint32_t Value);
	/** Type word, then the low bytes of Bits big-endian at the type's width (types 1 to 8; other types: the word alone). */
	void AppendNumberValue(std::vector<std::uint8_t>& Body, std::uint16_t Type, std::uint64_t Bits);
	/** Type word, u32 length, bytes (types 9, 10, 11). */
	void AppendByteStringValue(std::vector<std::uint8_t>& Body, std::uint16_t Type, const std::vector<std::uint8_t>& Bytes);
	/** Header then body. */
	std::vector<std::uint8_t> MakeMessage(std::uint16_t Command, const std::vector<std::uint8_t>& Body,
		std::uint8_t Byte4 = 1, std::uint8_t Byte5 = 1);
	/** Command 0x0000: a type-4 id, then the raw 32 bits as a value of the given type (5, 6 or 7). */
	std::vector<std::uint8_t> MakeVariableEvent(std::uint16_t Id, std::uint16_t Type, std::uint32_t RawBits);
}

/** One typed value of a message body. */
struct FSimCapValue
{
	std::uint16_t Type = 0;
	/** The bytes after the type word; for byte strings, the bytes after the length. */
	std::vector<std::uint8_t> Payload;

	/** A fixed-width payload read big-endian into the low bits; 0 for other types. */
	std::uint64_t AsBits() const;
};

/** One whole message as received. */
struct FSimCapMessage
{
	std::uint8_t Byte4 = 0;
	std::uint8_t Byte5 = 0;
	std::uint16_t Command = 0;
	/** Header and body, exactly as they came. */
	std::vector<std::uint8_t> Bytes;
	FSimClock::time_point ArrivedAt;
};

namespace SimCap
{
	/** Splits a body into values; false when a value runs past the body's end. */
	bool ParseValues(const std::uint8_t* Body, std::size_t Size, std::vector<FSimCapValue>& OutValues);
}

/** Cuts whole messages out of a byte stream that arrives in arbitrary chunks. */
class FSimCapStreamReader
{
public:
	/** A larger announced body means the stream lost its framing: the source never sends more than 40 bytes. */
	static constexpr std::uint32_t MaxBodyBytes = 64 * 1024;

	enum class EResult { Message, NeedMore, Error };

	void Append(const std::uint8_t* Data, std::size_t Size);
	/** Takes the next whole message off the front. Error is final until Reset. */
	EResult Next(FSimCapMessage& OutMessage);
	void Reset();

private:
	std::vector<std::uint8_t> Pending;
	bool bFailed = false;
};
