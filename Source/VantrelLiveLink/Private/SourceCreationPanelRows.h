// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"

class SEditableTextBox;
class SWidget;

// The row every creation panel builds once per setting: the label on the left half, the text box on the right.
namespace SourceCreationPanelRows
{
	TSharedRef<SWidget> MakeSettingRow(const FText& InLabel, const TSharedRef<SEditableTextBox>& InTextBox);
}
