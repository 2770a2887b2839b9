/*
 * Out-of-line constructors and destructor of the abstract socket base class.
 */
#include "Sockets.h"

FSocket::FSocket()
	: SocketType(SOCKTYPE_Unknown)
{
}

FSocket::FSocket(ESocketType InSocketType, const FString& InSocketDescription)
	: SocketType(InSocketType)
	, SocketDescription(InSocketDescription)
{
}

FSocket::~FSocket() = default;
