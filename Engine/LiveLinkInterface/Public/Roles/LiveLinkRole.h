// The base of every Live Link role: a role names the structs that its subjects' data is made of.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "LiveLinkRole.generated.h"

class UScriptStruct;

/**
 * A role (camera, lens, transform, basic ...) tells which static, frame and Blueprint data structs a
 * subject of that role carries. Roles are used through their class (TSubclassOf<ULiveLinkRole>) and their
 * default object; they hold no state.
 */
UCLASS(Abstract)
class LIVELINKINTERFACE_API ULiveLinkRole : public UObject
{
	GENERATED_BODY()

public:
	/** The struct of the static data of this role's subjects. */
	virtual UScriptStruct* GetStaticDataStruct() const { return nullptr; }

	/** The struct of the frame data of this role's subjects. */
	virtual UScriptStruct* GetFrameDataStruct() const { return nullptr; }

	/** The struct through which Blueprints see this role's subjects. */
	virtual UScriptStruct* GetBlueprintDataStruct() const { return nullptr; }

	/** The role's name as the user sees it. */
	virtual FText GetDisplayName() const { return FText(); }
};
