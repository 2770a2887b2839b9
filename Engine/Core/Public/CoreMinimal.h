// The common Core headers, as the engine's CoreMinimal.h gathers them.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/ArrayView.h"
#include "Containers/ContainersFwd.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/StringConv.h"
#include "Containers/StringView.h"
#include "Containers/UnrealString.h"
#include "Delegates/Delegate.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/Text.h"
#include "Logging/LogVerbosity.h"
#include "Math/Color.h"
#include "Math/MathFwd.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Misc/AssertionMacros.h"
#include "Misc/Char.h"
#include "Misc/CString.h"
#include "Misc/EnumClassFlags.h"
#include "Misc/FrameNumber.h"
#include "Misc/FrameRate.h"
#include "Misc/FrameTime.h"
#include "Misc/Guid.h"
#include "Misc/Optional.h"
#include "Misc/QualifiedFrameTime.h"
#include "Misc/Timecode.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "Templates/Tuple.h"
#include "Templates/TypeHash.h"
#include "Templates/UniquePtr.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/UnrealTypeTraits.h"
#include "UObject/NameTypes.h"

// The runtime half of Core, once present.
#if __has_include("CoreGlobals.h")
#include "CoreGlobals.h"
#endif
#if __has_include("Logging/LogCategory.h")
#include "Logging/LogCategory.h"
#endif
#if __has_include("Logging/LogMacros.h")
#include "Logging/LogMacros.h"
#endif
#if __has_include("Misc/OutputDevice.h")
#include "Misc/OutputDevice.h"
#endif
#if __has_include("Misc/OutputDeviceRedirector.h")
#include "Misc/OutputDeviceRedirector.h"
#endif
#if __has_include("HAL/PlatformAtomics.h")
#include "HAL/PlatformAtomics.h"
#endif
#if __has_include("HAL/PlatformTime.h")
#include "HAL/PlatformTime.h"
#endif
#if __has_include("HAL/PlatformProcess.h")
#include "HAL/PlatformProcess.h"
#endif
#if __has_include("HAL/CriticalSection.h")
#include "HAL/CriticalSection.h"
#endif
#if __has_include("HAL/ThreadSafeCounter.h")
#include "HAL/ThreadSafeCounter.h"
#endif
#if __has_include("Misc/DateTime.h")
#include "Misc/DateTime.h"
#endif
#if __has_include("Misc/Timespan.h")
#include "Misc/Timespan.h"
#endif
