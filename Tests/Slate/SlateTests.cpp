// The Slate stand-in as the plug-in's panels use it: trees made with SNew and SAssignNew, walked through their
// children and slots, and driven through the input widgets as the engine's widgets behave.
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SCompoundWidget.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	std::string Narrow(const FString& Text) { return std::string(TCHAR_TO_UTF8(*Text)); }

	DECLARE_DELEGATE_OneParam(FOnAccepted, FString);

	/** A compound widget as the panels are written: one event, a box held weakly, handlers bound to itself. */
	class STestPanel : public SCompoundWidget
	{
	public:
		SLATE_BEGIN_ARGS(STestPanel) {}
			SLATE_EVENT(FOnAccepted, OnAccepted)
		SLATE_END_ARGS()

		void Construct(const FArguments& InArgs)
		{
			OnAccepted = InArgs._OnAccepted;
			ChildSlot
			[
				SNew(SVerticalBox)
				+ SVerticalBox::Slot().AutoHeight()
				[
					SAssignNew(Box, SEditableTextBox)
					.Text(FText::FromString(TEXT("first")))
					.OnTextCommitted(this, &STestPanel::OnCommitted)
				]
				+ SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Right)
				[
					SNew(SButton)
					.OnClicked(this, &STestPanel::OnOk)
					[
						SNew(STextBlock).Text(FText::FromString(TEXT("Ok")))
					]
				]
			];
		}

		TWeakPtr<SEditableTextBox> Box;
		TArray<std::string> Commits;

	private:
		void OnCommitted(const FText& InText, ETextCommit::Type InCommitType)
		{
			Commits.Add(Narrow(InText.ToString()) + "/" + std::to_string(int(InCommitType)));
		}

		FReply OnOk()
		{
			if (TSharedPtr<SEditableTextBox> Pinned = Box.Pin())
			{
				OnAccepted.ExecuteIfBound(Pinned->GetText().ToString());
			}
			return FReply::Handled();
		}

		FOnAccepted OnAccepted;
	};

	TSharedRef<SWidget> Child(const TSharedRef<SWidget>& Widget, int32 Index)
	{
		return Widget->GetChildren()->GetChildAt(Index);
	}
}

TEST(Slate, SNewNamesTheTypeAndBuildsTheDeclaredTree)
{
	const TSharedRef<SBox> Box = SNew(SBox).WidthOverride(250)
	[
		SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().FillWidth(0.5f).HAlign(HAlign_Left)
		[
			SNew(STextBlock).Text(FText::FromString(TEXT("Label")))
		]
		+ SHorizontalBox::Slot()
		[
			SNew(SEditableTextBox)
		]
	];
	EXPECT_EQ(Box->GetType(), FName(TEXT("SBox")));
	EXPECT_TRUE(Box->GetWidthOverride().IsSet());
	EXPECT_EQ(Box->GetWidthOverride().Get(), 250.0f);
	EXPECT_FALSE(Box->GetHeightOverride().IsSet());
	EXPECT_EQ(Box->GetHorizontalAlignment(), HAlign_Fill);
	EXPECT_EQ(Box->GetPadding(), FMargin(0.0f));

	ASSERT_EQ(Box->GetChildren()->Num(), 1);
	const TSharedRef<SWidget> Row = Child(Box, 0);
	EXPECT_EQ(Row->GetTypeAsString(), FString(TEXT("SHorizontalBox")));
	ASSERT_EQ(Row->GetChildren()->Num(), 2);
	EXPECT_EQ(Child(Row, 0)->GetType(), FName(TEXT("STextBlock")));
	EXPECT_EQ(Child(Row, 1)->GetType(), FName(TEXT("SEditableTextBox")));

	// A slot keeps what was set, and the engine's defaults otherwise: stretch by 1, Fill and Fill, no padding.
	const SHorizontalBox& Panel = static_cast<const SHorizontalBox&>(*Row);
	EXPECT_EQ(Panel.GetSlot(0).GetSizeRule(), FSizeParam::SizeRule_Stretch);
	EXPECT_EQ(Panel.GetSlot(0).GetSizeValue(), 0.5f);
	EXPECT_EQ(Panel.GetSlot(0).GetHorizontalAlignment(), HAlign_Left);
	EXPECT_EQ(Panel.GetSlot(1).GetSizeRule(), FSizeParam::SizeRule_Stretch);
	EXPECT_EQ(Panel.GetSlot(1).GetSizeValue(), 1.0f);
	EXPECT_EQ(Panel.GetSlot(1).GetHorizontalAlignment(), HAlign_Fill);
	EXPECT_EQ(Panel.GetSlot(1).GetVerticalAlignment(), VAlign_Fill);
	EXPECT_EQ(Panel.GetSlot(1).GetPadding(), FMargin(0.0f));

	// An empty slot holds the shared null widget.
	const TSharedRef<SBox> Empty = SNew(SBox);
	EXPECT_EQ(Child(Empty, 0), SNullWidget::NullWidget);
	EXPECT_EQ(SNullWidget::NullWidget->GetChildren()->Num(), 0);
}

TEST(Slate, SetTextChangesTheTextWithoutCommitting)
{
	TArray<FString> Changes;
	int32 Commits = 0;
	const TSharedRef<SEditableTextBox> Box = SNew(SEditableTextBox)
		.Text(FText::FromString(TEXT("a")))
		.OnTextChanged_Lambda([&Changes](const FText& Text) { Changes.Add(Text.ToString()); })
		.OnTextCommitted_Lambda([&Commits](const FText&, ETextCommit::Type) { ++Commits; });

	Box->SetText(FText::FromString(TEXT("b")));
	Box->SetText(FText::FromString(TEXT("b"))); // the same text: no change
	EXPECT_EQ(Box->GetText().ToString(), FString(TEXT("b")));
	EXPECT_EQ(Changes, TArray<FString>({ TEXT("b") }));
	EXPECT_EQ(Commits, 0);

	Box->TypeText(FText::FromString(TEXT("typed")));
	EXPECT_EQ(Changes, TArray<FString>({ TEXT("b"), TEXT("typed") }));
	EXPECT_EQ(Commits, 0);
}

TEST(Slate, EveryCommitFiresWithItsKindEvenWhenTheTextIsUnchanged)
{
	TArray<FString> Commits;
	const TSharedRef<SEditableTextBox> Box = SNew(SEditableTextBox)
		.Text(FText::FromString(TEXT("kept")))
		.OnTextCommitted_Lambda([&Commits](const FText& Text, ETextCommit::Type Kind)
		{
			Commits.Add(FString::Printf(TEXT("%s/%d"), *Text.ToString(), int32(Kind)));
		});
	for (ETextCommit::Type Kind : { ETextCommit::OnEnter, ETextCommit::OnUserMovedFocus, ETextCommit::Default, ETextCommit::OnCleared })
	{
		Box->CommitText(Kind);
	}
	EXPECT_EQ(Commits, TArray<FString>({ TEXT("kept/1"), TEXT("kept/2"), TEXT("kept/0"), TEXT("kept/3") }));

	// Escape puts the set text back only when the box says so.
	const TSharedRef<SEditableTextBox> Reverting = SNew(SEditableTextBox).Text(FText::FromString(TEXT("set"))).RevertTextOnEscape(true);
	Reverting->TypeText(FText::FromString(TEXT("typed")));
	Reverting->CommitText(ETextCommit::OnCleared);
	EXPECT_EQ(Reverting->GetText().ToString(), FString(TEXT("set")));
}

TEST(Slate, AButtonAnswersWithItsHandlersReplyAndHandledWhenNothingIsBound)
{
	const TSharedRef<SButton> Unbound = SNew(SButton);
	EXPECT_TRUE(Unbound->SimulateClick().IsEventHandled());
	const TSharedRef<SButton> Declining = SNew(SButton).OnClicked_Lambda([] { return FReply::Unhandled(); });
	EXPECT_FALSE(Declining->SimulateClick().IsEventHandled());

	// Text alone makes a text block the content.
	const TSharedRef<SButton> WithText = SNew(SButton).Text(FText::FromString(TEXT("Go")));
	const TSharedRef<SWidget> Content = Child(WithText, 0);
	ASSERT_EQ(Content->GetType(), FName(TEXT("STextBlock")));
	EXPECT_EQ(static_cast<STextBlock&>(*Content).GetText().ToString(), FString(TEXT("Go")));
}

TEST(Slate, HandlersBoundToAWidgetStopWithIt)
{
	TArray<FString> Accepted;
	TSharedPtr<STestPanel> Panel = SNew(STestPanel).OnAccepted_Lambda([&Accepted](FString Text) { Accepted.Add(Text); });
	TSharedRef<SWidget> Column = Child(Panel.ToSharedRef(), 0);
	const TSharedRef<SButton> Button = StaticCastSharedRef<SButton>(Child(StaticCastSharedRef<SWidget>(Column), 1));
	TSharedPtr<SEditableTextBox> Box = Panel->Box.Pin();
	ASSERT_TRUE(Box.IsValid());

	Box->CommitText(ETextCommit::OnEnter);
	EXPECT_EQ(Panel->Commits, TArray<std::string>({ "first/1" }));
	EXPECT_TRUE(Button->SimulateClick().IsEventHandled());
	EXPECT_EQ(Accepted, TArray<FString>({ TEXT("first") }));

	// The panel holds its box weakly: once the tree lets it go, the box is gone for the panel.
	Box.Reset();
	EXPECT_EQ(StaticCastSharedRef<SVerticalBox>(Column)->RemoveSlot(Child(Column, 0)), 0);
	EXPECT_FALSE(Panel->Box.IsValid());
	EXPECT_TRUE(Button->SimulateClick().IsEventHandled());
	EXPECT_EQ(Accepted.Num(), 1);

	// The button outlives the panel: its handler was bound to the panel's shared pointer and does nothing now.
	Panel.Reset();
	EXPECT_TRUE(Button->SimulateClick().IsEventHandled());
	EXPECT_EQ(Accepted.Num(), 1);
}
