// TJsonReader: the source a document is deserialized from (FJsonSerializer::Deserialize).
//
// The reader takes the text once, as UTF-8, and the serializer parses it whole on its first read:
// exactly one object or array, with white space around it and nothing else. The text is released
// after that read, so a second read of the same reader fails, as a spent stream would.
// GetErrorMessage tells why the read failed.
#pragma once

#include "CoreMinimal.h"
#include "Serialization/JsonTypes.h"

#include <string>
#include <type_traits>

class FJsonValue;
class FJsonSerializer;

template <class CharType = TCHAR>
class TJsonReaderFactory;

namespace UE::Json::Private
{
	/** Text as the parser takes it: UTF-8, followed by the slack the parser may read past its end. */
	JSON_API void EncodeDocument(FStringView Text, std::string& OutUtf8);

	/** Parses a whole document whose root is an object or an array; releases Utf8. */
	JSON_API bool ParseDocument(std::string& Utf8, TSharedPtr<FJsonValue>& OutRoot, FString& OutErrorMessage);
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
	explicit TJsonReader(FStringView Text) { UE::Json::Private::EncodeDocument(Text, Utf8Text); }

	bool ReadRoot(TSharedPtr<FJsonValue>& OutRoot) { return UE::Json::Private::ParseDocument(Utf8Text, OutRoot, ErrorMessage); }

	template <class>
	friend class TJsonReaderFactory;
	friend class FJsonSerializer;

	/** The document, encoded once for the parser. */
	std::string Utf8Text;
	FString ErrorMessage;
};

template <>
class TJsonReaderFactory<TCHAR>
{
public:
	static TSharedRef<TJsonReader<TCHAR>> Create(const FString& JsonString)
	{
		return MakeShareable(new TJsonReader<TCHAR>(FStringView(JsonString)));
	}
};
