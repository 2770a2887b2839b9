/*
 * Defines the socket log category, hands out the process's single socket subsystem and turns error
 * codes into their enumerator names. Get ignores the name it is given. GetSocketError first swaps
 * the "last error" request for the calling thread's real code and then maps that code to text.
 */
#include "SocketSubsystem.h"

#include "BSDSockets/SocketSubsystemBSD.h"

DEFINE_LOG_CATEGORY(LogSockets);

// The function-local static is built on the first call, and C++ runs that initialization once even
// when threads race. It is destroyed with other statics at process exit, so pointers from Get stay
// valid until then.
ISocketSubsystem* ISocketSubsystem::Get(const FName& SubsystemName)
{
	// One subsystem per process, inside this library, whatever the caller asks for.
	static FSocketSubsystemBSD PlatformSubsystem;
	return &PlatformSubsystem;
}

const TCHAR* ISocketSubsystem::GetSocketError(ESocketErrors Code)
{
	// Resolving first lets the name describe a real error. For example, a thread whose last call
	// failed with ECONNREFUSED gets SE_ECONNREFUSED from GetLastErrorCode and then
	// "SE_ECONNREFUSED" from the switch.
	if (Code == SE_GET_LAST_ERROR_CODE)
	{
		Code = GetLastErrorCode();
	}

	// Each case returns a string literal, which has static storage, so callers may keep the
	// pointer.
	switch (Code)
	{
	case SE_NO_ERROR: return TEXT("SE_NO_ERROR");
	case SE_EINTR: return TEXT("SE_EINTR");
	case SE_EBADF: return TEXT("SE_EBADF");
	case SE_EACCES: return TEXT("SE_EACCES");
	case SE_EFAULT: return TEXT("SE_EFAULT");
	case SE_EINVAL: return TEXT("SE_EINVAL");
	case SE_EMFILE: return TEXT("SE_EMFILE");
	case SE_EWOULDBLOCK: return TEXT("SE_EWOULDBLOCK");
	case SE_EINPROGRESS: return TEXT("SE_EINPROGRESS");
	case SE_EALREADY: return TEXT("SE_EALREADY");
	case SE_ENOTSOCK: return TEXT("SE_ENOTSOCK");
	case SE_EDESTADDRREQ: return TEXT("SE_EDESTADDRREQ");
	case SE_EMSGSIZE: return TEXT("SE_EMSGSIZE");
	case SE_EPROTOTYPE: return TEXT("SE_EPROTOTYPE");
	case SE_ENOPROTOOPT: return TEXT("SE_ENOPROTOOPT");
	case SE_EPROTONOSUPPORT: return TEXT("SE_EPROTONOSUPPORT");
	case SE_ESOCKTNOSUPPORT: return TEXT("SE_ESOCKTNOSUPPORT");
	case SE_EOPNOTSUPP: return TEXT("SE_EOPNOTSUPP");
	case SE_EPFNOSUPPORT: return TEXT("SE_EPFNOSUPPORT");
	case SE_EAFNOSUPPORT: return TEXT("SE_EAFNOSUPPORT");
	case SE_EADDRINUSE: return TEXT("SE_EADDRINUSE");
	case SE_EADDRNOTAVAIL: return TEXT("SE_EADDRNOTAVAIL");
	case SE_ENETDOWN: return TEXT("SE_ENETDOWN");
	case SE_ENETUNREACH: return TEXT("SE_ENETUNREACH");
	case SE_ENETRESET: return TEXT("SE_ENETRESET");
	case SE_ECONNABORTED: return TEXT("SE_ECONNABORTED");
	case SE_ECONNRESET: return TEXT("SE_ECONNRESET");
	case SE_ENOBUFS: return TEXT("SE_ENOBUFS");
	case SE_EISCONN: return TEXT("SE_EISCONN");
	case SE_ENOTCONN: return TEXT("SE_ENOTCONN");
	case SE_ESHUTDOWN: return TEXT("SE_ESHUTDOWN");
	case SE_ETOOMANYREFS: return TEXT("SE_ETOOMANYREFS");
	case SE_ETIMEDOUT: return TEXT("SE_ETIMEDOUT");
	case SE_ECONNREFUSED: return TEXT("SE_ECONNREFUSED");
	case SE_ELOOP: return TEXT("SE_ELOOP");
	case SE_ENAMETOOLONG: return TEXT("SE_ENAMETOOLONG");
	case SE_EHOSTDOWN: return TEXT("SE_EHOSTDOWN");
	case SE_EHOSTUNREACH: return TEXT("SE_EHOSTUNREACH");
	case SE_ENOTEMPTY: return TEXT("SE_ENOTEMPTY");
	case SE_EPROCLIM: return TEXT("SE_EPROCLIM");
	case SE_EUSERS: return TEXT("SE_EUSERS");
	case SE_EDQUOT: return TEXT("SE_EDQUOT");
	case SE_ESTALE: return TEXT("SE_ESTALE");
	case SE_EREMOTE: return TEXT("SE_EREMOTE");
	case SE_EDISCON: return TEXT("SE_EDISCON");
	case SE_SYSNOTREADY: return TEXT("SE_SYSNOTREADY");
	case SE_VERNOTSUPPORTED: return TEXT("SE_VERNOTSUPPORTED");
	case SE_NOTINITIALISED: return TEXT("SE_NOTINITIALISED");
	case SE_HOST_NOT_FOUND: return TEXT("SE_HOST_NOT_FOUND");
	case SE_TRY_AGAIN: return TEXT("SE_TRY_AGAIN");
	case SE_NO_RECOVERY: return TEXT("SE_NO_RECOVERY");
	case SE_NO_DATA: return TEXT("SE_NO_DATA");
	case SE_UDP_ERR_PORT_UNREACH: return TEXT("SE_UDP_ERR_PORT_UNREACH");
	case SE_ADDRFAMILY: return TEXT("SE_ADDRFAMILY");
	case SE_SYSTEM: return TEXT("SE_SYSTEM");
	case SE_NODEV: return TEXT("SE_NODEV");
	// This is reached only if GetLastErrorCode itself answered SE_GET_LAST_ERROR_CODE. Listing it
	// makes the switch name every enumerator.
	case SE_GET_LAST_ERROR_CODE: break;
	}
	// Also the answer for any integer cast into ESocketErrors outside the listed values.
	return TEXT("SE_UNKNOWN");
}
