// Enumerations shared by Slate's widgets: how a text was committed, and how a slot aligns its widget.
#pragma once

#include "CoreTypes.h"

/** Why an editable text was committed. */
namespace ETextCommit
{
	enum Type
	{
		/** Implicit, such as a loss of focus for no stated reason */
		Default,
		/** The user pressed Enter */
		OnEnter,
		/** The user tabbed or clicked away */
		OnUserMovedFocus,
		/** Focus was cleared, such as by Escape */
		OnCleared
	};
}

/** Where a widget sits across its slot's width. */
enum EHorizontalAlignment : uint8
{
	HAlign_Fill,
	HAlign_Left,
	HAlign_Center,
	HAlign_Right,
};

/** Where a widget sits across its slot's height. */
enum EVerticalAlignment : uint8
{
	VAlign_Fill,
	VAlign_Top,
	VAlign_Center,
	VAlign_Bottom,
};

/** The direction a box panel lays out its slots. */
enum EOrientation : uint8
{
	Orient_Horizontal,
	Orient_Vertical,
};
