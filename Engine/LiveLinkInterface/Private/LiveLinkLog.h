// The Live Link client's log category.
#pragma once

#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogLiveLink, Log, All);
