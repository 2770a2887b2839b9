// Parsing a document with simdjson's DOM parser, then building the FJsonValue tree from it.
//
// simdjson checks the whole text before anything is built: valid UTF-8, strict JSON grammar, exactly
// one value (white space may follow it), and a nesting depth of at most MaxDepth. So the tree
// building below never sees a malformed text, and its recursion is bounded by MaxDepth.
#include "Serialization/JsonReader.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"

#include <simdjson.h>

namespace
{
	/** simdjson's default nesting limit: bounds every recursion over a parsed document. */
	constexpr size_t MaxDepth = simdjson::DEFAULT_MAX_DEPTH;

	/** One parser per thread: it keeps its buffers between documents, so a small message allocates nothing there. */
	simdjson::dom::parser& GetThreadParser()
	{
		thread_local simdjson::dom::parser Parser;
		return Parser;
	}

	/** UTF-8 the parser has validated, as an FString (4-byte sequences become surrogate pairs). */
	FString ToFString(std::string_view Utf8)
	{
		FString Result;
		if (Utf8.empty())
		{
			return Result;
		}
		// Never more UTF-16 units than UTF-8 bytes, plus the terminator.
		TArray<TCHAR>& Chars = Result.GetCharArray();
		Chars.SetNumUninitialized(int32(Utf8.size()) + 1);
		TCHAR* Out = Chars.GetData();
		const uint8* In = reinterpret_cast<const uint8*>(Utf8.data());
		const uint8* const End = In + Utf8.size();
		while (In < End)
		{
			const uint32 Lead = *In;
			if (Lead < 0x80)
			{
				*Out++ = TCHAR(Lead);
				In += 1;
			}
			else if (Lead < 0xE0)
			{
				*Out++ = TCHAR(((Lead & 0x1F) << 6) | (In[1] & 0x3F));
				In += 2;
			}
			else if (Lead < 0xF0)
			{
				*Out++ = TCHAR(((Lead & 0x0F) << 12) | ((In[1] & 0x3F) << 6) | (In[2] & 0x3F));
				In += 3;
			}
			else
			{
				const uint32 CodePoint = ((Lead & 0x07) << 18) | ((In[1] & 0x3F) << 12) | ((In[2] & 0x3F) << 6) | (In[3] & 0x3F);
				*Out++ = TCHAR(0xD800 + ((CodePoint - 0x10000) >> 10));
				*Out++ = TCHAR(0xDC00 + ((CodePoint - 0x10000) & 0x3FF));
				In += 4;
			}
		}
		const int32 Length = int32(Out - Chars.GetData());
		Chars.SetNumUninitialized(Length + 1, EAllowShrinking::No);
		Chars[Length] = 0;
		return Result;
	}

	TSharedPtr<FJsonValue> MakeValue(simdjson::dom::element Element)
	{
		using simdjson::dom::element_type;
		switch (Element.type())
		{
		case element_type::OBJECT:
		{
			const simdjson::dom::object Members = Element.get_object().value_unsafe();
			TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
			Object->Values.Reserve(int32(Members.size()));
			for (const simdjson::dom::key_value_pair Member : Members)
			{
				// TMap::Add of a name already present replaces that member in place: the last value
				// wins, where the first stood.
				Object->Values.Add(ToFString(Member.key), MakeValue(Member.value));
			}
			return MakeShared<FJsonValueObject>(MoveTemp(Object));
		}
		case element_type::ARRAY:
		{
			const simdjson::dom::array Elements = Element.get_array().value_unsafe();
			TArray<TSharedPtr<FJsonValue>> Items;
			Items.Reserve(int32(Elements.size()));
			for (const simdjson::dom::element Item : Elements)
			{
				Items.Add(MakeValue(Item));
			}
			return MakeShared<FJsonValueArray>(MoveTemp(Items));
		}
		case element_type::STRING:
			return MakeShared<FJsonValueString>(ToFString(Element.get_string().value_unsafe()));
		case element_type::INT64:
			return MakeShared<FJsonValueNumber>(double(Element.get_int64().value_unsafe()));
		case element_type::UINT64:
			return MakeShared<FJsonValueNumber>(double(Element.get_uint64().value_unsafe()));
		case element_type::DOUBLE:
			return MakeShared<FJsonValueNumber>(Element.get_double().value_unsafe());
		case element_type::BOOL:
			return MakeShared<FJsonValueBoolean>(Element.get_bool().value_unsafe());
		case element_type::NULL_VALUE:
			break;
		}
		return MakeShared<FJsonValueNull>();
	}
}

namespace UE::Json::Private
{
	void EncodeDocument(FStringView Text, std::string& OutUtf8)
	{
		OutUtf8.clear();
		// Enough for ASCII text and the parser's slack; other text grows the buffer once more at most.
		OutUtf8.reserve(size_t(Text.Len()) + simdjson::SIMDJSON_PADDING);
		UE::Core::Private::AppendUtf16AsUtf8(OutUtf8, Text.GetData(), Text.Len());
		if (OutUtf8.capacity() < OutUtf8.size() + simdjson::SIMDJSON_PADDING)
		{
			OutUtf8.reserve(OutUtf8.size() + simdjson::SIMDJSON_PADDING);
		}
	}

	bool ParseDocument(std::string& Utf8, TSharedPtr<FJsonValue>& OutRoot, FString& OutErrorMessage)
	{
		OutErrorMessage.Reset();
		if (Utf8.empty())
		{
			OutErrorMessage = TEXT("Null Stream");
			return false;
		}

		simdjson::dom::parser& Parser = GetThreadParser();
		check(Parser.max_depth() == MaxDepth);
		simdjson::dom::element Root;
		// The buffer's capacity covers the parser's slack (EncodeDocument), so it is parsed in place.
		const simdjson::error_code Error = Parser.parse(Utf8.data(), Utf8.size(), false).get(Root);
		if (Error != simdjson::SUCCESS)
		{
			OutErrorMessage = FString(simdjson::error_message(Error));
		}
		else if (Root.type() != simdjson::dom::element_type::OBJECT && Root.type() != simdjson::dom::element_type::ARRAY)
		{
			OutErrorMessage = TEXT("Open Curly or Square Brace token expected, but not found.");
		}
		else
		{
			OutRoot = MakeValue(Root);
		}

		// A read spends the text, as it would a stream.
		std::string().swap(Utf8);
		return OutErrorMessage.IsEmpty();
	}
}
