#include "Misc/CoreRuntimeStrings.h"

namespace UE::CoreRuntime::Private
{
	namespace
	{
		constexpr char32_t ReplacementCharacter = 0xFFFD;

		void AppendUtf8(std::string& Out, char32_t CodePoint)
		{
			if (CodePoint < 0x80)
			{
				Out.push_back(char(CodePoint));
			}
			else if (CodePoint < 0x800)
			{
				Out.push_back(char(0xC0 | (CodePoint >> 6)));
				Out.push_back(char(0x80 | (CodePoint & 0x3F)));
			}
			else if (CodePoint < 0x10000)
			{
				Out.push_back(char(0xE0 | (CodePoint >> 12)));
				Out.push_back(char(0x80 | ((CodePoint >> 6) & 0x3F)));
				Out.push_back(char(0x80 | (CodePoint & 0x3F)));
			}
			else
			{
				Out.push_back(char(0xF0 | (CodePoint >> 18)));
				Out.push_back(char(0x80 | ((CodePoint >> 12) & 0x3F)));
				Out.push_back(char(0x80 | ((CodePoint >> 6) & 0x3F)));
				Out.push_back(char(0x80 | (CodePoint & 0x3F)));
			}
		}

		void AppendUtf16(std::u16string& Out, char32_t CodePoint)
		{
			if (CodePoint < 0x10000)
			{
				Out.push_back(char16_t(CodePoint));
			}
			else
			{
				CodePoint -= 0x10000;
				Out.push_back(char16_t(0xD800 | (CodePoint >> 10)));
				Out.push_back(char16_t(0xDC00 | (CodePoint & 0x3FF)));
			}
		}

		bool IsHighSurrogate(char32_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
		bool IsLowSurrogate(char32_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }
	}

	std::string ToUtf8(const TCHAR* String)
	{
		std::string Out;
		if (!String)
		{
			return Out;
		}
		for (const TCHAR* It = String; *It; ++It)
		{
			char32_t Unit = char32_t(*It);
			if (IsHighSurrogate(Unit) && IsLowSurrogate(char32_t(It[1])))
			{
				Unit = 0x10000 + ((Unit - 0xD800) << 10) + (char32_t(It[1]) - 0xDC00);
				++It;
			}
			else if (IsHighSurrogate(Unit) || IsLowSurrogate(Unit))
			{
				Unit = ReplacementCharacter;
			}
			AppendUtf8(Out, Unit);
		}
		return Out;
	}

	FString FromUtf8(const char* String)
	{
		std::u16string Out;
		const unsigned char* It = reinterpret_cast<const unsigned char*>(String ? String : "");
		while (*It)
		{
			const unsigned char Lead = *It;
			int32 Continuations = 0;
			char32_t CodePoint = 0;
			if (Lead < 0x80)
			{
				CodePoint = Lead;
			}
			else if ((Lead & 0xE0) == 0xC0)
			{
				Continuations = 1;
				CodePoint = Lead & 0x1F;
			}
			else if ((Lead & 0xF0) == 0xE0)
			{
				Continuations = 2;
				CodePoint = Lead & 0x0F;
			}
			else if ((Lead & 0xF8) == 0xF0)
			{
				Continuations = 3;
				CodePoint = Lead & 0x07;
			}
			else
			{
				AppendUtf16(Out, ReplacementCharacter);
				++It;
				continue;
			}
			++It;
			bool bValid = true;
			for (int32 Index = 0; Index < Continuations; ++Index)
			{
				if ((*It & 0xC0) != 0x80)
				{
					bValid = false;
					break;
				}
				CodePoint = (CodePoint << 6) | (*It & 0x3F);
				++It;
			}
			if (!bValid || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
			{
				CodePoint = ReplacementCharacter;
			}
			AppendUtf16(Out, CodePoint);
		}
		return FString(Out.c_str());
	}

	std::string TruncateUtf8(const std::string& Utf8, size_t MaxBytes)
	{
		if (Utf8.size() <= MaxBytes)
		{
			return Utf8;
		}
		size_t Length = MaxBytes;
		// Step back over continuation bytes so no character is cut in half.
		while (Length > 0 && (static_cast<unsigned char>(Utf8[Length]) & 0xC0) == 0x80)
		{
			--Length;
		}
		return Utf8.substr(0, Length);
	}
}
