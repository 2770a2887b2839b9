/*
 * Converts an address-and-port pair to and from the socket subsystem's FInternetAddr and to and
 * from text of the form a.b.c.d:port. Parse finds the one colon and hands each side to the strict
 * shared parsers.
 */
#include "Interfaces/IPv4/IPv4Endpoint.h"

#include "IPAddress.h"
#include "IPv4TextParsing.h"
#include "SocketSubsystem.h"

constinit const FIPv4Endpoint FIPv4Endpoint::Any(FIPv4Address(0, 0, 0, 0), 0);

FIPv4Endpoint::FIPv4Endpoint(const TSharedPtr<FInternetAddr>& InternetAddr)
	: Address()
	, Port(0)
{
	// An invalid pointer leaves the default address and port 0.
	if (InternetAddr.IsValid())
	{
		InternetAddr->GetIp(Address.Value);
		// Narrowed to 16 bits to fit Port.
		Port = uint16(InternetAddr->GetPort());
	}
}

FString FIPv4Endpoint::ToString() const
{
	return FString::Printf(TEXT("%s:%u"), *Address.ToString(), uint32(Port));
}

TSharedRef<FInternetAddr> FIPv4Endpoint::ToInternetAddr() const
{
	TSharedRef<FInternetAddr> InternetAddr = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->CreateInternetAddr();
	InternetAddr->SetIp(Address.Value);
	InternetAddr->SetPort(Port);
	return InternetAddr;
}

TSharedRef<FInternetAddr> FIPv4Endpoint::ToInternetAddrIPV4() const
{
	return ToInternetAddr();
}

bool FIPv4Endpoint::Parse(const FString& EndpointString, FIPv4Endpoint& OutEndpoint)
{
	const TCHAR* Text = *EndpointString;
	const int32 Length = EndpointString.Len();

	int32 Colon = INDEX_NONE;
	for (int32 Position = 0; Position < Length; ++Position)
	{
		if (Text[Position] == TEXT(':'))
		{
			if (Colon != INDEX_NONE)
			{
				return false;
			}
			Colon = Position;
		}
	}
	if (Colon == INDEX_NONE)
	{
		return false;
	}

	uint32 ParsedAddress = 0;
	uint16 ParsedPort = 0;
	if (!UE::Networking::Private::ParseDottedAddress(Text, Colon, ParsedAddress)
		|| !UE::Networking::Private::ParsePort(Text + Colon + 1, Length - Colon - 1, ParsedPort))
	{
		return false;
	}
	// Set only after both parts parse, so a failure leaves OutEndpoint unchanged.
	OutEndpoint.Address.Value = ParsedAddress;
	OutEndpoint.Port = ParsedPort;
	return true;
}
