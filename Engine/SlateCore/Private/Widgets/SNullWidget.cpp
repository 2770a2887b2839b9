#include "Widgets/SNullWidget.h"

#include "Widgets/SLeafWidget.h"

namespace
{
	/** The empty widget every empty slot shares. */
	class SNullWidgetContent final : public SLeafWidget
	{
	public:
		SNullWidgetContent() { SetDebugInfo("SNullWidget", __FILE__, __LINE__, sizeof(SNullWidgetContent)); }
	};
}

TSharedRef<SWidget> SNullWidget::NullWidget = MakeShared<SNullWidgetContent>();
