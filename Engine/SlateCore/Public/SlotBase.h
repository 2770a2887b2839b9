// FSlotBase: the place a panel or compound widget keeps one child. An empty slot holds SNullWidget::NullWidget.
#pragma once

#include "CoreMinimal.h"

class SWidget;

class SLATECORE_API FSlotBase
{
public:
	FSlotBase();
	explicit FSlotBase(const TSharedRef<SWidget>& InWidget);
	virtual ~FSlotBase();

	UE_NONCOPYABLE(FSlotBase);

	/** The child: the null widget when the slot is empty. */
	const TSharedRef<SWidget>& GetWidget() const { return Widget; }

	/** Puts InWidget in the slot; the slot holds it (shared) from now on. */
	void AttachWidget(const TSharedRef<SWidget>& InWidget);

	/** Empties the slot; returns the widget it held (null when it held the null widget). */
	const TSharedPtr<SWidget> DetachWidget();

private:
	TSharedRef<SWidget> Widget;
};
