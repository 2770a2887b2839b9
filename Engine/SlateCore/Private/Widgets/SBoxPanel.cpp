/*
 * Keeps the slots of horizontal and vertical box panels in one ordered list. The two subclasses
 * differ only in the orientation they pass to SBoxPanel and in the slot type they cast to when
 * handing slots out.
 */
#include "Widgets/SBoxPanel.h"

SBoxPanel::SBoxPanel(EOrientation InOrientation)
	: Children(this)
	, Orientation(InOrientation)
{
}

FChildren* SBoxPanel::GetChildren()
{
	return &Children;
}

int32 SBoxPanel::NumSlots() const
{
	return Children.Num();
}

// Removes only the first slot whose widget is SlotWidget, compared by pointer, and returns the
// index it had; later slots shift down by one. For example, with W0, W1, W1, removing W1 returns 1
// and leaves W0, W1. If no slot holds the widget, the result is INDEX_NONE.
int32 SBoxPanel::RemoveSlot(const TSharedRef<SWidget>& SlotWidget)
{
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		if (Children[Index].GetWidget() == SlotWidget)
		{
			Children.RemoveAt(Index);
			return Index;
		}
	}
	return INDEX_NONE;
}

void SBoxPanel::ClearChildren()
{
	Children.Empty();
}

namespace
{
	/** Moves the declared slots, in order, into the panel's children. */
	template <typename SlotArgumentsType>
	void AddDeclaredSlots(TPanelChildren<SBoxPanel::FSlot>& InChildren, const TArray<SlotArgumentsType>& InSlots)
	{
		// Construct takes its arguments by const reference, yet the slots they carry are moved into the panel.
		for (SlotArgumentsType& SlotArguments : const_cast<TArray<SlotArgumentsType>&>(InSlots))
		{
			// Slot arguments that yield no slot are skipped.
			if (auto Slot = SlotArguments.StealSlot())
			{
				InChildren.AddSlot(MoveTemp(Slot));
			}
		}
	}
}

SHorizontalBox::SHorizontalBox()
	: SBoxPanel(Orient_Horizontal)
{
}

void SHorizontalBox::Construct(const FArguments& InArgs)
{
	AddDeclaredSlots(Children, InArgs._Slots);
}

SHorizontalBox::FSlot& SHorizontalBox::AddSlot()
{
	// The new slot goes at the end. Because the list owns it through a unique pointer, the
	// returned reference stays valid as slots are added, until this slot is removed.
	return static_cast<FSlot&>(Children.AddSlot(MakeUnique<FSlot>()));
}

SHorizontalBox::FSlot& SHorizontalBox::GetSlot(int32 SlotIndex)
{
	// SlotIndex must run from 0 to NumSlots() - 1.
	return static_cast<FSlot&>(Children[SlotIndex]);
}

const SHorizontalBox::FSlot& SHorizontalBox::GetSlot(int32 SlotIndex) const
{
	return static_cast<const FSlot&>(Children[SlotIndex]);
}

SVerticalBox::SVerticalBox()
	: SBoxPanel(Orient_Vertical)
{
}

void SVerticalBox::Construct(const FArguments& InArgs)
{
	AddDeclaredSlots(Children, InArgs._Slots);
}

SVerticalBox::FSlot& SVerticalBox::AddSlot()
{
	return static_cast<FSlot&>(Children.AddSlot(MakeUnique<FSlot>()));
}

SVerticalBox::FSlot& SVerticalBox::GetSlot(int32 SlotIndex)
{
	return static_cast<FSlot&>(Children[SlotIndex]);
}

const SVerticalBox::FSlot& SVerticalBox::GetSlot(int32 SlotIndex) const
{
	return static_cast<const FSlot&>(Children[SlotIndex]);
}
