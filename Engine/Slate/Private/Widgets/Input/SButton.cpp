/*
 * Builds a button as a border around its content, and runs the bound click handler when a click is
 * simulated.
 */
#include "Widgets/Input/SButton.h"

#include "Widgets/SNullWidget.h"
#include "Widgets/Text/STextBlock.h"

void SButton::Construct(const FArguments& InArgs)
{
	TSharedRef<SWidget> Content = InArgs._Content.Widget;
	// Text is used only when no content was given in brackets. If both are given, the content wins
	// and Text is ignored.
	if (Content == SNullWidget::NullWidget && InArgs._Text.IsSet())
	{
		Content = SNew(STextBlock).Text(InArgs._Text);
	}
	SBorder::Construct(SBorder::FArguments()
		.HAlign(InArgs._HAlign)
		.VAlign(InArgs._VAlign)
		.Padding(InArgs._ContentPadding)
		[
			Content
		]);
	OnClicked = InArgs._OnClicked;
}

FReply SButton::SimulateClick()
{
	if (!OnClicked.IsBound())
	{
		return FReply::Handled();
	}
	// The handler may let the button go.
	const TSharedRef<SWidget> KeepAlive = AsShared();
	return OnClicked.Execute();
}
