// Fixture: class inheritance across reflected classes, Abstract and MinimalAPI, config names, the
// constructor forms (none, default, legacy FObjectInitializer) and an editor-only block.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "FixtureClasses.generated.h"

/** A base that cannot be instanced. */
UCLASS(Abstract, MinimalAPI)
class UFixtureAbstractBase : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Base")
	int32 BaseValue = 1;
};

/** Declares its own default constructor. */
UCLASS(config = Game)
class HEADERTOOLFIXTUREMODULE_API UFixtureDerived : public UFixtureAbstractBase
{
	GENERATED_BODY()

public:
	UFixtureDerived();

	UPROPERTY(EditAnywhere, Category = "Derived")
	FString DerivedName;

#if WITH_EDITOR
	UPROPERTY(EditAnywhere, Category = "Editor")
	bool bEditorFlag = true;
#else
	UPROPERTY()
	int32 NeverSeen = 0;
#endif
};

/** Relies on the generated constructors and inherits its super class's config name. */
UCLASS()
class HEADERTOOLFIXTUREMODULE_API UFixtureGrandChild : public UFixtureDerived
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "GrandChild")
	TObjectPtr<UFixtureDerived> Sibling;
};

/** The legacy body: the class defines the FObjectInitializer constructor itself. */
UCLASS()
class HEADERTOOLFIXTUREMODULE_API UFixtureLegacy : public UObject
{
	GENERATED_UCLASS_BODY()

	UPROPERTY(EditAnywhere, Category = "Legacy")
	float Scale;
};
