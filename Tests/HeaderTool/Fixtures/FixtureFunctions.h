// Fixture: a Blueprint class with static, member and const functions, parameter defaults, out and
// ref parameters, display names and categories, and properties of every access level.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "FixtureEnum.h"
#include "FixtureStruct.h"
#include "FixtureFunctions.generated.h"

/** Computes things for the fixture tests. */
UCLASS(BlueprintType, Blueprintable, ClassGroup = (Fixture, Tests), meta = (BlueprintSpawnableComponent), config = Engine)
class HEADERTOOLFIXTUREMODULE_API UFixtureCalculator : public UObject
{
	GENERATED_BODY()

public:
	/** Combines every kind of parameter into one value record. */
	UFUNCTION(BlueprintCallable, Category = "Fixture|Math", meta = (DisplayName = "Combine Values"))
	static FFixtureValues Combine(const FString& Name, int32 Count, bool bFlag, TArray<float> Samples, FFixtureValues Base);

	/** Combine as a member function that also counts its calls. */
	UFUNCTION(BlueprintCallable, Category = "Fixture|Math")
	FFixtureValues CombineAndCount(FString Name, int32 Count, bool bFlag, const TArray<float>& Samples, const FFixtureValues& Base);

	UFUNCTION(BlueprintCallable, Category = "Fixture")
	bool Send(FFixtureValues Values, FString IP_Address = "236.12.12.12", int32 port = 60608, bool isMulticast = true,
		FString overrideCameraName = "");

	UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Fixture")
	int32 GetCallCount() const;

	UFUNCTION(BlueprintCallable, Category = "Fixture")
	static bool FillOutputs(EFixtureLinkType LinkType, const FGuid& InGuid, FGuid& OutGuid, TArray<FFixtureValues>& OutValues,
		UPARAM(ref) int32& Counter);

	UFUNCTION(BlueprintCallable, Category = "Fixture")
	void Reset() { CallCount = 0; }

	UPROPERTY(EditAnywhere, Config, Category = "Fixture")
	int32 CallCount = 0;

	/** The address Send was last given; not reflected. */
	FString LastAddress;

protected:
	UPROPERTY(VisibleAnywhere, Category = "Fixture")
	float ProtectedScale = 1.5f;

private:
	UPROPERTY()
	int32 HiddenCounter = 7;
};
