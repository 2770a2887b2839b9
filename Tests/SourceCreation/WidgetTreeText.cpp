/*
 * Renders a Slate widget tree as indented text and collects the widgets of a given type. Describe
 * walks depth-first from the root through DescribeInto and writes one line per widget: its type,
 * plus settings or texts for SBox, STextBlock and SEditableTextBox. Children of vertical and
 * horizontal boxes also get a line for their slot, giving its size rule, alignments and padding.
 * FindAll walks the same child lists through FindInto and collects matches in pre-order.
 */
#include "WidgetTreeText.h"

#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/Text/STextBlock.h"

#include <charconv>

namespace
{
	std::string Narrow(const FString& Text) { return std::string(TCHAR_TO_UTF8(*Text)); }

	std::string Number(float Value)
	{
		char Buffer[32];
		// With no format given, to_chars writes the shortest text that reads back as the same
		// float, so 0.5f gives "0.5" and 1234.5f gives "1234.5". Result.ptr marks the end of what
		// was written.
		const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
		return std::string(Buffer, Result.ptr);
	}

	const char* HAlignName(EHorizontalAlignment Align)
	{
		switch (Align)
		{
		case HAlign_Fill: return "Fill";
		case HAlign_Left: return "Left";
		case HAlign_Center: return "Center";
		case HAlign_Right: return "Right";
		}
		// Any value outside the four named cases prints as "?" and does not fail.
		return "?";
	}

	const char* VAlignName(EVerticalAlignment Align)
	{
		switch (Align)
		{
		case VAlign_Fill: return "Fill";
		case VAlign_Top: return "Top";
		case VAlign_Center: return "Center";
		case VAlign_Bottom: return "Bottom";
		}
		return "?";
	}

	std::string PaddingText(const FMargin& Padding)
	{
		return Number(Padding.Left) + "," + Number(Padding.Top) + "," + Number(Padding.Right) + "," + Number(Padding.Bottom);
	}

	/** "text" and where it comes from: namespace/key for a localisable text, "string" for one made from a string. */
	std::string TextWithIdentity(const FText& Text)
	{
		std::string Quoted = "\"";
		for (char Char : Narrow(Text.ToString()))
		{
			// Only newlines are escaped, so a text stays on one line. Quotes and every other byte
			// of the UTF-8 are copied as they are.
			Quoted += Char == '\n' ? std::string("\\n") : std::string(1, Char);
		}
		Quoted += "\"";
		const TOptional<FString> Namespace = FTextInspector::GetNamespace(Text);
		const TOptional<FString> Key = FTextInspector::GetKey(Text);
		// A namespace/key pair is printed only when both are set. Otherwise the text is tagged
		// "string" if it is culture-invariant and "text" if not.
		if (Namespace.IsSet() && Key.IsSet())
		{
			return Quoted + " " + Narrow(Namespace.GetValue()) + "/" + Narrow(Key.GetValue());
		}
		return Quoted + (Text.IsCultureInvariant() ? " string" : " text");
	}

	template <typename SlotType>
	std::string BoxSlotText(const SlotType& Slot)
	{
		// An auto slot prints "auto"; any other rule prints "fill" and the size value, e.g. "fill
		// 1".
		const std::string Size = Slot.GetSizeRule() == FSizeParam::SizeRule_Auto ? "auto" : "fill " + Number(Slot.GetSizeValue());
		return "slot " + Size + " halign=" + HAlignName(Slot.GetHorizontalAlignment()) + " valign=" + VAlignName(Slot.GetVerticalAlignment())
			+ " padding=" + PaddingText(Slot.GetPadding());
	}

	void DescribeInto(const TSharedRef<SWidget>& Widget, int32 Depth, std::string& Out)
	{
		const std::string Indent(size_t(Depth) * 2, ' ');
		const FName Type = Widget->GetType();
		std::string Line = Indent + Narrow(Widget->GetTypeAsString());
		// The static_casts below depend on GetType naming the widget's real class.
		if (Type == FName(TEXT("SBox")))
		{
			const SBox& Box = static_cast<const SBox&>(*Widget);
			const FOptionalSize Width = Box.GetWidthOverride();
			const FOptionalSize Height = Box.GetHeightOverride();
			Line += " width=" + (Width.IsSet() ? Number(Width.Get()) : std::string("unset")) + " height=" + (Height.IsSet() ? Number(Height.Get()) : std::string("unset"))
				+ " halign=" + HAlignName(Box.GetHorizontalAlignment()) + " valign=" + VAlignName(Box.GetVerticalAlignment()) + " padding=" + PaddingText(Box.GetPadding());
		}
		else if (Type == FName(TEXT("STextBlock")))
		{
			Line += " " + TextWithIdentity(static_cast<const STextBlock&>(*Widget).GetText());
		}
		else if (Type == FName(TEXT("SEditableTextBox")))
		{
			const SEditableTextBox& TextBox = static_cast<const SEditableTextBox&>(*Widget);
			Line += " " + TextWithIdentity(TextBox.GetText());
			// The hint is printed only when it is non-empty, so an unset hint adds nothing to the
			// line.
			if (!TextBox.GetHintText().IsEmpty())
			{
				Line += " hint " + TextWithIdentity(TextBox.GetHintText());
			}
			if (TextBox.IsPassword())
			{
				Line += " masked";
			}
		}
		Out += Line + "\n";

		FChildren* Children = Widget->GetChildren();
		for (int32 Index = 0; Index < Children->Num(); ++Index)
		{
			const TSharedRef<SWidget> Child = Children->GetChildAt(Index);
			// Null-widget placeholders are left out of the description, though FindInto does not
			// skip them.
			if (Child == SNullWidget::NullWidget)
			{
				continue;
			}
			// Under a box, the slot line is indented one level and the child two. A box at depth 0
			// gives a slot line with 2 spaces and its child with 4. The child index is also used
			// as the slot index.
			if (Type == FName(TEXT("SVerticalBox")) || Type == FName(TEXT("SHorizontalBox")))
			{
				Out += Indent + "  " + (Type == FName(TEXT("SVerticalBox")) ? BoxSlotText(static_cast<SVerticalBox&>(*Widget).GetSlot(Index))
					: BoxSlotText(static_cast<SHorizontalBox&>(*Widget).GetSlot(Index))) + "\n";
				DescribeInto(Child, Depth + 2, Out);
			}
			else
			{
				DescribeInto(Child, Depth + 1, Out);
			}
		}
	}

	void FindInto(const TSharedRef<SWidget>& Widget, const FName& Type, std::vector<TSharedRef<SWidget>>& Out)
	{
		if (Widget->GetType() == Type)
		{
			Out.push_back(Widget);
		}
		FChildren* Children = Widget->GetChildren();
		for (int32 Index = 0; Index < Children->Num(); ++Index)
		{
			FindInto(Children->GetChildAt(Index), Type, Out);
		}
	}
}

std::string WidgetTreeText::Describe(const TSharedRef<SWidget>& Root)
{
	std::string Out;
	DescribeInto(Root, 0, Out);
	return Out;
}

std::vector<TSharedRef<SWidget>> WidgetTreeText::FindAll(const TSharedRef<SWidget>& Root, const TCHAR* TypeName)
{
	std::vector<TSharedRef<SWidget>> Found;
	FindInto(Root, FName(TypeName), Found);
	return Found;
}
