// FSocketBSD: FSocket over a POSIX socket descriptor (IPv4).
#pragma once

#include "Sockets.h"

#include <atomic>

class FSocketBSD final : public FSocket
{
public:
	/** Takes ownership of Descriptor. */
	FSocketBSD(int InDescriptor, ESocketType InSocketType, const FString& InSocketDescription);
	virtual ~FSocketBSD() override;

	// FSocket interface
	virtual bool Shutdown(ESocketShutdownMode Mode) override;
	virtual bool Close() override;
	virtual bool Bind(const FInternetAddr& Addr) override;
	virtual bool Connect(const FInternetAddr& Addr) override;
	virtual bool Listen(int32 MaxBacklog) override;
	virtual bool WaitForPendingConnection(bool& bHasPendingConnection, const FTimespan& WaitTime) override;
	virtual bool HasPendingData(uint32& PendingDataSize) override;
	virtual FSocket* Accept(const FString& InSocketDescription) override;
	virtual FSocket* Accept(FInternetAddr& OutAddr, const FString& InSocketDescription) override;
	virtual bool SendTo(const uint8* Data, int32 Count, int32& BytesSent, const FInternetAddr& Destination) override;
	virtual bool Send(const uint8* Data, int32 Count, int32& BytesSent) override;
	virtual bool RecvFrom(uint8* Data, int32 BufferSize, int32& BytesRead, FInternetAddr& Source,
		ESocketReceiveFlags::Type Flags = ESocketReceiveFlags::None) override;
	virtual bool Recv(uint8* Data, int32 BufferSize, int32& BytesRead,
		ESocketReceiveFlags::Type Flags = ESocketReceiveFlags::None) override;
	virtual bool Wait(ESocketWaitConditions::Type Condition, FTimespan WaitTime) override;
	virtual ESocketConnectionState GetConnectionState() override;
	virtual void GetAddress(FInternetAddr& OutAddr) override;
	virtual bool GetPeerAddress(FInternetAddr& OutAddr) override;
	virtual bool SetNonBlocking(bool bIsNonBlocking = true) override;
	virtual bool SetBroadcast(bool bAllowBroadcast = true) override;
	virtual bool SetNoDelay(bool bIsNoDelay = true) override;
	virtual bool JoinMulticastGroup(const FInternetAddr& GroupAddress) override;
	virtual bool JoinMulticastGroup(const FInternetAddr& GroupAddress, const FInternetAddr& InterfaceAddress) override;
	virtual bool LeaveMulticastGroup(const FInternetAddr& GroupAddress) override;
	virtual bool LeaveMulticastGroup(const FInternetAddr& GroupAddress, const FInternetAddr& InterfaceAddress) override;
	virtual bool SetMulticastLoopback(bool bLoopback) override;
	virtual bool SetMulticastTtl(uint8 TimeToLive) override;
	virtual bool SetMulticastInterface(const FInternetAddr& InterfaceAddress) override;
	virtual bool SetReuseAddr(bool bAllowReuse = true) override;
	virtual bool SetLinger(bool bShouldLinger = true, int32 Timeout = 0) override;
	virtual bool SetRecvErr(bool bUseErrorQueue = true) override;
	virtual bool SetSendBufferSize(int32 Size, int32& NewSize) override;
	virtual bool SetReceiveBufferSize(int32 Size, int32& NewSize) override;
	virtual int32 GetPortNo() override;

private:
	/** What HasState asks the descriptor. */
	enum class ESocketBSDParam : uint8
	{
		CanRead,
		CanWrite,
		HasError,
	};

	/** HasState's answer; a poll that fails (a closed socket, a signal) is neither yes nor no. */
	enum class ESocketBSDReturn : uint8
	{
		Yes,
		No,
		EncounteredError,
	};

	/** One poll() of up to WaitTime, not resumed after a signal. */
	ESocketBSDReturn HasState(ESocketBSDParam State, FTimespan WaitTime) const;

	/** Notes that the connection just carried data, for GetConnectionState's grace period. */
	void UpdateActivity();

	bool SetIntOption(int Level, int Option, int Value);
	bool ChangeMembership(int Option, const FInternetAddr& GroupAddress, uint32 InterfaceIp);
	FSocket* AcceptInto(FInternetAddr* OutAddr, const FString& InSocketDescription);

	/** The POSIX descriptor, -1 once closed. */
	int Descriptor;

	/** Monotonic ticks of the last activity; NeverActive until then. Atomic: senders and the reader both note it. */
	std::atomic<int64> LastActivityTicks;
};
