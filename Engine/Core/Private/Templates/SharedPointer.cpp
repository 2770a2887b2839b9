/*
 * Reports a null shared reference through the engine's check failure handler.
 */
#include "Templates/SharedPointer.h"

namespace SharedPointerInternals
{
void OnNullSharedRef()
{
	UE::Core::Private::CheckFailed("Object != nullptr", __FILE__, __LINE__,
		TEXT("A TSharedRef was made from a null pointer, or AsShared was called on an object no shared pointer owns"));
}
}
