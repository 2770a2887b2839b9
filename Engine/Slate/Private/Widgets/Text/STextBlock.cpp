/*
 * Keeps the text as an attribute, so a bound getter is re-read by GetText.
 */
#include "Widgets/Text/STextBlock.h"

void STextBlock::Construct(const FArguments& InArgs)
{
	BoundText = InArgs._Text;
}

void STextBlock::SetText(TAttribute<FText> InText)
{
	BoundText = MoveTemp(InText);
}
