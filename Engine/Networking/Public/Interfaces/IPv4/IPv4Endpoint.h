// FIPv4Endpoint: an IPv4 address with a port.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"
#include "Templates/TypeHash.h"
#include "Interfaces/IPv4/IPv4Address.h"

class FInternetAddr;

class NETWORKING_API FIPv4Endpoint
{
public:
	FIPv4Address Address;
	uint16 Port;

	constexpr FIPv4Endpoint() : Address(), Port(0) {}
	constexpr FIPv4Endpoint(const FIPv4Address& InAddress, uint16 InPort) : Address(InAddress), Port(InPort) {}

	/** From a socket address; a null pointer gives 0.0.0.0:0. */
	explicit FIPv4Endpoint(const TSharedPtr<FInternetAddr>& InternetAddr);

	bool operator==(const FIPv4Endpoint& Other) const { return Address == Other.Address && Port == Other.Port; }
	bool operator!=(const FIPv4Endpoint& Other) const { return !(*this == Other); }

	/** "A.B.C.D:Port". */
	FString ToString() const;

	/** A new socket address from the platform subsystem, holding this address and port. */
	TSharedRef<FInternetAddr> ToInternetAddr() const;
	TSharedRef<FInternetAddr> ToInternetAddrIPV4() const;

	/**
	 * Reads "A.B.C.D:Port": an address as FIPv4Address::Parse takes it, one colon, and a port of one or more
	 * ASCII digits with a value of 0 to 65535. A missing or empty port, a second colon or anything around the
	 * text is rejected. OutEndpoint is written only on success.
	 */
	static bool Parse(const FString& EndpointString, FIPv4Endpoint& OutEndpoint);

	friend inline uint32 GetTypeHash(const FIPv4Endpoint& Endpoint)
	{
		return HashCombine(GetTypeHash(Endpoint.Address), uint32(Endpoint.Port));
	}

	/** 0.0.0.0:0. */
	static const FIPv4Endpoint Any;
};
