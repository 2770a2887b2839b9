/*
 * Turns the text of a --seconds value into a finite double above zero.
 */
#include "HostArguments.h"

#include <cmath>
#include <cstdlib>
#include <string>

bool HostArguments::ParseSeconds(const FString& Text, double& OutSeconds)
{
	const std::string Narrow = TCHAR_TO_UTF8(*Text);
	char* End = nullptr;
	const double Value = std::strtod(Narrow.c_str(), &End);
	// Empty text, trailing characters, zero, negatives and NaN all fail here.
	if (Narrow.empty() || *End != '\0' || !(Value > 0.0) || !std::isfinite(Value))
	{
		return false;
	}
	OutSeconds = Value;
	return true;
}
