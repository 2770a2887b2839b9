/*
 * Checks FString and the FCString helpers with GoogleTest. Coverage includes the printf formatter,
 * equality and search that ignore case, the guarantees for empty strings, appending from its own
 * buffer, slices that clamp, split, replace and trim, the ParseIntoArray family, numeric checks
 * and formatting, bounds checks, the Atoi, Atod and Strtoi parsers, and FStringView. Most tests
 * are tables fed to a single loop so that each failure message names its row. ToUtf8 turns an
 * FString into std::string for those messages.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
	// The buffer from TCHAR_TO_UTF8 lives only until the end of the full expression, so it is
	// copied into std::string at once.
	std::string ToUtf8(const FString& String) { return std::string(TCHAR_TO_UTF8(*String)); }

	// Actual is formatted when the table is built, so the loop only compares.
	struct FPrintfCase
	{
		const char* Name;
		FString Actual;
		const TCHAR* Expected;
	};
}

// Each row formats with the engine's printf rules and shows the text it must give.
TEST(CoreString, PrintfFormats)
{
	// Typed locals make the formatter see an int32 -1, an int64, a uint64 and a narrow string,
	// rather than whatever a literal would promote to.
	const int32 MinusOne = -1;
	const int64 Big = 1234567890123LL;
	const uint64 Huge = 18446744073709551615ULL;
	const ANSICHAR* Ansi = "ansi";
	// A null TCHAR pointer given to %s must print "(null)" instead of being read.
	const TCHAR* NullString = nullptr;
	// In these rows the argument's own type decides the width rather than the length modifier. %d
	// prints a full int64 or uint64, while %u of an int32 -1 gives the 32-bit value 4294967295. %d
	// truncates 3.9 to 3, %f accepts the int 3, and %.0f of 2.5 gives "2". A negative star width
	// left-justifies, a missing argument leaves its specifier as text, unknown conversions and a
	// trailing % are printed as they are, and extra arguments are ignored.
	const FPrintfCase Cases[] = {
		{"string", FString::Printf(TEXT("[%s]"), TEXT("abc")), TEXT("[abc]")},
		{"ansi string", FString::Printf(TEXT("[%s]"), Ansi), TEXT("[ansi]")},
		{"null string", FString::Printf(TEXT("[%s]"), NullString), TEXT("[(null)]")},
		{"string width", FString::Printf(TEXT("[%5s|%-5s]"), TEXT("ab"), TEXT("ab")), TEXT("[   ab|ab   ]")},
		{"string precision", FString::Printf(TEXT("[%.2s]"), TEXT("abcdef")), TEXT("[ab]")},
		{"int", FString::Printf(TEXT("%d %i"), 42, -7), TEXT("42 -7")},
		{"zero pad", FString::Printf(TEXT("%02d:%02d:%02d:%02d"), 1, 2, 3, 45), TEXT("01:02:03:45")},
		{"zero pad wider than value", FString::Printf(TEXT("%02d"), 165), TEXT("165")},
		{"negative zero pad", FString::Printf(TEXT("%05d"), -42), TEXT("-0042")},
		{"plus and space flags", FString::Printf(TEXT("%+d|% d"), 5, 5), TEXT("+5| 5")},
		{"unsigned of negative int32", FString::Printf(TEXT("%u"), MinusOne), TEXT("4294967295")},
		{"hex of negative int32", FString::Printf(TEXT("%x %X"), MinusOne, 255), TEXT("ffffffff FF")},
		{"hex alternate", FString::Printf(TEXT("%#x %08X"), 255, 0xBEEF), TEXT("0xff 0000BEEF")},
		{"octal", FString::Printf(TEXT("%o"), 8), TEXT("10")},
		{"int64 with lld", FString::Printf(TEXT("%lld"), Big), TEXT("1234567890123")},
		{"int64 with plain d", FString::Printf(TEXT("%d"), Big), TEXT("1234567890123")},
		{"int32 with lld", FString::Printf(TEXT("%lld"), 7), TEXT("7")},
		{"uint64 max", FString::Printf(TEXT("%llu"), Huge), TEXT("18446744073709551615")},
		{"uint64 max with d", FString::Printf(TEXT("%d"), Huge), TEXT("18446744073709551615")},
		{"I64 modifier", FString::Printf(TEXT("%I64d"), Big), TEXT("1234567890123")},
		{"float", FString::Printf(TEXT("%f"), 1.5), TEXT("1.500000")},
		{"float precision", FString::Printf(TEXT("%.2f|%.0f"), 3.14159, 2.5), TEXT("3.14|2")},
		{"float width", FString::Printf(TEXT("[%8.3f]"), -1.5f), TEXT("[  -1.500]")},
		{"int given to %f", FString::Printf(TEXT("%.1f"), 3), TEXT("3.0")},
		{"double given to %d", FString::Printf(TEXT("%d"), 3.9), TEXT("3")},
		{"round trip g", FString::Printf(TEXT("%.17g"), 0.1), TEXT("0.10000000000000001")},
		{"g", FString::Printf(TEXT("%g %g"), 100000.0, 1e-5), TEXT("100000 1e-05")},
		{"exponent", FString::Printf(TEXT("%e %E"), 12345.678, 0.5), TEXT("1.234568e+04 5.000000E-01")},
		{"char", FString::Printf(TEXT("%c%c"), TCHAR('h'), 'i'), TEXT("hi")},
		{"char outside the BMP", FString::Printf(TEXT("%c"), char32_t(0x1F600)), TEXT("\U0001F600")},
		{"percent", FString::Printf(TEXT("100%%")), TEXT("100%")},
		{"star width", FString::Printf(TEXT("[%*d]"), 4, 7), TEXT("[   7]")},
		{"negative star width", FString::Printf(TEXT("[%*d]"), -4, 7), TEXT("[7   ]")},
		{"star precision", FString::Printf(TEXT("%.*f"), 2, 1.0), TEXT("1.00")},
		{"enum", FString::Printf(TEXT("%d"), ESearchCase::IgnoreCase), TEXT("1")},
		{"bool", FString::Printf(TEXT("%d"), true), TEXT("1")},
		{"missing argument kept", FString::Printf(TEXT("%d and %s"), 1), TEXT("1 and %s")},
		{"unknown conversion kept", FString::Printf(TEXT("%y"), 1), TEXT("%y")},
		{"trailing percent", FString::Printf(TEXT("50%")), TEXT("50%")},
		{"non-ASCII literal text", FString::Printf(TEXT("\u00E9t\u00E9 %d"), 1), TEXT("\u00E9t\u00E9 1")},
		{"ignored extra arguments", FString::Printf(TEXT("%d"), 1, 2), TEXT("1")},
	};
	for (const FPrintfCase& Case : Cases)
	{
		// The message includes the actual output, so a failing row shows what it produced instead
		// of only true or false.
		EXPECT_TRUE(Case.Actual.Equals(Case.Expected)) << Case.Name << ": got \"" << ToUtf8(Case.Actual) << "\"";
	}
}

TEST(CoreString, PrintfOfPointerShowsAddress)
{
	int32 Value = 0;
	const FString Text = FString::Printf(TEXT("%p"), &Value);
	EXPECT_TRUE(Text.StartsWith(TEXT("0x")));
	// The hex text is parsed back, including its 0x prefix, and must equal the pointer's integer
	// value.
	EXPECT_EQ(FCString::Strtoui64(*Text, nullptr, 16), uint64(reinterpret_cast<UPTRINT>(&Value)));
}

TEST(CoreString, EqualityIgnoresCaseButEqualsDoesNot)
{
	const FString Lower(TEXT("camera"));
	const FString Mixed(TEXT("CaMeRa"));
	// == and != ignore case for FString, for TCHAR literals on either side, and for ANSI literals,
	// while Equals and Compare respect case unless told to ignore it.
	EXPECT_TRUE(Lower == Mixed);
	EXPECT_FALSE(Lower != Mixed);
	EXPECT_TRUE(Lower == TEXT("CAMERA"));
	EXPECT_TRUE(TEXT("CAMERA") == Lower);
	EXPECT_TRUE(Lower == "Camera"); // ANSI literal
	EXPECT_FALSE(Lower.Equals(Mixed));
	EXPECT_TRUE(Lower.Equals(Mixed, ESearchCase::IgnoreCase));
	EXPECT_NE(Lower.Compare(Mixed), 0);
	EXPECT_EQ(Lower.Compare(Mixed, ESearchCase::IgnoreCase), 0);
	// Hashing ignores case as well, which keeps it consistent with ==.
	EXPECT_EQ(GetTypeHash(Lower), GetTypeHash(Mixed));
	// < also ignores case, so neither "a" nor "A" sorts before the other.
	EXPECT_FALSE(FString(TEXT("a")) < FString(TEXT("A")));
	EXPECT_TRUE(FString(TEXT("a")) < FString(TEXT("B"))); // without case: 'a' sorts before 'B'
	EXPECT_TRUE(FString() == TEXT(""));
	EXPECT_TRUE(FString(TEXT("\u00C9T\u00C9")) == TEXT("\u00E9t\u00E9")); // Latin-1 letters fold too
}

TEST(CoreString, EmptyStringsAreNeverNull)
{
	FString Empty;
	// A default FString has no allocated characters, since its array has zero elements, yet
	// dereferencing it still gives a valid pointer to a terminator.
	EXPECT_NE(*Empty, nullptr);
	EXPECT_EQ(**Empty, 0);
	EXPECT_EQ(Empty.Len(), 0);
	EXPECT_TRUE(Empty.IsEmpty());
	EXPECT_EQ(Empty.GetCharArray().Num(), 0);

	FString Text(TEXT("ab"));
	// The array includes the terminator, so "ab" takes 3 elements.
	EXPECT_EQ(Text.GetCharArray().Num(), 3); // the terminator is in the array
	Text.Empty();
	EXPECT_TRUE(Text.IsEmpty());
	EXPECT_EQ(**Text, 0);
	// A count of 0 copies nothing from the source, and a null source gives an empty string.
	EXPECT_EQ(FString(0, TEXT("abc")).Len(), 0);
	EXPECT_EQ(FString(static_cast<const TCHAR*>(nullptr)).Len(), 0);
}

TEST(CoreString, AppendingCopiesOfItself)
{
	FString Text(TEXT("abc"));
	// Appending the string to itself must read the source before the buffer grows. "abc" becomes
	// "abcabc".
	Text += Text;
	EXPECT_TRUE(Text.Equals(TEXT("abcabc")));
	// The source points into the string's own buffer: *Text + 1 with count 2 is "bc", which gives
	// "abcabcbc".
	Text.Append(*Text + 1, 2);
	EXPECT_TRUE(Text.Equals(TEXT("abcabcbc")));
	// Assigning from a pointer into its own buffer at offset 3 keeps "abcbc" and is not spoiled by
	// the string overwriting itself.
	Text = *Text + 3;
	EXPECT_TRUE(Text.Equals(TEXT("abcbc")));
	Text.AppendChar('!');
	EXPECT_TRUE((Text + TEXT("?") + TCHAR('.')).Equals(TEXT("abcbc!?.")));
	EXPECT_TRUE((TEXT("<") + Text).Equals(TEXT("<abcbc!")));
	// Operator / joins with exactly one slash, so "a/" and "/b" still make "a/b".
	EXPECT_TRUE((FString(TEXT("a")) / TEXT("b")).Equals(TEXT("a/b")));
	EXPECT_TRUE((FString(TEXT("a/")) / TEXT("/b")).Equals(TEXT("a/b")));
}

TEST(CoreString, PiecesClampTheirArguments)
{
	const FString Text(TEXT("Hello"));
	EXPECT_TRUE(Text.Left(2).Equals(TEXT("He")));
	// Counts past the end clamp to the length, and a negative count gives an empty result.
	EXPECT_TRUE(Text.Left(99).Equals(TEXT("Hello")));
	EXPECT_TRUE(Text.Left(-1).IsEmpty());
	EXPECT_TRUE(Text.Right(3).Equals(TEXT("llo")));
	EXPECT_TRUE(Text.LeftChop(2).Equals(TEXT("Hel")));
	EXPECT_TRUE(Text.RightChop(2).Equals(TEXT("llo")));
	EXPECT_TRUE(Text.RightChop(9).IsEmpty());
	EXPECT_TRUE(Text.Mid(1, 3).Equals(TEXT("ell")));
	EXPECT_TRUE(Text.Mid(3).Equals(TEXT("lo")));
	// Mid clamps a negative start to 0 and shortens the count by the same amount: start -2 with
	// count 4 ends at index 2, which gives "He". A count of INT32_MAX does not overflow, and a
	// start past the end gives an empty string.
	EXPECT_TRUE(Text.Mid(-2, 4).Equals(TEXT("He")));
	EXPECT_TRUE(Text.Mid(2, INT32_MAX).Equals(TEXT("llo")));
	EXPECT_TRUE(Text.Mid(9, 1).IsEmpty());
}

TEST(CoreString, SearchDefaultsIgnoreCase)
{
	const FString Text(TEXT("One two ONE two"));
	// Find ignores case by default. Searching from the end finds "ONE" at 8, and starting at 5
	// skips the "two" at 4 to find the one at 12.
	EXPECT_EQ(Text.Find(TEXT("one")), 0);
	EXPECT_EQ(Text.Find(TEXT("one"), ESearchCase::CaseSensitive), INDEX_NONE);
	EXPECT_EQ(Text.Find(TEXT("one"), ESearchCase::IgnoreCase, ESearchDir::FromEnd), 8);
	EXPECT_EQ(Text.Find(TEXT("two"), ESearchCase::IgnoreCase, ESearchDir::FromStart, 5), 12);
	EXPECT_EQ(Text.Find(TEXT("missing")), INDEX_NONE);
	EXPECT_TRUE(Text.Contains(TEXT("TWO")));
	EXPECT_TRUE(Text.StartsWith(TEXT("one")));
	EXPECT_FALSE(Text.StartsWith(TEXT("one"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Text.EndsWith(TEXT("TWO")));
	EXPECT_FALSE(Text.StartsWith(TEXT(""))); // the engine: an empty prefix never matches
	int32 Index = 0;
	// FindChar stores the first matching index in Index (4) and FindLastChar the last (12). Each
	// returns whether it found a match.
	EXPECT_TRUE(Text.FindChar('t', Index));
	EXPECT_EQ(Index, 4);
	EXPECT_TRUE(Text.FindLastChar('t', Index));
	EXPECT_EQ(Index, 12);
}

TEST(CoreString, SplitReplaceTrimAndRemove)
{
	FString Left, Right;
	// Split cuts at the first delimiter by default, so the right part keeps any later delimiters.
	// With FromEnd it cuts at the last one.
	EXPECT_TRUE(FString(TEXT("key=value=x")).Split(TEXT("="), &Left, &Right));
	EXPECT_TRUE(Left.Equals(TEXT("key")));
	EXPECT_TRUE(Right.Equals(TEXT("value=x")));
	EXPECT_TRUE(FString(TEXT("key=value=x")).Split(TEXT("="), &Left, &Right, ESearchCase::IgnoreCase, ESearchDir::FromEnd));
	EXPECT_TRUE(Left.Equals(TEXT("key=value")));
	EXPECT_TRUE(Right.Equals(TEXT("x")));
	EXPECT_FALSE(FString(TEXT("novalue")).Split(TEXT("="), &Left, &Right));
	EXPECT_TRUE(Left.Equals(TEXT("key=value"))); // untouched on failure

	FString Aliased(TEXT("a:b"));
	// The left output may be the string being split, and an output that is not wanted can be null.
	EXPECT_TRUE(Aliased.Split(TEXT(":"), &Aliased, nullptr));
	EXPECT_TRUE(Aliased.Equals(TEXT("a")));

	// Replace ignores case by default, so both "X" and "x" are replaced. With CaseSensitive only
	// "x" is.
	EXPECT_TRUE(FString(TEXT("aXbxc")).Replace(TEXT("x"), TEXT("--")).Equals(TEXT("a--b--c")));
	EXPECT_TRUE(FString(TEXT("aXbxc")).Replace(TEXT("x"), TEXT("-"), ESearchCase::CaseSensitive).Equals(TEXT("aXb-c")));
	FString InPlace(TEXT("aaa"));
	// ReplaceInline returns the number of replacements and does not search again inside inserted
	// text, so "a"→"aa" stops after 3 and gives "aaaaaa".
	EXPECT_EQ(InPlace.ReplaceInline(TEXT("a"), TEXT("aa")), 3);
	EXPECT_TRUE(InPlace.Equals(TEXT("aaaaaa")));

	// Trimming treats spaces, tabs, CR and LF as white space, and a string made only of spaces
	// trims to empty.
	EXPECT_TRUE(FString(TEXT(" \t x y \r\n")).TrimStartAndEnd().Equals(TEXT("x y")));
	EXPECT_TRUE(FString(TEXT("  x ")).TrimStart().Equals(TEXT("x ")));
	EXPECT_TRUE(FString(TEXT("  x ")).TrimEnd().Equals(TEXT("  x")));
	EXPECT_TRUE(FString(TEXT("   ")).TrimStartAndEnd().IsEmpty());
	EXPECT_TRUE(FString(TEXT("\"quoted\"")).TrimQuotes().Equals(TEXT("quoted")));

	FString Path(TEXT("Prefix_Name.ext"));
	// RemoveFromStart ignores case by default and returns whether it removed anything. The second
	// call fails because the prefix is already gone.
	EXPECT_TRUE(Path.RemoveFromStart(TEXT("prefix_")));
	EXPECT_FALSE(Path.RemoveFromStart(TEXT("prefix_")));
	EXPECT_TRUE(Path.RemoveFromEnd(TEXT(".EXT")));
	// Fails because ".EXT" was already removed by the call above, which leaves "Name".
	EXPECT_FALSE(Path.RemoveFromEnd(TEXT(".ext"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Path.Equals(TEXT("Name")));

	EXPECT_TRUE(FString(TEXT("MiXeD")).ToUpper().Equals(TEXT("MIXED")));
	EXPECT_TRUE(FString(TEXT("MiXeD")).ToLower().Equals(TEXT("mixed")));
}

// One ParseIntoArray row: the input, the delimiter, whether empty pieces are dropped, and the
// pieces expected.
struct FParseCase
{
	const TCHAR* Input;
	const TCHAR* Delimiter;
	bool bCullEmpty;
	TArray<FString> Expected;
};

TEST(CoreString, ParseIntoArrayKeepsOrDropsEmptyPieces)
{
	// A delimiter of several characters is matched as a unit, so "a--b----c" gives a, b, "", c. A
	// lone ":" gives two empty pieces unless culled. Empty input or an empty delimiter gives no
	// pieces. The last row shows that delimiters match case-sensitively.
	const FParseCase Cases[] = {
		{TEXT("10:20:30:15"), TEXT(":"), true, {TEXT("10"), TEXT("20"), TEXT("30"), TEXT("15")}},
		{TEXT("10::20:30:15"), TEXT(":"), true, {TEXT("10"), TEXT("20"), TEXT("30"), TEXT("15")}},
		{TEXT("10::20"), TEXT(":"), false, {TEXT("10"), TEXT(""), TEXT("20")}},
		{TEXT(":a:"), TEXT(":"), false, {TEXT(""), TEXT("a"), TEXT("")}},
		{TEXT(":a:"), TEXT(":"), true, {TEXT("a")}},
		{TEXT("10:20:30;15"), TEXT(":"), true, {TEXT("10"), TEXT("20"), TEXT("30;15")}},
		{TEXT("a--b----c"), TEXT("--"), false, {TEXT("a"), TEXT("b"), TEXT(""), TEXT("c")}},
		{TEXT("abc"), TEXT(":"), true, {TEXT("abc")}},
		{TEXT(":"), TEXT(":"), true, {}},
		{TEXT(":"), TEXT(":"), false, {TEXT(""), TEXT("")}},
		{TEXT(""), TEXT(":"), false, {}},
		{TEXT("abc"), TEXT(""), false, {}},
		{TEXT("aXbxc"), TEXT("x"), true, {TEXT("aXb"), TEXT("c")}}, // delimiters match case-sensitively
	};
	for (const FParseCase& Case : Cases)
	{
		TArray<FString> Out;
		// The "stale" entry shows that ParseIntoArray clears Out before filling it, or each count
		// would be one too high.
		Out.Add(TEXT("stale"));
		const int32 Count = FString(Case.Input).ParseIntoArray(Out, Case.Delimiter, Case.bCullEmpty);
		EXPECT_EQ(Count, Out.Num());
		ASSERT_EQ(Out.Num(), Case.Expected.Num()) << ToUtf8(Case.Input) << " cull=" << Case.bCullEmpty;
		for (int32 Index = 0; Index < Out.Num(); ++Index)
		{
			EXPECT_TRUE(Out[Index].Equals(Case.Expected[Index])) << ToUtf8(Case.Input) << " piece " << Index;
		}
	}
}

TEST(CoreString, ParseIntoArrayLinesSplitsAtEveryLineEnd)
{
	// Each of CR LF, a lone CR and a lone LF ends a line.
	const FString Text(TEXT("a\r\nb\rc\nd\n\ne\r\n"));
	TArray<FString> Lines;
	EXPECT_EQ(Text.ParseIntoArrayLines(Lines), 5);
	const TCHAR* Culled[] = {TEXT("a"), TEXT("b"), TEXT("c"), TEXT("d"), TEXT("e")};
	for (int32 Index = 0; Index < 5; ++Index)
	{
		EXPECT_TRUE(Lines[Index].Equals(Culled[Index]));
	}

	// CR LF is one line end, so keeping empty lines yields exactly one empty line (between d and e)
	// and the empty piece after the final line end.
	EXPECT_EQ(Text.ParseIntoArrayLines(Lines, false), 7);
	const TCHAR* Kept[] = {TEXT("a"), TEXT("b"), TEXT("c"), TEXT("d"), TEXT(""), TEXT("e"), TEXT("")};
	for (int32 Index = 0; Index < 7; ++Index)
	{
		EXPECT_TRUE(Lines[Index].Equals(Kept[Index])) << "line " << Index;
	}

	// LF followed by CR is two separate line ends, not a pair, so it gives three empty pieces. An
	// empty string gives none.
	EXPECT_EQ(FString(TEXT("\n\r")).ParseIntoArrayLines(Lines, false), 3);
	EXPECT_EQ(FString().ParseIntoArrayLines(Lines, false), 0);

	TArray<FString> Words;
	// ParseIntoArrayWS splits on spaces, tabs and newlines and drops empty pieces, which leaves a,
	// b and c.
	EXPECT_EQ(FString(TEXT(" a\tb  c\n")).ParseIntoArrayWS(Words), 3);
}

TEST(CoreString, NumericTextAndNumberFormatting)
{
	// IsNumeric accepts a leading sign and at most one decimal point. It rejects letters, leading
	// white space and an empty string.
	EXPECT_TRUE(FString(TEXT("123")).IsNumeric());
	EXPECT_TRUE(FString(TEXT("-1.5")).IsNumeric());
	EXPECT_TRUE(FString(TEXT("+.5")).IsNumeric());
	EXPECT_FALSE(FString(TEXT("1.2.3")).IsNumeric());
	EXPECT_FALSE(FString(TEXT("12a")).IsNumeric());
	EXPECT_FALSE(FString(TEXT(" 1")).IsNumeric());
	EXPECT_FALSE(FString().IsNumeric());

	EXPECT_TRUE(FString::FromInt(-42).Equals(TEXT("-42")));
	// SanitizeFloat shows at least one fractional digit by default, so 2.0 gives "2.0", and rounds
	// to six, so 0.1234567 gives "0.123457". The second argument sets the minimum fractional
	// digits: 0 gives "2" and 3 pads -3.25 to "-3.250".
	EXPECT_TRUE(FString::SanitizeFloat(1.5).Equals(TEXT("1.5")));
	EXPECT_TRUE(FString::SanitizeFloat(2.0).Equals(TEXT("2.0")));
	EXPECT_TRUE(FString::SanitizeFloat(2.0, 0).Equals(TEXT("2")));
	EXPECT_TRUE(FString::SanitizeFloat(0.1234567).Equals(TEXT("0.123457")));
	EXPECT_TRUE(FString::SanitizeFloat(-3.25, 3).Equals(TEXT("-3.250")));
	EXPECT_TRUE(FString::Join(TArray<FString>{TEXT("a"), TEXT("b"), TEXT("c")}, TEXT(", ")).Equals(TEXT("a, b, c")));
	EXPECT_TRUE(FString::Join(TArray<FString>(), TEXT(", ")).IsEmpty());
}

TEST(CoreString, IndexingOutOfBoundsIsChecked)
{
	const FString Text(TEXT("ab"));
	EXPECT_EQ(Text[1], TCHAR('b'));
	// Index Len is out of bounds even though a terminator is stored there, and index 0 of an empty
	// string is out of bounds too.
	EXPECT_DEATH((void)Text[2], "String index out of bounds");
	EXPECT_DEATH((void)FString()[0], "String index out of bounds");
}

// Both expected columns are int64, so INT32 limits and values beyond them fit in the same row.
struct FAtoiCase
{
	const TCHAR* Input;
	int64 Atoi;
	int64 Atoi64;
};

// _wtoi rules: white space, sign, digits up to the first other character; 0 without digits.
TEST(CoreString, AtoiReadsLikeTheCRuntime)
{
	// Atoi saturates at INT32_MAX or INT32_MIN instead of wrapping, so "2147483648" gives
	// INT32_MAX, and Atoi64 saturates at the int64 limits. "0x1A" reads the '0' and stops at 'x'.
	// A sign must be followed by digits at once, and the U+3000 row shows that leading non-ASCII
	// white space is skipped too.
	const FAtoiCase Cases[] = {
		{TEXT("42"), 42, 42},
		{TEXT("   42"), 42, 42},
		{TEXT("\t\n\v\f\r 7"), 7, 7},
		{TEXT("-17"), -17, -17},
		{TEXT("+17"), 17, 17},
		{TEXT("12abc"), 12, 12},
		{TEXT("3.9"), 3, 3},
		{TEXT("007"), 7, 7},
		{TEXT("0x1A"), 0, 0},
		{TEXT("abc"), 0, 0},
		{TEXT(""), 0, 0},
		{TEXT("-"), 0, 0},
		{TEXT("- 5"), 0, 0},
		{TEXT("+-5"), 0, 0},
		{TEXT("\u3000 9"), 9, 9},
		{TEXT("2147483647"), INT32_MAX, 2147483647},
		{TEXT("2147483648"), INT32_MAX, 2147483648LL},
		{TEXT("-2147483648"), INT32_MIN, -2147483648LL},
		{TEXT("-2147483649"), INT32_MIN, -2147483649LL},
		{TEXT("99999999999999999999"), INT32_MAX, INT64_MAX},
		{TEXT("-99999999999999999999"), INT32_MIN, INT64_MIN},
		{TEXT("9223372036854775807"), INT32_MAX, INT64_MAX},
		{TEXT("-9223372036854775808"), INT32_MIN, INT64_MIN},
	};
	for (const FAtoiCase& Case : Cases)
	{
		EXPECT_EQ(FCString::Atoi(Case.Input), Case.Atoi) << ToUtf8(Case.Input);
		EXPECT_EQ(FCString::Atoi64(Case.Input), Case.Atoi64) << ToUtf8(Case.Input);
	}
	// The ANSI variant follows the same rules: it skips leading spaces, reads the sign and digits,
	// and stops at 'x'.
	EXPECT_EQ(FCStringAnsi::Atoi("  -12x"), -12);
}

struct FAtofCase
{
	const TCHAR* Input;
	double Expected;
};

TEST(CoreString, AtofReadsLikeStrtod)
{
	const double Inf = std::numeric_limits<double>::infinity();
	// Atod follows strtod. Hex "0x10" gives 16, "1e" without exponent digits stops before the 'e'
	// and gives 1, "inf" and "Infinity" are accepted, overflow gives infinity, and a lone "."
	// gives 0.
	const FAtofCase Cases[] = {
		{TEXT("1.5"), 1.5},
		{TEXT("  -2.25e2xyz"), -225.0},
		{TEXT("+.5"), 0.5},
		{TEXT("5."), 5.0},
		{TEXT("1e-3"), 0.001},
		{TEXT("1e"), 1.0},
		{TEXT("0x10"), 16.0},
		{TEXT("abc"), 0.0},
		{TEXT(""), 0.0},
		{TEXT("."), 0.0},
		{TEXT("inf"), Inf},
		{TEXT("-Infinity"), -Inf},
		{TEXT("1e999"), Inf},
		{TEXT("29.97"), 29.97},
		{TEXT("1,5"), 1.0}, // always '.' as the decimal point
		{TEXT("3\u00E9"), 3.0},
	};
	for (const FAtofCase& Case : Cases)
	{
		// The comparison is exact, so the parser must round to the same double that the compiler
		// gives each literal, for example 29.97.
		EXPECT_EQ(FCString::Atod(Case.Input), Case.Expected) << ToUtf8(Case.Input);
	}
	// NaN never equals itself, so it is checked with isnan instead of a table row.
	EXPECT_TRUE(std::isnan(FCString::Atod(TEXT("nan"))));
	EXPECT_EQ(FCString::Atof(TEXT("29.97")), 29.97f);
	// Atof narrows to float, so 1e300 overflows to float infinity even though it fits in a double.
	EXPECT_EQ(FCString::Atof(TEXT("1e300")), std::numeric_limits<float>::infinity());
}

TEST(CoreString, StrtoiStopsAndReportsWhereItStopped)
{
	TCHAR* End = nullptr;
	const TCHAR* Text = TEXT("  ff zz");
	EXPECT_EQ(FCString::Strtoi(Text, &End, 16), 255);
	// End lands after the two leading spaces and the two hex digits, at offset 4, where the space
	// before "zz" begins.
	EXPECT_EQ(End, Text + 4);
	// Base 0 takes the base from the prefix: "0x1F" is hex 31 and "017" is octal 15.
	EXPECT_EQ(FCString::Strtoi(TEXT("0x1F"), nullptr, 0), 31);
	EXPECT_EQ(FCString::Strtoi(TEXT("017"), nullptr, 0), 15);
	// When no digits are found, the result is 0 and End points at the start of the input.
	EXPECT_EQ(FCString::Strtoi(TEXT("zz"), &End, 10), 0);
	EXPECT_EQ(*End, TCHAR('z'));
	// Strtoi saturates at INT32_MAX, and Strtoui64 saturates at UINT64_MAX for a value one past
	// the maximum.
	EXPECT_EQ(FCString::Strtoi(TEXT("99999999999"), nullptr, 10), INT32_MAX);
	EXPECT_EQ(FCString::Strtoi64(TEXT("-99999999999"), nullptr, 10), -99999999999LL);
	EXPECT_EQ(FCString::Strtoui64(TEXT("18446744073709551615"), nullptr, 10), UINT64_MAX);
	EXPECT_EQ(FCString::Strtoui64(TEXT("18446744073709551616"), nullptr, 10), UINT64_MAX);
}

TEST(CoreString, StringViewsCompareWithoutCaseAndSlice)
{
	const FString Owner(TEXT("Camera One"));
	// The view points into Owner's buffer, so Owner must outlive it.
	const FStringView View = Owner;
	EXPECT_EQ(View.Len(), 10);
	// As with FString, == ignores case and Equals does not.
	EXPECT_TRUE(View == TEXT("camera one"));
	EXPECT_FALSE(View.Equals(TEXT("camera one")));
	EXPECT_TRUE(View.Left(6).Equals(TEXT("Camera")));
	EXPECT_TRUE(View.RightChop(7).Equals(TEXT("One")));
	EXPECT_TRUE(View.StartsWith(TEXT("CAM")));
	EXPECT_EQ(View.Find(TEXT("one")), 7);
	EXPECT_TRUE(FString(View.Mid(7)).Equals(TEXT("One")));
	EXPECT_TRUE(FString(TEXTVIEW("  x ")).TrimStartAndEnd().Equals(TEXT("x")));
	// Index 10 equals Len and is out of bounds for the view, just as for FString.
	EXPECT_DEATH((void)View[10], "out of bounds");
}
