// Thread priorities, creation flags and affinity masks, as FRunnableThread::Create takes them.
#pragma once

#include "CoreTypes.h"
#include "Misc/EnumClassFlags.h"

enum EThreadPriority
{
	TPri_Normal,
	TPri_AboveNormal,
	TPri_BelowNormal,
	TPri_Highest,
	TPri_Lowest,
	TPri_SlightlyBelowNormal,
	TPri_TimeCritical,
	TPri_Num,
};

enum class EThreadCreateFlags : int8
{
	None = 0,
	/** Asks for a core of its own; the stand-in accepts the flag and ignores it. */
	SMTExclusive = (1 << 0),
};
ENUM_CLASS_FLAGS(EThreadCreateFlags);

/** Affinity masks. The stand-in pins no thread, so every mask allows every core. */
struct FGenericPlatformAffinity
{
	static constexpr uint64 GetNoAffinityMask() { return ~uint64(0); }
	static constexpr uint64 GetMainGameMask() { return GetNoAffinityMask(); }
	static constexpr uint64 GetPoolThreadMask() { return GetNoAffinityMask(); }
	static constexpr uint64 GetTaskGraphThreadMask() { return GetNoAffinityMask(); }
	static constexpr EThreadPriority GetGameThreadPriority() { return TPri_Normal; }
};
