// Copyright Vantrel. All Rights Reserved.

#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace SourceTest
{
	// A peer on 127.0.0.1 that is no camera: it accepts one connection, never reads, and writes what a
	// test gives it, as fast as the connection takes it. What a hostile or foreign peer does.
	class FRawTcpPeer
	{
	public:
		FRawTcpPeer()
		{
			sockaddr_in Address{};
			Address.sin_family = AF_INET;
			Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			socklen_t Length = sizeof(Address);
			ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
			if (ListenFd >= 0
				&& ::bind(ListenFd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0
				&& ::getsockname(ListenFd, reinterpret_cast<sockaddr*>(&Address), &Length) == 0
				&& ::listen(ListenFd, 1) == 0)
			{
				Port = ntohs(Address.sin_port);
			}
		}

		~FRawTcpPeer()
		{
			StopFlood();
			for (const int Fd : { ClientFd, ListenFd })
			{
				if (Fd >= 0)
				{
					::close(Fd);
				}
			}
		}

		FRawTcpPeer(const FRawTcpPeer&) = delete;
		FRawTcpPeer& operator=(const FRawTcpPeer&) = delete;

		// 0 when the listener could not be made.
		uint16_t GetPort() const { return Port; }

		// Waits for the source to connect; SendBufferBytes > 0 makes the peer's own send buffer that small.
		bool Accept(std::chrono::milliseconds Timeout, int SendBufferBytes = 0)
		{
			pollfd Poll{ ListenFd, POLLIN, 0 };
			if (::poll(&Poll, 1, int(Timeout.count())) <= 0)
			{
				return false;
			}
			ClientFd = ::accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
			if (ClientFd >= 0 && SendBufferBytes > 0)
			{
				::setsockopt(ClientFd, SOL_SOCKET, SO_SNDBUF, &SendBufferBytes, sizeof(SendBufferBytes));
			}
			const int One = 1;
			::setsockopt(ClientFd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof(One));
			return ClientFd >= 0;
		}

		// Writes all the bytes, waiting while the connection takes nothing, for up to Timeout in all.
		bool Send(const std::vector<uint8_t>& Bytes, std::chrono::milliseconds Timeout = std::chrono::milliseconds(10000))
		{
			const auto Deadline = std::chrono::steady_clock::now() + Timeout;
			size_t Offset = 0;
			while (Offset < Bytes.size())
			{
				const ssize_t Sent = ::send(ClientFd, Bytes.data() + Offset, Bytes.size() - Offset, MSG_NOSIGNAL);
				if (Sent > 0)
				{
					Offset += size_t(Sent);
					BytesSent += uint64_t(Sent);
					continue;
				}
				if (Sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
				{
					return false;
				}
				const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
				if (Left.count() <= 0 || !WaitWritable(Left))
				{
					return false;
				}
			}
			return true;
		}

		// Writes copies of Unit until the connection has taken nothing for Quiet, or MaxBytes are out;
		// returns the bytes written. A receiver that keeps reading keeps it going to MaxBytes. The last
		// copy may be cut: FinishUnit sends its rest.
		uint64_t SendUntilRefused(const std::vector<uint8_t>& Unit, std::chrono::milliseconds Quiet, uint64_t MaxBytes)
		{
			uint64_t Written = 0;
			UnitOffset = 0;
			while (Written < MaxBytes)
			{
				const ssize_t Sent = ::send(ClientFd, Unit.data() + UnitOffset, Unit.size() - UnitOffset, MSG_NOSIGNAL);
				if (Sent > 0)
				{
					Written += uint64_t(Sent);
					UnitOffset = (UnitOffset + size_t(Sent)) % Unit.size();
					continue;
				}
				if ((Sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || !WaitWritable(Quiet))
				{
					break;
				}
			}
			BytesSent += Written;
			return Written;
		}

		// Sends what SendUntilRefused left of its last copy of Unit.
		bool FinishUnit(const std::vector<uint8_t>& Unit)
		{
			if (UnitOffset == 0)
			{
				return true;
			}
			const std::vector<uint8_t> Rest(Unit.begin() + std::ptrdiff_t(UnitOffset), Unit.end());
			UnitOffset = 0;
			return Send(Rest);
		}

		// Writes copies of Unit on a thread of its own, flat out, until StopFlood or the connection ends.
		// Whole units only, so that a receiver that is never refused sees whole messages.
		void StartFlood(std::vector<uint8_t> Unit)
		{
			FloodThread = std::thread([this, Unit = std::move(Unit)]
			{
				while (!bStopFlood.load())
				{
					size_t Offset = 0;
					while (Offset < Unit.size() && !bStopFlood.load())
					{
						const ssize_t Sent = ::send(ClientFd, Unit.data() + Offset, Unit.size() - Offset, MSG_NOSIGNAL);
						if (Sent > 0)
						{
							Offset += size_t(Sent);
							FloodBytes += uint64_t(Sent);
						}
						else if (Sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
						{
							return;
						}
						else
						{
							WaitWritable(std::chrono::milliseconds(50));
						}
					}
				}
			});
		}

		// Ends the flood after the unit it is writing; safe to call when there is none.
		void StopFlood()
		{
			bStopFlood = true;
			if (FloodThread.joinable())
			{
				FloodThread.join();
			}
			bStopFlood = false;
		}

		uint64_t GetFloodBytes() const { return FloodBytes.load(); }

		// True once the flood has written nothing for Quiet (its receiver reads no more), within Timeout.
		bool WaitForFloodToStall(std::chrono::milliseconds Quiet, std::chrono::milliseconds Timeout) const
		{
			const auto Deadline = std::chrono::steady_clock::now() + Timeout;
			uint64_t Last = GetFloodBytes();
			auto LastChange = std::chrono::steady_clock::now();
			while (std::chrono::steady_clock::now() < Deadline)
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(10));
				const uint64_t Now = GetFloodBytes();
				if (Now != Last)
				{
					Last = Now;
					LastChange = std::chrono::steady_clock::now();
				}
				else if (std::chrono::steady_clock::now() - LastChange >= Quiet)
				{
					return true;
				}
			}
			return false;
		}

		// True once the other end has closed: a read sees its FIN or a reset.
		bool IsClosedByPeer(std::chrono::milliseconds Timeout) const
		{
			const auto Deadline = std::chrono::steady_clock::now() + Timeout;
			for (;;)
			{
				pollfd Poll{ ClientFd, POLLIN, 0 };
				if (::poll(&Poll, 1, 50) > 0)
				{
					uint8_t Byte = 0;
					const ssize_t Read = ::recv(ClientFd, &Byte, 1, MSG_PEEK | MSG_DONTWAIT);
					if (Read == 0 || (Read < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
					{
						return true;
					}
					// The source's own bytes (keep-alives, requests): drop them and look again.
					uint8_t Drain[4096];
					(void)::recv(ClientFd, Drain, sizeof(Drain), MSG_DONTWAIT);
				}
				if (std::chrono::steady_clock::now() >= Deadline)
				{
					return false;
				}
			}
		}

	private:
		bool WaitWritable(std::chrono::milliseconds Timeout) const
		{
			pollfd Poll{ ClientFd, POLLOUT, 0 };
			return ::poll(&Poll, 1, int(Timeout.count())) > 0 && (Poll.revents & POLLOUT) != 0;
		}

		int ListenFd = -1;
		int ClientFd = -1;
		uint16_t Port = 0;
		uint64_t BytesSent = 0;
		size_t UnitOffset = 0;
		std::thread FloodThread;
		std::atomic<bool> bStopFlood{ false };
		std::atomic<uint64_t> FloodBytes{ 0 };
	};
}
