// Strict readers for the dotted address and port texts of FIPv4Address::Parse and FIPv4Endpoint::Parse.
#pragma once

#include "CoreTypes.h"

namespace UE::Networking::Private
{
	/** Exactly four octets 0-255 separated by '.', nothing else. Value is host order. */
	bool ParseDottedAddress(const TCHAR* Text, int32 Length, uint32& OutValue);

	/** One or more ASCII digits with a value of 0 to 65535, nothing else. */
	bool ParsePort(const TCHAR* Text, int32 Length, uint16& OutPort);
}
