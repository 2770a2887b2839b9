#pragma once

// The byte stream generated Kaitai Struct parsers read from.
//
// Only what the generated CAP parser calls is here. Unlike the upstream runtime, a stream reads
// from bytes it holds itself: every read checks its length against the bytes left before it
// touches or allocates anything, and throws kaitai::end_of_stream_error when they do not suffice.
// Lengths come straight from the wire (up to 4 GiB), so no read may trust them.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

namespace kaitai
{

// A read asked for more bytes than the stream has left. The stream is unchanged by the failed read.
class end_of_stream_error : public std::runtime_error
{
public:
	end_of_stream_error(const char* InRead, uint64_t InRequested, uint64_t InLeft);
};

class kstream
{
public:
	// Takes every byte the stream has left (the whole received packet, for CAP).
	explicit kstream(std::istream* InIo);

	// Copies the bytes: generated code makes a substream over a body it has just read.
	explicit kstream(const std::string& InData);

	kstream(const kstream&) = delete;
	kstream& operator=(const kstream&) = delete;

	bool is_eof() const { return m_pos >= m_data.size(); }

	int8_t read_s1();
	uint8_t read_u1();
	int16_t read_s2be();
	uint16_t read_u2be();
	int32_t read_s4be();
	uint32_t read_u4be();
	float read_f4be();
	double read_f8be();

	// Reads exactly InLength bytes; fails without allocating when fewer are left.
	std::string read_bytes(uint64_t InLength);

private:
	// Checks InLength against the bytes left, then hands out the bytes and moves past them.
	const unsigned char* take(const char* InRead, uint64_t InLength);
	uint64_t read_be(const char* InRead, unsigned InWidth);

	// The bytes this stream reads; owned, so a substream outlives nothing it depends on.
	std::string m_data;
	// Offset of the next byte to read.
	std::size_t m_pos = 0;
};

} // namespace kaitai
