// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"

#include "VantrelFunctionLibrary.generated.h"

// The kinds of source that Blueprints can create.
UENUM(BlueprintType)
enum class ELiveLinkSourceType : uint8
{
	RedRcp UMETA(DisplayName = "RED RCP"),
};

// The Blueprint view of one Live Link subject.
USTRUCT(BlueprintType)
struct FBlueprintLiveLinkSubject
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FName SubjectName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	bool bEnabled = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FGuid SourceGuid;
};

// The Blueprint view of one Live Link source.
USTRUCT(BlueprintType)
struct FBlueprintLiveLinkSource
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FGuid SourceGuid;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	ELiveLinkSourceType SourceType = ELiveLinkSourceType::RedRcp;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FString ConnectionString;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	TArray<FBlueprintLiveLinkSubject> ActiveSubjects;
};
