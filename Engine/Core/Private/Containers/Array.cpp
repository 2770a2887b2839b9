/*
 * Reports an array size outside 0..MAX_int32 through CheckFailed, giving the offending count.
 */
#include "Containers/Array.h"

namespace UE::Core::Private
{
void OnInvalidArrayNum(long long NewNum)
{
	CheckFailed("NewNum >= 0 && NewNum <= MAX_int32", __FILE__, __LINE__,
		TEXT("Invalid array size %lld: negative, or more elements than an int32 index can reach"), NewNum);
}
}
