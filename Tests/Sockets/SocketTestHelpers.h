// Shared helpers of the socket tests: owned sockets, loopback addresses and a bounded wait.
#pragma once

#include "Common/TcpSocketBuilder.h"
#include "Common/UdpSocketBuilder.h"
#include "IPAddress.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Containers/StringConv.h"
#include "CoreGlobals.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace SocketTest
{
	/** Long enough for a loaded machine, short enough that a hung test fails fast. */
	inline constexpr std::chrono::milliseconds Timeout{5000};

	/** How long a test watches for something that must not happen. */
	inline constexpr std::chrono::milliseconds QuietPeriod{200};

	struct FSocketDeleter
	{
		void operator()(FSocket* Socket) const { ISocketSubsystem::Get()->DestroySocket(Socket); }
	};
	using FSocketPtr = std::unique_ptr<FSocket, FSocketDeleter>;

	inline ISocketSubsystem& Subsystem()
	{
		return *ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	}

	inline FTimespan ToTimespan(std::chrono::milliseconds Duration)
	{
		return FTimespan::FromMilliseconds(double(Duration.count()));
	}

	/** Polls Predicate until it holds or Limit passes; true when it held. */
	template <typename PredicateType>
	bool WaitUntil(PredicateType&& Predicate, std::chrono::milliseconds Limit = Timeout)
	{
		const auto Deadline = std::chrono::steady_clock::now() + Limit;
		while (!Predicate())
		{
			if (std::chrono::steady_clock::now() >= Deadline)
			{
				return false;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return true;
	}

	inline TSharedRef<FInternetAddr> LoopbackAddr(int32 Port)
	{
		return FIPv4Endpoint(FIPv4Address::InternalLoopback, uint16(Port)).ToInternetAddr();
	}

	/** A TCP listener on 127.0.0.1 and a port the kernel picks. */
	inline FSocketPtr MakeLoopbackListener(int32 Backlog = 8)
	{
		return FSocketPtr(FTcpSocketBuilder(TEXT("TestListener"))
			.AsBlocking()
			.BoundToEndpoint(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0))
			.Listening(Backlog)
			.Build());
	}

	/** Accepts one connection, waiting up to the test timeout. */
	inline FSocketPtr AcceptWithin(FSocket& Listener)
	{
		bool bPending = false;
		if (!Listener.WaitForPendingConnection(bPending, ToTimespan(Timeout)) || !bPending)
		{
			return nullptr;
		}
		return FSocketPtr(Listener.Accept(TEXT("TestAccepted")));
	}

	/** Reads until Count bytes have arrived or the timeout passes. */
	inline std::vector<uint8> ReadExactly(FSocket& Socket, int32 Count)
	{
		std::vector<uint8> Received;
		std::vector<uint8> Buffer(size_t(Count) + 1);
		WaitUntil([&] {
			int32 BytesRead = 0;
			if (Socket.Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromMilliseconds(10))
				&& Socket.Recv(Buffer.data(), Count - int32(Received.size()), BytesRead))
			{
				Received.insert(Received.end(), Buffer.begin(), Buffer.begin() + BytesRead);
			}
			return int32(Received.size()) >= Count;
		});
		return Received;
	}

	/** Collects log lines of one category while it exists. */
	class FLogCapture : public FOutputDevice
	{
	public:
		explicit FLogCapture(const TCHAR* InCategory) : Category(InCategory) { GLog->AddOutputDevice(this); }
		~FLogCapture() override { GLog->RemoveOutputDevice(this); }

		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& InCategory) override
		{
			if (InCategory == Category)
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				Lines.Add(FString(V));
			}
		}
		virtual bool CanBeUsedOnAnyThread() const override { return true; }
		virtual bool CanBeUsedOnMultipleThreads() const override { return true; }

		TArray<FString> GetLines()
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			return Lines;
		}

	private:
		FName Category;
		std::mutex Mutex;
		TArray<FString> Lines;
	};
}
