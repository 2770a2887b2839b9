/*
 * Keeps a list of delegates that Tick calls once their delay has passed, each one kept or removed
 * according to the bool it returns. AddTicker returns a handle to a shared element, and
 * RemoveTicker pins that handle to reach the owning list. ListMutex guards the list and the
 * removal flags, while ExecuteMutex, held around each call, makes RemoveTicker wait for a running
 * delegate.
 */
#include "Containers/Ticker.h"

#include "HAL/PlatformTime.h"

#include <mutex>
#include <vector>

struct FTSTicker::FElement
{
	FTickerDelegate Delegate;
	double DelaySeconds = 0.0;
	double FireTime = 0.0;
	bool bRemoved = false;
	// Lets RemoveTicker reach the list from the handle alone.
	FTSTicker::FImpl* Owner = nullptr;
};

struct FTSTicker::FImpl
{
	/** Guards Elements and every element's bRemoved. */
	std::mutex ListMutex;

	/** Held while a delegate runs, so RemoveTicker from another thread waits for the call to end.
	 *  Recursive: a delegate may remove itself or another ticker. */
	std::recursive_mutex ExecuteMutex;

	std::vector<TSharedPtr<FElement>> Elements;
};

FTSTicker& FTSTicker::GetCoreTicker()
{
	static FTSTicker Ticker;
	return Ticker;
}

FTSTicker::FTSTicker()
	: Impl(new FImpl)
{
}

FTSTicker::~FTSTicker()
{
	delete Impl;
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const FTickerDelegate& InDelegate, float InDelay)
{
	TSharedPtr<FElement> Element = MakeShared<FElement>();
	Element->Delegate = InDelegate;
	Element->DelaySeconds = InDelay;
	// The first call is due InDelay seconds after adding; a delay of 0 makes it due on the next
	// Tick.
	Element->FireTime = FPlatformTime::Seconds() + InDelay;
	Element->Owner = Impl;

	std::lock_guard<std::mutex> Lock(Impl->ListMutex);
	Impl->Elements.push_back(Element);
	return Element;
}

void FTSTicker::RemoveTicker(FDelegateHandle Handle)
{
	// A handle whose element is already gone pins to nothing, and the call does nothing.
	TSharedPtr<FElement> Element = Handle.Pin();
	if (!Element.IsValid())
	{
		return;
	}
	FImpl* Owner = Element->Owner;
	// Takes ExecuteMutex before ListMutex, the same order Tick uses, so a removal from another
	// thread waits until the current delegate returns.
	std::lock_guard<std::recursive_mutex> ExecuteLock(Owner->ExecuteMutex);
	std::lock_guard<std::mutex> Lock(Owner->ListMutex);
	Element->bRemoved = true;
	for (auto It = Owner->Elements.begin(); It != Owner->Elements.end(); ++It)
	{
		if (*It == Element)
		{
			Owner->Elements.erase(It);
			break;
		}
	}
}

void FTSTicker::Tick(float DeltaTime)
{
	std::vector<TSharedPtr<FElement>> Snapshot;
	{
		std::lock_guard<std::mutex> Lock(Impl->ListMutex);
		// Iterates a copy so delegates may add or remove tickers during the loop; bRemoved is
		// rechecked per element to skip ones removed meanwhile.
		Snapshot = Impl->Elements;
	}

	const double Now = FPlatformTime::Seconds();
	for (const TSharedPtr<FElement>& Element : Snapshot)
	{
		std::lock_guard<std::recursive_mutex> ExecuteLock(Impl->ExecuteMutex);
		{
			std::lock_guard<std::mutex> Lock(Impl->ListMutex);
			if (Element->bRemoved || Element->FireTime > Now)
			{
				continue;
			}
		}

		const bool bKeep = Element->Delegate.Execute(DeltaTime);

		std::lock_guard<std::mutex> Lock(Impl->ListMutex);
		// A delegate that removed itself during the call is already flagged and erased, so it is
		// not searched for again.
		if (!bKeep && !Element->bRemoved)
		{
			Element->bRemoved = true;
			for (auto It = Impl->Elements.begin(); It != Impl->Elements.end(); ++It)
			{
				if (*It == Element)
				{
					Impl->Elements.erase(It);
					break;
				}
			}
		}
		// The next due time counts from this tick's Now, not from the previous FireTime.
		Element->FireTime = Now + Element->DelaySeconds;
	}
}
