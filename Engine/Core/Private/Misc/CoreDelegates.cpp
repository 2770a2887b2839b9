/*
 * Storage for the two frame delegates that FEngineLoopStandIn::Tick broadcasts.
 */
#include "Misc/CoreDelegates.h"

FSimpleMulticastDelegate FCoreDelegates::OnSamplingInput;
FSimpleMulticastDelegate FCoreDelegates::OnEndFrame;
