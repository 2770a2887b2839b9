/*
 * Creates FSocketBSD objects over POSIX IPv4 sockets, makes FInternetAddrBSD addresses, reads the
 * host name and maps errno values onto ESocketErrors. CreateSocket hands out a heap socket that
 * the caller must give back to DestroySocket, whose delete runs the socket's destructor and so
 * closes its descriptor. On an unknown type or a failed socket() call it logs and returns nullptr.
 * GetLastErrorCode reads errno as it stands, so it only means something when called right after
 * the failing call.
 */
#include "BSDSockets/SocketSubsystemBSD.h"

#include "BSDSockets/IPAddressBSD.h"
#include "BSDSockets/SocketsBSD.h"

#include <cerrno>
#include <climits>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

FSocket* FSocketSubsystemBSD::CreateSocket(const FName& SocketType, const FString& SocketDescription, bool bForceUDP)
{
	// Only these two names are accepted; being function-local statics, the FNames are built once.
	static const FName StreamName(TEXT("Stream"));
	static const FName DatagramName(TEXT("DGram"));

	int PosixType = 0;
	ESocketType Type = SOCKTYPE_Unknown;
	if (SocketType == StreamName)
	{
		PosixType = SOCK_STREAM;
		Type = SOCKTYPE_Streaming;
	}
	else if (SocketType == DatagramName)
	{
		PosixType = SOCK_DGRAM;
		Type = SOCKTYPE_Datagram;
	}
	else
	{
		UE_LOG(LogSockets, Warning, TEXT("CreateSocket: unknown socket type '%s' for %s"),
			*SocketType.ToString(), *SocketDescription);
		return nullptr;
	}

	// Close-on-exec, so a child process never inherits a connection it knows nothing about.
	const int Descriptor = socket(AF_INET, PosixType | SOCK_CLOEXEC, 0);
	if (Descriptor < 0)
	{
		// Read before logging, while errno still holds the result of socket().
		const ESocketErrors Error = GetLastErrorCode();
		UE_LOG(LogSockets, Warning, TEXT("CreateSocket: socket() failed for %s (%s)"),
			*SocketDescription, GetSocketError(Error));
		return nullptr;
	}
	// The new socket takes ownership of Descriptor; its type matches the name chosen above.
	return new FSocketBSD(Descriptor, Type, SocketDescription);
}

void FSocketSubsystemBSD::DestroySocket(FSocket* Socket)
{
	delete Socket;
}

TSharedRef<FInternetAddr> FSocketSubsystemBSD::CreateInternetAddr()
{
	return MakeShared<FInternetAddrBSD>();
}

bool FSocketSubsystemBSD::GetHostName(FString& HostName)
{
	// Zeroed and one byte larger than the size passed, so Buffer stays terminated even when
	// gethostname truncates without terminating.
	char Buffer[HOST_NAME_MAX + 1] = {};
	if (gethostname(Buffer, sizeof(Buffer) - 1) != 0)
	{
		return false;
	}
	HostName = FString(Buffer);
	return true;
}

ESocketErrors FSocketSubsystemBSD::GetLastErrorCode()
{
	return TranslateErrorCode(errno);
}

ESocketErrors FSocketSubsystemBSD::TranslateErrorCode(int32 Code)
{
	// Each listed errno maps to its own code, except EPIPE, which becomes SE_ECONNRESET so that
	// writing to a vanished peer reads as a reset; every unlisted value becomes SE_SYSTEM.
	switch (Code)
	{
	case 0: return SE_NO_ERROR;
	case EINTR: return SE_EINTR;
	case EBADF: return SE_EBADF;
	case EACCES: return SE_EACCES;
	case EFAULT: return SE_EFAULT;
	case EINVAL: return SE_EINVAL;
	case EMFILE: return SE_EMFILE;
	case EWOULDBLOCK: return SE_EWOULDBLOCK;
	case EINPROGRESS: return SE_EINPROGRESS;
	case EALREADY: return SE_EALREADY;
	case ENOTSOCK: return SE_ENOTSOCK;
	case EDESTADDRREQ: return SE_EDESTADDRREQ;
	case EMSGSIZE: return SE_EMSGSIZE;
	case EPROTOTYPE: return SE_EPROTOTYPE;
	case ENOPROTOOPT: return SE_ENOPROTOOPT;
	case EPROTONOSUPPORT: return SE_EPROTONOSUPPORT;
	case ESOCKTNOSUPPORT: return SE_ESOCKTNOSUPPORT;
	case EOPNOTSUPP: return SE_EOPNOTSUPP;
	case EPFNOSUPPORT: return SE_EPFNOSUPPORT;
	case EAFNOSUPPORT: return SE_EAFNOSUPPORT;
	case EADDRINUSE: return SE_EADDRINUSE;
	case EADDRNOTAVAIL: return SE_EADDRNOTAVAIL;
	case ENETDOWN: return SE_ENETDOWN;
	case ENETUNREACH: return SE_ENETUNREACH;
	case ENETRESET: return SE_ENETRESET;
	case ECONNABORTED: return SE_ECONNABORTED;
	case ECONNRESET: return SE_ECONNRESET;
	case EPIPE: return SE_ECONNRESET;
	case ENOBUFS: return SE_ENOBUFS;
	case EISCONN: return SE_EISCONN;
	case ENOTCONN: return SE_ENOTCONN;
	case ESHUTDOWN: return SE_ESHUTDOWN;
	case ETOOMANYREFS: return SE_ETOOMANYREFS;
	case ETIMEDOUT: return SE_ETIMEDOUT;
	case ECONNREFUSED: return SE_ECONNREFUSED;
	case ELOOP: return SE_ELOOP;
	case ENAMETOOLONG: return SE_ENAMETOOLONG;
	case EHOSTDOWN: return SE_EHOSTDOWN;
	case EHOSTUNREACH: return SE_EHOSTUNREACH;
	case ENOTEMPTY: return SE_ENOTEMPTY;
	case EUSERS: return SE_EUSERS;
	case EDQUOT: return SE_EDQUOT;
	case ESTALE: return SE_ESTALE;
	case EREMOTE: return SE_EREMOTE;
	case ENODEV: return SE_NODEV;
	default: return SE_SYSTEM;
	}
}
