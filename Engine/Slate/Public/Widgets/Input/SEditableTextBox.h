// SEditableTextBox: a one-line text the user edits, in a border. Typing changes the text and fires OnTextChanged;
// Enter, a loss of focus or Escape commits it and fires OnTextCommitted with the kind of commit. SetText changes
// the text from code: it fires OnTextChanged when the text differs, never OnTextCommitted.
#pragma once

#include "CoreMinimal.h"
#include "Framework/SlateDelegates.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SBorder.h"

class SLATE_API SEditableTextBox : public SBorder
{
public:
	SLATE_BEGIN_ARGS(SEditableTextBox)
		: _IsPassword(false)
		, _RevertTextOnEscape(false)
		, _ClearKeyboardFocusOnCommit(true)
		, _SelectAllTextOnCommit(false)
	{
	}
		/** The text shown when the box is made */
		SLATE_ATTRIBUTE(FText, Text)
		/** Shown greyed while the box is empty */
		SLATE_ATTRIBUTE(FText, HintText)
		/** Masks what is typed */
		SLATE_ATTRIBUTE(bool, IsPassword)
		SLATE_ATTRIBUTE(bool, RevertTextOnEscape)
		SLATE_ATTRIBUTE(bool, ClearKeyboardFocusOnCommit)
		SLATE_ATTRIBUTE(bool, SelectAllTextOnCommit)
		SLATE_EVENT(FOnTextChanged, OnTextChanged)
		SLATE_EVENT(FOnTextCommitted, OnTextCommitted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	/** The text as it stands now (as typed, or as last set). */
	FText GetText() const { return EditText; }

	/** Sets the text from code: fires OnTextChanged when the text differs, and does not commit. */
	void SetText(const TAttribute<FText>& InNewText);

	FText GetHintText() const { return HintText.Get(); }
	void SetHintText(const TAttribute<FText>& InHintText) { HintText = InHintText; }
	bool IsPassword() const { return bIsPassword.Get(); }

	// Stand-in additions: input a person would give, for tests and the host.

	/** As a person selecting all the text and typing InText: the text changes, OnTextChanged fires when it differs. */
	void TypeText(const FText& InText);

	/**
	 * As a person committing the text: Enter (OnEnter), tabbing or clicking away (OnUserMovedFocus), or Escape
	 * (OnCleared, which first puts the text back as it was when the box was last set if RevertTextOnEscape). Fires
	 * OnTextCommitted with the text as it then stands, also when it is unchanged.
	 */
	void CommitText(ETextCommit::Type InCommitType);

private:
	/** Fires OnTextChanged when InNewText differs from the text now. */
	void ChangeText(const FText& InNewText);

	FText EditText;
	/** The text as last set (Text or SetText), for RevertTextOnEscape. */
	FText SetTextValue;
	TAttribute<FText> HintText;
	TAttribute<bool> bIsPassword;
	TAttribute<bool> bRevertTextOnEscape;
	FOnTextChanged OnTextChanged;
	FOnTextCommitted OnTextCommitted;
};
