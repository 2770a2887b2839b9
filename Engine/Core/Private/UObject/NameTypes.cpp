/*
 * Interns name strings for FName in one process-wide table. Each distinct exact spelling is stored
 * once in fixed-size chunks that never move; an FName keeps ComparisonIndex, the entry of the
 * first spelling seen without case, DisplayIndex, its own spelling's entry, and Number, an
 * optional numeric suffix split off the text. Writers add entries under one mutex, while readers
 * fetch strings by index through atomic loads without it. Equality and ordering work on indices
 * and numbers, going back to strings only for case-sensitive checks, ordering of different names
 * and output.
 */
#include "UObject/NameTypes.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

namespace
{
	/** Entries per chunk; chunks never move, so readers need no lock. */
	constexpr int32 NameChunkSize = 16 * 1024;
	/** Chunks the table can hold: 64 M names, far beyond any real use. */
	constexpr int32 MaxNameChunks = 4096;
	/** Longest number suffix read as a number (a 10-digit number may still overflow int32, checked too). */
	constexpr int32 MaxNumberDigits = 10;

	class FNameTable
	{
	public:
		static FNameTable& Get()
		{
			// Never destroyed: names are used by static destructors in other libraries.
			static FNameTable* Table = new FNameTable();
			return *Table;
		}

		/**
		 * Index of the entry for Name compared without case (the first spelling's entry), adding it
		 * when bAdd; INDEX_NONE if absent. OutDisplayIndex is the entry of this exact spelling: names
		 * keep the spelling they were made with, as in the editor, while comparing without case.
		 */
		int32 FindOrAdd(const TCHAR* Name, int32 Len, bool bAdd, int32& OutDisplayIndex)
		{
			// Key is the lowercased text used for case-insensitive identity; Exact keeps the
			// spelling as given.
			std::u16string Exact(Name, size_t(Len));
			std::u16string Key(size_t(Len), u'\0');
			for (int32 Index = 0; Index < Len; ++Index)
			{
				Key[size_t(Index)] = FChar::ToLower(Name[Index]);
			}
			std::lock_guard<std::mutex> Lock(Mutex);
			const auto Found = Lookup.find(Key);
			// Example: after "Foo" is added, "FOO" finds Foo's comparison entry but gets a new
			// exact entry for display; an existing name in a new spelling gets that entry even
			// when bAdd is false.
			if (Found == Lookup.end() && !bAdd)
			{
				return INDEX_NONE;
			}
			const auto FoundExact = ExactLookup.find(Exact);
			if (FoundExact != ExactLookup.end())
			{
				OutDisplayIndex = FoundExact->second;
			}
			else
			{
				OutDisplayIndex = AddEntryLocked(Name, Len);
				ExactLookup.emplace(std::move(Exact), OutDisplayIndex);
			}
			if (Found != Lookup.end())
			{
				return Found->second;
			}
			// A new name's first spelling becomes its comparison entry.
			Lookup.emplace(std::move(Key), OutDisplayIndex);
			return OutDisplayIndex;
		}

		const FString& GetEntry(int32 Index) const
		{
			// The acquire loads pair with the release stores in AddEntryLocked, so an index below
			// NumEntries has its chunk and string visible; index 20000 lies in chunk 1 at slot
			// 3616.
			checkf(Index >= 0 && Index < NumEntries.load(std::memory_order_acquire), TEXT("Invalid name index %d"), Index);
			return Chunks[Index / NameChunkSize].load(std::memory_order_acquire)[Index % NameChunkSize];
		}

	private:
		FNameTable()
		{
			for (std::atomic<FString*>& Chunk : Chunks)
			{
				Chunk.store(nullptr, std::memory_order_relaxed);
			}
			int32 DisplayIndex = 0;
			// None is added first, so it takes index 0, which the check requires to equal
			// NAME_None.
			const int32 NoneIndex = FindOrAdd(TEXT("None"), 4, true, DisplayIndex);
			check(NoneIndex == int32(NAME_None) && DisplayIndex == NoneIndex);
		}

		// Caller holds Mutex; the string is written before NumEntries is raised, so readers never
		// see a slot still being filled.
		int32 AddEntryLocked(const TCHAR* Name, int32 Len)
		{
			const int32 NewIndex = NumEntries.load(std::memory_order_relaxed);
			const int32 ChunkIndex = NewIndex / NameChunkSize;
			checkf(ChunkIndex < MaxNameChunks, TEXT("The name table is full (%d names)"), NewIndex);
			if (Chunks[ChunkIndex].load(std::memory_order_relaxed) == nullptr)
			{
				// A chunk is allocated on first use and never freed or moved.
				Chunks[ChunkIndex].store(new FString[NameChunkSize], std::memory_order_release);
			}
			Chunks[ChunkIndex].load(std::memory_order_relaxed)[NewIndex % NameChunkSize] = FString(Len, Name);
			NumEntries.store(NewIndex + 1, std::memory_order_release);
			return NewIndex;
		}

		std::mutex Mutex;
		std::unordered_map<std::u16string, int32> Lookup;
		std::unordered_map<std::u16string, int32> ExactLookup;
		std::atomic<FString*> Chunks[MaxNameChunks];
		std::atomic<int32> NumEntries{0};
	};

	/** Splits "Name_12" into its plain length and internal number 13, by the engine's rules. */
	void SplitNumber(const TCHAR* Name, int32 Len, int32& OutPlainLen, int32& OutNumber)
	{
		OutPlainLen = Len;
		OutNumber = NAME_NO_NUMBER_INTERNAL;
		int32 Digits = 0;
		while (Digits < Len && FChar::IsDigit(Name[Len - 1 - Digits]))
		{
			++Digits;
		}
		const bool bHasSeparator = Digits > 0 && Digits + 1 < Len && Name[Len - Digits - 1] == '_'; // a plain part must remain
		const bool bNoLeadingZero = Digits == 1 || (Digits > 1 && Name[Len - Digits] != '0');
		// Examples: "Name_12" splits; "_12" has no plain part, "Name12" no separator and
		// "Name_012" a leading zero, so they stay whole; "Name_0" splits, as a single 0 is
		// allowed.
		if (!bHasSeparator || !bNoLeadingZero || Digits > MaxNumberDigits)
		{
			return;
		}
		int64 Value = 0;
		for (int32 Index = Len - Digits; Index < Len; ++Index)
		{
			Value = Value * 10 + (Name[Index] - '0');
		}
		// Values from INT32_MAX up, e.g. "A_2147483647", leave the name whole.
		if (Value < INT32_MAX)
		{
			OutPlainLen = Len - Digits - 1;
			OutNumber = int32(NAME_EXTERNAL_TO_INTERNAL(Value));
		}
	}
}

void FName::Init(const TCHAR* Name, int32 Len, EFindName FindType, bool bSplitNumber)
{
	// Cleared first, so null, empty or not-found input leaves the None name with no number.
	ComparisonIndex = 0;
	DisplayIndex = 0;
	Number = NAME_NO_NUMBER_INTERNAL;
	if (Name == nullptr || Len <= 0)
	{
		return;
	}
	checkf(Len < NAME_SIZE, TEXT("FName is too long (%d characters, at most %d)"), Len, NAME_SIZE - 1);
	int32 PlainLen = Len;
	int32 NewNumber = NAME_NO_NUMBER_INTERNAL;
	if (bSplitNumber)
	{
		SplitNumber(Name, Len, PlainLen, NewNumber);
	}
	int32 NewDisplayIndex = 0;
	// Only FNAME_Add may add a new name; the suffix is not part of the stored text, so "Door_1"
	// and "Door_2" share one entry.
	const int32 Index = FNameTable::Get().FindOrAdd(Name, PlainLen, FindType == FNAME_Add, NewDisplayIndex);
	if (Index != INDEX_NONE)
	{
		ComparisonIndex = Index;
		DisplayIndex = NewDisplayIndex;
		Number = NewNumber;
	}
}

FName::FName(const TCHAR* Name, EFindName FindType)
{
	Init(Name, Name ? FCString::Strlen(Name) : 0, FindType, true);
}

FName::FName(const ANSICHAR* Name, EFindName FindType)
{
	const FString Wide(Name);
	Init(*Wide, Wide.Len(), FindType, true);
}

FName::FName(const FString& Name, EFindName FindType)
{
	Init(*Name, Name.Len(), FindType, true);
}

FName::FName(FStringView Name, EFindName FindType)
{
	Init(Name.GetData(), Name.Len(), FindType, true);
}

FName::FName(int32 Len, const TCHAR* Name, EFindName FindType)
{
	Init(Name, Len, FindType, true);
}

FName::FName(const TCHAR* Name, int32 InNumber)
{
	Init(Name, Name ? FCString::Strlen(Name) : 0, FNAME_Add, false);
	// No splitting here: "Foo_3" stays whole text and InNumber is stored as given.
	Number = InNumber;
}

FString FName::GetPlainNameString() const
{
	return FNameTable::Get().GetEntry(DisplayIndex);
}

void FName::AppendString(FString& Out) const
{
	Out += FNameTable::Get().GetEntry(DisplayIndex);
	if (Number != NAME_NO_NUMBER_INTERNAL)
	{
		// The internal number converts back for display, so "Name_12" prints as it was written.
		Out.Appendf(TEXT("_%d"), NAME_INTERNAL_TO_EXTERNAL(Number));
	}
}

void FName::ToString(FString& Out) const
{
	Out.Reset();
	AppendString(Out);
}

FString FName::ToString() const
{
	FString Result;
	AppendString(Result);
	return Result;
}

bool FName::IsEqual(const FName& Other, ENameCase CompareMethod, bool bCompareNumber) const
{
	if (bCompareNumber && Number != Other.Number)
	{
		return false;
	}
	if (CompareMethod == ENameCase::IgnoreCase)
	{
		// IgnoreCase compares only comparison entries; case-sensitive comparison also needs the
		// exact spellings to match.
		return ComparisonIndex == Other.ComparisonIndex;
	}
	return ComparisonIndex == Other.ComparisonIndex
		&& GetPlainNameString().Equals(Other.GetPlainNameString(), ESearchCase::CaseSensitive);
}

bool FName::operator==(const TCHAR* Other) const
{
	// Compares the full text including any number suffix; a null pointer compares as empty.
	return ToString() == (Other ? Other : TEXT(""));
}

int32 FName::Compare(const FName& Other) const
{
	if (ComparisonIndex != Other.ComparisonIndex)
	{
		// Different names order by their display spellings without case; the same name orders by
		// number.
		return FCString::Stricmp(*GetPlainNameString(), *Other.GetPlainNameString());
	}
	return Number - Other.Number;
}
