#pragma once

// Base of every class the Kaitai Struct compiler generates for the C++/STL target.

#include "kaitai/kaitaistream.h"

// The API level the generated code checks for (0.11).
#define KAITAI_STRUCT_VERSION 11000L

namespace kaitai
{

class kstruct
{
public:
	explicit kstruct(kstream* InIo)
		: m__io(InIo)
	{
	}

	// Generated classes own their children through std::unique_ptr<kstruct>.
	virtual ~kstruct() = default;

	kstruct(const kstruct&) = delete;
	kstruct& operator=(const kstruct&) = delete;

protected:
	// The stream this object was read from; generated code reads through it directly.
	kstream* m__io;
};

} // namespace kaitai
