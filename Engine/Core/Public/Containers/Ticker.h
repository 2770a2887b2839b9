// FTSTicker: objects that want a call once per engine frame, on the game thread (the WebSockets module
// raises its events from here, as in the engine).
#pragma once

#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Templates/SharedPointer.h"

/** Returns false to be removed after this call. */
DECLARE_DELEGATE_RetVal_OneParam(bool, FTickerDelegate, float);

class FTSTicker
{
public:
	struct FElement;

	/** Identifies one added ticker; empty once it is removed. */
	using FDelegateHandle = TWeakPtr<FElement>;

	/** The ticker the engine loop ticks once per frame. */
	static CORE_API FTSTicker& GetCoreTicker();

	/** Any thread. The delegate is called from the first Tick at least InDelay seconds later, then every
	 *  InDelay seconds (every frame for 0). */
	CORE_API FDelegateHandle AddTicker(const FTickerDelegate& InDelegate, float InDelay = 0.0f);

	/** Any thread. After it returns the delegate is not called again, unless the call is the one running
	 *  on the game thread right now. */
	static CORE_API void RemoveTicker(FDelegateHandle Handle);

	/** Game thread: calls every due delegate, in the order they were added. */
	CORE_API void Tick(float DeltaTime);

	CORE_API FTSTicker();
	CORE_API ~FTSTicker();
	FTSTicker(const FTSTicker&) = delete;
	FTSTicker& operator=(const FTSTicker&) = delete;

private:
	struct FImpl;
	FImpl* Impl;
};
