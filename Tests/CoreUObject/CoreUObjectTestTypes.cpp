/*
 * Counts every BeginDestroy and destructor call in shared static totals, and forwards BeginDestroy
 * to the base class.
 */
#include "CoreUObjectTestTypes.h"

int32 UTestObject::BeginDestroyCalls = 0;
int32 UTestObject::DestructorCalls = 0;

UTestObject::~UTestObject()
{
	++DestructorCalls;
}

void UTestObject::BeginDestroy()
{
	++BeginDestroyCalls;
	Super::BeginDestroy();
}
