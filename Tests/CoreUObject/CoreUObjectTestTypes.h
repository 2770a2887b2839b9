// Reflected classes for the object-system tests, generated into the test program itself.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "CoreUObjectTestTypes.generated.h"

/** Counts its destruction stages, and offers methods for delegate bindings. */
UCLASS()
class UTestObject : public UObject
{
	GENERATED_BODY()

public:
	virtual ~UTestObject() override;
	virtual void BeginDestroy() override;

	int32 Twice(int32 Value) const { return Value * 2; }
	void Record(int32 Value) { Received.Add(Value); }

	TArray<int32> Received;

	/** Over all instances, so a test sees what happened to objects that are gone. */
	static int32 BeginDestroyCalls;
	static int32 DestructorCalls;
};

UCLASS()
class UTestChild : public UTestObject
{
	GENERATED_BODY()
};

UCLASS(Abstract)
class UTestAbstract : public UObject
{
	GENERATED_BODY()
};
