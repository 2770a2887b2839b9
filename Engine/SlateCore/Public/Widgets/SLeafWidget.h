// SLeafWidget: a widget without children (a text block, an image).
#pragma once

#include "CoreMinimal.h"
#include "Widgets/SWidget.h"

class SLATECORE_API SLeafWidget : public SWidget
{
public:
	SLeafWidget();

	virtual FChildren* GetChildren() override final { return &NoChildren; }

private:
	FNoChildren NoChildren;
};
