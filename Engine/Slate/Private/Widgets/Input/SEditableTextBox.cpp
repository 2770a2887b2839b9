/*
 * Keeps the current text and the text last set from code. Every change goes through ChangeText, so
 * OnTextChanged fires only on a real difference, while OnTextCommitted fires on each commit.
 */
#include "Widgets/Input/SEditableTextBox.h"

void SEditableTextBox::Construct(const FArguments& InArgs)
{
	SBorder::Construct(SBorder::FArguments());
	EditText = InArgs._Text.Get();
	// This is kept apart from EditText so that Escape can restore it after typing.
	SetTextValue = EditText;
	HintText = InArgs._HintText;
	bIsPassword = InArgs._IsPassword;
	bRevertTextOnEscape = InArgs._RevertTextOnEscape;
	OnTextChanged = InArgs._OnTextChanged;
	OnTextCommitted = InArgs._OnTextCommitted;
}

void SEditableTextBox::SetText(const TAttribute<FText>& InNewText)
{
	SetTextValue = InNewText.Get();
	ChangeText(SetTextValue);
}

void SEditableTextBox::TypeText(const FText& InText)
{
	ChangeText(InText);
}

void SEditableTextBox::CommitText(ETextCommit::Type InCommitType)
{
	// The revert happens before the commit, so an edited box fires OnTextChanged first and then
	// OnTextCommitted with the restored text.
	if (InCommitType == ETextCommit::OnCleared && bRevertTextOnEscape.Get())
	{
		ChangeText(SetTextValue);
	}
	// A copy: the handler may set the text, or let the box go.
	const TSharedRef<SWidget> KeepAlive = AsShared();
	const FText Committed = EditText;
	OnTextCommitted.ExecuteIfBound(Committed, InCommitType);
}

void SEditableTextBox::ChangeText(const FText& InNewText)
{
	// The compare is on strings and case-sensitive: going from "abc" to "ABC" fires, but "abc" to
	// "abc" does not. In both cases the new FText is stored.
	if (InNewText.ToString().Equals(EditText.ToString(), ESearchCase::CaseSensitive))
	{
		EditText = InNewText;
		return;
	}
	EditText = InNewText;
	OnTextChanged.ExecuteIfBound(EditText);
}
