// A widget tree as text, one widget per line, for comparing a creation panel with what it must hold: each
// widget's type, the layout settings of the slot it sits in, and its texts with their localisation identity.
#pragma once

#include "CoreMinimal.h"
#include "Widgets/SWidget.h"

#include <string>
#include <vector>

namespace WidgetTreeText
{
	/** The tree under Root, as the lines the tests compare. */
	std::string Describe(const TSharedRef<SWidget>& Root);

	/** Every widget of the type named TypeName under Root (Root included), in tree order. */
	std::vector<TSharedRef<SWidget>> FindAll(const TSharedRef<SWidget>& Root, const TCHAR* TypeName);
}
