// The lowest Core layer: platform types, common defines and assertion macros.
#pragma once

#include "HAL/Platform.h"
#include "Misc/CoreMiscDefines.h"
#include "Misc/AssertionMacros.h"
