// Log categories: a named channel with a run-time verbosity (what is shown) bounded by a
// compile-time verbosity (what UE_LOG compiles in at all).
#pragma once

#include "CoreTypes.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

#include <atomic>

/** The name the engine prints for a verbosity: "Warning", "Log", "VeryVerbose", ... */
CORE_API const TCHAR* ToString(ELogVerbosity::Type Verbosity);

struct FLogCategoryBase
{
public:
	/** Registers the category with FLogCategoryRegistry, which may override the default verbosity. */
	CORE_API FLogCategoryBase(const TCHAR* CategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity);
	CORE_API FLogCategoryBase(const FName& CategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity);
	CORE_API ~FLogCategoryBase();

	FLogCategoryBase(const FLogCategoryBase&) = delete;
	FLogCategoryBase& operator=(const FLogCategoryBase&) = delete;

	/** Whether a message of this verbosity is hidden at the category's current verbosity. */
	FORCEINLINE bool IsSuppressed(ELogVerbosity::Type VerbosityLevel) const
	{
		return (VerbosityLevel & ELogVerbosity::VerbosityMask) > Verbosity.load(std::memory_order_relaxed);
	}

	const FName& GetCategoryName() const { return CategoryName; }

	ELogVerbosity::Type GetVerbosity() const { return ELogVerbosity::Type(Verbosity.load(std::memory_order_relaxed)); }

	/** Sets the run-time verbosity; it cannot exceed the compile-time verbosity. Safe from any thread. */
	CORE_API void SetVerbosity(ELogVerbosity::Type NewVerbosity);

	/** Back to the verbosity the category was declared with. */
	CORE_API void ResetToDefault();

	ELogVerbosity::Type GetDefaultVerbosity() const { return DefaultVerbosity; }
	ELogVerbosity::Type GetCompileTimeVerbosity() const { return CompileTimeVerbosity; }

private:
	// Read on every UE_LOG from any thread, written by whoever changes the verbosity.
	std::atomic<uint8> Verbosity;
	ELogVerbosity::Type DefaultVerbosity;
	ELogVerbosity::Type CompileTimeVerbosity;
	FName CategoryName;
};

/** A category whose verbosities are part of its type, so UE_LOG can drop disabled lines at compile time. */
template <ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity>
struct FLogCategory : public FLogCategoryBase
{
	static constexpr ELogVerbosity::Type CompileTimeVerbosity = InCompileTimeVerbosity;

	static_assert((InDefaultVerbosity & ELogVerbosity::VerbosityMask) < ELogVerbosity::NumVerbosity, "Invalid default verbosity");
	static_assert(InCompileTimeVerbosity < ELogVerbosity::NumVerbosity, "Invalid compile-time verbosity");

	FORCEINLINE explicit FLogCategory(const TCHAR* InCategoryName)
		: FLogCategoryBase(InCategoryName, InDefaultVerbosity, InCompileTimeVerbosity)
	{
	}
};

template <ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity>
using TLogCategory = FLogCategory<InDefaultVerbosity, InCompileTimeVerbosity>;
