#include "Delegates/Delegate.h"

#include <atomic>

uint64 FDelegateHandle::GenerateNewID()
{
	// Starts at 1: 0 is the invalid handle. 64 bits never wrap in practice.
	static std::atomic<uint64> NextID{1};
	return NextID.fetch_add(1, std::memory_order_relaxed);
}

namespace UE::Delegates::Private
{
void OnExecuteUnbound()
{
	::UE::Core::Private::CheckFailed("IsBound()", __FILE__, __LINE__,
		TEXT("Execute was called on a delegate that is unbound, or whose object is gone; use ExecuteIfBound"));
}
}
