// A Blueprint-like script, one JSON object a line, run as a Blueprint graph runs native nodes: each call finds
// its class by name, fills a parameter block from the reflection data and goes through the function's thunk
// (ProcessEvent on the class default object). Nothing in it knows any particular class.
//
//   {"call":"Class.Function","args":{"Param":value,...}}   calls a static BlueprintCallable function
//   {"wait":SECONDS}                                       lets the engine run frames meanwhile
//
// An argument is written as its type reads in JSON: a bool, a number (whole and in range for integer types),
// a string (FString, FName, FText), an enumerator's name ("RedRcp" or "ELiveLinkSourceType::RedRcp"), a
// guid's 32 hex digits, an object of a struct's field names, an array. The string "${NAME}" stands for the
// value of output parameter NAME from the latest call that had one. An input left out takes the pin's default
// (the function's CPP_Default_ metadata), or its type's empty value.
//
// A call answers with one line {"call":...,"return":...,"out":{...}}: the return value (null for none) and
// every output parameter, written as the host writes reflected values (HostReflectionJson).
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonValue.h"
#include "Templates/Function.h"

#include <string>

class FBlueprintScript
{
public:
	/** What {"wait":SECONDS} does: runs the engine's frames for that long. */
	using FWait = TFunction<void(double Seconds)>;

	explicit FBlueprintScript(FWait InWait);

	/**
	 * Runs one line of the script. A call sets OutResult to its answer line (condensed JSON, UTF-8); a wait or
	 * a blank line leaves it empty. False, with a one-line OutError saying what was expected, for a line that
	 * is not a JSON object of the two forms, names no class or no static BlueprintCallable function of it, or
	 * passes an argument that the parameter cannot take. Nothing is called then.
	 */
	bool RunLine(const FString& Line, std::string& OutResult, FString& OutError);

private:
	bool RunCall(const FString& Call, const TSharedPtr<FJsonValue>& Args, std::string& OutResult, FString& OutError);

	FWait Wait;

	/** The latest value of every output parameter by name, for "${NAME}". */
	TMap<FString, TSharedPtr<FJsonValue>> LatestOutputs;
};
