// FSocketSubsystemBSD: the one socket subsystem of this platform, over POSIX sockets.
#pragma once

#include "SocketSubsystem.h"

class FSocketSubsystemBSD final : public ISocketSubsystem
{
public:
	// ISocketSubsystem interface
	virtual FSocket* CreateSocket(const FName& SocketType, const FString& SocketDescription, bool bForceUDP = false) override;
	virtual void DestroySocket(FSocket* Socket) override;
	virtual TSharedRef<FInternetAddr> CreateInternetAddr() override;
	virtual bool GetHostName(FString& HostName) override;
	virtual ESocketErrors GetLastErrorCode() override;
	virtual ESocketErrors TranslateErrorCode(int32 Code) override;
	virtual const TCHAR* GetSocketAPIName() const override { return TEXT("BSD"); }
};
