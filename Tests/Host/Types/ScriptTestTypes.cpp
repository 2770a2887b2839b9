/*
 * Bodies of the script test library. Each node hands its arguments back through its return value
 * or through its out and reference parameters. Most of them also bump the shared static CallCount,
 * so a test can count the calls that went through.
 */
#include "ScriptTestTypes.h"

int32 UScriptTestLibrary::CallCount = 0;

bool UScriptTestLibrary::Record(EScriptTestMode Mode, const FString& Text, FName Name, int32 Count, uint8 Small, float Gain, bool bFlag,
	const FGuid& Guid, const TArray<FScriptTestPoint>& Points, FScriptTestRecord& OutRecord)
{
	++CallCount;
	OutRecord.Mode = Mode;
	OutRecord.Text = Text;
	OutRecord.Name = Name;
	OutRecord.Count = Count;
	OutRecord.Small = Small;
	OutRecord.Gain = Gain;
	OutRecord.bFlag = bFlag;
	OutRecord.Guid = Guid;
	OutRecord.Points = Points;
	return true;
}

void UScriptTestLibrary::Copy(const FScriptTestRecord& Source, FScriptTestRecord& OutRecord)
{
	++CallCount;
	OutRecord = Source;
}

FGuid UScriptTestLibrary::MakeGuid(int32 Seed, FGuid& OutGuid)
{
	// Seed 5 gives the out GUID (5, A, B, C) and returns (F, E, D, 5), so a test can tell the two
	// outputs apart.
	OutGuid = FGuid(uint32(Seed), 0xA, 0xB, 0xC);
	return FGuid(0xF, 0xE, 0xD, uint32(Seed));
}

void UScriptTestLibrary::Increment(int32& Counter)
{
	++Counter;
}

FString UScriptTestLibrary::Defaults(FString Address, int32 Port, bool bMulticast, FName Label)
{
	return FString::Printf(TEXT("%s:%d %s %s"), *Address, Port, bMulticast ? TEXT("multicast") : TEXT("unicast"), *Label.ToString());
}

void UScriptTestLibrary::TakeMap(TMap<FString, int32> Values)
{
	++CallCount;
}

void UScriptTestLibrary::Hidden()
{
	++CallCount;
}

int32 UScriptTestLibrary::Member()
{
	++CallCount;
	return 1;
}
