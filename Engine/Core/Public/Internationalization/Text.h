// FText: display text with its localization identity (namespace, key, source string).
//
// The stand-in does not translate: the display string is the source string. An FText shares its
// immutable data, so copies are cheap and IdenticalTo is a pointer comparison. LOCTEXT / NSLOCTEXT
// (Internationalization/Internationalization.h) record namespace, key and source, readable through
// FTextInspector; FromString / AsCultureInvariant texts have no identity.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Misc/EnumClassFlags.h"
#include "Misc/Optional.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

#include <variant>

class FText;

namespace ETextFlag
{
	enum Type : uint32
	{
		Transient = (1 << 0),
		CultureInvariant = (1 << 1),
		ConvertedProperty = (1 << 2),
		Immutable = (1 << 3),
		InitializedFromString = (1 << 4),
	};
}

namespace ETextComparisonLevel
{
	enum Type
	{
		Default,
		Primary,
		Secondary,
		Tertiary,
		Quaternary,
		Quinary
	};
}

enum class ETextIdenticalModeFlags : uint8
{
	None = 0,
	/** Also equal when both have the same identity and source string. */
	DeepCompare = 1 << 0,
	/** Also equal when both are culture invariant with the same string. */
	LexicalCompareInvariants = 1 << 1,
};
ENUM_CLASS_FLAGS(ETextIdenticalModeFlags)

/** Number formatting for FText::AsNumber (the defaults of the engine's invariant culture). */
struct FNumberFormattingOptions
{
	bool UseGrouping = true;
	int32 MinimumIntegralDigits = 1;
	int32 MaximumIntegralDigits = 324;
	int32 MinimumFractionalDigits = 0;
	int32 MaximumFractionalDigits = 3;

	FNumberFormattingOptions& SetUseGrouping(bool bInValue) { UseGrouping = bInValue; return *this; }
	FNumberFormattingOptions& SetMinimumIntegralDigits(int32 InValue) { MinimumIntegralDigits = InValue; return *this; }
	FNumberFormattingOptions& SetMaximumIntegralDigits(int32 InValue) { MaximumIntegralDigits = InValue; return *this; }
	FNumberFormattingOptions& SetMinimumFractionalDigits(int32 InValue) { MinimumFractionalDigits = InValue; return *this; }
	FNumberFormattingOptions& SetMaximumFractionalDigits(int32 InValue) { MaximumFractionalDigits = InValue; return *this; }

	static const FNumberFormattingOptions& DefaultWithGrouping();
	static const FNumberFormattingOptions& DefaultNoGrouping();
};

/** One argument of FText::Format: a number or a text. */
class FFormatArgumentValue
{
public:
	FFormatArgumentValue() : Value(int64(0)) {}
	FFormatArgumentValue(int32 InValue) : Value(int64(InValue)) {}
	FFormatArgumentValue(uint32 InValue) : Value(uint64(InValue)) {}
	FFormatArgumentValue(int64 InValue) : Value(InValue) {}
	FFormatArgumentValue(uint64 InValue) : Value(InValue) {}
	FFormatArgumentValue(float InValue) : Value(double(InValue)) {}
	FFormatArgumentValue(double InValue) : Value(InValue) {}
	CORE_API FFormatArgumentValue(const FText& InValue);
	CORE_API FFormatArgumentValue(FText&& InValue);

	/** The argument as it appears in formatted text. */
	CORE_API FString ToFormattedString() const;

private:
	std::variant<int64, uint64, double, TSharedRef<const FText>> Value;
};

typedef TArray<FFormatArgumentValue> FFormatOrderedArguments;
typedef TMap<FString, FFormatArgumentValue> FFormatNamedArguments;

class FText
{
public:
	/** An empty text (shares the one empty text data). */
	CORE_API FText();
	FText(const FText&) = default;
	FText(FText&&) = default;
	FText& operator=(const FText&) = default;
	FText& operator=(FText&&) = default;

	CORE_API static const FText& GetEmpty();

	CORE_API static FText FromString(const FString& String);
	CORE_API static FText FromString(FString&& String);
	static FText FromStringView(FStringView View) { return FromString(FString(View)); }
	CORE_API static FText FromName(const FName& Name);
	CORE_API static FText AsCultureInvariant(const FString& String);
	CORE_API static FText AsCultureInvariant(FString&& String);
	CORE_API static FText AsCultureInvariant(FText Text);
	/** A localizable text with an explicit identity (what LOCTEXT expands to). */
	CORE_API static FText AsLocalizable_Advanced(const TCHAR* Namespace, const TCHAR* Key, const TCHAR* String);

	/** Integers with grouping ("1,234"); fractions with up to three digits, as the engine's default culture. */
	CORE_API static FText AsNumber(double Value, const FNumberFormattingOptions* const Options = nullptr);
	CORE_API static FText AsNumber(float Value, const FNumberFormattingOptions* const Options = nullptr);
	CORE_API static FText AsNumber(int32 Value, const FNumberFormattingOptions* const Options = nullptr);
	CORE_API static FText AsNumber(uint32 Value, const FNumberFormattingOptions* const Options = nullptr);
	CORE_API static FText AsNumber(int64 Value, const FNumberFormattingOptions* const Options = nullptr);
	CORE_API static FText AsNumber(uint64 Value, const FNumberFormattingOptions* const Options = nullptr);

	/**
	 * Replaces {0}, {1} ... (ordered) or {Name} (named) in Format with the arguments. A backtick
	 * escapes the next character ("`{" is a literal brace); an argument that is missing leaves the
	 * placeholder as written.
	 */
	CORE_API static FText Format(const FText& Format, const FFormatOrderedArguments& Arguments);
	CORE_API static FText Format(const FText& Format, const FFormatNamedArguments& Arguments);

	template <typename... ArgTypes>
	static FText Format(const FText& InFormat, ArgTypes&&... Args)
		requires(sizeof...(ArgTypes) > 0 && (std::is_constructible_v<FFormatArgumentValue, ArgTypes> && ...))
	{
		FFormatOrderedArguments Arguments;
		(Arguments.Emplace(std::forward<ArgTypes>(Args)), ...);
		return Format(InFormat, Arguments);
	}

	/** Joins texts with Delimiter between them. */
	CORE_API static FText Join(const FText& Delimiter, const TArray<FText>& Texts);
	CORE_API static FText TrimPrecedingAndTrailing(const FText& InText);

	CORE_API const FString& ToString() const;
	CORE_API FString BuildSourceString() const;
	CORE_API bool IsEmpty() const;
	CORE_API bool IsEmptyOrWhitespace() const;
	CORE_API bool IsCultureInvariant() const;
	CORE_API bool IsTransient() const;
	CORE_API bool IsFromStringTable() const;
	CORE_API bool ShouldGatherForLocalization() const;
	CORE_API FText ToUpper() const;
	CORE_API FText ToLower() const;

	/** Display strings equal (Primary and Secondary levels ignore case). */
	CORE_API bool EqualTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel = ETextComparisonLevel::Default) const;
	bool EqualToCaseIgnored(const FText& Other) const { return EqualTo(Other, ETextComparisonLevel::Secondary); }
	CORE_API int32 CompareTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel = ETextComparisonLevel::Default) const;
	int32 CompareToCaseIgnored(const FText& Other) const { return CompareTo(Other, ETextComparisonLevel::Secondary); }
	/** Same text data (a copy of the same FText); the flags widen what counts as identical. */
	CORE_API bool IdenticalTo(const FText& Other, ETextIdenticalModeFlags CompareModeFlags = ETextIdenticalModeFlags::None) const;

	struct FData;

private:
	friend class FTextInspector;
	explicit FText(TSharedRef<const FData> InData) : Data(MoveTemp(InData)) {}

	TSharedRef<const FData> Data;
};

/** Read access to a text's identity, as the engine's FTextInspector. */
class FTextInspector
{
public:
	/** The namespace, set only for a text with a localization identity (LOCTEXT, NSLOCTEXT). */
	CORE_API static TOptional<FString> GetNamespace(const FText& Text);
	/** The key, set only for a text with a localization identity. */
	CORE_API static TOptional<FString> GetKey(const FText& Text);
	/** The source string (for every text; equal to the display string here). */
	CORE_API static const FString* GetSourceString(const FText& Text);
	CORE_API static const FString& GetDisplayString(const FText& Text);
	CORE_API static bool ShouldGatherForLocalization(const FText& Text);
	CORE_API static uint32 GetFlags(const FText& Text);
};

inline FString LexToString(const FText& Text) { return Text.ToString(); }
