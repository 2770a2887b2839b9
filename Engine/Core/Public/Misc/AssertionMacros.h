// check / verify / ensure.
//
// A failed check or verify prints "<file>:<line>: Assertion failed: <expr>" and the formatted
// message to stderr and aborts the process. A failed ensure prints the same report once
// per call site and evaluates to false, so the caller can recover.
#pragma once

#include "HAL/Platform.h"
#include "Misc/PrintfArgs.h"

#include <atomic>

namespace UE::Core::Private
{
	[[noreturn]] CORE_API void CheckFailedImpl(const ANSICHAR* Expr, const ANSICHAR* File, int32 Line,
		const TCHAR* Format, const ::UE::Core::Printf::FArg* Args, int32 NumArgs);

	/** Prints the report for a failed ensure; returns false so the macro can yield it. */
	CORE_API bool EnsureFailedImpl(const ANSICHAR* Expr, const ANSICHAR* File, int32 Line,
		const TCHAR* Format, const ::UE::Core::Printf::FArg* Args, int32 NumArgs);

	template <typename... ArgTypes>
	[[noreturn]] FORCENOINLINE void CheckFailed(
		const ANSICHAR* Expr, const ANSICHAR* File, int32 Line, const TCHAR* Format, const ArgTypes&... Args)
	{
		const ::UE::Core::Printf::FArg Captured[sizeof...(ArgTypes) + 1] = {::UE::Core::Printf::MakeArg(Args)...};
		CheckFailedImpl(Expr, File, Line, Format, Captured, int32(sizeof...(ArgTypes)));
	}

	template <typename... ArgTypes>
	FORCENOINLINE bool EnsureFailed(std::atomic<bool>& bReported, const ANSICHAR* Expr, const ANSICHAR* File,
		int32 Line, const TCHAR* Format, const ArgTypes&... Args)
	{
		if (bReported.exchange(true))
		{
			return false;
		}
		const ::UE::Core::Printf::FArg Captured[sizeof...(ArgTypes) + 1] = {::UE::Core::Printf::MakeArg(Args)...};
		return EnsureFailedImpl(Expr, File, Line, Format, Captured, int32(sizeof...(ArgTypes)));
	}
}

#define check(InExpression) \
	do { if (UNLIKELY(!(InExpression))) { ::UE::Core::Private::CheckFailed(#InExpression, __FILE__, __LINE__, TEXT("")); } } while (0)
#define checkf(InExpression, InFormat, ...) \
	do { if (UNLIKELY(!(InExpression))) { ::UE::Core::Private::CheckFailed(#InExpression, __FILE__, __LINE__, InFormat, ##__VA_ARGS__); } } while (0)
#define verify(InExpression) check(InExpression)
#define verifyf(InExpression, InFormat, ...) checkf(InExpression, InFormat, ##__VA_ARGS__)
#define checkCode(Code) do { Code; } while (0)
#define checkNoEntry() ::UE::Core::Private::CheckFailed("Enclosing block should never be called", __FILE__, __LINE__, TEXT(""))
#define unimplemented() ::UE::Core::Private::CheckFailed("Unimplemented function called", __FILE__, __LINE__, TEXT(""))

#if DO_GUARD_SLOW
	#define checkSlow(InExpression) check(InExpression)
	#define checkfSlow(InExpression, InFormat, ...) checkf(InExpression, InFormat, ##__VA_ARGS__)
	#define verifySlow(InExpression) check(InExpression)
#else
	#define checkSlow(InExpression) do { } while (0)
	#define checkfSlow(InExpression, InFormat, ...) do { } while (0)
	#define verifySlow(InExpression) do { (void)(InExpression); } while (0)
#endif

// ensure evaluates to the truth of its expression; the report is printed once per call site.
#define UE_ENSURE_IMPL(InExpression, InFormat, ...) \
	(LIKELY(!!(InExpression)) || [&]() -> bool { \
		static std::atomic<bool> bUEEnsureReported{false}; \
		return ::UE::Core::Private::EnsureFailed(bUEEnsureReported, #InExpression, __FILE__, __LINE__, InFormat, ##__VA_ARGS__); \
	}())
// ensureAlways reports every time.
#define UE_ENSURE_ALWAYS_IMPL(InExpression, InFormat, ...) \
	(LIKELY(!!(InExpression)) || [&]() -> bool { \
		std::atomic<bool> bUEEnsureReported{false}; \
		return ::UE::Core::Private::EnsureFailed(bUEEnsureReported, #InExpression, __FILE__, __LINE__, InFormat, ##__VA_ARGS__); \
	}())

#define ensure(InExpression) UE_ENSURE_IMPL(InExpression, TEXT(""))
#define ensureMsgf(InExpression, InFormat, ...) UE_ENSURE_IMPL(InExpression, InFormat, ##__VA_ARGS__)
#define ensureAlways(InExpression) UE_ENSURE_ALWAYS_IMPL(InExpression, TEXT(""))
#define ensureAlwaysMsgf(InExpression, InFormat, ...) UE_ENSURE_ALWAYS_IMPL(InExpression, InFormat, ##__VA_ARGS__)
