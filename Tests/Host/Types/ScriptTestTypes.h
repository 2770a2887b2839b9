// Reflected types of the script runner's tests, in a package of their own (/Script/HostScriptTests): a
// function library whose nodes take every kind of argument a script can give and hand it back as outputs.
#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"

#include "ScriptTestTypes.generated.h"

// Backed by uint8, so Quiet is 0 and Loud is 1, and neither enumerator has a display name.
UENUM(BlueprintType)
enum class EScriptTestMode : uint8
{
	Quiet,
	Loud,
};

// An element of Record's Points array, with a number and a string, so an array of structs carries
// both kinds.
USTRUCT(BlueprintType)
struct FScriptTestPoint
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	int32 X = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	FString Label;
};

// Holds one field for each argument Record takes, in the same order, so Record's output can be
// compared with exactly what the script passed.
USTRUCT(BlueprintType)
struct FScriptTestRecord
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	EScriptTestMode Mode = EScriptTestMode::Quiet;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	FString Text;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	FName Name;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	int32 Count = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	uint8 Small = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	float Gain = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	bool bFlag = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	FGuid Guid;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Test")
	TArray<FScriptTestPoint> Points;
};

UCLASS()
class UScriptTestLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, Category = "Test")
	static bool Record(EScriptTestMode Mode, const FString& Text, FName Name, int32 Count, uint8 Small, float Gain, bool bFlag,
		const FGuid& Guid, const TArray<FScriptTestPoint>& Points, FScriptTestRecord& OutRecord);

	UFUNCTION(BlueprintCallable, Category = "Test")
	static void Copy(const FScriptTestRecord& Source, FScriptTestRecord& OutRecord);

	// Pure, yet it has an out parameter besides its return value, so a pure node gives two
	// outputs.
	UFUNCTION(BlueprintPure, Category = "Test")
	static FGuid MakeGuid(int32 Seed, FGuid& OutGuid);

	// UPARAM(ref) keeps Counter an input-and-output pin instead of an output only.
	UFUNCTION(BlueprintCallable, Category = "Test")
	static void Increment(UPARAM(ref) int32& Counter);

	// Each parameter carries a default, and the result prints all four, so a test sees which
	// values were used.
	UFUNCTION(BlueprintCallable, Category = "Test")
	static FString Defaults(FString Address = TEXT("236.12.12.12"), int32 Port = 60608, bool bMulticast = true, FName Label = TEXT("camera"));

	UFUNCTION(BlueprintCallable, Category = "Test")
	static void TakeMap(TMap<FString, int32> Values);

	// It has no Blueprint specifier, so the function is reflected but not exposed as a Blueprint
	// node.
	UFUNCTION(Category = "Test")
	static void Hidden();

	// It is not static like the rest, so calling it needs an instance of the library.
	UFUNCTION(BlueprintCallable, Category = "Test")
	int32 Member();

	/** Calls of Record, Copy and Hidden so far. */
	static int32 CallCount;
};
