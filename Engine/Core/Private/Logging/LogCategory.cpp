// Log categories and the registry that finds them by name.
#include "Logging/LogCategory.h"
#include "Logging/LogCategoryRegistry.h"
#include "Misc/OutputDeviceHelper.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace
{
	// A verbosity set by name through SetCategoryVerbosity, kept even while no category of that
	// name is registered.
	struct FRememberedVerbosity
	{
		FName CategoryName;
		ELogVerbosity::Type Verbosity;
	};

	struct FRegistryState
	{
		// Guards both vectors; each registry method that reads or changes them holds it for its
		// whole body.
		mutable std::mutex Mutex;
		// Not owned: each category adds itself in its constructor and removes itself in its
		// destructor.
		std::vector<FLogCategoryBase*> Categories;
		// Settings made by name, applied again to categories that register later.
		std::vector<FRememberedVerbosity> Remembered;
	};

	FRegistryState& GetRegistryState()
	{
		// Never destroyed: categories of libraries unloaded at exit unregister after static destruction began.
		static FRegistryState* State = new FRegistryState();
		return *State;
	}

	// Only space, tab, CR and LF count as blanks when log commands are parsed.
	bool IsSpace(TCHAR Character)
	{
		return Character == u' ' || Character == u'\t' || Character == u'\r' || Character == u'\n';
	}

	std::u16string Trim(const std::u16string& Text)
	{
		size_t First = 0;
		size_t Last = Text.size();
		while (First < Last && IsSpace(Text[First]))
		{
			++First;
		}
		while (Last > First && IsSpace(Text[Last - 1]))
		{
			--Last;
		}
		return Text.substr(First, Last - First);
	}

	// Folds only ASCII A-Z and compares every other character exactly; both strings must end
	// together, so "Log" does not match "LogX".
	bool EqualsIgnoreCase(const TCHAR* A, const TCHAR* B)
	{
		const auto Lower = [](TCHAR Character) -> TCHAR
		{
			return (Character >= u'A' && Character <= u'Z') ? TCHAR(Character - u'A' + u'a') : Character;
		};
		for (; *A && *B; ++A, ++B)
		{
			if (Lower(*A) != Lower(*B))
			{
				return false;
			}
		}
		return *A == *B;
	}

	// Masks off the bits above the verbosity and caps the level at the compile-time level, so
	// asking for VeryVerbose in a category compiled with a Log maximum gives Log.
	ELogVerbosity::Type ClampVerbosity(ELogVerbosity::Type Verbosity, ELogVerbosity::Type CompileTimeVerbosity)
	{
		const int32 Level = Verbosity & ELogVerbosity::VerbosityMask;
		return ELogVerbosity::Type(std::min<int32>(Level, CompileTimeVerbosity));
	}
}

FLogCategoryBase::FLogCategoryBase(const TCHAR* InCategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity)
	: FLogCategoryBase(FName(InCategoryName), InDefaultVerbosity, InCompileTimeVerbosity)
{
}

// Both the current and the default verbosity are clamped, so ResetToDefault never exceeds the
// compile-time level. Registration comes last and may at once replace the verbosity with a setting
// remembered by name.
FLogCategoryBase::FLogCategoryBase(const FName& InCategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity)
	: Verbosity(uint8(ClampVerbosity(InDefaultVerbosity, InCompileTimeVerbosity)))
	, DefaultVerbosity(ClampVerbosity(InDefaultVerbosity, InCompileTimeVerbosity))
	, CompileTimeVerbosity(InCompileTimeVerbosity)
	, CategoryName(InCategoryName)
{
	FLogCategoryRegistry::Get().Register(this);
}

FLogCategoryBase::~FLogCategoryBase()
{
	FLogCategoryRegistry::Get().Unregister(this);
}

// Relaxed ordering publishes only the value itself, with no ordering against other memory.
void FLogCategoryBase::SetVerbosity(ELogVerbosity::Type NewVerbosity)
{
	Verbosity.store(uint8(ClampVerbosity(NewVerbosity, CompileTimeVerbosity)), std::memory_order_relaxed);
}

void FLogCategoryBase::ResetToDefault()
{
	Verbosity.store(uint8(DefaultVerbosity), std::memory_order_relaxed);
}

FLogCategoryRegistry& FLogCategoryRegistry::Get()
{
	static FLogCategoryRegistry* Registry = new FLogCategoryRegistry();
	return *Registry;
}

// Remembered holds one entry per name, so at most one setting applies; a category registered after
// SetCategoryVerbosity thus picks that verbosity up.
void FLogCategoryRegistry::Register(FLogCategoryBase* Category)
{
	FRegistryState& State = GetRegistryState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	State.Categories.push_back(Category);
	for (const FRememberedVerbosity& Setting : State.Remembered)
	{
		if (Setting.CategoryName == Category->GetCategoryName())
		{
			Category->SetVerbosity(Setting.Verbosity);
		}
	}
}

// Removes every entry equal to this pointer; a pointer not present leaves the list unchanged.
void FLogCategoryRegistry::Unregister(FLogCategoryBase* Category)
{
	FRegistryState& State = GetRegistryState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	State.Categories.erase(std::remove(State.Categories.begin(), State.Categories.end(), Category), State.Categories.end());
}

// When several categories share the name, the first one registered is returned; null if none has
// it.
FLogCategoryBase* FLogCategoryRegistry::FindCategory(const FName& CategoryName) const
{
	FRegistryState& State = GetRegistryState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	for (FLogCategoryBase* Category : State.Categories)
	{
		if (Category->GetCategoryName() == CategoryName)
		{
			return Category;
		}
	}
	return nullptr;
}

// Names come out in registration order and repeat when a name is registered twice.
TArray<FName> FLogCategoryRegistry::GetCategoryNames() const
{
	FRegistryState& State = GetRegistryState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	TArray<FName> Names;
	for (const FLogCategoryBase* Category : State.Categories)
	{
		Names.Add(Category->GetCategoryName());
	}
	return Names;
}

// The setting is remembered before categories are searched, so it reaches later registrations even
// when this returns false because none is registered yet.
bool FLogCategoryRegistry::SetCategoryVerbosity(const FName& CategoryName, ELogVerbosity::Type Verbosity)
{
	FRegistryState& State = GetRegistryState();
	std::lock_guard<std::mutex> Lock(State.Mutex);

	const auto Existing = std::find_if(State.Remembered.begin(), State.Remembered.end(),
		[&CategoryName](const FRememberedVerbosity& Setting) { return Setting.CategoryName == CategoryName; });
	if (Existing != State.Remembered.end())
	{
		Existing->Verbosity = Verbosity;
	}
	else
	{
		State.Remembered.push_back({CategoryName, Verbosity});
	}

	bool bFound = false;
	for (FLogCategoryBase* Category : State.Categories)
	{
		// The same name may be registered more than once (a static category in two files); set all.
		if (Category->GetCategoryName() == CategoryName)
		{
			Category->SetVerbosity(Verbosity);
			bFound = true;
		}
	}
	return bFound;
}

// Parses comma-separated "Category Verbosity" entries such as "LogTemp Verbose, LogHAL off".
// Entries apply one at a time, so after a malformed entry the earlier ones stay in effect and the
// later ones are not applied.
bool FLogCategoryRegistry::ApplyLogCommands(const TCHAR* Commands, FString* OutError)
{
	const std::u16string Text(Commands ? Commands : TEXT(""));
	size_t EntryStart = 0;
	// Runs while EntryStart <= size so the text after the last comma is read; with no comma left,
	// Comma is clamped to size and EntryStart becomes size + 1, which ends the loop. Empty
	// entries, as in ",,", are skipped.
	while (EntryStart <= Text.size())
	{
		const size_t Comma = std::min(Text.find(u',', EntryStart), Text.size());
		const std::u16string Entry = Trim(Text.substr(EntryStart, Comma - EntryStart));
		EntryStart = Comma + 1;
		if (Entry.empty())
		{
			continue;
		}

		// The name runs to the first space or tab; the trimmed rest must be one word that
		// ParseVerbosity accepts, so "LogTemp" alone or "LogTemp very verbose" is malformed.
		const size_t Gap = Entry.find_first_of(u" \t");
		ELogVerbosity::Type Verbosity = ELogVerbosity::NoLogging;
		const std::u16string Name = Entry.substr(0, Gap);
		const std::u16string VerbosityName = Gap == std::u16string::npos ? std::u16string() : Trim(Entry.substr(Gap));
		if (VerbosityName.empty() || VerbosityName.find_first_of(u" \t") != std::u16string::npos
			|| !ParseVerbosity(VerbosityName.c_str(), Verbosity))
		{
			if (OutError)
			{
				*OutError = FString((u"Malformed log command \"" + Entry + u"\": expected a category name and a verbosity").c_str());
			}
			return false;
		}
		// The category need not exist yet; the setting is remembered either way, and the return
		// value is ignored.
		SetCategoryVerbosity(FName(Name.c_str()), Verbosity);
	}
	return true;
}

bool FLogCategoryRegistry::ParseVerbosity(const TCHAR* Name, ELogVerbosity::Type& OutVerbosity)
{
	struct FVerbosityName
	{
		const TCHAR* Name;
		ELogVerbosity::Type Verbosity;
	};
	// Matched without ASCII case, so "off" and "OFF" both give NoLogging; "All" is another name
	// for VeryVerbose.
	static constexpr FVerbosityName Names[] = {
		{TEXT("NoLogging"), ELogVerbosity::NoLogging},
		{TEXT("Off"), ELogVerbosity::NoLogging},
		{TEXT("Fatal"), ELogVerbosity::Fatal},
		{TEXT("Error"), ELogVerbosity::Error},
		{TEXT("Warning"), ELogVerbosity::Warning},
		{TEXT("Display"), ELogVerbosity::Display},
		{TEXT("Log"), ELogVerbosity::Log},
		{TEXT("Verbose"), ELogVerbosity::Verbose},
		{TEXT("VeryVerbose"), ELogVerbosity::VeryVerbose},
		{TEXT("All"), ELogVerbosity::VeryVerbose},
	};
	for (const FVerbosityName& Entry : Names)
	{
		// A null name matches nothing, so the result is false.
		if (Name && EqualsIgnoreCase(Name, Entry.Name))
		{
			OutVerbosity = Entry.Verbosity;
			return true;
		}
	}
	return false;
}

const TCHAR* ToString(ELogVerbosity::Type Verbosity)
{
	return FOutputDeviceHelper::VerbosityToString(Verbosity);
}
