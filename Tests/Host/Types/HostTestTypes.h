// Reflected types of the tests' own, declared the ways the plug-in declares its Blueprint API, so that the
// types listing can be checked against a known package: out and const-reference parameters, pin defaults,
// a pure function, enumerator display names, class and property specifiers.
#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"

#include "HostTestTypes.generated.h"

UENUM(BlueprintType)
enum class EHostTestMode : uint8
{
	Quiet UMETA(DisplayName = "Quiet mode"),
	Loud,
};

USTRUCT(BlueprintType)
struct FHostTestValues
{
	GENERATED_BODY()

	/** How loud */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Test")
	float Gain = 1.0f;

	UPROPERTY(VisibleAnywhere, Category = "Test")
	TArray<FName> Names;
};

UCLASS(Blueprintable, meta = (DisplayName = "Host Test Library"))
class UHostTestLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, Category = "Host|Test", meta = (DisplayName = "Make Thing"))
	static bool MakeThing(EHostTestMode Mode, const FString& Name, FGuid& OutGuid);

	UFUNCTION(BlueprintPure, Category = "Host|Test")
	static bool IsThing(const FGuid& Guid);

	UFUNCTION(BlueprintCallable, Category = "Host|Test")
	bool Send(FString Address = TEXT("236.12.12.12"), int32 Port = 60608, bool bMulticast = true);
};
