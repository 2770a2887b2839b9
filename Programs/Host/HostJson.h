// The host's JSON output: values built as the Json module's objects and written by its condensed writer, so
// one object is one line of text.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"

#include <string>

namespace HostJson
{
	/** The object as condensed JSON (no blanks, no line breaks) in UTF-8. */
	std::string ToCondensedUtf8(const TSharedRef<FJsonObject>& Object);

	/**
	 * A number, or null for NaN and the infinities: JSON cannot carry them and the writer would print "nan" or
	 * "inf", which no reader takes.
	 */
	TSharedRef<FJsonValue> Number(double Value);

	/** A string value. */
	TSharedRef<FJsonValue> String(const FString& Value);
}
