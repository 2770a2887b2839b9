#pragma once
#include "UnterminatedComment.generated.h"

/** This doc comment never ends.
USTRUCT()
struct FFixtureBad
{
	GENERATED_BODY()
};
