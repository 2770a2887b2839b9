// Copyright Vantrel. All Rights Reserved.

// What Blueprints use to manage Live Link sources of this plug-in: the kinds of source they can create, their
// views of sources and subjects, and UVantrelFunctionLibrary, whose static functions create RED RCP2 sources
// from connection strings, list them and Live Link's subjects, test a source and remove it. The library keeps
// one process-wide registry of the sources it created, keyed by the guid Live Link gave each; it finds the
// Live Link client anew on every call and reports failure only by returning false. The class and its
// functions carry no comment of their own, since the editor would show it as a tooltip and the nodes have
// none; what each function does is written beside its definition.

#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"

#include "VantrelFunctionLibrary.generated.h"

class ILiveLinkClient;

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

UCLASS()
class VANTRELLIVELINK_API UVantrelFunctionLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, Category = "LiveLink|Manager", meta = (DisplayName = "Create LiveLink Source"))
	static bool CreateAndRegisterLiveLinkSource(ELiveLinkSourceType SourceType, const FString& ConnectionString, FGuid& OutSourceGuid);

	UFUNCTION(BlueprintCallable, Category = "LiveLink|Manager", meta = (DisplayName = "Get Active Sources"))
	static bool GetActiveSources(TArray<FBlueprintLiveLinkSource>& OutSources);

	UFUNCTION(BlueprintCallable, Category = "LiveLink|Manager", meta = (DisplayName = "Get All Subjects"))
	static bool GetAllSubjects(bool bIncludeDisabled, bool bIncludeVirtual, TArray<FBlueprintLiveLinkSubject>& OutSubjects);

	UFUNCTION(BlueprintCallable, Category = "LiveLink|Manager", meta = (DisplayName = "Get Source Subjects"))
	static bool GetSourceSubjects(const FGuid& SourceGuid, TArray<FBlueprintLiveLinkSubject>& OutSubjects);

	UFUNCTION(BlueprintCallable, BlueprintPure, Category = "LiveLink|Manager", meta = (DisplayName = "Is Source Valid"))
	static bool IsSourceValid(const FGuid& SourceGuid);

	UFUNCTION(BlueprintCallable, Category = "LiveLink|Manager", meta = (DisplayName = "Remove LiveLink Source"))
	static bool RemoveLiveLinkSource(const FGuid& SourceGuid);

private:
	// The engine's Live Link client as registered with IModularFeatures now, or null when none is.
	static ILiveLinkClient* GetLiveLinkClient();
};
