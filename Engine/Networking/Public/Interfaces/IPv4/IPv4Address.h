// FIPv4Address: an IPv4 address as four octets or one host-order integer.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

static_assert(PLATFORM_LITTLE_ENDIAN, "FIPv4Address lays its octets out for a little-endian host");

class NETWORKING_API FIPv4Address
{
public:
	union
	{
		/** The octets, A first in dotted text ("A.B.C.D"); on a little-endian host D is Value's lowest byte. */
		struct
		{
			uint8 D;
			uint8 C;
			uint8 B;
			uint8 A;
		};

		/** The address in host byte order: 127.0.0.1 is 0x7F000001. */
		uint32 Value;
	};

	constexpr FIPv4Address() : Value(0) {}
	constexpr explicit FIPv4Address(uint32 InValue) : Value(InValue) {}
	constexpr FIPv4Address(uint8 InA, uint8 InB, uint8 InC, uint8 InD)
		: Value((uint32(InA) << 24) | (uint32(InB) << 16) | (uint32(InC) << 8) | uint32(InD))
	{
	}

	bool operator==(const FIPv4Address& Other) const { return Value == Other.Value; }
	bool operator!=(const FIPv4Address& Other) const { return Value != Other.Value; }

	/** 224.0.0.0 to 239.255.255.255. */
	bool IsMulticastAddress() const { return A >= 224 && A <= 239; }

	/** 127.0.0.0/8. */
	bool IsLoopbackAddress() const { return A == 127; }

	/** "A.B.C.D" in decimal. */
	FString ToString() const;

	/**
	 * Reads dotted decimal text: exactly four octets separated by '.', each one to three ASCII digits with a
	 * value of 0 to 255 (leading zeros are decimal: "010" is 10). Nothing else is accepted: no blanks
	 * anywhere, no signs, no empty octets, no trailing text. OutAddress is written only on success.
	 */
	static bool Parse(const FString& AddressString, FIPv4Address& OutAddress);

	friend inline uint32 GetTypeHash(const FIPv4Address& Address) { return Address.Value; }

	/** 0.0.0.0: every local interface. */
	static const FIPv4Address Any;

	/** 127.0.0.1. */
	static const FIPv4Address InternalLoopback;

	/** 255.255.255.255. */
	static const FIPv4Address LanBroadcast;
};
