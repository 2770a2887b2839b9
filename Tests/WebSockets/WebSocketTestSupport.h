// What the tests of the WebSockets module share: engine frames run until something holds, and a log of one
// WebSocket's events that unbinds itself when it goes (the module may hold the WebSocket longer than the
// test does, and its events would otherwise reach a log that is gone).
#pragma once

#include "CoreGlobals.h"
#include "CoreMinimal.h"
#include "IWebSocket.h"
#include "Misc/EngineLoopStandIn.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace WebSocketTest
{
	/** Long enough for a loaded machine, short enough that a hung test fails fast. */
	constexpr double TimeoutSeconds = 10.0;
	/** How long a test runs frames watching for something that must not happen. */
	constexpr double QuietSeconds = 0.2;

	/** Runs engine frames until Predicate holds or the time is up; true when it held. */
	template <typename PredicateType>
	bool WaitUntil(PredicateType&& Predicate, double Seconds = TimeoutSeconds)
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
		while (!Predicate())
		{
			if (std::chrono::steady_clock::now() >= Deadline)
			{
				return false;
			}
			FEngineLoopStandIn::WaitForWork(0.01);
			FEngineLoopStandIn::Tick();
		}
		return true;
	}

	/** Runs engine frames for a while. */
	inline void RunFramesFor(double Seconds)
	{
		WaitUntil([] { return false; }, Seconds);
	}

	inline std::string Narrow(const FString& Text)
	{
		return std::string(TCHAR_TO_UTF8(*Text));
	}

	inline FString Widen(const std::string& Utf8)
	{
		return FString(UTF8_TO_TCHAR(Utf8.c_str()));
	}

	/** Writes down every event of one WebSocket as a line, and where it was raised. */
	struct FEventLog
	{
		std::vector<std::string> Lines;
		std::vector<FString> Messages;
		int32 Finals = 0;
		bool bAllOnGameThread = true;
		bool bConnectedDuringOnConnected = false;
		bool bConnectedDuringOnClosed = true;
		int32 Sent = 0;
		std::thread::id TestThread = std::this_thread::get_id();

		FEventLog() = default;
		FEventLog(const FEventLog&) = delete;
		FEventLog& operator=(const FEventLog&) = delete;

		~FEventLog()
		{
			if (const TSharedPtr<IWebSocket> Socket = Attached.Pin())
			{
				Socket->OnConnected().Clear();
				Socket->OnConnectionError().Clear();
				Socket->OnClosed().Clear();
				Socket->OnMessage().Clear();
				Socket->OnMessageSent().Clear();
			}
		}

		void Attach(const TSharedPtr<IWebSocket>& Socket)
		{
			Attached = Socket;
			IWebSocket* Raw = Socket.Get();
			Socket->OnConnected().AddLambda([this, Raw]
			{
				Note();
				bConnectedDuringOnConnected = Raw->IsConnected();
				Lines.push_back("Connected");
			});
			Socket->OnConnectionError().AddLambda([this](const FString& Error)
			{
				Note();
				++Finals;
				Lines.push_back("Error: " + Narrow(Error));
			});
			Socket->OnClosed().AddLambda([this, Raw](int32 Code, const FString& Reason, bool bWasClean)
			{
				Note();
				++Finals;
				bConnectedDuringOnClosed = Raw->IsConnected();
				Lines.push_back("Closed " + std::to_string(Code) + " " + Narrow(Reason) + (bWasClean ? " clean" : " unclean"));
			});
			Socket->OnMessage().AddLambda([this](const FString& Message)
			{
				Note();
				Messages.push_back(Message);
				Lines.push_back("Message");
			});
			Socket->OnMessageSent().AddLambda([this](const FString&) { ++Sent; });
		}

		void Note()
		{
			bAllOnGameThread = bAllOnGameThread && IsInGameThread() && std::this_thread::get_id() == TestThread;
		}

		bool Has(const std::string& Line) const { return std::find(Lines.begin(), Lines.end(), Line) != Lines.end(); }
		bool Connected() const { return Has("Connected"); }

	private:
		/** Weak: the log must not keep the WebSocket alive, only unbind from it. */
		TWeakPtr<IWebSocket> Attached;
	};
}
