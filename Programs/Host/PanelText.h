// A creation panel on a terminal: drawn as text by walking its widget tree (text blocks, text boxes, buttons,
// laid out by the boxes' slots), and its text boxes and "Ok" button found for filling and pressing. Nothing is
// special-cased per panel: any panel built from these widgets is shown and driven alike.
#pragma once

#include "CoreMinimal.h"

#include <string>
#include <vector>

class SButton;
class SEditableTextBox;
class SWidget;

namespace HostPanelText
{
	/** The panel as lines of text, at most about 40 columns wide (the panels are 250 units wide). */
	std::vector<std::string> Render(const TSharedRef<SWidget>& Panel);

	/** One text box and its label: the nearest text block before it in its row ("Box N" when it has none). */
	struct FLabelledBox
	{
		FString Label;
		TSharedRef<SEditableTextBox> Box;
	};

	/** The panel's text boxes in tree order (top to bottom, left to right). */
	TArray<FLabelledBox> FindBoxes(const TSharedRef<SWidget>& Panel);

	/** The button whose text is "Ok" (ignoring case), or the only button; null when there is neither. */
	TSharedPtr<SButton> FindOkButton(const TSharedRef<SWidget>& Panel);
}
