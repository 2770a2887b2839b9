// FInternetAddr: an address and port that sockets bind to, connect to and send to.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

/**
 * An internet address with a port. Created by ISocketSubsystem::CreateInternetAddr; the platform
 * subsystem's addresses are IPv4. Integer forms of the address are in host byte order
 * (127.0.0.1 is 0x7F000001).
 */
class SOCKETS_API FInternetAddr
{
public:
	virtual ~FInternetAddr() = default;

	/** Sets the address from a host-order integer. */
	virtual void SetIp(uint32 InAddr) = 0;

	/** Sets the address from dotted text ("A.B.C.D"); leaves it unchanged and clears bIsValid when the text is not one. */
	virtual void SetIp(const TCHAR* InAddr, bool& bIsValid) = 0;

	/** The address as a host-order integer. */
	virtual void GetIp(uint32& OutAddr) const = 0;

	virtual void SetPort(int32 InPort) = 0;
	virtual int32 GetPort() const = 0;
	void GetPort(int32& OutPort) const { OutPort = GetPort(); }

	/** The address bytes in network order (four for IPv4). */
	virtual TArray<uint8> GetRawIp() const = 0;

	/** Sets the address from bytes in network order; a wrong length leaves it unchanged. */
	virtual void SetRawIp(const TArray<uint8>& RawAddr) = 0;

	/** 0.0.0.0: every local interface. */
	virtual void SetAnyAddress() = 0;

	/** 255.255.255.255. */
	virtual void SetBroadcastAddress() = 0;

	/** 127.0.0.1. */
	virtual void SetLoopbackAddress() = 0;

	/** "A.B.C.D", or "A.B.C.D:Port" with bAppendPort. */
	virtual FString ToString(bool bAppendPort) const = 0;

	/** True unless the address is the any address (0.0.0.0). */
	virtual bool IsValid() const = 0;

	virtual TSharedRef<FInternetAddr> Clone() const = 0;

	virtual uint32 GetTypeHash() const = 0;

	/** Same address and same port. */
	virtual bool operator==(const FInternetAddr& Other) const
	{
		uint32 ThisIp = 0;
		uint32 OtherIp = 0;
		GetIp(ThisIp);
		Other.GetIp(OtherIp);
		return ThisIp == OtherIp && GetPort() == Other.GetPort();
	}

	bool operator!=(const FInternetAddr& Other) const { return !(*this == Other); }

	friend inline uint32 GetTypeHash(const FInternetAddr& InAddr) { return InAddr.GetTypeHash(); }
};
