// The localization macros.
//
// A .cpp defines LOCTEXT_NAMESPACE (a narrow string literal) before using LOCTEXT, and #undefs it
// at its end:
//   #define LOCTEXT_NAMESPACE "VantrelLiveLink"
//   FText Status = LOCTEXT("Connected", "Connected");
#pragma once

#include "CoreTypes.h"
#include "Internationalization/Text.h"

class FInternationalization
{
public:
	CORE_API static FInternationalization& Get();

	/** What LOCTEXT and NSLOCTEXT expand to. */
	static FText ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(const TCHAR* InTextLiteral, const TCHAR* InNamespace, const TCHAR* InKey)
	{
		return FText::AsLocalizable_Advanced(InNamespace, InKey, InTextLiteral);
	}

	/** The stand-in has one culture, the invariant one. */
	FString GetCurrentLanguage() const { return FString(TEXT("en")); }
	FString GetCurrentLocale() const { return FString(TEXT("en")); }
};

#define LOCTEXT(InKey, InTextLiteral) \
	FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(TEXT(InTextLiteral), TEXT(LOCTEXT_NAMESPACE), TEXT(InKey))
#define NSLOCTEXT(InNamespace, InKey, InTextLiteral) \
	FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(TEXT(InTextLiteral), TEXT(InNamespace), TEXT(InKey))
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(FString(TEXT(InTextLiteral)))
