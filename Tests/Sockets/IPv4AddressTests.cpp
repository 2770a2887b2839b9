// FIPv4Address, FIPv4Endpoint and FInternetAddr: parsing, text forms and conversions.
#include "SocketTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
	struct FAddressCase
	{
		const TCHAR* Text;
		bool bValid;
		uint32 Value;
	};

	// Three-digit octets with leading zeros pass, but "0001" fails, so an octet may have at most
	// three digits.
	const FAddressCase AddressCases[] = {
		{TEXT("0.0.0.0"), true, 0x00000000},
		{TEXT("127.0.0.1"), true, 0x7F000001},
		{TEXT("255.255.255.255"), true, 0xFFFFFFFF},
		{TEXT("236.12.12.12"), true, 0xEC0C0C0C},
		{TEXT("192.168.001.010"), true, 0xC0A8010A}, // leading zeros are decimal, never octal
		{TEXT(""), false, 0},
		{TEXT("1.2.3"), false, 0},
		{TEXT("1.2.3.4.5"), false, 0},
		{TEXT("256.0.0.1"), false, 0},
		{TEXT("1.2.3.256"), false, 0},
		{TEXT("1.2.3.999"), false, 0},
		{TEXT("0001.2.3.4"), false, 0},
		{TEXT("a.b.c.d"), false, 0},
		{TEXT("1.2.3.4x"), false, 0},
		{TEXT(" 1.2.3.4"), false, 0},
		{TEXT("1.2.3.4 "), false, 0},
		{TEXT("1..3.4"), false, 0},
		{TEXT("1.2.3."), false, 0},
		{TEXT(".1.2.3"), false, 0},
		{TEXT("+1.2.3.4"), false, 0},
		{TEXT("1.2.3.-4"), false, 0},
		{TEXT("1.2.3.4:80"), false, 0},
		{TEXT("localhost"), false, 0},
		{TEXT("1.2.3.\uFF14"), false, 0}, // a full-width digit is not an ASCII digit
	};

	// Each row holds a text, whether it should parse, and the expected address and port.
	struct FEndpointCase
	{
		const TCHAR* Text;
		bool bValid;
		uint32 Address;
		uint16 Port;
	};

	// Leading zeros are allowed in the port ("00080" gives 80). Any port above 65535 is rejected,
	// including values that would wrap around when cut to 16 or 32 bits.
	const FEndpointCase EndpointCases[] = {
		{TEXT("127.0.0.1:0"), true, 0x7F000001, 0},
		{TEXT("236.12.12.12:60608"), true, 0xEC0C0C0C, 60608},
		{TEXT("1.2.3.4:65535"), true, 0x01020304, 65535},
		{TEXT("1.2.3.4:00080"), true, 0x01020304, 80},
		{TEXT("1.2.3.4"), false, 0, 0},
		{TEXT("1.2.3.4:"), false, 0, 0},
		{TEXT(":80"), false, 0, 0},
		{TEXT("1.2.3.4:65536"), false, 0, 0},
		{TEXT("1.2.3.4:4294967376"), false, 0, 0}, // 2^32 + 80 must not wrap to 80
		{TEXT("1.2.3.4:80:81"), false, 0, 0},
		{TEXT("1.2.3.4::80"), false, 0, 0},
		{TEXT("1.2.3.4:-1"), false, 0, 0},
		{TEXT("1.2.3.4:+80"), false, 0, 0},
		{TEXT("1.2.3.4: 80"), false, 0, 0},
		{TEXT("1.2.3.4:80 "), false, 0, 0},
		{TEXT("1.2.3.4 :80"), false, 0, 0},
		{TEXT("256.2.3.4:80"), false, 0, 0},
		{TEXT("camera.local:80"), false, 0, 0},
		{TEXT("[::1]:80"), false, 0, 0},
	};
}

TEST(IPv4Address, ParseAcceptsOnlyFourDecimalOctets)
{
	for (const FAddressCase& Case : AddressCases)
	{
		const FString Text(Case.Text);
		// A failed parse must leave the output as it was.
		FIPv4Address Parsed(9, 9, 9, 9);
		EXPECT_EQ(FIPv4Address::Parse(Text, Parsed), Case.bValid) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Parsed.Value, Case.bValid ? Case.Value : FIPv4Address(9, 9, 9, 9).Value) << TCHAR_TO_UTF8(Case.Text);
	}
}

TEST(IPv4Address, OctetsAndValueAgree)
{
	const FIPv4Address Address(192, 168, 1, 20);
	// The value is 192<<24 | 168<<16 | 1<<8 | 20, which is 0xC0A80114.
	EXPECT_EQ(Address.Value, 0xC0A80114u);
	EXPECT_EQ(Address.A, 192);
	EXPECT_EQ(Address.B, 168);
	EXPECT_EQ(Address.C, 1);
	EXPECT_EQ(Address.D, 20);
	EXPECT_EQ(FIPv4Address(0xC0A80114u), Address);
	EXPECT_EQ(Address.ToString(), FString(TEXT("192.168.1.20")));

	EXPECT_EQ(FIPv4Address::Any.Value, 0u);
	EXPECT_EQ(FIPv4Address::InternalLoopback.ToString(), FString(TEXT("127.0.0.1")));
	EXPECT_EQ(FIPv4Address::LanBroadcast.Value, 0xFFFFFFFFu);
}

TEST(IPv4Address, ToStringParsesBack)
{
	// These addresses cover both extremes and octets of one, two and three digits.
	for (const FIPv4Address& Address : {FIPv4Address(0, 0, 0, 0), FIPv4Address(10, 0, 255, 7), FIPv4Address(255, 255, 255, 255)})
	{
		FIPv4Address Parsed;
		ASSERT_TRUE(FIPv4Address::Parse(Address.ToString(), Parsed));
		EXPECT_EQ(Parsed, Address);
	}
}

TEST(IPv4Address, MulticastAndLoopbackRanges)
{
	struct FRangeCase
	{
		FIPv4Address Address;
		bool bMulticast;
		bool bLoopback;
	};
	const FRangeCase Cases[] = {
		{FIPv4Address(223, 255, 255, 255), false, false},
		{FIPv4Address(224, 0, 0, 0), true, false},
		{FIPv4Address(236, 12, 12, 12), true, false},
		{FIPv4Address(239, 255, 255, 250), true, false},
		{FIPv4Address(240, 0, 0, 1), false, false},
		{FIPv4Address(127, 0, 0, 1), false, true},
		{FIPv4Address(127, 255, 0, 9), false, true},
		{FIPv4Address(128, 0, 0, 1), false, false},
	};
	for (const FRangeCase& Case : Cases)
	{
		EXPECT_EQ(Case.Address.IsMulticastAddress(), Case.bMulticast) << TCHAR_TO_UTF8(*Case.Address.ToString());
		EXPECT_EQ(Case.Address.IsLoopbackAddress(), Case.bLoopback);
	}
}

TEST(IPv4Endpoint, ParseNeedsAddressColonAndPort)
{
	for (const FEndpointCase& Case : EndpointCases)
	{
		const FIPv4Endpoint Before(FIPv4Address(9, 9, 9, 9), 9);
		FIPv4Endpoint Parsed = Before;
		EXPECT_EQ(FIPv4Endpoint::Parse(FString(Case.Text), Parsed), Case.bValid) << TCHAR_TO_UTF8(Case.Text);
		// A failed parse must leave the whole endpoint unchanged, port included.
		const FIPv4Endpoint Expected = Case.bValid ? FIPv4Endpoint(FIPv4Address(Case.Address), Case.Port) : Before;
		EXPECT_EQ(Parsed, Expected) << TCHAR_TO_UTF8(Case.Text);
	}
}

TEST(IPv4Endpoint, TextAndInternetAddrRoundTrip)
{
	const FIPv4Endpoint Endpoint(FIPv4Address(236, 12, 12, 12), 60608);
	EXPECT_EQ(Endpoint.ToString(), FString(TEXT("236.12.12.12:60608")));

	FIPv4Endpoint Parsed;
	ASSERT_TRUE(FIPv4Endpoint::Parse(Endpoint.ToString(), Parsed));
	EXPECT_EQ(Parsed, Endpoint);

	const TSharedRef<FInternetAddr> InternetAddr = Endpoint.ToInternetAddr();
	uint32 Ip = 0;
	InternetAddr->GetIp(Ip);
	EXPECT_EQ(Ip, Endpoint.Address.Value);
	EXPECT_EQ(InternetAddr->GetPort(), 60608);
	// ToString(true) includes the port and matches the endpoint's own text, while ToString(false)
	// gives only the address.
	EXPECT_EQ(InternetAddr->ToString(true), Endpoint.ToString());
	EXPECT_EQ(InternetAddr->ToString(false), FString(TEXT("236.12.12.12")));

	const TSharedPtr<FInternetAddr> AsPointer = InternetAddr;
	EXPECT_EQ(FIPv4Endpoint(AsPointer), Endpoint);
	// A null pointer converts to Any.
	EXPECT_EQ(FIPv4Endpoint(TSharedPtr<FInternetAddr>()), FIPv4Endpoint::Any);

	EXPECT_EQ(GetTypeHash(Endpoint), GetTypeHash(Parsed));
	// Changing the port by one changes the hash here. This checks only this pair and is not a
	// general rule.
	EXPECT_NE(GetTypeHash(Endpoint), GetTypeHash(FIPv4Endpoint(Endpoint.Address, 60609)));
}

TEST(InternetAddr, SetIpFromTextKeepsAddressOnBadText)
{
	const TSharedRef<FInternetAddr> Addr = SocketTest::Subsystem().CreateInternetAddr();
	EXPECT_FALSE(Addr->IsValid()); // a new address is 0.0.0.0

	bool bIsValid = false;
	Addr->SetIp(TEXT("10.1.2.3"), bIsValid);
	EXPECT_TRUE(bIsValid);
	EXPECT_TRUE(Addr->IsValid());

	for (const TCHAR* Bad : {TEXT(""), TEXT("10.1.2"), TEXT("10.1.2.300"), TEXT("camera"), TEXT("10.1.2.3 ")})
	{
		Addr->SetIp(Bad, bIsValid);
		EXPECT_FALSE(bIsValid);
	}
	EXPECT_EQ(Addr->ToString(false), FString(TEXT("10.1.2.3")));

	const TArray<uint8> Raw = Addr->GetRawIp();
	ASSERT_EQ(Raw.Num(), 4);
	EXPECT_EQ(Raw[0], 10); // network order: first octet first
	EXPECT_EQ(Raw[3], 3);

	Addr->SetPort(5000);
	const TSharedRef<FInternetAddr> Copy = Addr->Clone();
	EXPECT_TRUE(*Copy == *Addr);
	Copy->SetPort(5001);
	// Equality includes the port, so changing only the copy's port makes the two differ.
	EXPECT_TRUE(*Copy != *Addr);
}
