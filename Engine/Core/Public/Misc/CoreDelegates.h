// FCoreDelegates: the engine loop's hooks that the stand-in's modules listen to.
#pragma once

#include "CoreTypes.h"
#include "Delegates/Delegate.h"

class FCoreDelegates
{
public:
	/** Game thread, once per frame before the world ticks: Live Link's client applies what was pushed. */
	static CORE_API FSimpleMulticastDelegate OnSamplingInput;

	/** Game thread, at the end of every frame. */
	static CORE_API FSimpleMulticastDelegate OnEndFrame;
};
