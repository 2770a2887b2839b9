// A plain blocking TCP client for the simulated camera tests: it plays the source's side by hand, so each test
// shows the bytes it sends and expects.
#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using FBytes = std::vector<std::uint8_t>;

/** Long enough for a loaded machine, short enough that a hung test fails fast. */
constexpr std::chrono::milliseconds TestTimeout{3000};

class FLoopbackClient
{
public:
	explicit FLoopbackClient(std::uint16_t Port)
	{
		Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_in Address{};
		Address.sin_family = AF_INET;
		Address.sin_port = htons(Port);
		Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		if (::connect(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0)
		{
			ConnectError = errno;
			::close(Fd);
			Fd = -1;
			return;
		}
		const int One = 1;
		::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof(One));
	}

	~FLoopbackClient()
	{
		if (Fd >= 0)
		{
			::close(Fd);
		}
	}

	FLoopbackClient(const FLoopbackClient&) = delete;
	FLoopbackClient& operator=(const FLoopbackClient&) = delete;

	bool IsConnected() const { return Fd >= 0; }
	int GetConnectError() const { return ConnectError; }
	/** recv calls that returned data. */
	int GetReadCount() const { return ReadCount; }

	bool Send(const FBytes& Bytes) const
	{
		return Fd >= 0 && ::send(Fd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Bytes.size());
	}

	/** Sends in chunks of ChunkBytes with a pause after each, so the peer sees separate reads. */
	bool SendInChunks(const FBytes& Bytes, std::size_t ChunkBytes) const
	{
		for (std::size_t Offset = 0; Offset < Bytes.size(); Offset += ChunkBytes)
		{
			const std::size_t Count = std::min(ChunkBytes, Bytes.size() - Offset);
			if (::send(Fd, Bytes.data() + Offset, Count, MSG_NOSIGNAL) != static_cast<ssize_t>(Count))
			{
				return false;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return true;
	}

	/** Exactly Count bytes, or false at the timeout or the end of the stream. */
	bool ReadExactly(std::size_t Count, FBytes& OutBytes)
	{
		const auto Deadline = std::chrono::steady_clock::now() + TestTimeout;
		while (Buffered.size() < Count)
		{
			if (!ReadSome(Deadline))
			{
				return false;
			}
		}
		OutBytes.assign(Buffered.begin(), Buffered.begin() + static_cast<std::ptrdiff_t>(Count));
		Buffered.erase(Buffered.begin(), Buffered.begin() + static_cast<std::ptrdiff_t>(Count));
		return true;
	}

	/** One CAP message: the 8-byte header, then as many body bytes as its big-endian length says. */
	bool ReadCapMessage(FBytes& OutMessage)
	{
		FBytes Header;
		FBytes Body;
		if (!ReadExactly(8, Header))
		{
			return false;
		}
		const std::size_t Length = (std::size_t{Header[0]} << 24) | (Header[1] << 16) | (Header[2] << 8) | Header[3];
		if (!ReadExactly(Length, Body))
		{
			return false;
		}
		OutMessage = Header;
		OutMessage.insert(OutMessage.end(), Body.begin(), Body.end());
		return true;
	}

	/** Text up to and including the next line feed. */
	bool ReadLine(std::string& OutLine)
	{
		const auto Deadline = std::chrono::steady_clock::now() + TestTimeout;
		for (;;)
		{
			for (std::size_t Index = 0; Index < Buffered.size(); ++Index)
			{
				if (Buffered[Index] == '\n')
				{
					OutLine.assign(Buffered.begin(), Buffered.begin() + static_cast<std::ptrdiff_t>(Index + 1));
					Buffered.erase(Buffered.begin(), Buffered.begin() + static_cast<std::ptrdiff_t>(Index + 1));
					return true;
				}
			}
			if (!ReadSome(Deadline))
			{
				return false;
			}
		}
	}

	/** True once the peer has ended the stream; OutError is 0 for an orderly close, else the recv error. */
	bool WaitForEnd(int& OutError)
	{
		const auto Deadline = std::chrono::steady_clock::now() + TestTimeout;
		while (ReadSome(Deadline))
		{
		}
		OutError = LastError;
		return bEnded;
	}

private:
	bool ReadSome(std::chrono::steady_clock::time_point Deadline)
	{
		if (Fd < 0 || bEnded)
		{
			return false;
		}
		const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
		pollfd Wait{Fd, POLLIN, 0};
		if (Left.count() <= 0 || ::poll(&Wait, 1, static_cast<int>(Left.count())) <= 0)
		{
			return false;
		}
		std::uint8_t Chunk[4096];
		const ssize_t Received = ::recv(Fd, Chunk, sizeof(Chunk), 0);
		if (Received <= 0)
		{
			bEnded = true;
			LastError = Received < 0 ? errno : 0;
			return false;
		}
		++ReadCount;
		Buffered.insert(Buffered.end(), Chunk, Chunk + Received);
		return true;
	}

	int Fd = -1;
	int ConnectError = 0;
	int ReadCount = 0;
	bool bEnded = false;
	int LastError = 0;
	FBytes Buffered;
};
