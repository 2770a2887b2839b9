// The types listing as indented text, one block per type.
#pragma once

#include "CoreMinimal.h"

struct FTypeDesc;

namespace HostTypeListingText
{
	/** A head line with the counts of each kind, then each type's block after an empty line. */
	FString Write(const TCHAR* InPackageName, const TArray<FTypeDesc>& InTypes);
}
