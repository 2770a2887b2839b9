// TJsonReader: the source a document is deserialized from (FJsonSerializer::Deserialize).
//
// The reader keeps its own copy of the text, and the serializer reads it whole on its first read:
// exactly one object or array, with white space (blank, tab, CR, LF) around it and nothing else. A
// second read of the same reader fails, as a spent stream would. GetErrorMessage tells why the read
// failed, with the line and character where it stopped.
//
// It reads what the engine's reader reads, which is more than strict JSON:
// - true, false and null in any letter case ("TRUE", "Null");
// - NaN, -NaN and -NaN(ind), in any letter case, as a NaN number;
// - numbers in JSON's own grammar (no leading zero, no "1.", ".5" or "+1"), converted as Atod does:
//   beyond the double range they become +-infinity, below it zero;
// - control characters inside strings as they stand, and \u escapes as UTF-16 code units, so a lone
//   surrogate passes unchanged;
// - any depth of nesting (the reader keeps its own stack, not the program's).
// The value tree it builds is freed recursively, as the engine's is: a caller that reads text from the
// network bounds the nesting before it reads.
#pragma once

#include "CoreMinimal.h"
#include "Serialization/JsonTypes.h"

#include <type_traits>

class FJsonValue;
class FJsonSerializer;

template <class CharType = TCHAR>
class TJsonReaderFactory;

namespace UE::Json::Private
{
	/** Reads a whole document whose root is an object or an array. */
	JSON_API bool ParseDocument(FStringView Text, TSharedPtr<FJsonValue>& OutRoot, FString& OutErrorMessage);
}

template <class CharType = TCHAR>
class TJsonReader
{
	static_assert(std::is_same_v<CharType, TCHAR>, "The stand-in reads TCHAR text only");

public:
	virtual ~TJsonReader() = default;

	/** Why the last read failed; empty while nothing failed. */
	const FString& GetErrorMessage() const { return ErrorMessage; }

protected:
	explicit TJsonReader(const FString& InText) : Text(InText) {}

	bool ReadRoot(TSharedPtr<FJsonValue>& OutRoot)
	{
		if (bSpent)
		{
			ErrorMessage = TEXT("Improperly formatted.");
			return false;
		}
		bSpent = true;
		const bool bRead = UE::Json::Private::ParseDocument(FStringView(Text), OutRoot, ErrorMessage);
		Text.Empty();
		return bRead;
	}

	template <class>
	friend class TJsonReaderFactory;
	friend class FJsonSerializer;

	/** The document; released by the read. */
	FString Text;
	FString ErrorMessage;
	bool bSpent = false;
};

template <>
class TJsonReaderFactory<TCHAR>
{
public:
	static TSharedRef<TJsonReader<TCHAR>> Create(const FString& JsonString)
	{
		return MakeShareable(new TJsonReader<TCHAR>(JsonString));
	}
};
