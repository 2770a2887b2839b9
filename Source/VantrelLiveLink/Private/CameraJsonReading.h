// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

#include <cmath>
#include <limits>

// How the WebSocket sources read a camera's JSON with the engine's Json module, where the module's own
// rules would let a hostile or broken camera do harm:
// - its reader takes any nesting depth but frees the tree it built recursively, so a deeply nested text
//   would exhaust the game thread's stack: a text is read only when its nesting is bounded;
// - it reads NaN, and numbers beyond the double range as infinities: a number field counts only when
//   it is finite;
// - it reads a string as an integer through LexFromString, "abc" as 0: an integer field is read as a
//   number (a numeric string counts as its number) and then narrowed with the number's own rule.
namespace CameraJsonReading
{
	// The deepest a camera's message is nested: four levels at most ("data", "values", a value object);
	// sixteen leaves room for what a newer camera may add.
	constexpr int32 MaxMessageNesting = 16;

	// True when no object or array in Text lies more than InMaxNesting levels deep; brackets inside
	// strings do not count. A text that is not JSON at all may pass: the reader judges the rest.
	inline bool HasBoundedNesting(const FString& Text, int32 InMaxNesting = MaxMessageNesting)
	{
		int32 Depth = 0;
		bool bInString = false;
		const TCHAR* const Chars = *Text;
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			const TCHAR Char = Chars[Index];
			if (bInString)
			{
				// An escaped character, a quote among them, does not end the string.
				Index += Char == TEXT('\\') ? 1 : 0;
				bInString = Char != TEXT('"');
			}
			else if (Char == TEXT('"'))
			{
				bInString = true;
			}
			else if (Char == TEXT('{') || Char == TEXT('['))
			{
				if (++Depth > InMaxNesting)
				{
					return false;
				}
			}
			else if (Char == TEXT('}') || Char == TEXT(']'))
			{
				--Depth;
			}
		}
		return true;
	}

	// The member InName as an object, when it is one and the object is there.
	inline const FJsonObject* TryGetObject(const FJsonObject& Object, FStringView InName)
	{
		const TSharedPtr<FJsonObject>* Member = nullptr;
		return Object.TryGetObjectField(InName, Member) && Member->IsValid() ? Member->Get() : nullptr;
	}

	// The member InName as a finite number: a number, or a string that reads as one.
	inline bool TryGetFiniteNumber(const FJsonObject& Object, FStringView InName, double& OutNumber)
	{
		double Number = 0.0;
		if (!Object.TryGetNumberField(InName, Number) || !std::isfinite(Number))
		{
			return false;
		}
		OutNumber = Number;
		return true;
	}

	// The member InName as an int32: a finite number, rounded half away from zero as the engine rounds a
	// number it reads as an integer, and then in range.
	inline bool TryGetInt32(const FJsonObject& Object, FStringView InName, int32& OutNumber)
	{
		double Number = 0.0;
		if (!TryGetFiniteNumber(Object, InName, Number))
		{
			return false;
		}
		const double Rounded = FMath::RoundHalfFromZero(Number);
		if (Rounded < static_cast<double>(std::numeric_limits<int32>::min()) || Rounded > static_cast<double>(std::numeric_limits<int32>::max()))
		{
			return false;
		}
		OutNumber = static_cast<int32>(Rounded);
		return true;
	}
}
