// Helpers shared by the Core runtime tests.
#pragma once

#include "CoreMinimal.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace CoreRuntimeTests
{
	/** A generous bound for anything the tests wait for: only a broken build should ever reach it. */
	inline constexpr double WaitTimeoutSeconds = 30.0;

	/** Polls Condition until it holds or WaitTimeoutSeconds pass; returns whether it held. */
	inline bool WaitUntil(const std::function<bool()>& Condition, double TimeoutSeconds = WaitTimeoutSeconds)
	{
		const double Deadline = FPlatformTime::Seconds() + TimeoutSeconds;
		while (!Condition())
		{
			if (FPlatformTime::Seconds() > Deadline)
			{
				return false;
			}
			FPlatformProcess::Sleep(0.001f);
		}
		return true;
	}

	inline std::string ToStd(const FString& String)
	{
		std::string Out;
		for (const TCHAR* It = *String; *It; ++It)
		{
			Out.push_back(*It < 0x80 ? char(*It) : '?');
		}
		return Out;
	}

	struct FCapturedLine
	{
		std::string Message;
		ELogVerbosity::Type Verbosity;
		std::string Category;
	};

	/** Records every line written to GLog while it is added (the constructor adds it, the destructor removes it). */
	class FLogCapture final : public FOutputDevice
	{
	public:
		FLogCapture() { GLog->AddOutputDevice(this); }
		~FLogCapture() override { GLog->RemoveOutputDevice(this); }

		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			Lines.push_back({ToStd(FString(V)), Verbosity, ToStd(Category.ToString())});
		}

		std::vector<FCapturedLine> GetLines() const
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			return Lines;
		}

		std::vector<FCapturedLine> GetLines(const std::string& Category) const
		{
			std::vector<FCapturedLine> Matching;
			for (const FCapturedLine& Line : GetLines())
			{
				if (Line.Category == Category)
				{
					Matching.push_back(Line);
				}
			}
			return Matching;
		}

	private:
		mutable std::mutex Mutex;
		std::vector<FCapturedLine> Lines;
	};
}
