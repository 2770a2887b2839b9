/*
 * Draws a Slate widget tree as fixed-width terminal lines and finds its text boxes and its Ok
 * button. RenderWidget dispatches on the widget's type name. Vertical and horizontal boxes size
 * each child with NaturalWidth, which renders the child to measure it, and then pad and align its
 * lines with Place. Render starts at 40 columns and trims trailing spaces. FindBoxes walks the
 * tree, carrying the latest text block's text as the label of the next box. FindOkButton collects
 * every button and chooses one by its text.
 */
#include "PanelText.h"

#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/Text/STextBlock.h"

#include <algorithm>

namespace
{
	/** Slate units per terminal column, about a character of the editor's default font: 250 units are 40 columns. */
	constexpr float UnitsPerColumn = 6.25f;
	/** The width a panel gets when nothing sets one. */
	constexpr size_t DefaultColumns = 40;
	/** The width a text box asks for in an auto-sized slot. */
	constexpr size_t TextBoxColumns = 20;

	using FLines = std::vector<std::string>;

	std::string Utf8(const FString& Text)
	{
		return std::string(TCHAR_TO_UTF8(*Text));
	}

	/** Columns a UTF-8 text takes: one per code point. */
	size_t Columns(const std::string& Text)
	{
		// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). For example, "é" is
		// two bytes but counts as one column.
		return size_t(std::count_if(Text.begin(), Text.end(), [](char Char) { return (static_cast<unsigned char>(Char) & 0xC0) != 0x80; }));
	}

	/** The first Width columns of a UTF-8 text, never cutting a code point. */
	std::string Cut(const std::string& Text, size_t Width)
	{
		size_t Seen = 0;
		for (size_t Index = 0; Index < Text.size(); ++Index)
		{
			// The post-increment means the cut happens at the lead byte of column Width+1. For
			// "abc" at width 2, index 2 is reached with Seen at 2, so the result is "ab".
			// Continuation bytes never advance Seen.
			if ((static_cast<unsigned char>(Text[Index]) & 0xC0) != 0x80 && Seen++ == Width)
			{
				return Text.substr(0, Index);
			}
		}
		return Text;
	}

	std::string Place(const std::string& Line, size_t Width, EHorizontalAlignment Align)
	{
		const std::string Cutted = Cut(Line, Width);
		// Free cannot underflow, because Cut leaves at most Width columns. When centring, the odd
		// space goes to the right: with Free 5, there are 2 spaces before and 3 after.
		const size_t Free = Width - Columns(Cutted);
		switch (Align)
		{
		case HAlign_Right: return std::string(Free, ' ') + Cutted;
		case HAlign_Center: return std::string(Free / 2, ' ') + Cutted + std::string(Free - Free / 2, ' ');
		// Left and Fill both fall here: the text is put at the left and padded out to Width.
		default: return Cutted + std::string(Free, ' ');
		}
	}

	FLines TextLines(const FText& Text)
	{
		FLines Lines;
		std::string Current;
		// Splits only on '\n' and drops '\r'. Empty text gives one empty line, and a trailing
		// newline adds a final empty line. Lines are not cut to any width here; the parent box's
		// Place does that.
		for (char Char : Utf8(Text.ToString()))
		{
			if (Char == '\n')
			{
				Lines.push_back(Current);
				Current.clear();
			}
			else if (Char != '\r')
			{
				Current += Char;
			}
		}
		Lines.push_back(Current);
		return Lines;
	}

	FLines RenderWidget(const TSharedRef<SWidget>& Widget, size_t Width);

	/** A widget's width when it is given all it asks for. */
	size_t NaturalWidth(const TSharedRef<SWidget>& Widget, size_t MaxWidth)
	{
		// A text box always asks for 20 columns, capped by MaxWidth. Any other widget is rendered
		// at MaxWidth and measured by its widest line without trailing spaces, so measuring costs
		// a full render of the subtree.
		if (Widget->GetType() == FName(TEXT("SEditableTextBox")))
		{
			return std::min(TextBoxColumns, MaxWidth);
		}
		size_t Widest = 0;
		for (const std::string& Line : RenderWidget(Widget, MaxWidth))
		{
			size_t End = Line.find_last_not_of(' ');
			Widest = std::max(Widest, End == std::string::npos ? 0 : Columns(Line.substr(0, End + 1)));
		}
		return Widest;
	}

	FLines RenderVertical(SVerticalBox& Box, size_t Width)
	{
		FLines Lines;
		for (int32 Index = 0; Index < Box.NumSlots(); ++Index)
		{
			const SVerticalBox::FSlot& Slot = Box.GetSlot(Index);
			const EHorizontalAlignment Align = Slot.GetHorizontalAlignment();
			// A Fill slot renders at the box's whole width. Any other slot renders at its natural
			// width, and Place then aligns that narrower block within the full width.
			const size_t ChildWidth = Align == HAlign_Fill ? Width : NaturalWidth(Slot.GetWidget(), Width);
			for (const std::string& Line : RenderWidget(Slot.GetWidget(), ChildWidth))
			{
				Lines.push_back(Place(Line, Width, Align));
			}
		}
		return Lines;
	}

	FLines RenderHorizontal(SHorizontalBox& Box, size_t Width)
	{
		// Auto slots take what they ask for; stretch slots share what is left by their values.
		std::vector<size_t> Widths(size_t(Box.NumSlots()), 0);
		size_t Used = 0;
		float Shares = 0.0f;
		for (int32 Index = 0; Index < Box.NumSlots(); ++Index)
		{
			const SHorizontalBox::FSlot& Slot = Box.GetSlot(Index);
			if (Slot.GetSizeRule() == FSizeParam::SizeRule_Auto)
			{
				// Auto slots are measured left to right against the columns still free, so earlier
				// slots get room first. For example, at width 40 a 10-column label followed by a
				// text box uses 10 + 20 = 30.
				Widths[Index] = NaturalWidth(Slot.GetWidget(), Width - std::min(Width, Used));
				Used += Widths[Index];
			}
			else
			{
				Shares += std::max(Slot.GetSizeValue(), 0.0f);
			}
		}
		// Clamped to zero when the auto slots already take more than Width, which leaves the
		// stretch slots with no columns.
		const size_t Left = Width - std::min(Width, Used);
		for (int32 Index = 0; Index < Box.NumSlots(); ++Index)
		{
			const SHorizontalBox::FSlot& Slot = Box.GetSlot(Index);
			if (Slot.GetSizeRule() != FSizeParam::SizeRule_Auto && Shares > 0.0f)
			{
				// The shares are truncated. With Left 10 and values 1 and 2, the slots get 3 and
				// 6, and one column stays unused. Negative values count as zero.
				Widths[Index] = size_t(float(Left) * std::max(Slot.GetSizeValue(), 0.0f) / Shares);
			}
		}

		std::vector<FLines> Columns;
		size_t Height = 0;
		for (int32 Index = 0; Index < Box.NumSlots(); ++Index)
		{
			const SHorizontalBox::FSlot& Slot = Box.GetSlot(Index);
			const EHorizontalAlignment Align = Slot.GetHorizontalAlignment();
			// A child that does not fill is rendered no wider than it asks and then aligned within
			// its slot's width.
			const size_t ChildWidth = Align == HAlign_Fill ? Widths[Index] : std::min(Widths[Index], NaturalWidth(Slot.GetWidget(), Widths[Index]));
			FLines Placed;
			for (const std::string& Line : RenderWidget(Slot.GetWidget(), ChildWidth))
			{
				Placed.push_back(Place(Line, Widths[Index], Align));
			}
			Height = std::max(Height, Placed.size());
			Columns.push_back(MoveTemp(Placed));
		}
		// A column with fewer rows is padded with spaces to its slot width, so the columns to its
		// right stay aligned on every row.
		FLines Lines(Height);
		for (size_t Column = 0; Column < Columns.size(); ++Column)
		{
			for (size_t Row = 0; Row < Height; ++Row)
			{
				Lines[Row] += Row < Columns[Column].size() ? Columns[Column][Row] : std::string(Widths[Column], ' ');
			}
		}
		return Lines;
	}

	FLines RenderWidget(const TSharedRef<SWidget>& Widget, size_t Width)
	{
		const FName Type = Widget->GetType();
		// A null widget, or a width that has shrunk to zero, draws nothing. Nested boxes and
		// buttons can narrow the width down to this.
		if (Widget == SNullWidget::NullWidget || Width == 0)
		{
			return FLines();
		}
		if (Type == FName(TEXT("STextBlock")))
		{
			return TextLines(static_cast<STextBlock&>(*Widget).GetText());
		}
		if (Type == FName(TEXT("SEditableTextBox")))
		{
			const std::string Text = Utf8(static_cast<SEditableTextBox&>(*Widget).GetText().ToString());
			// Always exactly Width columns when Width is at least 2: the text is cut or padded to
			// Width-2 inside brackets. Widths 1 and 2 give "[]".
			return FLines{ "[" + Place(Text, Width > 2 ? Width - 2 : 0, HAlign_Left) + "]" };
		}
		if (Type == FName(TEXT("SButton")))
		{
			// The content gets four columns less and loses its trailing spaces before being
			// framed. For example, "Ok" becomes "[ Ok ]".
			FLines Content = RenderWidget(static_cast<SButton&>(*Widget).GetContent(), Width > 4 ? Width - 4 : 0);
			for (std::string& Line : Content)
			{
				const size_t End = Line.find_last_not_of(' ');
				Line = "[ " + (End == std::string::npos ? std::string() : Line.substr(0, End + 1)) + " ]";
			}
			return Content;
		}
		if (Type == FName(TEXT("SVerticalBox")))
		{
			return RenderVertical(static_cast<SVerticalBox&>(*Widget), Width);
		}
		if (Type == FName(TEXT("SHorizontalBox")))
		{
			return RenderHorizontal(static_cast<SHorizontalBox&>(*Widget), Width);
		}
		if (Type == FName(TEXT("SBox")))
		{
			const FOptionalSize Override = static_cast<SBox&>(*Widget).GetWidthOverride();
			// Converts the override from Slate units to columns, truncating: 250 / 6.25 = 40. The
			// result is never wider than what the parent gives. Only the first child is drawn.
			const size_t BoxWidth = Override.IsSet() ? std::min(Width, size_t(Override.Get() / UnitsPerColumn)) : Width;
			return RenderWidget(Widget->GetChildren()->GetChildAt(0), BoxWidth);
		}
		// Any other widget (a panel, a border): its children, one under the other.
		FLines Lines;
		// Stacks the children's lines one under another. A widget with no children gives no lines.
		FChildren* Children = Widget->GetChildren();
		for (int32 Index = 0; Index < Children->Num(); ++Index)
		{
			for (std::string& Line : RenderWidget(Children->GetChildAt(Index), Width))
			{
				Lines.push_back(MoveTemp(Line));
			}
		}
		return Lines;
	}

	void FindBoxesInto(const TSharedRef<SWidget>& Widget, FString& LastLabel, TArray<HostPanelText::FLabelledBox>& Out)
	{
		const FName Type = Widget->GetType();
		if (Type == FName(TEXT("STextBlock")))
		{
			// A text block produces no box; it only becomes the label for the next box found under
			// the same label slot.
			LastLabel = static_cast<STextBlock&>(*Widget).GetText().ToString();
			return;
		}
		if (Type == FName(TEXT("SEditableTextBox")))
		{
			// A box with no pending label is named by its position, e.g. "Box 3" when two boxes
			// were found before it. Clearing the label afterwards means one label names at most
			// one box.
			const FString Label = LastLabel.IsEmpty() ? FString::Printf(TEXT("Box %d"), Out.Num() + 1) : LastLabel;
			Out.Add(HostPanelText::FLabelledBox{ Label, StaticCastSharedRef<SEditableTextBox>(Widget) });
			LastLabel.Reset();
			return;
		}
		// A label belongs to a box of its own row only.
		const bool bRow = Type == FName(TEXT("SHorizontalBox"));
		FString RowLabel;
		FString& Label = bRow ? RowLabel : LastLabel;
		FChildren* Children = Widget->GetChildren();
		for (int32 Index = 0; Index < Children->Num(); ++Index)
		{
			FindBoxesInto(Children->GetChildAt(Index), Label, Out);
		}
	}

	void FindButtonsInto(const TSharedRef<SWidget>& Widget, TArray<TSharedRef<SButton>>& Out)
	{
		if (Widget->GetType() == FName(TEXT("SButton")))
		{
			Out.Add(StaticCastSharedRef<SButton>(Widget));
		}
		FChildren* Children = Widget->GetChildren();
		for (int32 Index = 0; Index < Children->Num(); ++Index)
		{
			FindButtonsInto(Children->GetChildAt(Index), Out);
		}
	}
}

std::vector<std::string> HostPanelText::Render(const TSharedRef<SWidget>& Panel)
{
	// Draws at 40 columns and strips trailing spaces, so an all-blank line becomes empty.
	FLines Lines = RenderWidget(Panel, DefaultColumns);
	for (std::string& Line : Lines)
	{
		const size_t End = Line.find_last_not_of(' ');
		Line = End == std::string::npos ? std::string() : Line.substr(0, End + 1);
	}
	return Lines;
}

TArray<HostPanelText::FLabelledBox> HostPanelText::FindBoxes(const TSharedRef<SWidget>& Panel)
{
	TArray<FLabelledBox> Boxes;
	FString Label;
	FindBoxesInto(Panel, Label, Boxes);
	return Boxes;
}

TSharedPtr<SButton> HostPanelText::FindOkButton(const TSharedRef<SWidget>& Panel)
{
	TArray<TSharedRef<SButton>> Buttons;
	FindButtonsInto(Panel, Buttons);
	for (const TSharedRef<SButton>& Button : Buttons)
	{
		const TSharedRef<SWidget>& Content = Button->GetContent();
		// Only buttons whose content is directly a text block can match "Ok". When none matches, a
		// panel with exactly one button gets that button, and any other count gives null.
		if (Content->GetType() == FName(TEXT("STextBlock")) && static_cast<STextBlock&>(*Content).GetText().ToString().Equals(TEXT("Ok"), ESearchCase::IgnoreCase))
		{
			return Button;
		}
	}
	return Buttons.Num() == 1 ? TSharedPtr<SButton>(Buttons[0]) : TSharedPtr<SButton>();
}
