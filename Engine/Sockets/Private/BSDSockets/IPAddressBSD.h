// FInternetAddrBSD: an IPv4 address and port, as the POSIX socket calls take them.
#pragma once

#include "IPAddress.h"

#include <netinet/in.h>

class FInternetAddrBSD final : public FInternetAddr
{
public:
	FInternetAddrBSD() = default;

	/** From a socket address the kernel filled in (recvfrom, getsockname, accept). */
	explicit FInternetAddrBSD(const sockaddr_in& InAddr);

	// FInternetAddr interface
	virtual void SetIp(uint32 InAddr) override { Ip = InAddr; }
	virtual void SetIp(const TCHAR* InAddr, bool& bIsValid) override;
	virtual void GetIp(uint32& OutAddr) const override { OutAddr = Ip; }
	virtual void SetPort(int32 InPort) override { Port = uint16(InPort); }
	virtual int32 GetPort() const override { return Port; }
	virtual TArray<uint8> GetRawIp() const override;
	virtual void SetRawIp(const TArray<uint8>& RawAddr) override;
	virtual void SetAnyAddress() override { Ip = INADDR_ANY; }
	virtual void SetBroadcastAddress() override { Ip = INADDR_BROADCAST; }
	virtual void SetLoopbackAddress() override { Ip = INADDR_LOOPBACK; }
	virtual FString ToString(bool bAppendPort) const override;
	virtual bool IsValid() const override { return Ip != INADDR_ANY; }
	virtual TSharedRef<FInternetAddr> Clone() const override;
	virtual uint32 GetTypeHash() const override;

	/** Any FInternetAddr as a socket address, through its public getters. */
	static sockaddr_in ToSockAddr(const FInternetAddr& Addr);

	/** Writes a kernel socket address into any FInternetAddr. */
	static void FromSockAddr(const sockaddr_in& InAddr, FInternetAddr& OutAddr);

private:
	/** Host byte order. */
	uint32 Ip = INADDR_ANY;
	uint16 Port = 0;
};
