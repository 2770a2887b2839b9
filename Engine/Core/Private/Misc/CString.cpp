#include "Misc/CString.h"

#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace UE::Core::Private
{
namespace
{
	/** strtod in the "C" locale whatever the process locale is, so '.' is always the decimal point. */
	double StrtodC(const char* String)
	{
		static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
		return strtod_l(String, nullptr, CLocale);
	}

	/** Longest accepted number text; longer input is cut there (no double needs more). */
	constexpr size_t MaxNumberLength = 1024;

	template <typename CharType>
	double AtodImpl(const CharType* String)
	{
		if (String == nullptr)
		{
			return 0.0;
		}
		// strtod reads ASCII only, so narrow up to the first character it could not use anyway.
		std::string Narrow;
		for (const CharType* At = String; *At && Narrow.size() < MaxNumberLength; ++At)
		{
			const uint32 Char = TChar<CharType>::ToUnsigned(*At);
			if (Char >= 0x80)
			{
				if (TChar<CharType>::IsWhitespace(*At) && Narrow.find_first_not_of(" \t\n\v\f\r") == std::string::npos)
				{
					Narrow.push_back(' ');
					continue;
				}
				break;
			}
			Narrow.push_back(char(Char));
		}
		return StrtodC(Narrow.c_str());
	}

	float NarrowToFloat(double Value)
	{
		constexpr double MaxFloat = 3.4028234663852886e+38;
		if (Value > MaxFloat)
		{
			return std::numeric_limits<float>::infinity();
		}
		if (Value < -MaxFloat)
		{
			return -std::numeric_limits<float>::infinity();
		}
		return static_cast<float>(Value);
	}
}

float Atof(const TCHAR* String)
{
	return NarrowToFloat(AtodImpl(String));
}

float Atof(const ANSICHAR* String)
{
	return NarrowToFloat(AtodImpl(String));
}

double Atod(const TCHAR* String)
{
	return AtodImpl(String);
}

double Atod(const ANSICHAR* String)
{
	return AtodImpl(String);
}
}
