// The types listing as one JSON object, {"package", "classes", "structs", "enums"}, written by the Json
// module's condensed writer.
#pragma once

#include "CoreMinimal.h"

#include <string>

struct FTypeDesc;

namespace HostTypeListingJson
{
	/** The object as UTF-8, without a line break. */
	std::string Write(const TCHAR* InPackageName, const TArray<FTypeDesc>& InTypes);
}
