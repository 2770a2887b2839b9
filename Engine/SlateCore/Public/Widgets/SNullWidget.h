// SNullWidget::NullWidget: the widget an empty slot holds, so that a slot always has a widget.
#pragma once

#include "CoreMinimal.h"

class SWidget;

class SLATECORE_API SNullWidget
{
public:
	/** One shared, empty leaf widget of type "SNullWidget". */
	static TSharedRef<SWidget> NullWidget;
};
