/*
 * Gives the test library's three functions bodies that do nothing but return false.
 */
#include "HostTestTypes.h"

bool UHostTestLibrary::MakeThing(EHostTestMode Mode, const FString& Name, FGuid& OutGuid)
{
	return false;
}

bool UHostTestLibrary::IsThing(const FGuid& Guid)
{
	return false;
}

bool UHostTestLibrary::Send(FString Address, int32 Port, bool bMulticast)
{
	return false;
}
