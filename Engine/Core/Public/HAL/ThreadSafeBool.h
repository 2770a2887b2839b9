// A bool shared between threads.
#pragma once

#include "CoreTypes.h"

#include <atomic>

class FThreadSafeBool
{
public:
	FThreadSafeBool(bool bValue = false) : bFlag(bValue) {}
	FThreadSafeBool(const FThreadSafeBool& Other) : bFlag(bool(Other)) {}

	operator bool() const { return bFlag.load(); }

	bool operator=(bool bNewValue)
	{
		bFlag.store(bNewValue);
		return bNewValue;
	}

	bool operator==(bool bOther) const { return bFlag.load() == bOther; }
	bool operator!=(bool bOther) const { return bFlag.load() != bOther; }

	/** Sets the new value and returns the old one. */
	bool AtomicSet(bool bNewValue) { return bFlag.exchange(bNewValue); }

private:
	std::atomic<bool> bFlag;
};
