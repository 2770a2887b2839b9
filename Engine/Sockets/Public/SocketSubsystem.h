// ISocketSubsystem: creates sockets and addresses for the platform's network stack.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Logging/LogMacros.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "SocketTypes.h"

class FInternetAddr;
class FSocket;

SOCKETS_API DECLARE_LOG_CATEGORY_EXTERN(LogSockets, Log, All);

/** The name of this platform's socket subsystem. ISocketSubsystem::Get gives the same one for any name. */
#ifndef PLATFORM_SOCKETSUBSYSTEM
#define PLATFORM_SOCKETSUBSYSTEM FName(TEXT("POSIX"))
#endif

/**
 * The socket factory. There is one: the POSIX subsystem, IPv4 only. It lives as long as the process.
 */
class SOCKETS_API ISocketSubsystem
{
public:
	/**
	 * The platform subsystem. Every name gives it, NAME_None and names of other platforms' subsystems
	 * ("WINDOWS") included, so code written for any platform runs here unchanged.
	 */
	static ISocketSubsystem* Get(const FName& SubsystemName = NAME_None);

	virtual ~ISocketSubsystem() = default;

	/**
	 * Creates an IPv4 socket: "Stream" (NAME_Stream) for TCP, "DGram" (NAME_DGram) for UDP. Sockets are
	 * blocking until told otherwise. bForceUDP is accepted for the engine's signature; every datagram socket
	 * here is plain UDP. Returns nullptr (and logs) when the type is unknown or the platform refuses.
	 */
	virtual FSocket* CreateSocket(const FName& SocketType, const FString& SocketDescription, bool bForceUDP = false) = 0;

	/** Closes and frees a socket from CreateSocket or Accept. Null is ignored. */
	virtual void DestroySocket(FSocket* Socket) = 0;

	/** A new address, 0.0.0.0 port 0. */
	virtual TSharedRef<FInternetAddr> CreateInternetAddr() = 0;

	virtual bool GetHostName(FString& HostName) = 0;

	/** The calling thread's last socket error. */
	virtual ESocketErrors GetLastErrorCode() = 0;

	/** Maps a platform error number (errno) onto ESocketErrors. */
	virtual ESocketErrors TranslateErrorCode(int32 Code) = 0;

	virtual const TCHAR* GetSocketAPIName() const = 0;

	/** The name of an error code ("SE_ECONNREFUSED"); SE_GET_LAST_ERROR_CODE names the calling thread's last error. */
	const TCHAR* GetSocketError(ESocketErrors Code = SE_GET_LAST_ERROR_CODE);
};
