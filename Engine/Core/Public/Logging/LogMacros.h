// UE_LOG and the log-category declaration macros.
//
// UE_LOG(Category, Verbosity, TEXT("Format"), Args...) formats with FString::Printf and sends the
// line to every output device of GLog. A verbosity above the category's compile-time verbosity (or
// COMPILED_IN_MINIMUM_VERBOSITY) is compiled out; one above its current run-time verbosity is skipped
// before formatting. Fatal is never skipped: the line is written, then the process aborts.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Logging/LogCategory.h"
#include "Logging/LogVerbosity.h"

#include <type_traits>

#ifndef COMPILED_IN_MINIMUM_VERBOSITY
#define COMPILED_IN_MINIMUM_VERBOSITY VeryVerbose
#endif

namespace UE::Logging::Private
{
	/** Sends one formatted line to GLog. */
	CORE_API void WriteLogLine(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const TCHAR* Message);

	/** Sends one Fatal line to GLog, flushes the devices and aborts. */
	[[noreturn]] CORE_API void WriteFatalLogLine(const FLogCategoryBase& Category, const TCHAR* Message);
}

/** Whether UE_LOG(CategoryName, Verbosity, ...) is compiled in at all. */
#define UE_LOG_IS_COMPILED_IN(CategoryName, Verbosity) \
	((::ELogVerbosity::Verbosity & ::ELogVerbosity::VerbosityMask) <= ::ELogVerbosity::COMPILED_IN_MINIMUM_VERBOSITY \
		&& (::ELogVerbosity::Verbosity & ::ELogVerbosity::VerbosityMask) <= std::remove_cvref_t<decltype(CategoryName)>::CompileTimeVerbosity)

/** Whether a UE_LOG of this verbosity would write now. */
#define UE_LOG_ACTIVE(CategoryName, Verbosity) \
	(UE_LOG_IS_COMPILED_IN(CategoryName, Verbosity) && !(CategoryName).IsSuppressed(::ELogVerbosity::Verbosity))

#define UE_LOG(CategoryName, Verbosity, Format, ...) \
	do \
	{ \
		if constexpr (::ELogVerbosity::Verbosity == ::ELogVerbosity::Fatal) \
		{ \
			::UE::Logging::Private::WriteFatalLogLine(CategoryName, *FString::Printf(Format __VA_OPT__(,) __VA_ARGS__)); \
		} \
		else if constexpr (UE_LOG_IS_COMPILED_IN(CategoryName, Verbosity)) \
		{ \
			if (!(CategoryName).IsSuppressed(::ELogVerbosity::Verbosity)) \
			{ \
				::UE::Logging::Private::WriteLogLine(CategoryName, ::ELogVerbosity::Verbosity, \
					*FString::Printf(Format __VA_OPT__(,) __VA_ARGS__)); \
			} \
		} \
	} while (false)

/** UE_LOG when Condition holds; Condition is evaluated only if the line is compiled in. */
#define UE_CLOG(Condition, CategoryName, Verbosity, Format, ...) \
	do \
	{ \
		if constexpr (::ELogVerbosity::Verbosity == ::ELogVerbosity::Fatal || UE_LOG_IS_COMPILED_IN(CategoryName, Verbosity)) \
		{ \
			if (Condition) \
			{ \
				UE_LOG(CategoryName, Verbosity, Format __VA_OPT__(,) __VA_ARGS__); \
			} \
		} \
	} while (false)

/** Declares a category defined once elsewhere with DEFINE_LOG_CATEGORY. Prefix with <MODULE>_API to export it. */
#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity) \
	extern struct FLogCategory##CategoryName : public ::FLogCategory<::ELogVerbosity::DefaultVerbosity, ::ELogVerbosity::CompileTimeVerbosity> \
	{ \
		FORCEINLINE FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {} \
	} CategoryName

#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName

/** A category private to one source file. */
#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity) \
	static struct FLogCategory##CategoryName : public ::FLogCategory<::ELogVerbosity::DefaultVerbosity, ::ELogVerbosity::CompileTimeVerbosity> \
	{ \
		FORCEINLINE FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {} \
	} CategoryName

/** A category that is a static member of a class, defined with DEFINE_LOG_CATEGORY_CLASS. */
#define DECLARE_LOG_CATEGORY_CLASS(CategoryName, DefaultVerbosity, CompileTimeVerbosity) \
	DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)

#define DEFINE_LOG_CATEGORY_CLASS(Class, CategoryName) Class::FLogCategory##CategoryName Class::CategoryName
