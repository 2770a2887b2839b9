/*
 * Big-endian reader over a byte buffer that the stream owns. Every read goes through take, which
 * checks the requested length against the bytes left before touching any data. Multi-byte integers
 * and floats are assembled in read_be; floats then reinterpret those bits.
 */
#include "kaitai/kaitaistream.h"

#include <cstring>
#include <iterator>

namespace kaitai
{

end_of_stream_error::end_of_stream_error(const char* InRead, uint64_t InRequested, uint64_t InLeft)
	: std::runtime_error(std::string(InRead) + ": requested " + std::to_string(InRequested) + " bytes, " +
		std::to_string(InLeft) + " left")
{
}

kstream::kstream(std::istream* InIo)
{
	// A null stream leaves the buffer empty, so the first read throws end_of_stream_error.
	if (InIo != nullptr)
	{
		// Reads the whole istream up front, so later reads never touch it.
		m_data.assign(std::istreambuf_iterator<char>(*InIo), std::istreambuf_iterator<char>());
	}
}

kstream::kstream(const std::string& InData)
	: m_data(InData)
{
}

const unsigned char* kstream::take(const char* InRead, uint64_t InLength)
{
	// m_pos never exceeds the size, so this cannot underflow; comparing against Left avoids adding
	// the length to m_pos, which could overflow.
	const std::size_t Left = m_data.size() - m_pos;
	if (InLength > Left)
	{
		// Throws before m_pos moves, so a failed read leaves the stream as it was.
		throw end_of_stream_error(InRead, InLength, Left);
	}
	// Points into m_data, which is never modified after construction, so the pointer stays valid
	// while the stream lives.
	const unsigned char* Bytes = reinterpret_cast<const unsigned char*>(m_data.data()) + m_pos;
	m_pos += static_cast<std::size_t>(InLength);
	return Bytes;
}

uint64_t kstream::read_be(const char* InRead, unsigned InWidth)
{
	const unsigned char* Bytes = take(InRead, InWidth);
	uint64_t Value = 0;
	for (unsigned Index = 0; Index < InWidth; ++Index)
	{
		// Most significant byte first: bytes 0x01 0x02 give 0x0102, which is 258.
		Value = (Value << 8) | Bytes[Index];
	}
	return Value;
}

// Narrowing to a signed type wraps modulo 2^N (C++20), which is the two's complement reading.
int8_t kstream::read_s1() { return static_cast<int8_t>(read_be("read_s1", 1)); }
uint8_t kstream::read_u1() { return static_cast<uint8_t>(read_be("read_u1", 1)); }
int16_t kstream::read_s2be() { return static_cast<int16_t>(read_be("read_s2be", 2)); }
uint16_t kstream::read_u2be() { return static_cast<uint16_t>(read_be("read_u2be", 2)); }
int32_t kstream::read_s4be() { return static_cast<int32_t>(read_be("read_s4be", 4)); }
uint32_t kstream::read_u4be() { return static_cast<uint32_t>(read_be("read_u4be", 4)); }

float kstream::read_f4be()
{
	const uint32_t Bits = static_cast<uint32_t>(read_be("read_f4be", 4));
	float Value;
	// Copies the bit pattern rather than converting the number, so 0x3F800000 reads as 1.0f.
	std::memcpy(&Value, &Bits, sizeof(Value));
	return Value;
}

double kstream::read_f8be()
{
	const uint64_t Bits = read_be("read_f8be", 8);
	double Value;
	std::memcpy(&Value, &Bits, sizeof(Value));
	return Value;
}

std::string kstream::read_bytes(uint64_t InLength)
{
	const unsigned char* Bytes = take("read_bytes", InLength);
	// The length has already been checked by take, so the cast to size_t cannot truncate.
	return std::string(reinterpret_cast<const char*>(Bytes), static_cast<std::size_t>(InLength));
}

} // namespace kaitai
