/*
 * Gives a leaf widget an empty children list owned by itself.
 */
#include "Widgets/SLeafWidget.h"

SLeafWidget::SLeafWidget()
	: NoChildren(this)
{
}
