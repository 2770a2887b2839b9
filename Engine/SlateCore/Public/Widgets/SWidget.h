// SWidget: the base of every widget. Widgets are made shared (SNew, SAssignNew) and live as long as something
// holds them: a parent's slot, or a shared pointer elsewhere.
//
// The stand-in draws nothing and takes no input events; a widget tree can be walked (GetChildren, GetType) and,
// through the stand-in additions of the input widgets, driven.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Children.h"

class SLATECORE_API SWidget : public TSharedFromThis<SWidget>
{
public:
	SWidget();
	virtual ~SWidget();

	UE_NONCOPYABLE(SWidget);

	/** The widget's children: none for a leaf, one for a compound widget, one per slot for a panel. */
	virtual FChildren* GetChildren() = 0;

	/** The class named in SNew or SAssignNew, such as "STextBlock"; "SWidget" for a widget made otherwise. */
	FName GetType() const { return TypeOfWidget; }
	FString GetTypeAsString() const { return TypeOfWidget.ToString(); }

	/** Where the widget was declared, "File(Line)"; empty for a widget made otherwise. */
	FString GetReadableLocation() const { return CreatedInLocation; }

	/** Called by SNew and SAssignNew before the widget's Construct. */
	void SetDebugInfo(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine, size_t InAllocSize);

private:
	FName TypeOfWidget;
	FString CreatedInLocation;
};
