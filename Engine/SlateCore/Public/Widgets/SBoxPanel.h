// SHorizontalBox and SVerticalBox: panels that lay out their slots in a row or a column. A slot takes the size its
// widget asks for (AutoWidth, AutoHeight) or a share of what is left (FillWidth, FillHeight; the default is a
// share of 1), and aligns its widget within it (Fill and Fill by default).
//
//   SNew(SVerticalBox)
//   + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Right)
//   [
//       SNew(SButton)
//   ]
#pragma once

#include "CoreMinimal.h"
#include "Layout/BasicLayoutWidgetSlot.h"
#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

/** How a box slot is sized along the panel's direction. */
struct FSizeParam
{
	enum ESizeRule
	{
		/** As large as its widget asks */
		SizeRule_Auto,
		/** A share, by its value, of the space the auto slots leave */
		SizeRule_Stretch,
	};
};

class SLATECORE_API SBoxPanel : public SPanel
{
public:
	/** A box panel's slot: the size rule and value besides alignment and padding. */
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	public:
		FSizeParam::ESizeRule GetSizeRule() const { return SizeRule; }
		/** The stretch share; meaningless for an auto slot. */
		float GetSizeValue() const { return SizeValue; }

		void SetSizeToAuto() { SizeRule = FSizeParam::SizeRule_Auto; }
		void SetSizeToStretch(float StretchCoefficient)
		{
			SizeRule = FSizeParam::SizeRule_Stretch;
			SizeValue = StretchCoefficient;
		}

	private:
		FSizeParam::ESizeRule SizeRule = FSizeParam::SizeRule_Stretch;
		float SizeValue = 1.0f;
	};

	/** The declaration of one slot: filled as the chained setters say, then moved into the panel. */
	template <typename SlotType>
	class TSlotArguments
	{
	public:
		TSlotArguments() : Slot(MakeUnique<SlotType>()) {}

		TSlotArguments(TSlotArguments&&) = default;
		TSlotArguments& operator=(TSlotArguments&&) = default;

		TUniquePtr<SlotType> StealSlot() { return MoveTemp(Slot); }

	protected:
		TUniquePtr<SlotType> Slot;
	};

	virtual FChildren* GetChildren() override;

	/** Slots in the panel. */
	int32 NumSlots() const;

	/** Removes the slot that holds SlotWidget; returns its index, or INDEX_NONE when no slot holds it. */
	int32 RemoveSlot(const TSharedRef<SWidget>& SlotWidget);

	/** Removes every slot. */
	void ClearChildren();

	EOrientation GetOrientation() const { return Orientation; }

protected:
	explicit SBoxPanel(EOrientation InOrientation);

	TPanelChildren<FSlot> Children;

private:
	EOrientation Orientation;
};

class SLATECORE_API SHorizontalBox : public SBoxPanel
{
public:
	class FSlot : public SBoxPanel::FSlot
	{
	public:
		/** The declaration of one slot: SHorizontalBox::Slot().FillWidth(0.5f)[ Widget ] */
		class FSlotArguments : public SBoxPanel::TSlotArguments<FSlot>
		{
		public:
			FSlotArguments& AutoWidth()
			{
				Slot->SetSizeToAuto();
				return *this;
			}
			FSlotArguments& FillWidth(float StretchCoefficient)
			{
				Slot->SetSizeToStretch(StretchCoefficient);
				return *this;
			}
			FSlotArguments& HAlign(EHorizontalAlignment InHAlignment)
			{
				Slot->SetHorizontalAlignment(InHAlignment);
				return *this;
			}
			FSlotArguments& VAlign(EVerticalAlignment InVAlignment)
			{
				Slot->SetVerticalAlignment(InVAlignment);
				return *this;
			}
			FSlotArguments& Padding(const FMargin& InPadding)
			{
				Slot->SetPadding(InPadding);
				return *this;
			}
			FSlotArguments& operator[](const TSharedRef<SWidget>& InChild)
			{
				Slot->AttachWidget(InChild);
				return *this;
			}
		};
	};

	static FSlot::FSlotArguments Slot() { return FSlot::FSlotArguments(); }

	SLATE_BEGIN_ARGS(SHorizontalBox) {}
		SLATE_SLOT_ARGUMENT(SHorizontalBox::FSlot, Slots)
	SLATE_END_ARGS()

	SHorizontalBox();

	void Construct(const FArguments& InArgs);

	/** Appends a slot and hands it out for setting: Box->AddSlot().AutoWidth()[ Widget ]. */
	FSlot& AddSlot();

	FSlot& GetSlot(int32 SlotIndex);
	const FSlot& GetSlot(int32 SlotIndex) const;
};

class SLATECORE_API SVerticalBox : public SBoxPanel
{
public:
	class FSlot : public SBoxPanel::FSlot
	{
	public:
		/** The declaration of one slot: SVerticalBox::Slot().AutoHeight()[ Widget ] */
		class FSlotArguments : public SBoxPanel::TSlotArguments<FSlot>
		{
		public:
			FSlotArguments& AutoHeight()
			{
				Slot->SetSizeToAuto();
				return *this;
			}
			FSlotArguments& FillHeight(float StretchCoefficient)
			{
				Slot->SetSizeToStretch(StretchCoefficient);
				return *this;
			}
			FSlotArguments& HAlign(EHorizontalAlignment InHAlignment)
			{
				Slot->SetHorizontalAlignment(InHAlignment);
				return *this;
			}
			FSlotArguments& VAlign(EVerticalAlignment InVAlignment)
			{
				Slot->SetVerticalAlignment(InVAlignment);
				return *this;
			}
			FSlotArguments& Padding(const FMargin& InPadding)
			{
				Slot->SetPadding(InPadding);
				return *this;
			}
			FSlotArguments& operator[](const TSharedRef<SWidget>& InChild)
			{
				Slot->AttachWidget(InChild);
				return *this;
			}
		};
	};

	static FSlot::FSlotArguments Slot() { return FSlot::FSlotArguments(); }

	SLATE_BEGIN_ARGS(SVerticalBox) {}
		SLATE_SLOT_ARGUMENT(SVerticalBox::FSlot, Slots)
	SLATE_END_ARGS()

	SVerticalBox();

	void Construct(const FArguments& InArgs);

	FSlot& AddSlot();

	FSlot& GetSlot(int32 SlotIndex);
	const FSlot& GetSlot(int32 SlotIndex) const;
};
