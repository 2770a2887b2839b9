// SPanel: a widget that lays out children in slots of its own kind.
#pragma once

#include "CoreMinimal.h"
#include "Widgets/SWidget.h"

class SLATECORE_API SPanel : public SWidget
{
};
