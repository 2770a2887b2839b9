// Reading a document the way the engine's JSON reader does: a tokenizer over the TCHAR text, and a loop
// that builds the value tree with a stack of its own, so nesting depth costs heap, not the program's stack.
// What it accepts beyond strict JSON is listed in JsonReader.h; the error texts are the engine's.
#include "Serialization/JsonReader.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
	enum class EToken : uint8
	{
		CurlyOpen,
		CurlyClose,
		SquareOpen,
		SquareClose,
		Colon,
		Comma,
		String,
		Number,
		True,
		False,
		Null,
	};

	bool IsWhiteSpace(TCHAR Char)
	{
		return Char == TEXT(' ') || Char == TEXT('\t') || Char == TEXT('\n') || Char == TEXT('\r');
	}

	/** The characters a number token is made of; which order they may come in is the number's own check. */
	bool IsNumberChar(TCHAR Char)
	{
		return (Char >= TEXT('0') && Char <= TEXT('9')) || Char == TEXT('-') || Char == TEXT('.') || Char == TEXT('+')
			|| Char == TEXT('e') || Char == TEXT('E');
	}

	bool IsAsciiAlphaNumeric(TCHAR Char)
	{
		return (Char >= TEXT('0') && Char <= TEXT('9')) || (Char >= TEXT('a') && Char <= TEXT('z')) || (Char >= TEXT('A') && Char <= TEXT('Z'));
	}

	/** Text equals Word (lower-case ASCII) without regard to case. */
	bool EqualsWord(const TCHAR* Text, int32 Length, const char* Word)
	{
		int32 Index = 0;
		for (; Index < Length && Word[Index] != 0; ++Index)
		{
			TCHAR Char = Text[Index];
			if (Char >= TEXT('A') && Char <= TEXT('Z'))
			{
				Char = TCHAR(Char - TEXT('A') + TEXT('a'));
			}
			if (Char != TCHAR(Word[Index]))
			{
				return false;
			}
		}
		return Index == Length && Word[Index] == 0;
	}

	int32 HexDigitValue(TCHAR Char)
	{
		if (Char >= TEXT('0') && Char <= TEXT('9'))
		{
			return Char - TEXT('0');
		}
		if (Char >= TEXT('a') && Char <= TEXT('f'))
		{
			return Char - TEXT('a') + 10;
		}
		if (Char >= TEXT('A') && Char <= TEXT('F'))
		{
			return Char - TEXT('A') + 10;
		}
		return -1;
	}

	class FDocumentReader
	{
	public:
		explicit FDocumentReader(FStringView InText)
			: Begin(InText.GetData())
			, Cursor(InText.GetData())
			, End(InText.GetData() + InText.Len())
		{
		}

		bool Read(TSharedPtr<FJsonValue>& OutRoot, FString& OutErrorMessage);

	private:
		/** An object or array being read. */
		struct FScope
		{
			TSharedPtr<FJsonObject> Object;
			TArray<TSharedPtr<FJsonValue>> Array;
			/** The member name this scope's value takes in the scope around it. */
			FString KeyInParent;
			bool bObject = false;
			/** A member or element was read: the next one needs a comma first. */
			bool bHasValue = false;
		};

		bool NextToken(EToken& OutToken);
		bool ReadString();
		bool ReadNumber();
		bool ReadWord(EToken& OutToken);
		bool Fail(const TCHAR* Message);

		static void AddTo(FScope& Scope, FString&& Key, TSharedPtr<FJsonValue>&& Value);

		const TCHAR* const Begin;
		const TCHAR* Cursor;
		const TCHAR* const End;

		/** The last string or number token read. */
		FString StringValue;
		double NumberValue = 0.0;

		FString ErrorMessage;
	};

	bool FDocumentReader::Fail(const TCHAR* Message)
	{
		// The engine's position: lines counted by line feeds, characters since the last one.
		uint32 Line = 1;
		const TCHAR* LineStart = Begin;
		for (const TCHAR* At = Begin; At < Cursor; ++At)
		{
			if (*At == TEXT('\n'))
			{
				++Line;
				LineStart = At + 1;
			}
		}
		ErrorMessage = FString::Printf(TEXT("%s Line: %u Ch: %u"), Message, Line, uint32(Cursor - LineStart));
		return false;
	}

	bool FDocumentReader::NextToken(EToken& OutToken)
	{
		while (Cursor < End)
		{
			const TCHAR Char = *Cursor++;
			if (Char == 0)
			{
				// A NUL ends the scan.
				break;
			}
			if (IsWhiteSpace(Char))
			{
				continue;
			}
			if (IsNumberChar(Char))
			{
				OutToken = EToken::Number;
				return ReadNumber();
			}
			switch (Char)
			{
			case TEXT('{'): OutToken = EToken::CurlyOpen; return true;
			case TEXT('}'): OutToken = EToken::CurlyClose; return true;
			case TEXT('['): OutToken = EToken::SquareOpen; return true;
			case TEXT(']'): OutToken = EToken::SquareClose; return true;
			case TEXT(':'): OutToken = EToken::Colon; return true;
			case TEXT(','): OutToken = EToken::Comma; return true;
			case TEXT('"'):
				OutToken = EToken::String;
				return ReadString();
			case TEXT('t'):
			case TEXT('T'):
			case TEXT('f'):
			case TEXT('F'):
			case TEXT('n'):
			case TEXT('N'):
				return ReadWord(OutToken);
			default:
				break;
			}
			break;
		}
		return Fail(TEXT("Invalid Json Token."));
	}

	bool FDocumentReader::ReadString()
	{
		// A run without escapes, the common case, becomes the string in one copy.
		const TCHAR* RunStart = Cursor;
		while (Cursor < End && *Cursor != TEXT('"') && *Cursor != TEXT('\\'))
		{
			++Cursor;
		}
		if (Cursor < End && *Cursor == TEXT('"'))
		{
			StringValue = FString(int32(Cursor - RunStart), RunStart);
			++Cursor;
			return true;
		}

		// Control characters, NULs and unpaired surrogates are kept as they stand.
		StringValue = FString(int32(Cursor - RunStart), RunStart);
		for (;;)
		{
			RunStart = Cursor;
			while (Cursor < End && *Cursor != TEXT('"') && *Cursor != TEXT('\\'))
			{
				++Cursor;
			}
			StringValue.AppendChars(RunStart, int32(Cursor - RunStart));
			if (Cursor >= End)
			{
				return Fail(TEXT("String Token Abruptly Ended."));
			}
			if (*Cursor++ == TEXT('"'))
			{
				return true;
			}
			if (Cursor >= End)
			{
				return Fail(TEXT("String Token Abruptly Ended."));
			}
			TCHAR Escaped = *Cursor++;
			switch (Escaped)
			{
			case TEXT('"'):
			case TEXT('\\'):
			case TEXT('/'):
				break;
			case TEXT('b'): Escaped = TEXT('\b'); break;
			case TEXT('f'): Escaped = TEXT('\f'); break;
			case TEXT('n'): Escaped = TEXT('\n'); break;
			case TEXT('r'): Escaped = TEXT('\r'); break;
			case TEXT('t'): Escaped = TEXT('\t'); break;
			case TEXT('u'):
			{
				// Four hex digits make one UTF-16 code unit; a surrogate is not paired up.
				int32 CodeUnit = 0;
				for (int32 Digit = 0; Digit < 4; ++Digit)
				{
					if (Cursor >= End)
					{
						return Fail(TEXT("String Token Abruptly Ended."));
					}
					const int32 Value = HexDigitValue(*Cursor++);
					if (Value < 0)
					{
						return Fail(TEXT("Invalid Hexadecimal digit parsed."));
					}
					CodeUnit = CodeUnit * 16 + Value;
				}
				Escaped = TCHAR(CodeUnit);
				break;
			}
			default:
				return Fail(TEXT("Bad Json escaped char."));
			}
			StringValue.AppendChars(&Escaped, 1);
		}
	}

	bool FDocumentReader::ReadNumber()
	{
		const TCHAR* const Start = Cursor - 1;

		// "-NaN" and the "-NaN(ind)" that a Windows printf writes.
		if (*Start == TEXT('-') && End - Cursor >= 3 && EqualsWord(Cursor, 3, "nan"))
		{
			Cursor += 3;
			if (End - Cursor >= 5 && EqualsWord(Cursor, 5, "(ind)"))
			{
				Cursor += 5;
			}
			NumberValue = -std::numeric_limits<double>::quiet_NaN();
			return true;
		}

		// JSON's number grammar, one character at a time; which value it has is Atod's business below.
		int32 State = 0;
		const TCHAR* At = Start;
		for (; At < End && IsNumberChar(*At); ++At)
		{
			const TCHAR Char = *At;
			const bool bDigit = Char >= TEXT('0') && Char <= TEXT('9');
			const bool bExponent = Char == TEXT('e') || Char == TEXT('E');
			int32 Next = -1;
			switch (State)
			{
			case 0: Next = Char == TEXT('-') ? 1 : (Char == TEXT('0') ? 2 : (bDigit ? 3 : -1)); break;
			case 1: Next = Char == TEXT('0') ? 2 : (bDigit ? 3 : -1); break;
			case 2: Next = Char == TEXT('.') ? 4 : (bExponent ? 5 : -1); break;
			case 3: Next = bDigit ? 3 : (Char == TEXT('.') ? 4 : (bExponent ? 5 : -1)); break;
			case 4: Next = bDigit ? 6 : -1; break;
			case 5: Next = (Char == TEXT('-') || Char == TEXT('+')) ? 7 : (bDigit ? 8 : -1); break;
			case 6: Next = bDigit ? 6 : (bExponent ? 5 : -1); break;
			case 7: Next = bDigit ? 8 : -1; break;
			case 8: Next = bDigit ? 8 : -1; break;
			}
			if (Next < 0)
			{
				Cursor = At + 1;
				return Fail(TEXT("Poorly formed Json Number Token."));
			}
			State = Next;
		}
		Cursor = At;
		if (State != 2 && State != 3 && State != 6 && State != 8)
		{
			return Fail(TEXT("Poorly formed Json Number Token."));
		}

		// The token is ASCII by now; strtod in the "C" locale gives Atod's value, infinity beyond the range.
		const size_t Length = size_t(At - Start);
		char Small[64];
		std::string Large;
		char* Digits = Small;
		if (Length >= sizeof(Small))
		{
			Large.resize(Length);
			Digits = Large.data();
		}
		for (size_t Index = 0; Index < Length; ++Index)
		{
			Digits[Index] = char(Start[Index]);
		}
		Digits[Length] = 0;
		NumberValue = std::strtod(Digits, nullptr);
		return true;
	}

	bool FDocumentReader::ReadWord(EToken& OutToken)
	{
		const TCHAR* const Start = Cursor - 1;
		while (Cursor < End && IsAsciiAlphaNumeric(*Cursor))
		{
			++Cursor;
		}
		const int32 Length = int32(Cursor - Start);
		if (EqualsWord(Start, Length, "true"))
		{
			OutToken = EToken::True;
		}
		else if (EqualsWord(Start, Length, "false"))
		{
			OutToken = EToken::False;
		}
		else if (EqualsWord(Start, Length, "null"))
		{
			OutToken = EToken::Null;
		}
		else if (EqualsWord(Start, Length, "nan"))
		{
			OutToken = EToken::Number;
			NumberValue = std::numeric_limits<double>::quiet_NaN();
		}
		else
		{
			return Fail(TEXT("Invalid Json Token."));
		}
		return true;
	}

	void FDocumentReader::AddTo(FScope& Scope, FString&& Key, TSharedPtr<FJsonValue>&& Value)
	{
		if (Scope.bObject)
		{
			// A name read before takes the new value (and the new spelling) in its first place.
			Scope.Object->Values.Add(MoveTemp(Key), MoveTemp(Value));
		}
		else
		{
			Scope.Array.Add(MoveTemp(Value));
		}
	}

	bool FDocumentReader::Read(TSharedPtr<FJsonValue>& OutRoot, FString& OutErrorMessage)
	{
		OutErrorMessage.Reset();
		if (Begin == End)
		{
			OutErrorMessage = TEXT("Null Stream");
			return false;
		}

		EToken Token;
		if (!NextToken(Token))
		{
			OutErrorMessage = MoveTemp(ErrorMessage);
			return false;
		}
		if (Token != EToken::CurlyOpen && Token != EToken::SquareOpen)
		{
			Fail(TEXT("Open Curly or Square Brace token expected, but not found."));
			OutErrorMessage = MoveTemp(ErrorMessage);
			return false;
		}

		TArray<FScope> Scopes;
		auto OpenScope = [&Scopes](bool bObject, FString&& KeyInParent)
		{
			FScope& Scope = Scopes.AddDefaulted_GetRef();
			Scope.bObject = bObject;
			Scope.KeyInParent = MoveTemp(KeyInParent);
			if (bObject)
			{
				Scope.Object = MakeShared<FJsonObject>();
			}
		};
		OpenScope(Token == EToken::CurlyOpen, FString());

		TSharedPtr<FJsonValue> Root;
		bool bRead = true;
		while (bRead && !Root.IsValid())
		{
			bRead = false;
			if (!NextToken(Token))
			{
				break;
			}

			FScope& Scope = Scopes.Last();
			const EToken Closer = Scope.bObject ? EToken::CurlyClose : EToken::SquareClose;
			if (Token == Closer)
			{
				FScope Done = Scopes.Pop(EAllowShrinking::No);
				TSharedPtr<FJsonValue> Value = Done.bObject
					? TSharedPtr<FJsonValue>(MakeShared<FJsonValueObject>(MoveTemp(Done.Object)))
					: TSharedPtr<FJsonValue>(MakeShared<FJsonValueArray>(MoveTemp(Done.Array)));
				if (Scopes.IsEmpty())
				{
					Root = MoveTemp(Value);
				}
				else
				{
					AddTo(Scopes.Last(), MoveTemp(Done.KeyInParent), MoveTemp(Value));
				}
				bRead = true;
				continue;
			}

			if (Scope.bHasValue)
			{
				if (Token != EToken::Comma)
				{
					Fail(TEXT("Comma token expected, but not found."));
					break;
				}
				if (!NextToken(Token))
				{
					break;
				}
			}
			FString Key;
			if (Scope.bObject)
			{
				if (Token != EToken::String)
				{
					Fail(TEXT("String token expected, but not found."));
					break;
				}
				Key = MoveTemp(StringValue);
				if (!NextToken(Token))
				{
					break;
				}
				if (Token != EToken::Colon)
				{
					Fail(TEXT("Colon token expected, but not found."));
					break;
				}
				if (!NextToken(Token))
				{
					break;
				}
			}
			Scope.bHasValue = true;

			TSharedPtr<FJsonValue> Value;
			switch (Token)
			{
			case EToken::CurlyOpen:
			case EToken::SquareOpen:
				// Scope is not used past this point: the new scope may move it.
				OpenScope(Token == EToken::CurlyOpen, MoveTemp(Key));
				bRead = true;
				continue;
			case EToken::String: Value = MakeShared<FJsonValueString>(MoveTemp(StringValue)); break;
			case EToken::Number: Value = MakeShared<FJsonValueNumber>(NumberValue); break;
			case EToken::True: Value = MakeShared<FJsonValueBoolean>(true); break;
			case EToken::False: Value = MakeShared<FJsonValueBoolean>(false); break;
			case EToken::Null: Value = MakeShared<FJsonValueNull>(); break;
			default:
				Fail(TEXT("Invalid Json Token."));
				continue;
			}
			AddTo(Scope, MoveTemp(Key), MoveTemp(Value));
			bRead = true;
		}

		if (bRead)
		{
			while (Cursor < End && IsWhiteSpace(*Cursor))
			{
				++Cursor;
			}
			if (Cursor < End)
			{
				bRead = Fail(TEXT("Unexpected additional input found."));
			}
		}
		if (!bRead)
		{
			OutErrorMessage = MoveTemp(ErrorMessage);
			return false;
		}
		OutRoot = MoveTemp(Root);
		return true;
	}
}

namespace UE::Json::Private
{
	bool ParseDocument(FStringView Text, TSharedPtr<FJsonValue>& OutRoot, FString& OutErrorMessage)
	{
		FDocumentReader Reader(Text);
		return Reader.Read(OutRoot, OutErrorMessage);
	}
}
