// TJsonWriter: writes JSON text into an FString, laid out by its print policy.
//
// The pretty layout: a member on its own line, one tab deeper than its object, as `"key": value`; an
// object under a key opens on the next line at the key's indentation (`"key":`, then `{`); an array
// under a key opens on the key's line (`"key": [`). In an array, numbers, bools and nulls stay on one
// line (`[ 1, 2 ]`), strings and containers each take a line of their own, and an empty array is `[]`.
// A comma follows the value it separates, before the line end. An object always closes on a new
// line, so an empty one is `{`, a line end, `}`. Nothing follows the last closing bracket.
//
// The text reaches the FString only on Close() (FJsonSerializer::Serialize closes by default), and
// replaces what the FString held.
#pragma once

#include "CoreMinimal.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonTypes.h"

#include <type_traits>

template <class CharType, class PrintPolicy>
class TJsonWriterFactory;

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter
{
	static_assert(std::is_same_v<CharType, TCHAR>, "The stand-in writes TCHAR text only");

public:
	virtual ~TJsonWriter() = default;

	int32 GetIndentLevel() const { return IndentLevel; }

	/** At the root, in an array, or right after an identifier. */
	bool CanWriteValueWithoutIdentifier() const
	{
		return Stack.Num() <= 0 || Stack.Top() == EJson::Array || PreviousTokenWritten == EJsonToken::Identifier;
	}

	void WriteObjectStart()
	{
		check(CanWriteValueWithoutIdentifier());
		if (PreviousTokenWritten != EJsonToken::None)
		{
			WriteCommaIfNeeded();
			PrintPolicy::WriteLineTerminator(&Buffer);
			PrintPolicy::WriteTabs(&Buffer, IndentLevel);
		}
		OpenContainer(CharType('{'), EJson::Object, EJsonToken::CurlyOpen);
	}

	void WriteObjectStart(FStringView Identifier)
	{
		check(Stack.Num() > 0 && Stack.Top() == EJson::Object);
		WriteIdentifier(Identifier);
		PrintPolicy::WriteLineTerminator(&Buffer);
		PrintPolicy::WriteTabs(&Buffer, IndentLevel);
		OpenContainer(CharType('{'), EJson::Object, EJsonToken::CurlyOpen);
	}

	void WriteObjectEnd()
	{
		check(Stack.Num() > 0 && Stack.Top() == EJson::Object);
		PrintPolicy::WriteLineTerminator(&Buffer);
		--IndentLevel;
		PrintPolicy::WriteTabs(&Buffer, IndentLevel);
		PrintPolicy::WriteChar(&Buffer, CharType('}'));
		Stack.Pop(EAllowShrinking::No);
		PreviousTokenWritten = EJsonToken::CurlyClose;
	}

	void WriteArrayStart()
	{
		check(CanWriteValueWithoutIdentifier());
		if (PreviousTokenWritten != EJsonToken::None)
		{
			WriteCommaIfNeeded();
			PrintPolicy::WriteLineTerminator(&Buffer);
			PrintPolicy::WriteTabs(&Buffer, IndentLevel);
		}
		OpenContainer(CharType('['), EJson::Array, EJsonToken::SquareOpen);
	}

	void WriteArrayStart(FStringView Identifier)
	{
		check(Stack.Num() > 0 && Stack.Top() == EJson::Object);
		WriteIdentifier(Identifier);
		PrintPolicy::WriteSpace(&Buffer);
		OpenContainer(CharType('['), EJson::Array, EJsonToken::SquareOpen);
	}

	void WriteArrayEnd()
	{
		check(Stack.Num() > 0 && Stack.Top() == EJson::Array);
		--IndentLevel;
		if (EJsonToken_IsShortValue(PreviousTokenWritten))
		{
			PrintPolicy::WriteSpace(&Buffer);
		}
		else if (PreviousTokenWritten != EJsonToken::SquareOpen)
		{
			PrintPolicy::WriteLineTerminator(&Buffer);
			PrintPolicy::WriteTabs(&Buffer, IndentLevel);
		}
		PrintPolicy::WriteChar(&Buffer, CharType(']'));
		Stack.Pop(EAllowShrinking::No);
		PreviousTokenWritten = EJsonToken::SquareClose;
	}

	// Members of an object.

	void WriteValue(FStringView Identifier, FStringView Value) { WriteMember(Identifier, [&] { return WriteStringValue(Value); }); }
	void WriteValue(FStringView Identifier, const FString& Value) { WriteValue(Identifier, FStringView(Value)); }
	void WriteValue(FStringView Identifier, const TCHAR* Value) { WriteValue(Identifier, FStringView(Value)); }
	void WriteValue(FStringView Identifier, bool Value) { WriteMember(Identifier, [&] { return WriteBoolValue(Value); }); }
	void WriteValue(FStringView Identifier, double Value) { WriteMember(Identifier, [&] { return WriteDoubleValue(Value); }); }
	void WriteValue(FStringView Identifier, float Value) { WriteMember(Identifier, [&] { return WriteFloatValue(Value); }); }
	void WriteValue(FStringView Identifier, int32 Value) { WriteMember(Identifier, [&] { return WriteIntegerValue(Value); }); }
	void WriteValue(FStringView Identifier, int64 Value) { WriteMember(Identifier, [&] { return WriteIntegerValue(Value); }); }
	void WriteNull(FStringView Identifier) { WriteMember(Identifier, [&] { return WriteNullValue(); }); }

	// Elements of an array (or a root value).

	void WriteValue(FStringView Value)
	{
		check(CanWriteValueWithoutIdentifier());
		WriteCommaIfNeeded();
		PrintPolicy::WriteLineTerminator(&Buffer);
		PrintPolicy::WriteTabs(&Buffer, IndentLevel);
		PreviousTokenWritten = WriteStringValue(Value);
	}
	void WriteValue(const FString& Value) { WriteValue(FStringView(Value)); }
	void WriteValue(const TCHAR* Value) { WriteValue(FStringView(Value)); }
	void WriteValue(bool Value) { WriteElement([&] { return WriteBoolValue(Value); }); }
	void WriteValue(double Value) { WriteElement([&] { return WriteDoubleValue(Value); }); }
	void WriteValue(float Value) { WriteElement([&] { return WriteFloatValue(Value); }); }
	void WriteValue(int32 Value) { WriteElement([&] { return WriteIntegerValue(Value); }); }
	void WriteValue(int64 Value) { WriteElement([&] { return WriteIntegerValue(Value); }); }
	void WriteNull() { WriteElement([&] { return WriteNullValue(); }); }

	/** Hands the text to the FString; true when every object and array written was closed. */
	virtual bool Close()
	{
		*OutString = Buffer;
		return (PreviousTokenWritten == EJsonToken::None || PreviousTokenWritten == EJsonToken::CurlyClose
				   || PreviousTokenWritten == EJsonToken::SquareClose)
			&& Stack.Num() == 0;
	}

protected:
	TJsonWriter(FString* const InOutString, int32 InitialIndentLevel) : OutString(InOutString), IndentLevel(InitialIndentLevel)
	{
		check(OutString != nullptr);
	}

	friend class TJsonWriterFactory<CharType, PrintPolicy>;

private:
	void OpenContainer(CharType Bracket, EJson Kind, EJsonToken Token)
	{
		PrintPolicy::WriteChar(&Buffer, Bracket);
		++IndentLevel;
		Stack.Push(Kind);
		PreviousTokenWritten = Token;
	}

	void WriteCommaIfNeeded()
	{
		if (PreviousTokenWritten != EJsonToken::None && PreviousTokenWritten != EJsonToken::CurlyOpen
			&& PreviousTokenWritten != EJsonToken::SquareOpen && PreviousTokenWritten != EJsonToken::Identifier)
		{
			PrintPolicy::WriteChar(&Buffer, CharType(','));
		}
	}

	void WriteIdentifier(FStringView Identifier)
	{
		WriteCommaIfNeeded();
		PrintPolicy::WriteLineTerminator(&Buffer);
		PrintPolicy::WriteTabs(&Buffer, IndentLevel);
		WriteStringValue(Identifier);
		PrintPolicy::WriteChar(&Buffer, CharType(':'));
	}

	template <typename WriteFunctionType>
	void WriteMember(FStringView Identifier, WriteFunctionType&& WriteOnly)
	{
		check(Stack.Num() > 0 && Stack.Top() == EJson::Object);
		WriteIdentifier(Identifier);
		PrintPolicy::WriteSpace(&Buffer);
		PreviousTokenWritten = WriteOnly();
	}

	/** A short value: after a space on the line of the one before, or on a line of its own after anything else. */
	template <typename WriteFunctionType>
	void WriteElement(WriteFunctionType&& WriteOnly)
	{
		check(CanWriteValueWithoutIdentifier());
		WriteCommaIfNeeded();
		if (PreviousTokenWritten == EJsonToken::SquareOpen || EJsonToken_IsShortValue(PreviousTokenWritten))
		{
			PrintPolicy::WriteSpace(&Buffer);
		}
		else
		{
			PrintPolicy::WriteLineTerminator(&Buffer);
			PrintPolicy::WriteTabs(&Buffer, IndentLevel);
		}
		PreviousTokenWritten = WriteOnly();
	}

	/** Quoted, with \" \\ \n \t \b \f \r and \u00XX (lower-case hex) for the other control characters. */
	EJsonToken WriteStringValue(FStringView String)
	{
		PrintPolicy::WriteChar(&Buffer, CharType('"'));
		const CharType* const Chars = String.GetData();
		int32 RunStart = 0;
		for (int32 Index = 0; Index < String.Len(); ++Index)
		{
			const CharType Char = Chars[Index];
			if (Char >= 0x20 && Char != '"' && Char != '\\')
			{
				continue;
			}
			PrintPolicy::WriteString(&Buffer, FStringView(Chars + RunStart, Index - RunStart));
			RunStart = Index + 1;
			switch (Char)
			{
			case '"': PrintPolicy::WriteString(&Buffer, TEXTVIEW("\\\"")); break;
			case '\\': PrintPolicy::WriteString(&Buffer, TEXTVIEW("\\\\")); break;
			case '\n': PrintPolicy::WriteString(&Buffer, TEXTVIEW("\\n")); break;
			case '\t': PrintPolicy::WriteString(&Buffer, TEXTVIEW("\\t")); break;
			case '\b': PrintPolicy::WriteString(&Buffer, TEXTVIEW("\\b")); break;
			case '\f': PrintPolicy::WriteString(&Buffer, TEXTVIEW("\\f")); break;
			case '\r': PrintPolicy::WriteString(&Buffer, TEXTVIEW("\\r")); break;
			default:
			{
				static constexpr char HexDigits[] = "0123456789abcdef";
				const CharType Escape[] = { '\\', 'u', '0', '0', CharType(HexDigits[Char >> 4]), CharType(HexDigits[Char & 0xF]) };
				PrintPolicy::WriteString(&Buffer, FStringView(Escape, 6));
				break;
			}
			}
		}
		PrintPolicy::WriteString(&Buffer, FStringView(Chars + RunStart, String.Len() - RunStart));
		PrintPolicy::WriteChar(&Buffer, CharType('"'));
		return EJsonToken::String;
	}

	EJsonToken WriteBoolValue(bool Value)
	{
		PrintPolicy::WriteString(&Buffer, Value ? TEXTVIEW("true") : TEXTVIEW("false"));
		return Value ? EJsonToken::True : EJsonToken::False;
	}

	EJsonToken WriteDoubleValue(double Value)
	{
		PrintPolicy::WriteDouble(&Buffer, Value);
		return EJsonToken::Number;
	}

	EJsonToken WriteFloatValue(float Value)
	{
		PrintPolicy::WriteFloat(&Buffer, Value);
		return EJsonToken::Number;
	}

	EJsonToken WriteIntegerValue(int64 Value)
	{
		Buffer.Appendf(TEXT("%lld"), Value);
		return EJsonToken::Number;
	}

	EJsonToken WriteNullValue()
	{
		PrintPolicy::WriteString(&Buffer, TEXTVIEW("null"));
		return EJsonToken::Null;
	}

	/** Where Close() puts the text. */
	FString* OutString;
	/** The text written so far. */
	FString Buffer;
	/** The open objects and arrays, innermost last. */
	TArray<EJson> Stack;
	/** What was written last: decides commas, line ends and spaces. */
	EJsonToken PreviousTokenWritten = EJsonToken::None;
	int32 IndentLevel;
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriterFactory
{
public:
	static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* const Stream, int32 InitialIndent = 0)
	{
		return MakeShareable(new TJsonWriter<CharType, PrintPolicy>(Stream, InitialIndent));
	}
};
