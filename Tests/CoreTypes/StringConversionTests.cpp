/*
 * Checks the engine's conversions between TCHAR and UTF-8 or ANSI with GoogleTest. Tests cover
 * round trips that include surrogate pairs, conversion limited by a length, null input, malformed
 * UTF-8 becoming U+FFFD, lone surrogates encoded as the replacement character, and ANSI treated as
 * Latin-1. Results are compared as std::u16string built from TCHAR pointers, so the checks assume
 * TCHAR holds UTF-16 code units.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// Builds the copy from the pointer and Len, so the comparison does not depend on where a
	// terminator sits.
	std::u16string Utf16Of(const FString& String) { return std::u16string(*String, size_t(String.Len())); }
}

TEST(CoreStringConversion, Utf8RoundTripsNonAsciiAndSurrogatePairs)
{
	// e-acute (2 bytes), euro sign (3 bytes), G clef U+1D11E (4 bytes, a surrogate pair in UTF-16).
	const TCHAR* Original = TEXT("caf\u00E9 \u20AC \U0001D11E!");
	const FTCHARToUTF8 Utf8(Original);
	// Length excludes the terminator, so the expected bytes are compared with an explicit size.
	EXPECT_EQ(std::string(Utf8.Get(), size_t(Utf8.Length())), std::string("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E!"));

	const FUTF8ToTCHAR Back(Utf8.Get(), Utf8.Length());
	EXPECT_EQ(std::u16string(Back.Get(), size_t(Back.Length())), std::u16string(Original));
	EXPECT_TRUE(FString(UTF8_TO_TCHAR(TCHAR_TO_UTF8(Original))).Equals(Original));
	// A UTF8CHAR pointer is decoded as UTF-8, whereas a plain char pointer is read as Latin-1, as
	// AnsiIsLatin1 shows.
	EXPECT_TRUE(FString(reinterpret_cast<const UTF8CHAR*>(Utf8.Get())).Equals(Original));
}

TEST(CoreStringConversion, LengthLimitedConversionStopsAtTheLength)
{
	// Only the first 3 source bytes are converted, and the result is still terminated, so reading
	// Get as a C string gives "abc".
	const FUTF8ToTCHAR Part("abcdef", 3);
	EXPECT_EQ(std::u16string(Part.Get()), u"abc");
	EXPECT_EQ(Part.Length(), 3);
	const FTCHARToUTF8 Narrow(TEXT("abcdef"), 2);
	EXPECT_EQ(std::string(Narrow.Get()), "ab");
	// Null input converts to an empty result with length 0 rather than failing.
	EXPECT_EQ(FUTF8ToTCHAR(static_cast<const ANSICHAR*>(nullptr)).Length(), 0);
	EXPECT_EQ(FTCHARToUTF8(static_cast<const TCHAR*>(nullptr)).Length(), 0);
}

struct FBadUtf8Case
{
	const char* Name;
	std::string Bytes;
	std::u16string Expected;
};

TEST(CoreStringConversion, MalformedUtf8BecomesReplacementCharacters)
{
	// The number of replacement characters depends on the case. For example, the two-byte overlong
	// form gives two U+FFFD and the three-byte overlong, surrogate and out-of-range forms give one
	// each, while the neighbouring ASCII bytes are kept.
	const FBadUtf8Case Cases[] = {
		{"stray continuation byte", "a\x80z", u"a\uFFFDz"},
		{"truncated two-byte sequence at the end", "a\xC3", u"a\uFFFD"},
		{"truncated sequence before ASCII", "\xE2\x82z", u"\uFFFDz"},
		{"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
		{"overlong three-byte NUL", "\xE0\x80\x80", u"\uFFFD"},
		{"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
		{"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
		{"invalid lead byte", "\xFF" "a", u"\uFFFDa"},
	};
	for (const FBadUtf8Case& Case : Cases)
	{
		const FUTF8ToTCHAR Converted(Case.Bytes.data(), int32(Case.Bytes.size()));
		EXPECT_EQ(std::u16string(Converted.Get(), size_t(Converted.Length())), Case.Expected) << Case.Name;
	}
}

TEST(CoreStringConversion, LoneSurrogatesEncodeAsReplacementCharacter)
{
	const TCHAR LoneHigh[] = {u'a', char16_t(0xD834), u'b', 0};
	const TCHAR LoneLow[] = {char16_t(0xDD1E), 0};
	// A lone high or low surrogate is encoded as U+FFFD in UTF-8, and the characters around it are
	// untouched.
	EXPECT_EQ(std::string(FTCHARToUTF8(LoneHigh).Get()), "a\xEF\xBF\xBD" "b");
	EXPECT_EQ(std::string(FTCHARToUTF8(LoneLow).Get()), "\xEF\xBF\xBD");
}

TEST(CoreStringConversion, AnsiIsLatin1)
{
	EXPECT_EQ(Utf16Of(FString("caf\xE9")), u"caf\u00E9");
	EXPECT_EQ(std::u16string(ANSI_TO_TCHAR("\xFF")), u"\u00FF");
	// A character outside Latin-1 cannot be stored in ANSI and becomes '?', while é keeps its
	// single byte.
	EXPECT_EQ(std::string(TCHAR_TO_ANSI(TEXT("\u00E9\u20AC"))), "\xE9?");
}
