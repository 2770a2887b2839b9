/*
 * Defines the fixed addresses, prints an address as four decimal octets and reads text back
 * through the strict shared dotted-address parser.
 */
#include "Interfaces/IPv4/IPv4Address.h"

#include "IPv4TextParsing.h"

constinit const FIPv4Address FIPv4Address::Any(0, 0, 0, 0);
constinit const FIPv4Address FIPv4Address::InternalLoopback(127, 0, 0, 1);
constinit const FIPv4Address FIPv4Address::LanBroadcast(255, 255, 255, 255);

FString FIPv4Address::ToString() const
{
	return FString::Printf(TEXT("%u.%u.%u.%u"), uint32(A), uint32(B), uint32(C), uint32(D));
}

bool FIPv4Address::Parse(const FString& AddressString, FIPv4Address& OutAddress)
{
	uint32 Parsed = 0;
	if (!UE::Networking::Private::ParseDottedAddress(*AddressString, AddressString.Len(), Parsed))
	{
		return false;
	}
	// Written only on success, so a failed parse leaves OutAddress as it was.
	OutAddress.Value = Parsed;
	return true;
}
