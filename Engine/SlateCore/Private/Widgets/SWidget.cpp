/*
 * Records a widget's type name and the file and line that made it, for debugging.
 */
#include "Widgets/SWidget.h"

SWidget::SWidget()
	: TypeOfWidget(TEXT("SWidget"))
{
}

SWidget::~SWidget() = default;

void SWidget::SetDebugInfo(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine, size_t InAllocSize)
{
	TypeOfWidget = FName(InType);
	CreatedInLocation = FString::Printf(TEXT("%s(%d)"), *FString(InFile), OnLine);
}
