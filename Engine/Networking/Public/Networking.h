// The Networking module's public headers in one include, as the engine offers them.
#pragma once

#include "Common/TcpSocketBuilder.h"
#include "Common/UdpSocketBuilder.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "IPAddress.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
