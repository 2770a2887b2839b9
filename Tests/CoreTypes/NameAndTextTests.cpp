/*
 * Checks the engine's name and text types with GoogleTest. FName is covered for comparison and
 * hashing without case, None and empty input, splitting a number suffix, and registration from
 * several threads at once. FText is covered for localization metadata, shared copies, comparison
 * modes and Format/AsNumber output. The LOCTEXT_NAMESPACE defined below feeds every LOCTEXT in the
 * file, so the namespace assertions rely on it.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Every LOCTEXT below takes this namespace, and LoctextKeepsNamespaceKeyAndSource expects exactly
// this string, so renaming it means changing that expectation as well.
#define LOCTEXT_NAMESPACE "CoreTypesTests"

// Names compare without case but keep their own spelling, as the editor shows property names.
TEST(CoreName, ComparesWithoutCaseAndKeepsItsSpelling)
{
	// A wide literal, an ANSI literal and an FString all have to reach the same name entry,
	// whatever case each one uses.
	const FName First(TEXT("FocalLength_Test"));
	const FName Second(TEXT("FOCALLENGTH_TEST"));
	const FName FromAnsi("focallength_test");
	const FName FromString(FString(TEXT("FocalLength_test")));
	EXPECT_EQ(First, Second);
	EXPECT_EQ(First, FromAnsi);
	EXPECT_EQ(First, FromString);
	// Names that compare equal must also hash equally, or a set or map keyed by FName would miss a
	// lookup made with another spelling.
	EXPECT_EQ(GetTypeHash(First), GetTypeHash(Second));
	// Each FName keeps the spelling it was built from, even after an equal name with other casing
	// was registered first.
	EXPECT_TRUE(Second.ToString().Equals(TEXT("FOCALLENGTH_TEST"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(First.ToString().Equals(TEXT("FocalLength_Test"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(FromAnsi.ToString().Equals(TEXT("focallength_test"), ESearchCase::CaseSensitive));
	EXPECT_NE(First, FName(TEXT("Aperture")));
	EXPECT_TRUE(First == TEXT("focallength_test"));
	// Ordering ignores case too: neither "Aperture" nor "aperture" sorts before the other, while
	// "aperture" sorts before "Bravo" because 'a' < 'b' once case is dropped.
	EXPECT_FALSE(FName(TEXT("Aperture")) < FName(TEXT("aperture")));
	EXPECT_TRUE(FName(TEXT("aperture")) < FName(TEXT("Bravo")));
}

TEST(CoreName, NoneAndEmptyNames)
{
	EXPECT_TRUE(FName().IsNone());
	EXPECT_TRUE(FName(NAME_None).IsNone());
	// An empty string, and "none" in any casing, both produce the None name rather than a new
	// entry.
	EXPECT_TRUE(FName(TEXT("")).IsNone());
	EXPECT_TRUE(FName(TEXT("none")).IsNone());
	EXPECT_TRUE(FName().ToString().Equals(TEXT("None")));
	EXPECT_EQ(FName(), NAME_None);
	// FNAME_Find only looks a name up, so a string that was never registered gives None instead of
	// being added.
	EXPECT_TRUE(FName(TEXT("NeverRegisteredAnywhere"), FNAME_Find).IsNone());
}

// One table row: the input text, the plain part expected after splitting, and the internal number
// expected from GetNumber.
struct FNameNumberCase
{
	const TCHAR* Text;
	const TCHAR* Plain;
	int32 Number;
};

TEST(CoreName, SplitsANumberSuffixAsTheEngineDoes)
{
	// A suffix is split off only when it is '_' plus digits after a non-empty base, with no
	// leading zero unless the digits are just "0", and not too long. For example "Camera_2" splits
	// into "Camera" and 2, while "Camera_02", "_5", "Camera_" and the 11-digit suffix all stay
	// whole with NAME_NO_NUMBER_INTERNAL.
	const FNameNumberCase Cases[] = {
		{TEXT("Camera_2"), TEXT("Camera"), NAME_EXTERNAL_TO_INTERNAL(2)},
		{TEXT("Camera_0"), TEXT("Camera"), NAME_EXTERNAL_TO_INTERNAL(0)},
		{TEXT("Camera_02"), TEXT("Camera_02"), NAME_NO_NUMBER_INTERNAL},
		{TEXT("Camera2"), TEXT("Camera2"), NAME_NO_NUMBER_INTERNAL},
		{TEXT("_5"), TEXT("_5"), NAME_NO_NUMBER_INTERNAL},
		{TEXT("Camera_"), TEXT("Camera_"), NAME_NO_NUMBER_INTERNAL},
		{TEXT("Camera_99999999999"), TEXT("Camera_99999999999"), NAME_NO_NUMBER_INTERNAL},
	};
	for (const FNameNumberCase& Case : Cases)
	{
		const FName Name(Case.Text);
		// ToString must rebuild the exact input whether or not a suffix was split, so the
		// splitting never changes the text the user sees.
		EXPECT_TRUE(Name.ToString().Equals(Case.Text)) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Name.GetNumber(), Case.Number) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_TRUE(Name.GetPlainNameString().Equals(Case.Plain)) << TCHAR_TO_UTF8(Case.Text);
	}
	EXPECT_NE(FName(TEXT("Camera_1")), FName(TEXT("Camera_2")));
	// A plain name plus a number equals the parsed form only if the visible suffix 3 is first
	// passed through NAME_EXTERNAL_TO_INTERNAL.
	EXPECT_EQ(FName(TEXT("Camera"), NAME_EXTERNAL_TO_INTERNAL(3)), FName(TEXT("Camera_3")));
}

TEST(CoreName, ThreadsMakingTheSameNamesAgree)
{
	// Eight threads each build 500 names. Each thread writes only its own vector in Made, so no
	// lock is needed.
	constexpr int32 NumThreads = 8;
	constexpr int32 NamesPerThread = 500;
	std::vector<std::vector<FName>> Made(NumThreads);
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		// Capturing Made by reference works because every thread is joined below before Made is
		// read.
		Threads.emplace_back([ThreadIndex, &Made] {
			for (int32 Index = 0; Index < NamesPerThread; ++Index)
			{
				// Alternate the case so both spellings race to register first.
				Made[ThreadIndex].push_back(FName(*FString::Printf(ThreadIndex % 2 ? TEXT("RACE%d") : TEXT("race%d"), Index)));
			}
		});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	// Odd threads used upper case and even threads lower case, so matching thread 0 entry by entry
	// shows that both spellings resolved to one entry. ASSERT stops at the first mismatch instead
	// of reporting up to 3500 (7 × 500) failures.
	for (int32 ThreadIndex = 1; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		for (int32 Index = 0; Index < NamesPerThread; ++Index)
		{
			ASSERT_EQ(Made[ThreadIndex][Index], Made[0][Index]);
		}
	}
}

TEST(CoreText, LoctextKeepsNamespaceKeyAndSource)
{
	const FText Localized = LOCTEXT("StatusConnected", "Connected");
	EXPECT_TRUE(Localized.ToString().Equals(TEXT("Connected")));
	// The namespace comes from LOCTEXT_NAMESPACE, the key from the first LOCTEXT argument, and the
	// source string from the second.
	EXPECT_TRUE(FTextInspector::GetNamespace(Localized).GetValue().Equals(TEXT("CoreTypesTests")));
	EXPECT_TRUE(FTextInspector::GetKey(Localized).GetValue().Equals(TEXT("StatusConnected")));
	EXPECT_TRUE(FTextInspector::GetSourceString(Localized)->Equals(TEXT("Connected")));
	EXPECT_TRUE(Localized.ShouldGatherForLocalization());

	// NSLOCTEXT takes its namespace as an argument and ignores the LOCTEXT_NAMESPACE macro.
	const FText Explicit = NSLOCTEXT("OtherNamespace", "Key", "Text");
	EXPECT_TRUE(FTextInspector::GetNamespace(Explicit).GetValue().Equals(TEXT("OtherNamespace")));

	// Text built from a plain string has no namespace or key, counts as culture invariant and is
	// not gathered. INVTEXT is culture invariant as well.
	const FText Plain = FText::FromString(TEXT("raw"));
	EXPECT_FALSE(FTextInspector::GetNamespace(Plain).IsSet());
	EXPECT_FALSE(FTextInspector::GetKey(Plain).IsSet());
	EXPECT_TRUE(Plain.IsCultureInvariant());
	EXPECT_FALSE(Plain.ShouldGatherForLocalization());
	EXPECT_TRUE(INVTEXT("inv").IsCultureInvariant());
}

TEST(CoreText, CopiesShareDataAndCompareByString)
{
	const FText Original = FText::FromString(TEXT("Camera"));
	const FText Copy = Original;
	// A copy shares the original's data, so IdenticalTo holds. Two texts built separately from the
	// same string are not identical under the default mode, and are only under
	// LexicalCompareInvariants.
	EXPECT_TRUE(Copy.IdenticalTo(Original));
	const FText SameText = FText::FromString(TEXT("Camera"));
	EXPECT_FALSE(SameText.IdenticalTo(Original));
	EXPECT_TRUE(SameText.IdenticalTo(Original, ETextIdenticalModeFlags::LexicalCompareInvariants));
	// EqualTo compares the display strings and respects case, while EqualToCaseIgnored does not.
	EXPECT_TRUE(SameText.EqualTo(Original));
	EXPECT_FALSE(FText::FromString(TEXT("camera")).EqualTo(Original));
	EXPECT_TRUE(FText::FromString(TEXT("camera")).EqualToCaseIgnored(Original));
	EXPECT_TRUE(FText().IsEmpty());
	// A default FText is identical to GetEmpty, so it refers to the shared empty instance.
	EXPECT_TRUE(FText().IdenticalTo(FText::GetEmpty()));
	EXPECT_TRUE(FText::FromString(TEXT(" \t")).IsEmptyOrWhitespace());
	EXPECT_TRUE(FText::FromName(FName(TEXT("Lens"))).ToString().Equals(TEXT("Lens")));
}

TEST(CoreText, FormatFillsOrderedAndNamedArguments)
{
	// An ordered argument may be used more than once, and the integer 12 is formatted as a number.
	const FText Ordered = FText::Format(LOCTEXT("Ordered", "{0} of {1}: {0}"), FText::FromString(TEXT("A")), 12);
	EXPECT_TRUE(Ordered.ToString().Equals(TEXT("A of 12: A")));

	FFormatNamedArguments Named;
	Named.Add(TEXT("Host"), FText::FromString(TEXT("10.0.0.2")));
	Named.Add(TEXT("Port"), 5000);
	// "{host}" matches the argument added as "Host", so named lookup ignores case. 5000 is printed
	// with grouping as "5,000", an unknown name such as {Missing} is left as written, and a
	// backtick escapes the brace so "`{0}" comes out as the literal "{0}".
	const FText NamedText = FText::Format(LOCTEXT("Named", "{host}:{Port} {Missing} `{0}"), Named);
	EXPECT_TRUE(NamedText.ToString().Equals(TEXT("10.0.0.2:5,000 {Missing} {0}")));

	// AsNumber groups thousands by default and rounds to three fractional digits, so -1234.5678
	// becomes "-1,234.568". DefaultNoGrouping turns grouping off.
	EXPECT_TRUE(FText::AsNumber(1234567).ToString().Equals(TEXT("1,234,567")));
	EXPECT_TRUE(FText::AsNumber(-1234.5678).ToString().Equals(TEXT("-1,234.568")));
	EXPECT_TRUE(FText::AsNumber(0.5f).ToString().Equals(TEXT("0.5")));
	EXPECT_TRUE(FText::AsNumber(12, &FNumberFormattingOptions::DefaultNoGrouping()).ToString().Equals(TEXT("12")));
}

#undef LOCTEXT_NAMESPACE
