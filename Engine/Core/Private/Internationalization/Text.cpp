/*
 * Implements FText as a handle to shared FData. Each factory builds a fresh FData, through
 * MakeData or directly for localizable texts, and copies of an FText share that data, which
 * IdenticalTo checks first. Numbers are formatted by FormatInteger and FormatDouble under
 * FNumberFormattingOptions, and the grouped default is used when no options are passed. Format
 * fills {name} or {index} placeholders through FormatPattern, which formats numeric arguments by
 * calling back into AsNumber. The flags set at creation, together with bHasIdentity, decide the
 * query methods and whether a text is gathered for localization.
 */
#include "Internationalization/Text.h"
#include "Internationalization/Internationalization.h"

#include <cmath>
#include <cstdio>

// The data every FText points at; it is filled once by MakeData or AsLocalizable_Advanced and then
// handed out as const.
struct FText::FData
{
	/** The text shown; the source string too, since the stand-in does not translate. */
	FString DisplayString;
	// Filled only by AsLocalizable_Advanced and left empty otherwise; FTextInspector reports
	// Namespace and Key only when bHasIdentity is true.
	FString Namespace;
	FString Key;
	// ETextFlag bits chosen by the factory that made the text; read by IsCultureInvariant,
	// IsTransient, ShouldGatherForLocalization and FTextInspector::GetFlags.
	uint32 Flags = 0;
	/** Whether Namespace and Key were given (LOCTEXT, NSLOCTEXT, AsLocalizable_Advanced). */
	bool bHasIdentity = false;
};

namespace
{
	// Builds data without identity, so Namespace and Key stay empty and bHasIdentity stays false;
	// the string is taken by rvalue so callers move their formatted result in.
	TSharedRef<const FText::FData> MakeData(FString&& Display, uint32 Flags)
	{
		TSharedRef<FText::FData> Data = MakeShared<FText::FData>();
		Data->DisplayString = MoveTemp(Display);
		Data->Flags = Flags;
		return Data;
	}

	/** Inserts ',' every three digits of the integral part of a formatted number. */
	FString GroupDigits(const FString& Number)
	{
		// Skips a leading minus sign so it is not counted as a digit; for "-1234.5", Start is 1.
		const int32 Start = (Number.Len() > 0 && Number[0] == '-') ? 1 : 0;
		int32 IntegralEnd = Start;
		// Scans the run of digits after the sign; for "-1234.5" IntegralEnd stops at the '.' at
		// index 5.
		while (IntegralEnd < Number.Len() && FChar::IsDigit(Number[IntegralEnd]))
		{
			++IntegralEnd;
		}
		FString Result = Number.Left(Start);
		for (int32 Index = Start; Index < IntegralEnd; ++Index)
		{
			// A comma goes before each digit whose count of remaining integral digits is a
			// multiple of three, but never before the first digit: for "1234567" commas go before
			// indices 1 and 4, giving "1,234,567".
			if (Index > Start && (IntegralEnd - Index) % 3 == 0)
			{
				Result.AppendChar(',');
			}
			Result.AppendChar(Number[Index]);
		}
		// Appends the fraction, and anything else after the digits, unchanged, so "-1234.5"
		// becomes "-1,234.5".
		Result += Number.Mid(IntegralEnd);
		return Result;
	}

	// Sign and magnitude arrive separately so the magnitude of the most negative int64 fits in
	// uint64; MaximumFractionalDigits plays no part because an integer has no fraction to round.
	FString FormatInteger(bool bNegative, uint64 Magnitude, const FNumberFormattingOptions& Options)
	{
		FString Digits = FString::Printf(TEXT("%llu"), Magnitude);
		if (Digits.Len() < Options.MinimumIntegralDigits)
		{
			// Pads with zeros on the left: MinimumIntegralDigits 4 turns "42" into "0042".
			Digits = FString::ChrN(Options.MinimumIntegralDigits - Digits.Len(), '0') + Digits;
		}
		if (Options.MinimumFractionalDigits > 0)
		{
			// Only the minimum count of zeros is added: MinimumFractionalDigits 2 turns "42" into
			// "42.00".
			Digits += TEXT(".") + FString::ChrN(Options.MinimumFractionalDigits, '0');
		}
		// The sign is added before grouping, and GroupDigits skips it, so -1234567 becomes
		// "-1,234,567".
		FString Result = bNegative ? TEXT("-") + Digits : Digits;
		return Options.UseGrouping ? GroupDigits(Result) : Result;
	}

	FString FormatDouble(double Value, const FNumberFormattingOptions& Options)
	{
		// NaN and the infinities return before rounding and grouping; infinity is the U+221E sign,
		// with a minus for negative values.
		if (std::isnan(Value))
		{
			return FString(TEXT("NaN"));
		}
		if (std::isinf(Value))
		{
			return FString(Value > 0 ? TEXT("\u221E") : TEXT("-\u221E"));
		}
		// Negative counts count as zero, and the minimum is capped at the maximum, so the trimming
		// below never asks for more digits than were printed.
		const int32 MaxFraction = Options.MaximumFractionalDigits < 0 ? 0 : Options.MaximumFractionalDigits;
		const int32 MinFraction = Options.MinimumFractionalDigits < 0 ? 0 : (Options.MinimumFractionalDigits > MaxFraction ? MaxFraction : Options.MinimumFractionalDigits);
		// Rounds by printing exactly MaxFraction decimals: 2.5 with MaxFraction 3 gives "2.500".
		FString Result = FString::Printf(TEXT("%.*f"), MaxFraction, Value);
		int32 Dot = INDEX_NONE;
		if (Result.FindChar('.', Dot))
		{
			int32 End = Result.Len();
			// Strips trailing zeros down to MinFraction digits: with MinFraction 1, "2.500"
			// becomes "2.5"; with MinFraction 0, "2.000" drops to "2.".
			while (End > Dot + 1 + MinFraction && Result[End - 1] == '0')
			{
				--End;
			}
			// A bare dot left by the trimming is removed as well, so "2." becomes "2".
			if (End == Dot + 1)
			{
				End = Dot;
			}
			Result.LeftInline(End);
		}
		// Small negatives that round to zero print as "-0". For example, -0.0004 with MaxFraction
		// 3 gives "-0.000", which is trimmed to "-0" and shown here as "0".
		if (Result == TEXT("-0"))
		{
			Result = TEXT("0");
		}
		return Options.UseGrouping ? GroupDigits(Result) : Result;
	}

	// A null options pointer means the default options with grouping.
	const FNumberFormattingOptions& OptionsOrDefault(const FNumberFormattingOptions* Options)
	{
		return Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
	}

	/** The shared engine of both Format overloads; Lookup maps a placeholder's text to an argument. */
	template <typename LookupType>
	FString FormatPattern(const FString& Pattern, const LookupType& Lookup)
	{
		FString Result;
		const int32 Length = Pattern.Len();
		for (int32 Index = 0; Index < Length; ++Index)
		{
			const TCHAR Char = Pattern[Index];
			if (Char == '`' && Index + 1 < Length)
			{
				Result.AppendChar(Pattern[++Index]);
				continue;
			}
			if (Char == '{')
			{
				int32 Close = Index + 1;
				// Searches for the closing brace; a second '{' ends the search first, so in
				// "{a{b}" only "{b}" can be a placeholder.
				while (Close < Length && Pattern[Close] != '}' && Pattern[Close] != '{')
				{
					++Close;
				}
				if (Close < Length && Pattern[Close] == '}')
				{
					const FString Name = Pattern.Mid(Index + 1, Close - Index - 1);
					// When no argument matches, the '{' is copied and scanning resumes after it,
					// so an unknown placeholder such as "{x}" stays in the output unchanged.
					if (const FFormatArgumentValue* Argument = Lookup(Name))
					{
						Result += Argument->ToFormattedString();
						// Jumps to the closing brace; the loop's ++Index then moves past it.
						Index = Close;
						continue;
					}
				}
			}
			Result.AppendChar(Char);
		}
		return Result;
	}
}

// Built once on first use and shared by every caller that passes null options.
const FNumberFormattingOptions& FNumberFormattingOptions::DefaultWithGrouping()
{
	static const FNumberFormattingOptions Options;
	return Options;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultNoGrouping()
{
	// The same defaults with grouping switched off.
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(false);
	return Options;
}

// A text argument is held through a shared pointer to its own FText made from the one passed in.
FFormatArgumentValue::FFormatArgumentValue(const FText& InValue) : Value(MakeShared<const FText>(InValue)) {}
FFormatArgumentValue::FFormatArgumentValue(FText&& InValue) : Value(MakeShared<const FText>(MoveTemp(InValue))) {}

// Tests the numeric alternatives in turn and treats the remaining case as text; numbers use the
// default grouped options, so an int64 of 1234567 appears as "1,234,567".
FString FFormatArgumentValue::ToFormattedString() const
{
	if (const int64* Signed = std::get_if<int64>(&Value))
	{
		return FText::AsNumber(*Signed).ToString();
	}
	if (const uint64* Unsigned = std::get_if<uint64>(&Value))
	{
		return FText::AsNumber(*Unsigned).ToString();
	}
	if (const double* Double = std::get_if<double>(&Value))
	{
		return FText::AsNumber(*Double).ToString();
	}
	return std::get<TSharedRef<const FText>>(Value)->ToString();
}

// A default FText shares the empty text's data, so two default texts pass the shared-data test in
// IdenticalTo.
FText::FText() : Data(GetEmpty().Data)
{
}

// Created on the first call, which may come from the first default FText; flagged Immutable and
// CultureInvariant.
const FText& FText::GetEmpty()
{
	// Never destroyed: texts may be copied during static destruction elsewhere.
	static const FText* Empty = new FText(MakeData(FString(), ETextFlag::Immutable | ETextFlag::CultureInvariant));
	return *Empty;
}

FText FText::FromString(const FString& String)
{
	// Culture-invariant and marked InitializedFromString, with no identity, so
	// ShouldGatherForLocalization is false.
	return FText(MakeData(FString(String), ETextFlag::CultureInvariant | ETextFlag::InitializedFromString));
}

FText FText::FromString(FString&& String)
{
	return FText(MakeData(MoveTemp(String), ETextFlag::CultureInvariant | ETextFlag::InitializedFromString));
}

FText FText::FromName(const FName& Name)
{
	return FromString(Name.ToString());
}

// Unlike FromString, this leaves InitializedFromString clear.
FText FText::AsCultureInvariant(const FString& String)
{
	return FText(MakeData(FString(String), ETextFlag::CultureInvariant));
}

FText FText::AsCultureInvariant(FString&& String)
{
	return FText(MakeData(MoveTemp(String), ETextFlag::CultureInvariant));
}

// Keeps only the display string; the flags, namespace and key of the given text are dropped.
FText FText::AsCultureInvariant(FText Text)
{
	return AsCultureInvariant(FString(Text.ToString()));
}

// The only factory that sets bHasIdentity; the text is Immutable but neither CultureInvariant nor
// Transient, so ShouldGatherForLocalization returns true for it.
FText FText::AsLocalizable_Advanced(const TCHAR* Namespace, const TCHAR* Key, const TCHAR* String)
{
	TSharedRef<FData> Data = MakeShared<FData>();
	Data->DisplayString = FString(String);
	Data->Namespace = FString(Namespace);
	Data->Key = FString(Key);
	Data->Flags = ETextFlag::Immutable;
	Data->bHasIdentity = true;
	return FText(TSharedRef<const FData>(Data));
}

// Number texts are Transient, so they are never gathered for localization.
FText FText::AsNumber(double Value, const FNumberFormattingOptions* const Options)
{
	return FText(MakeData(FormatDouble(Value, OptionsOrDefault(Options)), ETextFlag::Transient));
}

// The float is widened to double exactly, so with a high MaximumFractionalDigits the float's own
// rounding error can show, as in 0.1f.
FText FText::AsNumber(float Value, const FNumberFormattingOptions* const Options)
{
	return AsNumber(double(Value), Options);
}

// int32 and uint32 widen to the 64-bit overloads without loss.
FText FText::AsNumber(int32 Value, const FNumberFormattingOptions* const Options)
{
	return AsNumber(int64(Value), Options);
}

FText FText::AsNumber(uint32 Value, const FNumberFormattingOptions* const Options)
{
	return AsNumber(uint64(Value), Options);
}

FText FText::AsNumber(int64 Value, const FNumberFormattingOptions* const Options)
{
	// Negates in unsigned arithmetic so the most negative int64 gives 9223372036854775808 instead
	// of overflowing; -5 gives magnitude 5 with bNegative true.
	const uint64 Magnitude = Value < 0 ? uint64(0) - uint64(Value) : uint64(Value);
	return FText(MakeData(FormatInteger(Value < 0, Magnitude, OptionsOrDefault(Options)), ETextFlag::Transient));
}

FText FText::AsNumber(uint64 Value, const FNumberFormattingOptions* const Options)
{
	return FText(MakeData(FormatInteger(false, Value, OptionsOrDefault(Options)), ETextFlag::Transient));
}

FText FText::Format(const FText& InFormat, const FFormatOrderedArguments& Arguments)
{
	FString Result = FormatPattern(InFormat.ToString(), [&Arguments](const FString& Name) -> const FFormatArgumentValue* {
		// Accepts only plain non-negative decimal indices: "{1}" maps to Arguments[1], while
		// "{-1}", "{+1}", "{1.0}" and "{}" stay literal, as does an index past the end.
		if (Name.IsEmpty() || !Name.IsNumeric() || Name.Contains(TEXT(".")) || Name[0] == '-' || Name[0] == '+')
		{
			return nullptr;
		}
		const int32 Index = FCString::Atoi(*Name);
		return Arguments.IsValidIndex(Index) ? &Arguments[Index] : nullptr;
	});
	return FText(MakeData(MoveTemp(Result), ETextFlag::Transient));
}

// Find returns null for a name not in the map, so an unmatched placeholder is kept literally.
FText FText::Format(const FText& InFormat, const FFormatNamedArguments& Arguments)
{
	// Named arguments match without case, as FString keys do.
	FString Result = FormatPattern(InFormat.ToString(), [&Arguments](const FString& Name) { return Arguments.Find(Name); });
	return FText(MakeData(MoveTemp(Result), ETextFlag::Transient));
}

// The delimiter goes only between texts: an empty array gives empty text, and one element gives
// that element alone.
FText FText::Join(const FText& Delimiter, const TArray<FText>& Texts)
{
	FString Result;
	for (int32 Index = 0; Index < Texts.Num(); ++Index)
	{
		if (Index > 0)
		{
			Result += Delimiter.ToString();
		}
		Result += Texts[Index].ToString();
	}
	return FText(MakeData(MoveTemp(Result), ETextFlag::Transient));
}

// Keeps the source's flags minus Immutable; Namespace, Key and bHasIdentity are not carried over.
FText FText::TrimPrecedingAndTrailing(const FText& InText)
{
	return FText(MakeData(InText.ToString().TrimStartAndEnd(), InText.Data->Flags & ~uint32(ETextFlag::Immutable)));
}

const FString& FText::ToString() const
{
	return Data->DisplayString;
}

// Returns a copy of the same stored string that ToString returns by reference.
FString FText::BuildSourceString() const
{
	return Data->DisplayString;
}

bool FText::IsEmpty() const
{
	return Data->DisplayString.IsEmpty();
}

// Also true for empty text, because the loop finds no non-whitespace character.
bool FText::IsEmptyOrWhitespace() const
{
	for (const TCHAR Char : Data->DisplayString)
	{
		if (!FChar::IsWhitespace(Char))
		{
			return false;
		}
	}
	return true;
}

bool FText::IsCultureInvariant() const
{
	return (Data->Flags & ETextFlag::CultureInvariant) != 0;
}

bool FText::IsTransient() const
{
	return (Data->Flags & ETextFlag::Transient) != 0;
}

bool FText::IsFromStringTable() const
{
	// No text built here comes from a string table.
	return false;
}

// Only identity texts from AsLocalizable_Advanced can pass; number texts and Format results are
// Transient, so they are excluded.
bool FText::ShouldGatherForLocalization() const
{
	return Data->bHasIdentity && !IsCultureInvariant() && !IsTransient();
}

// The result is Transient with no identity, whatever the source had; ToLower below does the same.
FText FText::ToUpper() const
{
	return FText(MakeData(Data->DisplayString.ToUpper(), ETextFlag::Transient));
}

FText FText::ToLower() const
{
	return FText(MakeData(Data->DisplayString.ToLower(), ETextFlag::Transient));
}

bool FText::EqualTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel) const
{
	return CompareTo(Other, ComparisonLevel) == 0;
}

int32 FText::CompareTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel) const
{
	// Primary and Secondary compare without case, and every other level is case-sensitive; the
	// display strings are compared by FString::Compare.
	const bool bIgnoreCase = ComparisonLevel == ETextComparisonLevel::Primary || ComparisonLevel == ETextComparisonLevel::Secondary;
	return Data->DisplayString.Compare(Other.Data->DisplayString, bIgnoreCase ? ESearchCase::IgnoreCase : ESearchCase::CaseSensitive);
}

bool FText::IdenticalTo(const FText& Other, ETextIdenticalModeFlags CompareModeFlags) const
{
	// Texts that share one FData, as copies do, are identical at once.
	if (&Data.Get() == &Other.Data.Get())
	{
		return true;
	}
	// DeepCompare applies only when both texts have identity, and then namespace, key and display
	// string must all be equal.
	if (EnumHasAnyFlags(CompareModeFlags, ETextIdenticalModeFlags::DeepCompare) && Data->bHasIdentity && Other.Data->bHasIdentity)
	{
		return Data->Namespace.Equals(Other.Data->Namespace) && Data->Key.Equals(Other.Data->Key)
			&& Data->DisplayString.Equals(Other.Data->DisplayString);
	}
	// Culture-invariant texts may match by display string when LexicalCompareInvariants is set;
	// texts that fail every test, including equal strings without these flags, are not identical.
	if (EnumHasAnyFlags(CompareModeFlags, ETextIdenticalModeFlags::LexicalCompareInvariants) && IsCultureInvariant() && Other.IsCultureInvariant())
	{
		return Data->DisplayString.Equals(Other.Data->DisplayString);
	}
	return false;
}

// Unset for texts without identity, even though the stored fields exist as empty strings; GetKey
// below does the same.
TOptional<FString> FTextInspector::GetNamespace(const FText& Text)
{
	return Text.Data->bHasIdentity ? TOptional<FString>(Text.Data->Namespace) : TOptional<FString>();
}

TOptional<FString> FTextInspector::GetKey(const FText& Text)
{
	return Text.Data->bHasIdentity ? TOptional<FString>(Text.Data->Key) : TOptional<FString>();
}

// Never null, because source and display are the same stored string.
const FString* FTextInspector::GetSourceString(const FText& Text)
{
	return &Text.Data->DisplayString;
}

const FString& FTextInspector::GetDisplayString(const FText& Text)
{
	return Text.Data->DisplayString;
}

bool FTextInspector::ShouldGatherForLocalization(const FText& Text)
{
	return Text.ShouldGatherForLocalization();
}

uint32 FTextInspector::GetFlags(const FText& Text)
{
	return Text.Data->Flags;
}

FInternationalization& FInternationalization::Get()
{
	static FInternationalization Instance;
	return Instance;
}
