// UActorComponent: the base of components that Blueprints add to actors. The stand-in has no actors, so
// the class exists for reflection (base class, config name "Engine") and owns nothing.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "ActorComponent.generated.h"

class AActor;

UCLASS(DefaultToInstanced, BlueprintType, Abstract, config = Engine)
class ENGINE_API UActorComponent : public UObject
{
	GENERATED_BODY()

public:
	/** The actor the component is attached to; components are never attached in the stand-in. */
	AActor* GetOwner() const { return nullptr; }
};
