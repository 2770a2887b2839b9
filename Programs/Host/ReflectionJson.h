// Reflected values as JSON: the host shows what a source pushed by walking the struct's properties, so
// every field the engine struct declares is shown under its own name and nothing is listed by hand.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"

class FProperty;
class UStruct;

namespace HostReflectionJson
{
	/**
	 * The struct at InData as a JSON object with one member per reflected property (super struct's first,
	 * each in declaration order), keyed by the property's name.
	 *
	 * Most values follow their type: numbers as numbers (doubles, as the Json module keeps every number; NaN
	 * and the infinities as null), bools, strings, names and texts as such, enums by their enumerator name,
	 * arrays as arrays, maps keyed by name or string as objects (other maps as [key, value] pairs), nested
	 * structs as objects, objects by path. Three core structs keep members their reflection leaves out and are
	 * written from the C++ type: FQualifiedFrameTime as {"Frame", "SubFrame", "Rate": [numerator,
	 * denominator]}, FTransform as {"Translation", "Rotation", "Scale3D"} arrays, FGuid as its text.
	 */
	TSharedRef<FJsonObject> StructToJson(const UStruct* InStruct, const void* InData);

	/** One value of InProperty, found at InValue (not at its container). */
	TSharedRef<FJsonValue> ValueToJson(const FProperty* InProperty, const void* InValue);
}
