// FPlatformAffinity: the affinity masks of this platform.
#pragma once

#include "GenericPlatform/GenericPlatformAffinity.h"

typedef FGenericPlatformAffinity FPlatformAffinity;
