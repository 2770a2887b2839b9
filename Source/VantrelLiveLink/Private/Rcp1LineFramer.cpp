// Copyright Vantrel. All Rights Reserved.

#include "Rcp1LineFramer.h"

#include "Rcp1Protocol.h"
#include "VantrelLiveLinkModule.h"

bool FRcp1LineFramer::IsForeignByte(uint8 Byte)
{
	return (Byte > 0 && Byte < 0x09) || (Byte > 0x0D && Byte < 0x20) || Byte == 0x7F;
}

bool FRcp1LineFramer::Feed(const uint8* Data, int32 Num, TFunctionRef<void(const FString& Line)> OnLine)
{
	for (int32 Index = 0; Index < Num && !bForeign; ++Index)
	{
		const uint8 Byte = Data[Index];
		if (Byte == 0)
		{
			continue;
		}
		if (!bSeenText && IsForeignByte(Byte))
		{
			bForeign = true;
			PendingLine.Empty();
			break;
		}

		// The rest of a line that grew past the limit is not RCP1: skip it up to its line feed.
		if (bDiscardingLine)
		{
			bDiscardingLine = Byte != '\n';
			continue;
		}

		if (Byte == '\n')
		{
			bSeenText = bSeenText || !PendingLine.IsEmpty();
			OnLine(PendingLine);
			PendingLine.Reset();
		}
		else if (PendingLine.Len() < Rcp1Protocol::MaxPendingLineLength)
		{
			PendingLine.AppendChar(static_cast<TCHAR>(Byte));
		}
		else
		{
			UE_LOG(ModuleLog, Warning, TEXT("RCP1 line longer than %d characters: dropped"), Rcp1Protocol::MaxPendingLineLength);
			PendingLine.Reset();
			bDiscardingLine = true;
		}
	}
	return !bForeign;
}
