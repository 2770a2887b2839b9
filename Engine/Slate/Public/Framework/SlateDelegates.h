// The delegates Slate's widgets fire.
#pragma once

#include "CoreMinimal.h"
#include "Input/Reply.h"
#include "Types/SlateEnums.h"

/** A button was clicked; the reply says whether the click was handled. */
DECLARE_DELEGATE_RetVal(FReply, FOnClicked)

/** An editable text changed (as typed, or set). */
DECLARE_DELEGATE_OneParam(FOnTextChanged, const FText&)

/** An editable text was committed (Enter, a loss of focus, Escape), with the kind of commit. */
DECLARE_DELEGATE_TwoParams(FOnTextCommitted, const FText&, ETextCommit::Type)
