// FReply: a widget's answer to an input event: handled (the event stops here) or not (it goes on to the parent).
#pragma once

#include "CoreTypes.h"

class FReply
{
public:
	static FReply Handled() { return FReply(true); }
	static FReply Unhandled() { return FReply(false); }

	bool IsEventHandled() const { return bIsHandled; }

private:
	explicit FReply(bool bInIsHandled) : bIsHandled(bInIsHandled) {}

	bool bIsHandled;
};
