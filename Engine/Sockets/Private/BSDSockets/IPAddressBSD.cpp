/*
 * Keeps an IPv4 address and port in host byte order and converts them only at the edges: to and
 * from the kernel's network-order sockaddr_in (the constructor, ToSockAddr, FromSockAddr), dotted
 * text (SetIp, ToString) and four raw bytes, most significant first (GetRawIp, SetRawIp).
 * ToSockAddr and FromSockAddr work only through the FInternetAddr getters and setters, so they
 * serve any address type, not just this one.
 */
#include "BSDSockets/IPAddressBSD.h"

#include "Templates/TypeHash.h"

#include <arpa/inet.h>

namespace
{
	/** Longest dotted IPv4 text, "255.255.255.255", plus its terminator. */
	constexpr int32 MaxDottedAddressLength = INET_ADDRSTRLEN;
}

FInternetAddrBSD::FInternetAddrBSD(const sockaddr_in& InAddr)
	: Ip(ntohl(InAddr.sin_addr.s_addr))
	, Port(ntohs(InAddr.sin_port))
{
}

void FInternetAddrBSD::SetIp(const TCHAR* InAddr, bool& bIsValid)
{
	// Cleared first so that every early return reports failure; Ip itself changes only when the
	// parse succeeds.
	bIsValid = false;
	if (InAddr == nullptr)
	{
		return;
	}

	// inet_pton takes narrow text; anything outside ASCII or too long cannot be an address anyway.
	char Narrow[MaxDottedAddressLength];
	int32 Length = 0;
	for (; InAddr[Length] != 0; ++Length)
	{
		if (Length + 1 >= MaxDottedAddressLength || InAddr[Length] > 0x7F)
		{
			return;
		}
		Narrow[Length] = char(InAddr[Length]);
	}
	Narrow[Length] = 0;

	in_addr Parsed{};
	if (inet_pton(AF_INET, Narrow, &Parsed) == 1)
	{
		Ip = ntohl(Parsed.s_addr);
		bIsValid = true;
	}
}

TArray<uint8> FInternetAddrBSD::GetRawIp() const
{
	TArray<uint8> Raw;
	// Most significant byte first: Ip 0x0A000001 gives {10, 0, 0, 1}.
	Raw.Add(uint8(Ip >> 24));
	Raw.Add(uint8(Ip >> 16));
	Raw.Add(uint8(Ip >> 8));
	Raw.Add(uint8(Ip));
	return Raw;
}

void FInternetAddrBSD::SetRawIp(const TArray<uint8>& RawAddr)
{
	// Any other size leaves Ip as it was, with nothing reported.
	if (RawAddr.Num() == 4)
	{
		Ip = (uint32(RawAddr[0]) << 24) | (uint32(RawAddr[1]) << 16) | (uint32(RawAddr[2]) << 8) | uint32(RawAddr[3]);
	}
}

FString FInternetAddrBSD::ToString(bool bAppendPort) const
{
	const uint32 A = (Ip >> 24) & 0xFF;
	const uint32 B = (Ip >> 16) & 0xFF;
	const uint32 C = (Ip >> 8) & 0xFF;
	const uint32 D = Ip & 0xFF;
	if (bAppendPort)
	{
		return FString::Printf(TEXT("%u.%u.%u.%u:%u"), A, B, C, D, uint32(Port));
	}
	return FString::Printf(TEXT("%u.%u.%u.%u"), A, B, C, D);
}

TSharedRef<FInternetAddr> FInternetAddrBSD::Clone() const
{
	return MakeShared<FInternetAddrBSD>(*this);
}

uint32 FInternetAddrBSD::GetTypeHash() const
{
	return HashCombine(::GetTypeHash(Ip), ::GetTypeHash(Port));
}

sockaddr_in FInternetAddrBSD::ToSockAddr(const FInternetAddr& Addr)
{
	uint32 HostIp = 0;
	Addr.GetIp(HostIp);

	sockaddr_in Result{};
	Result.sin_family = AF_INET;
	Result.sin_addr.s_addr = htonl(HostIp);
	Result.sin_port = htons(uint16(Addr.GetPort()));
	return Result;
}

void FInternetAddrBSD::FromSockAddr(const sockaddr_in& InAddr, FInternetAddr& OutAddr)
{
	OutAddr.SetIp(ntohl(InAddr.sin_addr.s_addr));
	OutAddr.SetPort(ntohs(InAddr.sin_port));
}
