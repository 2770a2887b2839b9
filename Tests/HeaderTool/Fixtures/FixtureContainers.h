// Fixture: every property kind the tool supports (numbers, text, enums, core structs, arrays, maps,
// object and class pointers), a plain enum, and a struct that extends another.
#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "FixtureEnum.h"
#include "FixtureStruct.h"
#include "FixtureContainers.generated.h"

// An unscoped enum; the tests expect reflection to give it three entries, with an
// EFixturePlainEnum_MAX entry appended after PlainSecond.
UENUM()
enum EFixturePlainEnum
{
	PlainFirst,
	// With the explicit 7 here, the appended MAX entry takes the value 8.
	PlainSecond = 7,
};

// One property of each supported kind; the tests check each field's property class, C++ type and
// offset, and compare the struct's size and alignment with sizeof and alignof.
USTRUCT(BlueprintType)
struct HEADERTOOLFIXTUREMODULE_API FFixtureAllTypes
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category = "Numbers")
	int8 SmallSigned = -3;
	UPROPERTY(EditAnywhere, Category = "Numbers")
	int16 ShortSigned = -300;
	// 1 << 40 needs 64 bits, and the tests expect a reflected instance to hold the full value.
	UPROPERTY(EditAnywhere, Category = "Numbers")
	int64 Wide = 1ll << 40;
	UPROPERTY(EditAnywhere, Category = "Numbers")
	uint8 Byte = 200;
	UPROPERTY(EditAnywhere, Category = "Numbers")
	uint16 ShortUnsigned = 60000;
	// 4000000000 fits uint32 but not int32, so the u suffix keeps the literal unsigned.
	UPROPERTY(EditAnywhere, Category = "Numbers")
	uint32 Unsigned = 4000000000u;
	UPROPERTY(EditAnywhere, Category = "Numbers")
	uint64 WideUnsigned = 1;
	UPROPERTY(EditAnywhere, Category = "Numbers")
	double Precise = 0.25;
	UPROPERTY(EditAnywhere, Category = "Text")
	FName Label = TEXT("Fixture");
	UPROPERTY(EditAnywhere, Category = "Text")
	FText Caption;
	UPROPERTY(EditAnywhere, Category = "Enums")
	EFixtureLinkType LinkType = EFixtureLinkType::Mirax;
	// A plain enum property; the tests expect its underlying property to be exactly as large as
	// sizeof(EFixturePlainEnum).
	UPROPERTY(EditAnywhere, Category = "Enums")
	EFixturePlainEnum PlainEnum = PlainSecond;
	UPROPERTY(EditAnywhere, Category = "Core")
	FVector2D Resolution = FVector2D(3840.0, 2160.0);
	UPROPERTY(EditAnywhere, Category = "Containers")
	TArray<float> Samples;
	UPROPERTY(EditAnywhere, Category = "Containers")
	TArray<FFixtureValues> Values;
	UPROPERTY(EditAnywhere, Category = "Containers")
	TMap<FName, FString> Tags;
	UPROPERTY(EditAnywhere, Category = "Objects")
	TObjectPtr<UObject> Target;
	// The raw pointer and the TObjectPtr above both map to an object property, differing only in
	// C++ type.
	UPROPERTY(EditAnywhere, Category = "Objects")
	UObject* RawTarget = nullptr;
	// Reflected as a class property whose meta class is UObject.
	UPROPERTY(EditAnywhere, Category = "Objects")
	TSubclassOf<UObject> TargetClass;
};

/** Extends FFixtureValues: its properties follow the base's. */
USTRUCT()
struct HEADERTOOLFIXTUREMODULE_API FFixtureDerivedValues : public FFixtureValues
{
	// The tests expect the base's five properties to be listed before Extra.
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category = "Derived")
	int32 Extra = 9;
};
