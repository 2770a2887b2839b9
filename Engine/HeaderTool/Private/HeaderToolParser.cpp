/*
 * Turns one header's text into an FFileDef listing its reflected classes, structs and enums, with
 * their properties, functions, flags and metadata. ParseHeaderSource tokenizes the text,
 * FilterDirectives drops directives and the tokens of #if branches not taken, and FHeaderParser
 * walks the rest with one cursor, dispatching on UCLASS, USTRUCT and UENUM. Each declaration reads
 * its specifier list, claims the pending doc comment as its tooltip, parses the C++ after it, then
 * turns specifiers into flag names ordered by the Order lists. The first error ends parsing and
 * comes back as one FDiagnostic.
 */
#include "HeaderToolParser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace VantrelHeaderTool
{
	namespace
	{
		// Specifier keys are compared in lower case, so BlueprintType and blueprinttype match the
		// same entry. The cast through unsigned char keeps tolower defined for bytes above 127.
		std::string ToLower(std::string Text)
		{
			std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
			return Text;
		}

		// Used to recognise export macros such as ENGINE_API by their _API suffix.
		bool EndsWith(const std::string& Text, const std::string& Suffix)
		{
			return Text.size() >= Suffix.size() && Text.compare(Text.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
		}

		std::string Trim(const std::string& Text)
		{
			const size_t First = Text.find_first_not_of(" \t\r\n");
			// For all-blank text find_first_not_of gives npos, and substr from npos would throw,
			// so the empty string is returned instead.
			if (First == std::string::npos)
			{
				return std::string();
			}
			const size_t Last = Text.find_last_not_of(" \t\r\n");
			return Text.substr(First, Last - First + 1);
		}

		/** The characters of a string literal token, escapes resolved, prefix and quotes removed. */
		std::string UnquoteString(const std::string& Literal)
		{
			// Open is the first quote and Close the last, so a prefix such as L or u8 is skipped
			// and an escaped quote inside stays in the text. Example: L"a\"b" gives a"b.
			const size_t Open = Literal.find('"');
			const size_t Close = Literal.rfind('"');
			std::string Result;
			for (size_t Index = Open + 1; Index < Close; ++Index)
			{
				char C = Literal[Index];
				// A backslash takes the next character: n, t, r and 0 become control characters,
				// and anything else, such as a quote or a backslash, stands for itself. A
				// backslash right before the closing quote is kept as it is.
				if (C == '\\' && Index + 1 < Close)
				{
					C = Literal[++Index];
					switch (C)
					{
					case 'n': C = '\n'; break;
					case 't': C = '\t'; break;
					case 'r': C = '\r'; break;
					case '0': C = '\0'; break;
					default: break;
					}
				}
				Result += C;
			}
			return Result;
		}

		// Identifiers and numbers need a blank between them when joined back into text;
		// punctuation does not.
		bool IsWordToken(const FToken& Token)
		{
			return Token.Kind == ETokenKind::Identifier || Token.Kind == ETokenKind::Number;
		}

		/** Tokens back to readable text, with a blank only where two words would otherwise merge. */
		std::string JoinTokens(const std::vector<FToken>& Tokens, size_t Begin, size_t End)
		{
			std::string Text;
			for (size_t Index = Begin; Index < End; ++Index)
			{
				// Example: const FString & gives "const FString&", and TMap < FName , int32 >
				// gives "TMap<FName, int32>", with a blank after each comma.
				if (Index > Begin && ((IsWordToken(Tokens[Index]) && IsWordToken(Tokens[Index - 1])) || Tokens[Index - 1].Is(",")))
				{
					Text += ' ';
				}
				Text += Tokens[Index].Text;
			}
			return Text;
		}

		// Flags are kept as names; these lists give the order of their bit values, so generated code
		// lists them the way the engine's flag words read.
		const std::vector<std::string> PropertyFlagOrder = {
			"CPF_Edit", "CPF_ConstParm", "CPF_BlueprintVisible", "CPF_ExportObject", "CPF_BlueprintReadOnly", "CPF_Net",
			"CPF_EditFixedSize", "CPF_Parm", "CPF_OutParm", "CPF_ReturnParm", "CPF_DisableEditOnTemplate", "CPF_Transient",
			"CPF_Config", "CPF_DisableEditOnInstance", "CPF_EditConst", "CPF_GlobalConfig", "CPF_InstancedReference",
			"CPF_DuplicateTransient", "CPF_SaveGame", "CPF_NoClear", "CPF_ReferenceParm", "CPF_RepSkip", "CPF_RepNotify",
			"CPF_Interp", "CPF_NonTransactional", "CPF_AssetRegistrySearchable", "CPF_SimpleDisplay", "CPF_AdvancedDisplay",
			"CPF_Protected", "CPF_TextExportTransient", "CPF_NonPIEDuplicateTransient", "CPF_ExposeOnSpawn", "CPF_PersistentInstance",
			"CPF_NativeAccessSpecifierPublic", "CPF_NativeAccessSpecifierProtected", "CPF_NativeAccessSpecifierPrivate",
			"CPF_SkipSerialization" };
		const std::vector<std::string> FunctionFlagOrder = {
			"FUNC_Final", "FUNC_BlueprintAuthorityOnly", "FUNC_BlueprintCosmetic", "FUNC_Exec", "FUNC_Native",
			"FUNC_Static", "FUNC_Public", "FUNC_Private", "FUNC_Protected", "FUNC_HasOutParms", "FUNC_HasDefaults",
			"FUNC_BlueprintCallable", "FUNC_BlueprintPure", "FUNC_Const" };
		const std::vector<std::string> ClassFlagOrder = {
			"CLASS_Abstract", "CLASS_DefaultConfig", "CLASS_Config", "CLASS_Transient", "CLASS_ProjectUserConfig",
			"CLASS_NotPlaceable", "CLASS_PerObjectConfig", "CLASS_EditInlineNew", "CLASS_CollapseCategories",
			"CLASS_Const", "CLASS_MinimalAPI", "CLASS_RequiredAPI", "CLASS_DefaultToInstanced", "CLASS_Hidden",
			"CLASS_Deprecated", "CLASS_HideDropDown", "CLASS_GlobalUserConfig" };
		const std::vector<std::string> StructFlagOrder = { "STRUCT_Atomic", "STRUCT_Immutable", "STRUCT_RequiredAPI" };

		// Keeps each flag once, in first-added order, so specifiers that imply the same flag, such
		// as EditDefaultsOnly and VisibleAnywhere both giving CPF_Edit, add it only once.
		void AddFlag(std::vector<std::string>& Flags, const std::string& Flag)
		{
			if (std::find(Flags.begin(), Flags.end(), Flag) == Flags.end())
			{
				Flags.push_back(Flag);
			}
		}

		void SortFlags(std::vector<std::string>& Flags, const std::vector<std::string>& Order)
		{
			// A flag's rank is its index in Order; a flag not listed ranks Order.size() and so
			// goes after every listed one. The sort is stable, so unlisted flags keep the order
			// they were added in.
			auto Rank = [&Order](const std::string& Flag) { return std::find(Order.begin(), Order.end(), Flag) - Order.begin(); };
			std::stable_sort(Flags.begin(), Flags.end(), [&Rank](const std::string& A, const std::string& B) { return Rank(A) < Rank(B); });
		}

		/** One entry of a specifier list: `Key`, `Key = Value` or `Key = (A, B)`. */
		struct FSpecifier
		{
			// As written; callers lower-case it before matching.
			std::string Key;
			// One entry for Key = Value, one per item for Key = (A, B), none for a bare Key.
			std::vector<std::string> Values;
			// The key's line, used for errors raised when the specifier is applied after the whole
			// declaration has been parsed.
			int Line = 0;

			// The first value, or empty for a bare key; further items of a list are ignored here.
			std::string Value() const { return Values.empty() ? std::string() : Values.front(); }
			// Items joined by single blanks: HideCategories = (Movement, Rendering) gives
			// "Movement Rendering".
			std::string JoinedValues() const
			{
				std::string Joined;
				for (const std::string& Item : Values)
				{
					Joined += (Joined.empty() ? "" : " ") + Item;
				}
				return Joined;
			}
		};

		/** A type as written: qualifiers, name, template arguments, pointer and reference marks. */
		struct FWrittenType
		{
			// Set by a const before the name or right after the template arguments; a const after
			// a '*' is skipped and not recorded.
			bool bConst = false;
			// The qualified name as joined tokens, such as Ns::UFoo, without its template
			// arguments.
			std::string Name;
			std::vector<FWrittenType> Args;
			int PointerDepth = 0;
			bool bReference = false;
			// The whole type's tokens joined back, used in error messages.
			std::string Text;
		};

		// Builds a fresh description, so assigning the result to OutType resets any field set on
		// it earlier.
		FTypeDesc MakeType(EPropertyKind Kind, const std::string& TypeName, bool bObjectPtr = false, bool bSubclassOf = false)
		{
			FTypeDesc Type;
			Type.Kind = Kind;
			Type.TypeName = TypeName;
			Type.bObjectPtr = bObjectPtr;
			Type.bSubclassOf = bSubclassOf;
			return Type;
		}

		/** Drops tokens of #if blocks that are not taken and all other directives. */
		bool FilterDirectives(const std::string& FileName, const std::vector<FToken>& InTokens, std::vector<FToken>& OutTokens, FDiagnostic& OutError)
		{
			// bParentActive says whether the enclosing block emits tokens and bActive whether this
			// branch does. bTaken says whether any branch of this #if chain was chosen, so later
			// #elif and #else stay off. Line is the #if's line, for the unterminated error.
			struct FCondition { bool bParentActive; bool bActive; bool bTaken; int Line; };
			std::vector<FCondition> Stack;
			// With no open #if every token is emitted.
			auto IsActive = [&Stack]() { return Stack.empty() || Stack.back().bActive; };
			// The tool sees what the editor build sees: the editor switches are on, CPP is off (the compiler
			// defines it; `#if !CPP` hides declarations meant for the tool alone), and any other condition
			// counts as taken.
			std::function<bool(std::string)> Evaluate = [&Evaluate](std::string Condition) {
				// Blanks are removed first, so "! defined ( CPP )" and "!defined(CPP)" read the
				// same.
				Condition.erase(std::remove_if(Condition.begin(), Condition.end(), [](unsigned char C) { return std::isspace(C); }), Condition.end());
				if (!Condition.empty() && Condition[0] == '!')
				{
					// Each leading '!' negates the rest: !CPP is true and !!CPP is false.
					return !Evaluate(Condition.substr(1));
				}
				if (Condition.rfind("defined(", 0) == 0 && Condition.back() == ')')
				{
					// defined(X) is read as X itself, so defined(WITH_EDITOR) is true and
					// defined(CPP) is false.
					Condition = Condition.substr(8, Condition.size() - 9);
				}
				static const std::pair<const char*, bool> Known[] = {
					{ "0", false }, { "1", true }, { "CPP", false }, { "WITH_EDITOR", true }, { "WITH_EDITORONLY_DATA", true },
					{ "WITH_ENGINE", true }, { "UE_BUILD_SHIPPING", false },
				};
				for (const auto& [Name, bValue] : Known)
				{
					if (Condition == Name)
					{
						return bValue;
					}
				}
				// Compound conditions such as A&&B never match a table entry and so count as true.
				return true;
			};

			for (const FToken& Token : InTokens)
			{
				if (Token.Kind != ETokenKind::Directive)
				{
					if (IsActive())
					{
						OutTokens.push_back(Token);
					}
					continue;
				}
				// The token starts with '#'. Word is the directive name up to a blank or '(', and
				// Rest is the condition. Example: "# if defined(X)" gives Word "if" and Rest
				// "defined(X)".
				std::string Text = Trim(Token.Text.substr(1));
				const size_t WordEnd = std::min(Text.find_first_of(" \t("), Text.size());
				const std::string Word = Text.substr(0, WordEnd);
				const std::string Rest = Trim(Text.substr(WordEnd));
				if (Word == "if" || Word == "ifdef" || Word == "ifndef")
				{
					// #ifdef and #ifndef count as taken whatever name follows. Inside an inactive
					// block a branch still records its condition as taken but stays inactive
					// through bParentActive.
					const bool bCondition = Word == "if" ? Evaluate(Rest) : true;
					const bool bParent = IsActive();
					Stack.push_back({ bParent, bParent && bCondition, bCondition, Token.Line });
				}
				else if (Word == "elif" || Word == "else")
				{
					if (Stack.empty())
					{
						OutError = { FileName, Token.Line, "#" + Word + " without #if" };
						return false;
					}
					FCondition& Top = Stack.back();
					// Once a branch of the chain is taken, every later #elif and #else is off.
					// Example: for #if 0, #elif 1, #else, the #elif branch is emitted and the
					// #else branch is not.
					const bool bCondition = !Top.bTaken && (Word == "else" || Evaluate(Rest));
					Top.bActive = Top.bParentActive && bCondition;
					Top.bTaken = Top.bTaken || bCondition;
				}
				else if (Word == "endif")
				{
					if (Stack.empty())
					{
						OutError = { FileName, Token.Line, "#endif without #if" };
						return false;
					}
					Stack.pop_back();
				}
			}
			// The error points at the innermost #if still open.
			if (!Stack.empty())
			{
				OutError = { FileName, Stack.back().Line, "unterminated #if" };
				return false;
			}
			return true;
		}

		// Holds one header's filtered tokens and a cursor over them. Every step reads through Peek
		// and Next and reports through Fail, which keeps only the first error. A parse method
		// stops at its first failure and leaves the cursor there; callers check bFailed or the
		// returned bool and stop too.
		class FHeaderParser
		{
		public:
			FHeaderParser(const std::string& InFileName, std::vector<FToken> InTokens)
				: FileName(InFileName), Tokens(std::move(InTokens))
			{
			}

			// Returns true with the file's declarations, or false with the first error in
			// OutError. On failure OutFile keeps the declarations completed before it.
			bool Parse(FFileDef& OutFile, FDiagnostic& OutError)
			{
				OutFile.Path = FileName;
				// Top-level tokens are walked one at a time rather than skipped by bracket, so
				// reflected types inside namespaces or other braces are still found.
				while (!bFailed && Peek().Kind != ETokenKind::End)
				{
					const FToken& Token = Peek();
					// A doc comment waits in PendingDoc for the next declaration, and a later one
					// replaces it.
					if (Token.Kind == ETokenKind::DocComment)
					{
						PendingDoc = Next().Text;
					}
					else if (Token.Is("UCLASS"))
					{
						ParseClass(OutFile);
					}
					else if (Token.Is("USTRUCT"))
					{
						ParseStruct(OutFile);
					}
					else if (Token.Is("UENUM"))
					{
						ParseEnum(OutFile);
					}
					else if (Token.Is("UPROPERTY") || Token.Is("UFUNCTION"))
					{
						// Reflected members outside a reflected type are errors rather than
						// skipped, so a misplaced declaration is never silently left out.
						Fail(Token.Line, Token.Text + " must be declared inside a UCLASS or USTRUCT");
					}
					else if (Token.Is("GENERATED_BODY") || Token.Is("GENERATED_UCLASS_BODY") || Token.Is("GENERATED_USTRUCT_BODY"))
					{
						Fail(Token.Line, Token.Text + "() outside a UCLASS or USTRUCT");
					}
					else if (Token.Is("UINTERFACE") || Token.Is("UDELEGATE"))
					{
						// UINTERFACE and UDELEGATE are recognised only so they can be refused by
						// name.
						Fail(Token.Line, Token.Text + " is not supported by this header tool");
					}
					else
					{
						// A ';', '{' or '}' ends whatever the doc comment belonged to, so it is
						// not carried to a later reflected type.
						if (Token.Is(";") || Token.Is("{") || Token.Is("}"))
						{
							PendingDoc.clear();
						}
						Next();
					}
				}
				if (bFailed)
				{
					OutError = Error;
				}
				return !bFailed;
			}

		private:
			// ---- cursor -------------------------------------------------------------------------

			const FToken& Peek(size_t Ahead = 0) const
			{
				// Clamps to the last token, so Tokens must not be empty. Reading past the end
				// keeps returning that last token, and loops stop on ETokenKind::End instead of
				// running off the vector.
				return Tokens[std::min(Pos + Ahead, Tokens.size() - 1)];
			}

			const FToken& Next()
			{
				const FToken& Token = Peek();
				// The cursor never moves past the last token, so Next at the end keeps returning
				// the End token.
				if (Pos < Tokens.size() - 1)
				{
					++Pos;
				}
				return Token;
			}

			bool Fail(int Line, const std::string& Message)
			{
				// Later failures, raised while callers unwind, keep the first message and line.
				// Returns false so callers can write return Fail(...).
				if (!bFailed)
				{
					bFailed = true;
					Error = { FileName, Line, Message };
				}
				return false;
			}

			bool Expect(const char* Text, const std::string& Context)
			{
				if (!Peek().Is(Text))
				{
					const std::string Found = Peek().Kind == ETokenKind::End ? "end of file" : "'" + Peek().Text + "'";
					// Example: Expect("{", "to open class 'UFoo'") at a ';' fails with: expected
					// '{' to open class 'UFoo', found ';'.
					return Fail(Peek().Line, "expected '" + std::string(Text) + "' " + Context + ", found " + Found);
				}
				Next();
				return true;
			}

			/** Skips a bracketed group starting at the current token, nested groups included. */
			bool SkipBalanced()
			{
				const FToken& Open = Next();
				// Only the opener's own kind is counted: inside a '{' group, parentheses and
				// square brackets are passed over, not balanced.
				const std::string Close = Open.Is("{") ? "}" : Open.Is("(") ? ")" : "]";
				int Depth = 1;
				while (Depth > 0)
				{
					const FToken& Token = Next();
					if (Token.Kind == ETokenKind::End)
					{
						// The error names the line of the opening bracket rather than the end of
						// file.
						return Fail(Open.Line, "unmatched '" + Open.Text + "'");
					}
					if (Token.Is(Open.Text.c_str()))
					{
						++Depth;
					}
					else if (Token.Is(Close.c_str()))
					{
						--Depth;
					}
				}
				return true;
			}

			/** A doc comment right here replaces the pending one; returns the tooltip to use. */
			std::string TakeDoc()
			{
				while (Peek().Kind == ETokenKind::DocComment)
				{
					PendingDoc = Next().Text;
				}
				std::string Doc = PendingDoc;
				PendingDoc.clear();
				return Doc.empty() ? std::string() : DocCommentToToolTip(Doc);
			}

			// ---- specifier lists ----------------------------------------------------------------

			/** A value runs to the next ',' or ')' at its own depth; strings lose their quotes. */
			bool ReadValue(const FToken& Macro, std::string& OutValue)
			{
				int Depth = 0;
				std::string Value;
				const FToken* Previous = nullptr;
				while (true)
				{
					const FToken& Token = Peek();
					// A declaration's punctuation inside a value means the list was never closed.
					if (Token.Kind == ETokenKind::End || Token.Is("{") || Token.Is("}") || Token.Is(";"))
					{
						return FailUnterminated(Macro);
					}
					// Depth counts parentheses only, so a value such as (1, 2) keeps its inner
					// comma. The ',' or ')' that ends the value is left for the caller.
					if (Depth == 0 && (Token.Is(",") || Token.Is(")")))
					{
						break;
					}
					Depth += Token.Is("(") ? 1 : Token.Is(")") ? -1 : 0;
					// Word tokens get a blank between them and punctuation gets none: ClampMin = -
					// 1 gives "-1", and Category = My Things gives "My Things".
					if (Previous && IsWordToken(*Previous) && IsWordToken(Token))
					{
						Value += ' ';
					}
					// String literals contribute their unquoted text, so Category = "A|B" gives
					// A|B.
					Value += Token.Kind == ETokenKind::String ? UnquoteString(Token.Text) : Token.Text;
					Previous = &Next();
				}
				OutValue = Value;
				return true;
			}

			bool FailUnterminated(const FToken& Macro)
			{
				// Reported at the macro's line, since the point where the list should have closed
				// is not known.
				return Fail(Macro.Line, "unterminated " + Macro.Text + "(...): missing ')'");
			}

			/** `(Key [= Value], ...)` after `meta =` or UMETA. */
			bool ParseMetaList(const FToken& Macro, FMetaData& OutMeta)
			{
				if (!Expect("(", "to open the metadata list of " + Macro.Text))
				{
					return false;
				}
				while (true)
				{
					const FToken& Token = Peek();
					if (Token.Kind == ETokenKind::End)
					{
						return FailUnterminated(Macro);
					}
					if (Token.Is(")"))
					{
						Next();
						return true;
					}
					if (Token.Kind != ETokenKind::Identifier)
					{
						return Fail(Token.Line, "expected a metadata key in " + Macro.Text + ", found '" + Token.Text + "'");
					}
					// Keys must be identifiers. A key without '=' gets an empty value, as in
					// meta=(BlueprintProtected).
					const std::string Key = Next().Text;
					std::string Value;
					if (Peek().Is("="))
					{
						Next();
						if (!ReadValue(Macro, Value))
						{
							return false;
						}
					}
					OutMeta[Key] = Value;
					if (Peek().Is(","))
					{
						Next();
					}
					else if (!Peek().Is(")"))
					{
						return FailUnterminated(Macro);
					}
				}
			}

			/** The parenthesised list after a UCLASS/USTRUCT/UENUM/UPROPERTY/UFUNCTION/UPARAM macro. */
			bool ParseSpecifiers(const FToken& Macro, std::vector<FSpecifier>& OutSpecifiers, FMetaData& OutMeta)
			{
				// The macro must be followed directly by '(': UCLASS without a list is an error,
				// and UCLASS() is an empty list.
				if (!Peek().Is("("))
				{
					return Fail(Macro.Line, "expected '(' after " + Macro.Text);
				}
				Next();
				while (true)
				{
					const FToken& Token = Peek();
					if (Token.Kind == ETokenKind::End)
					{
						return FailUnterminated(Macro);
					}
					if (Token.Is(")"))
					{
						Next();
						return true;
					}
					if (Token.Kind != ETokenKind::Identifier)
					{
						return Fail(Token.Line, "expected a specifier in " + Macro.Text + "(...), found '" + Token.Text + "'");
					}
					FSpecifier Specifier{ Next().Text, {}, Token.Line };
					// meta is matched in any case, and its pairs go straight into OutMeta, not
					// into OutSpecifiers.
					if (ToLower(Specifier.Key) == "meta")
					{
						if (!Expect("=", "after meta in " + Macro.Text) || !ParseMetaList(Macro, OutMeta))
						{
							return false;
						}
					}
					else
					{
						if (Peek().Is("="))
						{
							Next();
							// Key = (A, B, ...) collects each item trimmed, and Key = Value
							// collects one. Example: ClassGroup = (Common, Gameplay) gives the
							// Values Common and Gameplay.
							if (Peek().Is("("))
							{
								Next();
								while (!Peek().Is(")"))
								{
									std::string Item;
									if (!ReadValue(Macro, Item))
									{
										return false;
									}
									Specifier.Values.push_back(Trim(Item));
									if (Peek().Is(","))
									{
										Next();
									}
								}
								// Consumes the ')' that closes the value list, not the specifier
								// list.
								Next();
							}
							else
							{
								std::string Item;
								if (!ReadValue(Macro, Item))
								{
									return false;
								}
								Specifier.Values.push_back(Trim(Item));
							}
						}
						OutSpecifiers.push_back(Specifier);
					}
					if (Peek().Is(","))
					{
						Next();
					}
					else if (!Peek().Is(")"))
					{
						// Anything else means the list never closed (`UCLASS(BlueprintType class UFoo ...`).
						return FailUnterminated(Macro);
					}
				}
			}

			bool UnknownSpecifier(const char* Macro, const FSpecifier& Specifier)
			{
				// Always false, after recording the error at the specifier's own line.
				return Fail(Specifier.Line, std::string("unknown ") + Macro + " specifier '" + Specifier.Key + "'");
			}

			// ---- types --------------------------------------------------------------------------

			/** Reads a written type from Tokens[Index, End); Index ends after it. */
			bool ReadWrittenType(const std::vector<FToken>& Source, size_t& Index, size_t End, FWrittenType& OutType)
			{
				// Example: const TMap < FName , int32 > & gives bConst, Name TMap, Args FName and
				// int32 and bReference, with Index just past the '&'. At never looks at End or
				// beyond, so only the given slice is read.
				const size_t Begin = Index;
				auto At = [&](const char* Text) { return Index < End && Source[Index].Is(Text); };
				if (At("const"))
				{
					OutType.bConst = true;
					++Index;
				}
				// An elaborated keyword, as in class UFoo*, is skipped and not recorded.
				if (At("class") || At("struct") || At("enum"))
				{
					++Index;
				}
				if (At("::"))
				{
					OutType.Name += Source[Index++].Text;
				}
				// Reads Name or Name::Name..., stopping at the first identifier that is not
				// followed by '::'.
				while (Index < End && Source[Index].Kind == ETokenKind::Identifier)
				{
					OutType.Name += Source[Index++].Text;
					if (!At("::"))
					{
						break;
					}
					OutType.Name += Source[Index++].Text;
				}
				if (OutType.Name.empty())
				{
					return false;
				}
				// unsigned and signed begin multi-word built-ins that this reader does not take
				// apart, so the caller reports the type as unsupported.
				if (OutType.Name == "unsigned" || OutType.Name == "signed")
				{
					return false;
				}
				if (At("<"))
				{
					++Index;
					while (true)
					{
						FWrittenType Arg;
						// Template arguments are read recursively; a missing ',' or '>' fails the
						// whole type.
						if (!ReadWrittenType(Source, Index, End, Arg))
						{
							return false;
						}
						OutType.Args.push_back(Arg);
						if (At(","))
						{
							++Index;
							continue;
						}
						if (!At(">"))
						{
							return false;
						}
						++Index;
						break;
					}
				}
				if (At("const"))
				{
					OutType.bConst = true;
					++Index;
				}
				// Each '*' adds one level. A const after it, as in UFoo* const, is skipped, so
				// only the pointee's const is recorded.
				while (At("*"))
				{
					++OutType.PointerDepth;
					++Index;
					if (At("const"))
					{
						++Index;
					}
				}
				// At most one '&' is read; anything after it is left for the caller, whose check
				// of Index against its end rejects the type.
				if (At("&"))
				{
					OutType.bReference = true;
					++Index;
				}
				OutType.Text = JoinTokens(Source, Begin, Index);
				return true;
			}

			static std::string ShortName(const std::string& QualifiedName)
			{
				// Strips namespaces: Ns::Inner::UFoo gives UFoo.
				const size_t Colon = QualifiedName.rfind("::");
				return Colon == std::string::npos ? QualifiedName : QualifiedName.substr(Colon + 2);
			}

			/** Engine naming: a prefix letter followed by an upper-case letter (UFoo, FBar, EBaz). */
			static bool HasPrefix(const std::string& Name, char Prefix)
			{
				const std::string Short = ShortName(Name);
				// Example: UObject and ACharacter pass for 'U' and 'A', while Uint and a lone U do
				// not.
				return Short.size() > 1 && Short[0] == Prefix && std::isupper(static_cast<unsigned char>(Short[1]));
			}

			/** Maps a written type to a property kind; false with a reason for types with no property. */
			static bool ClassifyType(const FWrittenType& Written, bool bAllowContainers, FTypeDesc& OutType, std::string& OutReason)
			{
				struct FBuiltin { const char* Name; EPropertyKind Kind; };
				static const FBuiltin Builtins[] = {
					{ "int8", EPropertyKind::Int8 }, { "int16", EPropertyKind::Int16 }, { "int32", EPropertyKind::Int },
					{ "int", EPropertyKind::Int }, { "int64", EPropertyKind::Int64 }, { "uint8", EPropertyKind::Byte },
					{ "uint16", EPropertyKind::UInt16 }, { "uint32", EPropertyKind::UInt32 }, { "uint64", EPropertyKind::UInt64 },
					{ "float", EPropertyKind::Float }, { "double", EPropertyKind::Double }, { "bool", EPropertyKind::Bool },
					{ "FString", EPropertyKind::Str }, { "FName", EPropertyKind::Name }, { "FText", EPropertyKind::Text },
				};
				const std::string& Name = Written.Name;
				// Set up front so every plain rejection names the whole written type; the specific
				// cases below overwrite it.
				OutReason = "unsupported property type '" + Written.Text + "'";

				auto ClassifyArg = [&](size_t Index, FTypeDesc& OutArg) {
					FWrittenType Arg = Written.Args[Index];
					Arg.bConst = false;
					std::string Reason;
					// Container arguments are classified with containers off, const dropped
					// (TArray<const int32> is an int32 array) and references refused. A plain
					// unsupported-type reason from an argument is replaced by one naming the whole
					// container; specific reasons, such as a nested container, are kept.
					if (Arg.bReference || !ClassifyType(Arg, false, OutArg, Reason))
					{
						OutReason = Arg.bReference || Reason.rfind("unsupported property type", 0) == 0
							? "unsupported property type '" + Written.Text + "'" : Reason;
						return false;
					}
					return true;
				};

				if (Written.PointerDepth == 0)
				{
					for (const FBuiltin& Builtin : Builtins)
					{
						// Built-ins match only without template arguments, and int and int32 both
						// give EPropertyKind::Int.
						if (Name == Builtin.Name && Written.Args.empty())
						{
							OutType.Kind = Builtin.Kind;
							return true;
						}
					}
					// Containers are allowed only at the top level: for TArray<TArray<int32>> the
					// inner TArray reaches here with containers off.
					if ((Name == "TArray" || Name == "TMap") && !bAllowContainers)
					{
						OutReason = "nested containers are not supported ('" + Written.Text + "')";
						return false;
					}
					if (Name == "TArray" && Written.Args.size() == 1)
					{
						OutType.Kind = EPropertyKind::Array;
						OutType.Args.resize(1);
						return ClassifyArg(0, OutType.Args[0]);
					}
					if (Name == "TMap" && Written.Args.size() == 2)
					{
						OutType.Kind = EPropertyKind::Map;
						OutType.Args.resize(2);
						return ClassifyArg(0, OutType.Args[0]) && ClassifyArg(1, OutType.Args[1]);
					}
					// The target must be a U-prefixed class with no template arguments of its own.
					// TSubclassOf<UFoo> keeps UFoo as its base, TObjectPtr<UClass> becomes a class
					// property based on UObject, and any other TObjectPtr<UFoo> is an object
					// property.
					if ((Name == "TObjectPtr" || Name == "TSubclassOf") && Written.Args.size() == 1 && Written.Args[0].Args.empty()
						&& HasPrefix(Written.Args[0].Name, 'U'))
					{
						const std::string Target = Written.Args[0].Name;
						if (Name == "TSubclassOf")
						{
							OutType = MakeType(EPropertyKind::Class, Target, false, true);
						}
						else if (ShortName(Target) == "UClass")
						{
							OutType = MakeType(EPropertyKind::Class, "UObject", true);
						}
						else
						{
							OutType = MakeType(EPropertyKind::Object, Target, true);
						}
						return true;
					}
					// TEnumAsByte<EFoo> stays a byte property and keeps the enum's name for
					// CppType.
					if (Name == "TEnumAsByte" && Written.Args.size() == 1 && HasPrefix(Written.Args[0].Name, 'E'))
					{
						OutType.Kind = EPropertyKind::Byte;
						OutType.ByteEnumName = Written.Args[0].Name;
						return true;
					}
					// Any other E-prefixed name becomes an enum property and any F-prefixed name a
					// struct property, by naming alone: FVector gives a struct property of type
					// FVector.
					if (Written.Args.empty() && HasPrefix(Name, 'E'))
					{
						OutType = MakeType(EPropertyKind::Enum, Name);
						return true;
					}
					if (Written.Args.empty() && HasPrefix(Name, 'F'))
					{
						OutType = MakeType(EPropertyKind::Struct, Name);
						return true;
					}
					return false;
				}
				// Raw pointers are accepted only at one level and only to U- or A-prefixed
				// classes. UClass* becomes a class property based on UObject, and anything else an
				// object property without TObjectPtr.
				if (Written.PointerDepth == 1 && Written.Args.empty() && (HasPrefix(Name, 'U') || HasPrefix(Name, 'A')))
				{
					if (ShortName(Name) == "UClass")
					{
						OutType = MakeType(EPropertyKind::Class, "UObject");
					}
					else
					{
						OutType = MakeType(EPropertyKind::Object, Name);
					}
					return true;
				}
				return false;
			}

			// ---- declarations -------------------------------------------------------------------

			void ParseClass(FFileDef& File)
			{
				const FToken Macro = Next();
				std::vector<FSpecifier> Specifiers;
				FClassDef Class;
				// The order is specifier list, doc comment, class head, body. Specifiers are
				// applied only after the body has parsed, so an error in the body is reported
				// before an unknown class specifier.
				if (!ParseSpecifiers(Macro, Specifiers, Class.MetaData))
				{
					return;
				}
				const std::string ToolTip = TakeDoc();
				if (!Peek().Is("class"))
				{
					Fail(Peek().Line, "expected 'class' after UCLASS(...)");
					return;
				}
				Class.Line = Next().Line;
				if (!ReadTypeHead(Class.Name, Class.ApiMacro, Class.SuperName, "class"))
				{
					return;
				}
				// A UCLASS needs a base, and ReadTypeHead leaves SuperName empty when there is no
				// ':'.
				if (Class.SuperName.empty())
				{
					Fail(Class.Line, "UCLASS '" + Class.Name + "' must derive from a UObject class");
					return;
				}
				if (!ParseBody(Class.Name, true, Class.Line, Class.Properties, &Class))
				{
					return;
				}
				if (Class.GeneratedBodyLine == 0)
				{
					Fail(Class.Line, "missing GENERATED_BODY() in class '" + Class.Name + "'");
					return;
				}
				for (const FSpecifier& Specifier : Specifiers)
				{
					if (!ApplyClassSpecifier(Specifier, Class))
					{
						return;
					}
				}
				// An export macro on the class, as in class ENGINE_API UFoo, adds
				// CLASS_RequiredAPI.
				if (!Class.ApiMacro.empty())
				{
					AddFlag(Class.Flags, "CLASS_RequiredAPI");
				}
				// Sorted last, after every specifier flag and CLASS_RequiredAPI have been added.
				SortFlags(Class.Flags, ClassFlagOrder);
				if (!ToolTip.empty())
				{
					// A tooltip from the doc comment overwrites a ToolTip given in meta=(...),
					// since it is written after the specifier list was read.
					Class.MetaData["ToolTip"] = ToolTip;
				}
				File.Classes.push_back(std::move(Class));
			}

			bool ApplyClassSpecifier(const FSpecifier& Specifier, FClassDef& Class)
			{
				static const std::vector<std::pair<const char*, const char*>> FlagSpecifiers = {
					{ "abstract", "CLASS_Abstract" }, { "minimalapi", "CLASS_MinimalAPI" }, { "transient", "CLASS_Transient" },
					{ "defaultconfig", "CLASS_DefaultConfig" }, { "globaluserconfig", "CLASS_GlobalUserConfig" },
					{ "projectuserconfig", "CLASS_ProjectUserConfig" }, { "perobjectconfig", "CLASS_PerObjectConfig" },
					{ "editinlinenew", "CLASS_EditInlineNew" }, { "notplaceable", "CLASS_NotPlaceable" },
					{ "defaulttoinstanced", "CLASS_DefaultToInstanced" }, { "hidedropdown", "CLASS_HideDropDown" },
					{ "deprecated", "CLASS_Deprecated" }, { "const", "CLASS_Const" }, { "collapsecategories", "CLASS_CollapseCategories" },
					{ "hidden", "CLASS_Hidden" },
				};
				// Keys are matched lower-cased, so Abstract, abstract and ABSTRACT are the same
				// specifier.
				const std::string Key = ToLower(Specifier.Key);
				for (const auto& [Name, Flag] : FlagSpecifiers)
				{
					if (Key == Name)
					{
						AddFlag(Class.Flags, Flag);
						return true;
					}
				}
				if (Key == "blueprinttype")
				{
					Class.MetaData["BlueprintType"] = "true";
				}
				else if (Key == "notblueprinttype")
				{
					Class.MetaData["BlueprintType"] = "false";
				}
				else if (Key == "blueprintable")
				{
					// Blueprintable also sets BlueprintType, while NotBlueprintable leaves
					// BlueprintType as other specifiers set it.
					Class.MetaData["IsBlueprintBase"] = "true";
					Class.MetaData["BlueprintType"] = "true";
				}
				else if (Key == "notblueprintable")
				{
					Class.MetaData["IsBlueprintBase"] = "false";
				}
				else if (Key == "config")
				{
					// config needs a value: config=Engine sets ConfigName to Engine and adds
					// CLASS_Config.
					if (Specifier.Value().empty())
					{
						return Fail(Specifier.Line, "config specifier needs a name (config=Engine)");
					}
					Class.ConfigName = Specifier.Value();
					AddFlag(Class.Flags, "CLASS_Config");
				}
				else if (Key == "classgroup")
				{
					// ClassGroup and the category lists store their items joined by blanks:
					// HideCategories = (A, B) stores "A B".
					Class.MetaData["ClassGroupNames"] = Specifier.JoinedValues();
				}
				else if (Key == "hidecategories" || Key == "showcategories" || Key == "autoexpandcategories" || Key == "autocollapsecategories")
				{
					static const std::pair<const char*, const char*> MetaNames[] = {
						{ "hidecategories", "HideCategories" }, { "showcategories", "ShowCategories" },
						{ "autoexpandcategories", "AutoExpandCategories" }, { "autocollapsecategories", "AutoCollapseCategories" } };
					for (const auto& [Name, MetaName] : MetaNames)
					{
						if (Key == Name)
						{
							Class.MetaData[MetaName] = Specifier.JoinedValues();
						}
					}
				}
				else if (Key == "placeable" || Key == "noteditinlinenew" || Key == "nontransient")
				{
					// The engine's defaults; nothing to record.
				}
				else
				{
					return UnknownSpecifier("UCLASS", Specifier);
				}
				return true;
			}

			void ParseStruct(FFileDef& File)
			{
				const FToken Macro = Next();
				std::vector<FSpecifier> Specifiers;
				FStructDef Struct;
				if (!ParseSpecifiers(Macro, Specifiers, Struct.MetaData))
				{
					return;
				}
				const std::string ToolTip = TakeDoc();
				// A USTRUCT may be written with class as well as struct.
				if (!Peek().Is("struct") && !Peek().Is("class"))
				{
					Fail(Peek().Line, "expected 'struct' after USTRUCT(...)");
					return;
				}
				Struct.Line = Next().Line;
				if (!ReadTypeHead(Struct.Name, Struct.ApiMacro, Struct.SuperName, "struct"))
				{
					return;
				}
				// Unlike class specifiers, struct specifiers are applied before the body is
				// parsed, so an unknown one stops parsing at once.
				for (const FSpecifier& Specifier : Specifiers)
				{
					const std::string Key = ToLower(Specifier.Key);
					if (Key == "blueprinttype")
					{
						Struct.MetaData["BlueprintType"] = "true";
					}
					else if (Key == "notblueprinttype")
					{
						Struct.MetaData["BlueprintType"] = "false";
					}
					else if (Key == "atomic")
					{
						AddFlag(Struct.Flags, "STRUCT_Atomic");
					}
					else if (Key == "immutable")
					{
						// Immutable implies Atomic.
						AddFlag(Struct.Flags, "STRUCT_Atomic");
						AddFlag(Struct.Flags, "STRUCT_Immutable");
					}
					else if (Key == "noexport")
					{
						Struct.bNoExport = true;
					}
					else
					{
						UnknownSpecifier("USTRUCT", Specifier);
						return;
					}
				}
				// Without a class pointer, UFUNCTION is refused and constructors are not examined;
				// the line of the body macro comes back through the last argument.
				if (!ParseBody(Struct.Name, false, Struct.Line, Struct.Properties, nullptr, &Struct.GeneratedBodyLine))
				{
					return;
				}
				// A noexport struct may omit GENERATED_BODY().
				if (Struct.GeneratedBodyLine == 0 && !Struct.bNoExport)
				{
					Fail(Struct.Line, "missing GENERATED_BODY() in struct '" + Struct.Name + "'");
					return;
				}
				if (!Struct.ApiMacro.empty())
				{
					AddFlag(Struct.Flags, "STRUCT_RequiredAPI");
				}
				SortFlags(Struct.Flags, StructFlagOrder);
				if (!ToolTip.empty())
				{
					Struct.MetaData["ToolTip"] = ToolTip;
				}
				File.Structs.push_back(std::move(Struct));
			}

			/** `[API_MACRO] Name [final] [: public Base, ...] {` for classes and structs; stops after '{'. */
			bool ReadTypeHead(std::string& OutName, std::string& OutApi, std::string& OutSuper, const char* Keyword)
			{
				// Several _API identifiers may appear, and the last one read is kept.
				while (Peek().Kind == ETokenKind::Identifier && EndsWith(Peek().Text, "_API"))
				{
					OutApi = Next().Text;
				}
				if (Peek().Kind != ETokenKind::Identifier)
				{
					return Fail(Peek().Line, std::string("expected a ") + Keyword + " name");
				}
				OutName = Next().Text;
				if (Peek().Is("final"))
				{
					Next();
				}
				// A forward declaration such as UCLASS() class UFoo; is refused, because there is
				// no body to read.
				if (Peek().Is(";"))
				{
					return Fail(Peek().Line, std::string("a reflected ") + Keyword + " needs a definition, not a declaration ('" + OutName + "')");
				}
				if (Peek().Is(":"))
				{
					Next();
					while (Peek().Is("public") || Peek().Is("protected") || Peek().Is("private") || Peek().Is("virtual"))
					{
						Next();
					}
					// Only the first base is recorded, as its joined tokens: public Ns::UBase
					// gives Ns::UBase.
					while (Peek().Kind == ETokenKind::Identifier || Peek().Is("::"))
					{
						OutSuper += Next().Text;
					}
					while (!Peek().Is("{") && Peek().Kind != ETokenKind::End)
					{
						Next(); // further bases (interfaces) are not reflected
					}
				}
				// Example: ENGINE_API UEngine : public UObject { gives Api ENGINE_API, Name
				// UEngine and Super UObject, with the cursor just after '{'.
				return Expect("{", std::string("to open ") + Keyword + " '" + OutName + "'");
			}

			/** Members of a class or struct up to and including its closing brace. */
			bool ParseBody(const std::string& TypeName, bool bIsClass, int TypeLine, std::vector<FPropertyDef>& OutProperties,
				FClassDef* Class, int* OutStructBodyLine = nullptr)
			{
				// C++ default access: private for a class and public for a struct. Each property
				// and function records the access in force where it is declared.
				EAccess Access = bIsClass ? EAccess::Private : EAccess::Public;
				while (!bFailed)
				{
					const FToken& Token = Peek();
					if (Token.Kind == ETokenKind::End)
					{
						return Fail(TypeLine, "unexpected end of file inside '" + TypeName + "'");
					}
					if (Token.Is("}"))
					{
						Next();
						// Also consumes the ';' after the closing brace and drops any doc comment
						// left inside the body.
						if (Peek().Is(";"))
						{
							Next();
						}
						PendingDoc.clear();
						return true;
					}
					if (Token.Kind == ETokenKind::DocComment)
					{
						PendingDoc = Next().Text;
					}
					else if ((Token.Is("public") || Token.Is("protected") || Token.Is("private")) && Peek(1).Is(":"))
					{
						// Only an access keyword followed by ':' changes the access.
						Access = Token.Is("public") ? EAccess::Public : Token.Is("protected") ? EAccess::Protected : EAccess::Private;
						Next();
						Next();
					}
					else if (Token.Is("GENERATED_BODY") || Token.Is("GENERATED_UCLASS_BODY") || Token.Is("GENERATED_USTRUCT_BODY"))
					{
						const FToken Macro = Next();
						if (!Expect("(", "after " + Macro.Text) || !Expect(")", "after " + Macro.Text + "("))
						{
							return false;
						}
						if (Class)
						{
							Class->GeneratedBodyLine = Macro.Line;
							Class->bLegacyBody = Macro.Is("GENERATED_UCLASS_BODY");
							// The body macro leaves a class's members private, the legacy one public.
							Access = Class->bLegacyBody ? EAccess::Public : EAccess::Private;
						}
						else if (OutStructBodyLine)
						{
							*OutStructBodyLine = Macro.Line;
						}
					}
					else if (Token.Is("UPROPERTY"))
					{
						// ParseProperty and ParseFunction return nothing; a failure sets bFailed,
						// which ends this loop.
						ParseProperty(Access, OutProperties);
					}
					else if (Token.Is("UFUNCTION"))
					{
						if (!Class)
						{
							return Fail(Token.Line, "UFUNCTION is not allowed in a USTRUCT ('" + TypeName + "')");
						}
						ParseFunction(Access, *Class);
					}
					else if (Token.Is("UCLASS") || Token.Is("USTRUCT") || Token.Is("UENUM") || Token.Is("UINTERFACE") || Token.Is("UDELEGATE"))
					{
						return Fail(Token.Line, "nested reflected types are not supported (" + Token.Text + " inside '" + TypeName + "')");
					}
					else if (Class && Token.Is(TypeName.c_str()) && Peek(1).Is("("))
					{
						// A class-named identifier followed by '(' is a constructor. Its parameter
						// list is examined and skipped, and any initializer list or body is
						// handled by the following iterations.
						Next();
						NoteConstructor(*Class);
					}
					else if (Class && Token.Is("~") && Peek(1).Is(TypeName.c_str()))
					{
						// ~UFoo marks a declared destructor; its parameter list is skipped, and a
						// body falls to the '{' case below.
						Class->bDeclaresDestructor = true;
						Next();
						Next();
						if (Peek().Is("("))
						{
							SkipBalanced();
						}
					}
					else if (Token.Is("{") || Token.Is("("))
					{
						// Inline bodies and other bracketed groups are skipped whole, so a
						// UPROPERTY inside a function body or inside a nested non-reflected struct
						// is never seen.
						PendingDoc.clear();
						SkipBalanced();
					}
					else
					{
						if (Token.Is(";"))
						{
							PendingDoc.clear();
						}
						Next();
					}
				}
				// Reached only after a failure inside the loop.
				return false;
			}

			/** Classifies a constructor the class declares by its parameter list (cursor at its '('). */
			void NoteConstructor(FClassDef& Class)
			{
				// Begin is the '(' and, after SkipBalanced, Pos is just past the matching ')'; the
				// tokens between are scanned. Example: UFoo() gives Pos - Begin == 2 and
				// UFoo(void) gives 3, both a default constructor; UFoo(const FObjectInitializer&
				// OI) sets the initializer flag.
				const size_t Begin = Pos;
				if (!SkipBalanced())
				{
					return;
				}
				bool bObjectInitializer = false;
				bool bVTableHelper = false;
				for (size_t Index = Begin + 1; Index + 1 < Pos; ++Index)
				{
					bObjectInitializer |= Tokens[Index].Is("FObjectInitializer");
					bVTableHelper |= Tokens[Index].Is("FVTableHelper");
				}
				const bool bEmpty = Pos - Begin == 2 || (Pos - Begin == 3 && Tokens[Begin + 1].Is("void"));
				// The flags are or-ed, so several constructors in one class add up.
				Class.bDeclaresDefaultConstructor |= bEmpty;
				Class.bDeclaresObjectInitializerConstructor |= bObjectInitializer;
				Class.bDeclaresVTableHelperConstructor |= bVTableHelper;
			}

			/** Tokens up to the ';' that ends a declaration, with the ';' consumed. */
			bool CollectDeclaration(const FToken& Macro, std::vector<FToken>& OutTokens)
			{
				// Depth counts parentheses and braces, so a ';' inside a bracketed part does not
				// end the declaration.
				int Depth = 0;
				while (true)
				{
					const FToken& Token = Peek();
					if (Token.Kind == ETokenKind::End)
					{
						return Fail(Macro.Line, "unexpected end of file after " + Macro.Text);
					}
					if (Depth == 0 && Token.Is(";"))
					{
						Next();
						return true;
					}
					// Reaching '}' or another UPROPERTY or UFUNCTION at depth 0 means the ';' is
					// missing; failing here keeps the next member from being swallowed into this
					// one.
					if (Depth == 0 && (Token.Is("}") || Token.Is("UPROPERTY") || Token.Is("UFUNCTION")))
					{
						return Fail(Macro.Line, "expected a declaration ending in ';' after " + Macro.Text);
					}
					Depth += (Token.Is("(") || Token.Is("{")) ? 1 : (Token.Is(")") || Token.Is("}")) ? -1 : 0;
					OutTokens.push_back(Next());
				}
			}

			void ParseProperty(EAccess Access, std::vector<FPropertyDef>& OutProperties)
			{
				const FToken Macro = Next();
				std::vector<FSpecifier> Specifiers;
				FPropertyDef Property;
				Property.Access = Access;
				if (!ParseSpecifiers(Macro, Specifiers, Property.MetaData))
				{
					return;
				}
				const std::string ToolTip = TakeDoc();
				std::vector<FToken> Declaration;
				if (!CollectDeclaration(Macro, Declaration) || Declaration.empty())
				{
					Fail(Macro.Line, "expected a property declaration after UPROPERTY(...)");
					return;
				}
				// Later errors point at the declaration's first token, which can lie on a
				// different line from the macro.
				Property.Line = Declaration.front().Line;

				// The declarator ends the type: the first '=', '{', ':', '[' or ',' outside brackets.
				size_t Split = Declaration.size();
				int Depth = 0;
				// Depth counts '<' and '(', so the comma in TMap<K, V> does not split. Example:
				// TArray<int32> Values = {1, 2} splits at '=', giving the name Values and default
				// text {1, 2}; FFoo Value{3} splits at '{' and keeps the braces, giving {3}.
				for (size_t Index = 0; Index < Declaration.size(); ++Index)
				{
					const FToken& Token = Declaration[Index];
					if (Depth == 0 && (Token.Is("=") || Token.Is("{") || Token.Is(":") || Token.Is("[") || Token.Is(",")))
					{
						Split = Index;
						break;
					}
					Depth += (Token.Is("<") || Token.Is("(")) ? 1 : (Token.Is(">") || Token.Is(")")) ? -1 : 0;
				}
				// The token just before the declarator is taken as the name, so it must be an
				// identifier: int32* = nullptr fails here.
				if (Split == 0 || Declaration[Split - 1].Kind != ETokenKind::Identifier)
				{
					Fail(Property.Line, "expected a property name in '" + JoinTokens(Declaration, 0, Declaration.size()) + "'");
					return;
				}
				Property.Name = Declaration[Split - 1].Text;
				if (Split < Declaration.size())
				{
					const FToken& Declarator = Declaration[Split];
					if (Declarator.Is(":"))
					{
						Fail(Property.Line, "bitfield property '" + Property.Name + "' is not supported; use bool");
						return;
					}
					if (Declarator.Is("["))
					{
						Fail(Property.Line, "static array property '" + Property.Name + "' is not supported; use TArray");
						return;
					}
					if (Declarator.Is(","))
					{
						Fail(Property.Line, "declare one property per UPROPERTY ('" + Property.Name + "')");
						return;
					}
					// The default is kept only as text: a leading '=' is dropped and braces are
					// kept.
					const size_t DefaultBegin = Declarator.Is("=") ? Split + 1 : Split;
					Property.DefaultText = JoinTokens(Declaration, DefaultBegin, Declaration.size());
				}

				size_t Index = 0;
				// A leading mutable is allowed and skipped; static is refused.
				while (Index < Split - 1 && (Declaration[Index].Is("mutable") || Declaration[Index].Is("static")))
				{
					if (Declaration[Index].Is("static"))
					{
						Fail(Property.Line, "static property '" + Property.Name + "' cannot be reflected");
						return;
					}
					++Index;
				}
				FWrittenType Written;
				// This reason names the whole type text in case ReadWrittenType fails;
				// ClassifyType replaces it with a more specific one when it rejects the type.
				std::string Reason = "unsupported property type '" + JoinTokens(Declaration, 0, Split - 1) + "'";
				// The type must use every token up to the name and must not be a reference.
				if (!ReadWrittenType(Declaration, Index, Split - 1, Written) || Index != Split - 1 || Written.bReference
					|| !ClassifyType(Written, true, Property.Type, Reason))
				{
					Fail(Property.Line, Reason + " for property '" + Property.Name + "'");
					return;
				}

				// Specifiers are applied only once the type is known, and the first failing one
				// stops the property.
				for (const FSpecifier& Specifier : Specifiers)
				{
					if (!ApplyPropertySpecifier(Specifier, Property))
					{
						return;
					}
				}
				static const char* AccessFlags[] = { "CPF_NativeAccessSpecifierPublic", "CPF_NativeAccessSpecifierProtected", "CPF_NativeAccessSpecifierPrivate" };
				// Protected members also get CPF_Protected. Every property gets one
				// NativeAccessSpecifier flag, picked by the numeric EAccess value in the order
				// Public, Protected, Private.
				if (Access == EAccess::Protected)
				{
					AddFlag(Property.Flags, "CPF_Protected");
				}
				AddFlag(Property.Flags, AccessFlags[static_cast<int>(Access)]);
				SortFlags(Property.Flags, PropertyFlagOrder);
				if (!ToolTip.empty())
				{
					Property.MetaData["ToolTip"] = ToolTip;
				}
				OutProperties.push_back(std::move(Property));
			}

			bool ApplyPropertySpecifier(const FSpecifier& Specifier, FPropertyDef& Property)
			{
				// Each lower-case key adds its flags, and several specifiers may add the same
				// flag, which AddFlag keeps once. getter and setter are accepted but record
				// nothing.
				static const std::vector<std::pair<const char*, std::vector<const char*>>> FlagSpecifiers = {
					{ "editanywhere", { "CPF_Edit" } },
					{ "editdefaultsonly", { "CPF_Edit", "CPF_DisableEditOnInstance" } },
					{ "editinstanceonly", { "CPF_Edit", "CPF_DisableEditOnTemplate" } },
					{ "visibleanywhere", { "CPF_Edit", "CPF_EditConst" } },
					{ "visibledefaultsonly", { "CPF_Edit", "CPF_EditConst", "CPF_DisableEditOnInstance" } },
					{ "visibleinstanceonly", { "CPF_Edit", "CPF_EditConst", "CPF_DisableEditOnTemplate" } },
					{ "blueprintreadwrite", { "CPF_BlueprintVisible" } },
					{ "blueprintreadonly", { "CPF_BlueprintVisible", "CPF_BlueprintReadOnly" } },
					{ "config", { "CPF_Config" } },
					{ "globalconfig", { "CPF_GlobalConfig", "CPF_Config" } },
					{ "transient", { "CPF_Transient" } },
					{ "duplicatetransient", { "CPF_DuplicateTransient" } },
					{ "nonpieduplicatetransient", { "CPF_NonPIEDuplicateTransient" } },
					{ "savegame", { "CPF_SaveGame" } },
					{ "advanceddisplay", { "CPF_AdvancedDisplay" } },
					{ "simpledisplay", { "CPF_SimpleDisplay" } },
					{ "export", { "CPF_ExportObject" } },
					{ "noclear", { "CPF_NoClear" } },
					{ "editfixedsize", { "CPF_EditFixedSize" } },
					{ "interp", { "CPF_Edit", "CPF_BlueprintVisible", "CPF_Interp" } },
					{ "nontransactional", { "CPF_NonTransactional" } },
					{ "assetregistrysearchable", { "CPF_AssetRegistrySearchable" } },
					{ "replicated", { "CPF_Net" } },
					{ "replicatedusing", { "CPF_Net", "CPF_RepNotify" } },
					{ "notreplicated", { "CPF_RepSkip" } },
					{ "exposeonspawn", { "CPF_ExposeOnSpawn" } },
					{ "textexporttransient", { "CPF_TextExportTransient" } },
					{ "skipserialization", { "CPF_SkipSerialization" } },
					{ "getter", {} },
					{ "setter", {} },
					{ "instanced", { "CPF_PersistentInstance", "CPF_ExportObject", "CPF_InstancedReference" } },
				};
				const std::string Key = ToLower(Specifier.Key);
				if (Key == "category")
				{
					// Category needs a value: Category = Stats, or Category = "Stats|Health" with
					// the quotes removed.
					if (Specifier.Value().empty())
					{
						return Fail(Specifier.Line, "Category specifier needs a value");
					}
					Property.MetaData["Category"] = Specifier.Value();
					return true;
				}
				if (Key == "blueprintgetter" || Key == "blueprintsetter")
				{
					Property.MetaData[Key == "blueprintgetter" ? "BlueprintGetter" : "BlueprintSetter"] = Specifier.Value();
					return true;
				}
				for (const auto& [Name, Flags] : FlagSpecifiers)
				{
					if (Key == Name)
					{
						for (const char* Flag : Flags)
						{
							AddFlag(Property.Flags, Flag);
						}
						// Instanced also marks the property for inline editing through EditInline
						// metadata.
						if (Key == "instanced")
						{
							Property.MetaData["EditInline"] = "true";
						}
						return true;
					}
				}
				return UnknownSpecifier("UPROPERTY", Specifier);
			}

			void ParseFunction(EAccess Access, FClassDef& Class)
			{
				const FToken Macro = Next();
				std::vector<FSpecifier> Specifiers;
				FFunctionDef Function;
				Function.Access = Access;
				if (!ParseSpecifiers(Macro, Specifiers, Function.MetaData))
				{
					return;
				}
				const std::string ToolTip = TakeDoc();

				// The declaration runs to ';' or to the '{' of an inline body.
				std::vector<FToken> Declaration;
				// Depth counts only parentheses, so a '{' at depth 0 starts the inline body, which
				// is skipped whole; braces in default arguments sit inside the parameter
				// parentheses.
				int Depth = 0;
				while (true)
				{
					const FToken& Token = Peek();
					if (Token.Kind == ETokenKind::End || (Depth == 0 && (Token.Is("}") || Token.Is("UPROPERTY") || Token.Is("UFUNCTION"))))
					{
						Fail(Macro.Line, "expected a function declaration after UFUNCTION(...)");
						return;
					}
					if (Depth == 0 && Token.Is(";"))
					{
						Next();
						break;
					}
					if (Depth == 0 && Token.Is("{"))
					{
						SkipBalanced();
						break;
					}
					Depth += Token.Is("(") ? 1 : Token.Is(")") ? -1 : 0;
					Declaration.push_back(Next());
				}
				// The first '(' ends the name: in virtual int32 GetCount() const, OpenParen is
				// that '(' and the name is GetCount.
				const size_t OpenParen = std::find_if(Declaration.begin(), Declaration.end(), [](const FToken& T) { return T.Is("("); }) - Declaration.begin();
				if (OpenParen == 0 || OpenParen >= Declaration.size() || Declaration[OpenParen - 1].Kind != ETokenKind::Identifier)
				{
					Fail(Macro.Line, "expected a function declaration after UFUNCTION(...)");
					return;
				}
				Function.Name = Declaration[OpenParen - 1].Text;
				Function.Line = Declaration[OpenParen - 1].Line;

				size_t Index = 0;
				// Leading keywords are read up to the first token that is not one. static and
				// virtual are recorded; inline, FORCEINLINE, FORCENOINLINE, constexpr, explicit
				// and _API macros are dropped.
				while (Index < OpenParen - 1)
				{
					const FToken& Token = Declaration[Index];
					if (Token.Is("static"))
					{
						Function.bStatic = true;
					}
					else if (Token.Is("virtual"))
					{
						Function.bVirtual = true;
					}
					else if (!(Token.Is("inline") || Token.Is("FORCEINLINE") || Token.Is("FORCENOINLINE") || Token.Is("constexpr")
						|| Token.Is("explicit") || (Token.Kind == ETokenKind::Identifier && EndsWith(Token.Text, "_API"))))
					{
						break;
					}
					++Index;
				}
				// A return type of exactly void means no return value. Anything else must classify
				// as a whole type, and a reference return is allowed only when const.
				if (!(Index + 1 == OpenParen - 1 && Declaration[Index].Is("void")))
				{
					FWrittenType Written;
					FTypeDesc ReturnType;
					std::string Reason = "unsupported return type '" + JoinTokens(Declaration, Index, OpenParen - 1) + "'";
					if (!ReadWrittenType(Declaration, Index, OpenParen - 1, Written) || Index != OpenParen - 1
						|| (Written.bReference && !Written.bConst) || !ClassifyType(Written, true, ReturnType, Reason))
					{
						Fail(Function.Line, Reason + " for function '" + Function.Name + "'");
						return;
					}
					Function.ReturnType = ReturnType;
				}

				// Parameters: split the parenthesised list at top-level commas.
				size_t CloseParen = OpenParen + 1;
				std::vector<std::pair<size_t, size_t>> ParamRanges;
				size_t ParamBegin = CloseParen;
				Depth = 0;
				// Commas split parameters only at depth 0, counting '(', '<' and '{'. In
				// (TMap<FName, int32> M, int32 N = 2) the first comma lies inside the map and the
				// second ends M.
				for (; CloseParen < Declaration.size(); ++CloseParen)
				{
					const FToken& Token = Declaration[CloseParen];
					if (Depth == 0 && (Token.Is(")") || Token.Is(",")))
					{
						if (CloseParen > ParamBegin)
						{
							ParamRanges.push_back({ ParamBegin, CloseParen });
						}
						ParamBegin = CloseParen + 1;
						if (Token.Is(")"))
						{
							break;
						}
						continue;
					}
					Depth += (Token.Is("(") || Token.Is("<") || Token.Is("{")) ? 1 : (Token.Is(")") || Token.Is(">") || Token.Is("}")) ? -1 : 0;
				}
				// Any const token after the closing parenthesis makes the function const.
				for (size_t After = CloseParen + 1; After < Declaration.size(); ++After)
				{
					Function.bConst |= Declaration[After].Is("const");
				}
				// (void) is an empty parameter list.
				if (ParamRanges.size() == 1 && ParamRanges[0].second - ParamRanges[0].first == 1 && Declaration[ParamRanges[0].first].Is("void"))
				{
					ParamRanges.clear();
				}
				for (const auto& [Begin, End] : ParamRanges)
				{
					FParamDef Param;
					if (!ParseParam(Declaration, Begin, End, Function.Name, Param))
					{
						return;
					}
					Function.Params.push_back(std::move(Param));
				}

				for (const FSpecifier& Specifier : Specifiers)
				{
					if (!ApplyFunctionSpecifier(Specifier, Function))
					{
						return;
					}
				}
				// A non-virtual function is final, every function is native, and each gets one
				// access flag, picked by the numeric EAccess value in the order Public, Protected,
				// Private.
				if (!Function.bVirtual)
				{
					AddFlag(Function.Flags, "FUNC_Final");
				}
				AddFlag(Function.Flags, "FUNC_Native");
				static const char* AccessFlags[] = { "FUNC_Public", "FUNC_Protected", "FUNC_Private" };
				AddFlag(Function.Flags, AccessFlags[static_cast<int>(Access)]);
				if (Function.bStatic)
				{
					AddFlag(Function.Flags, "FUNC_Static");
				}
				if (Function.bConst)
				{
					AddFlag(Function.Flags, "FUNC_Const");
				}
				// A return value counts as an out parameter for FUNC_HasOutParms. Each default
				// value becomes CPP_Default_<Name> metadata: int32 N = 2 gives CPP_Default_N = 2.
				bool bHasOut = Function.ReturnType.has_value();
				for (const FParamDef& Param : Function.Params)
				{
					bHasOut |= Param.IsOutParam();
					if (Param.DefaultValue)
					{
						AddFlag(Function.Flags, "FUNC_HasDefaults");
						Function.MetaData["CPP_Default_" + Param.Name] = *Param.DefaultValue;
					}
				}
				if (bHasOut)
				{
					AddFlag(Function.Flags, "FUNC_HasOutParms");
				}
				SortFlags(Function.Flags, FunctionFlagOrder);
				if (!ToolTip.empty())
				{
					Function.MetaData["ToolTip"] = ToolTip;
				}
				Class.Functions.push_back(std::move(Function));
			}

			bool ParseParam(const std::vector<FToken>& Declaration, size_t Begin, size_t End, const std::string& FunctionName, FParamDef& OutParam)
			{
				OutParam.Line = Declaration[Begin].Line;
				// UPARAM(...) is parsed by a second parser over a copy of the parameter's tokens,
				// with an End token appended so its cursor stops there. Its error, if any, becomes
				// this parser's.
				if (Declaration[Begin].Is("UPARAM"))
				{
					// Parse the UPARAM list with the main cursor machinery on a private token list.
					std::vector<FToken> Sub(Declaration.begin() + Begin, Declaration.begin() + End);
					Sub.push_back({ ETokenKind::End, std::string(), Declaration[End - 1].Line });
					FHeaderParser SubParser(FileName, Sub);
					const FToken Macro = SubParser.Next();
					std::vector<FSpecifier> Specifiers;
					if (!SubParser.ParseSpecifiers(Macro, Specifiers, OutParam.MetaData))
					{
						Error = SubParser.Error;
						bFailed = true;
						return false;
					}
					for (const FSpecifier& Specifier : Specifiers)
					{
						const std::string Key = ToLower(Specifier.Key);
						if (Key == "ref")
						{
							OutParam.bUParamRef = true;
						}
						else if (Key == "displayname")
						{
							OutParam.MetaData["DisplayName"] = Specifier.Value();
						}
						else
						{
							return UnknownSpecifier("UPARAM", Specifier);
						}
					}
					// SubParser.Pos is just past the UPARAM list within the copy, so adding it
					// moves Begin to the first token of the type.
					Begin += SubParser.Pos;
				}
				size_t Equals = End;
				int Depth = 0;
				// The first '=' outside '<>' and '()' starts the default: in const FString& S =
				// TEXT("x"), Equals is that '=' and the name is S.
				for (size_t Index = Begin; Index < End; ++Index)
				{
					Depth += (Declaration[Index].Is("<") || Declaration[Index].Is("(")) ? 1 : (Declaration[Index].Is(">") || Declaration[Index].Is(")")) ? -1 : 0;
					if (Depth == 0 && Declaration[Index].Is("="))
					{
						Equals = Index;
						break;
					}
				}
				// The name must be an identifier with at least one type token before it, so a
				// parameter written as a bare type such as int32 is refused.
				if (Equals == Begin || Declaration[Equals - 1].Kind != ETokenKind::Identifier || Equals - 1 == Begin)
				{
					return Fail(OutParam.Line, "parameters of UFUNCTION '" + FunctionName + "' must be named");
				}
				OutParam.Name = Declaration[Equals - 1].Text;

				size_t Index = Begin;
				FWrittenType Written;
				std::string Reason = "unsupported parameter type '" + JoinTokens(Declaration, Begin, Equals - 1) + "'";
				if (!ReadWrittenType(Declaration, Index, Equals - 1, Written) || Index != Equals - 1)
				{
					return Fail(OutParam.Line, Reason + " for parameter '" + OutParam.Name + "'");
				}
				// const and reference are kept on the parameter itself, not in its type
				// description.
				OutParam.bConst = Written.bConst;
				OutParam.bReference = Written.bReference;
				if (!ClassifyType(Written, true, OutParam.Type, Reason))
				{
					return Fail(OutParam.Line, Reason + " for parameter '" + OutParam.Name + "'");
				}
				// UPARAM(ref) is accepted only on a parameter that IsOutParam reports as an out
				// parameter.
				if (OutParam.bUParamRef && !OutParam.IsOutParam())
				{
					return Fail(OutParam.Line, "UPARAM(ref) needs a non-const reference parameter ('" + OutParam.Name + "')");
				}
				// The default text is converted to the engine's string form; any expression
				// ConvertDefaultValue does not handle fails the parameter.
				if (Equals < End)
				{
					std::vector<FToken> DefaultTokens(Declaration.begin() + Equals + 1, Declaration.begin() + End);
					std::string Text;
					if (!ConvertDefaultValue(DefaultTokens, Text))
					{
						return Fail(OutParam.Line, "unsupported default value '" + JoinTokens(Declaration, Equals + 1, End) + "' for parameter '" + OutParam.Name + "'");
					}
					OutParam.DefaultValue = Text;
				}
				return true;
			}

			bool ApplyFunctionSpecifier(const FSpecifier& Specifier, FFunctionDef& Function)
			{
				const std::string Key = ToLower(Specifier.Key);
				if (Key == "blueprintcallable")
				{
					AddFlag(Function.Flags, "FUNC_BlueprintCallable");
				}
				else if (Key == "blueprintpure")
				{
					AddFlag(Function.Flags, "FUNC_BlueprintCallable");
					// BlueprintPure=false keeps the function callable but not pure; any other
					// value, or none, makes it pure.
					if (ToLower(Specifier.Value()) != "false")
					{
						AddFlag(Function.Flags, "FUNC_BlueprintPure");
					}
				}
				else if (Key == "category")
				{
					Function.MetaData["Category"] = Specifier.Value();
				}
				else if (Key == "blueprintauthorityonly")
				{
					AddFlag(Function.Flags, "FUNC_BlueprintAuthorityOnly");
				}
				else if (Key == "blueprintcosmetic")
				{
					AddFlag(Function.Flags, "FUNC_BlueprintCosmetic");
				}
				else if (Key == "exec")
				{
					AddFlag(Function.Flags, "FUNC_Exec");
				}
				else if (Key == "callineditor")
				{
					Function.MetaData["CallInEditor"] = "true";
				}
				else if (Key == "blueprintimplementableevent" || Key == "blueprintnativeevent" || Key == "server" || Key == "client"
					|| Key == "netmulticast" || Key == "reliable" || Key == "unreliable")
				{
					// Event and network specifiers get their own message rather than the
					// unknown-specifier one.
					return Fail(Specifier.Line, "UFUNCTION specifier '" + Specifier.Key + "' is not supported by this header tool");
				}
				else
				{
					return UnknownSpecifier("UFUNCTION", Specifier);
				}
				return true;
			}

			void ParseEnum(FFileDef& File)
			{
				const FToken Macro = Next();
				std::vector<FSpecifier> Specifiers;
				FEnumDef Enum;
				if (!ParseSpecifiers(Macro, Specifiers, Enum.MetaData))
				{
					return;
				}
				// Specifiers are applied before the enum head is read, and the doc comment is
				// taken after them.
				for (const FSpecifier& Specifier : Specifiers)
				{
					const std::string Key = ToLower(Specifier.Key);
					if (Key == "blueprinttype")
					{
						Enum.MetaData["BlueprintType"] = "true";
					}
					else if (Key == "flags")
					{
						Enum.bFlags = true;
					}
					else
					{
						UnknownSpecifier("UENUM", Specifier);
						return;
					}
				}
				const std::string ToolTip = TakeDoc();
				if (Peek().Is("namespace"))
				{
					Fail(Peek().Line, "namespaced UENUM is not supported; declare an enum class");
					return;
				}
				if (!Peek().Is("enum"))
				{
					Fail(Peek().Line, "expected 'enum' after UENUM(...)");
					return;
				}
				Enum.Line = Next().Line;
				// enum class and enum struct both mark a scoped enum.
				if (Peek().Is("class") || Peek().Is("struct"))
				{
					Enum.bEnumClass = true;
					Next();
				}
				if (Peek().Kind != ETokenKind::Identifier)
				{
					Fail(Peek().Line, "expected an enum name");
					return;
				}
				Enum.Name = Next().Text;
				if (Peek().Is(":"))
				{
					Next();
					// The underlying type is kept as its tokens joined by blanks, so : unsigned
					// int gives "unsigned int".
					while (!Peek().Is("{") && !Peek().Is(";") && Peek().Kind != ETokenKind::End)
					{
						Enum.UnderlyingType += (Enum.UnderlyingType.empty() ? "" : " ") + Next().Text;
					}
				}
				if (!Expect("{", "to open enum '" + Enum.Name + "'"))
				{
					return;
				}
				std::string EnumeratorDoc;
				while (!bFailed)
				{
					const FToken& Token = Peek();
					if (Token.Kind == ETokenKind::End)
					{
						Fail(Enum.Line, "unexpected end of file inside enum '" + Enum.Name + "'");
						return;
					}
					if (Token.Is("}"))
					{
						Next();
						break;
					}
					// A doc comment before an enumerator becomes its tooltip; it is cleared once
					// used, and a newer one replaces one not yet used.
					if (Token.Kind == ETokenKind::DocComment)
					{
						EnumeratorDoc = Next().Text;
						continue;
					}
					if (Token.Kind != ETokenKind::Identifier)
					{
						Fail(Token.Line, "expected an enumerator in enum '" + Enum.Name + "', found '" + Token.Text + "'");
						return;
					}
					FEnumeratorDef Enumerator{ Next().Text, Token.Line, {} };
					int Depth = 0;
					// The enumerator's value expression is skipped up to the ',' or '}' at depth
					// 0, and UMETA(...) within it fills the enumerator's metadata. Example: A = 1
					// << 2 UMETA(DisplayName = "First"), records A with DisplayName First.
					while (!bFailed)
					{
						const FToken& Part = Peek();
						// End of file here falls back to the outer loop, which reports it on the
						// enum's line.
						if (Part.Kind == ETokenKind::End)
						{
							break;
						}
						if (Depth == 0 && (Part.Is(",") || Part.Is("}")))
						{
							break;
						}
						if (Depth == 0 && Part.Is("UMETA"))
						{
							const FToken Meta = Next();
							if (!ParseMetaList(Meta, Enumerator.MetaData))
							{
								return;
							}
							continue;
						}
						if (Part.Kind == ETokenKind::DocComment)
						{
							Next();
							continue;
						}
						Depth += Part.Is("(") ? 1 : Part.Is(")") ? -1 : 0;
						Next();
					}
					if (Peek().Is(","))
					{
						Next();
					}
					if (!EnumeratorDoc.empty())
					{
						Enumerator.MetaData["ToolTip"] = DocCommentToToolTip(EnumeratorDoc);
						EnumeratorDoc.clear();
					}
					Enum.Enumerators.push_back(std::move(Enumerator));
				}
				if (bFailed)
				{
					return;
				}
				// The ';' after the closing brace is optional.
				if (Peek().Is(";"))
				{
					Next();
				}
				if (!ToolTip.empty())
				{
					Enum.MetaData["ToolTip"] = ToolTip;
				}
				File.Enums.push_back(std::move(Enum));
			}

			// Refers to the caller's string, so the parser must not outlive it.
			const std::string& FileName;
			std::vector<FToken> Tokens;
			size_t Pos = 0;
			// The last doc comment not yet claimed by a declaration; TakeDoc claims it, and ';',
			// '{' and '}' drop it.
			std::string PendingDoc;
			// Set together with Error by the first Fail; Parse copies Error out, and ParseParam
			// copies it from a UPARAM sub-parser.
			bool bFailed = false;
			FDiagnostic Error;
		};

		std::string FormatFloat(double Value)
		{
			char Buffer[64];
			// %f always writes six decimals: 0.5 gives 0.500000 and 1e7 gives 10000000.000000.
			std::snprintf(Buffer, sizeof(Buffer), "%f", Value);
			return Buffer;
		}

		/** A number token, possibly signed, in decimal (integers) or %f (floating point). */
		bool ConvertNumber(const std::string& Sign, std::string Literal, std::string& OutText)
		{
			// Digit separators go first, so 1'000 reads as 1000.
			Literal.erase(std::remove(Literal.begin(), Literal.end(), '\''), Literal.end());
			// Hex is detected first because a hex literal can contain e or end in f or F, as 0x1F
			// does, and would otherwise look like a float.
			const bool bHex = Literal.size() > 1 && Literal[0] == '0' && (Literal[1] == 'x' || Literal[1] == 'X');
			const bool bFloat = !bHex && (Literal.find_first_of(".eE") != std::string::npos || Literal.back() == 'f' || Literal.back() == 'F');
			if (bFloat)
			{
				char* End = nullptr;
				// strtod stops at a suffix such as f, and only a literal with no number at its
				// start fails. Example: 1.5f gives 1.500000, or -1.500000 with Sign "-".
				const double Value = std::strtod(Literal.c_str(), &End);
				if (End == Literal.c_str())
				{
					return false;
				}
				OutText = FormatFloat(Sign == "-" ? -Value : Value);
				return true;
			}
			char* End = nullptr;
			// Base 0 reads 0x hex, leading-zero octal and decimal, and only the letters u and l,
			// in any case and mix, may remain as a suffix. Example: 0x10u gives 16, 010 gives 8,
			// and 10x fails.
			const unsigned long long Value = std::strtoull(Literal.c_str(), &End, 0);
			const std::string Suffix = ToLower(End);
			if (End == Literal.c_str() || Suffix.find_first_not_of("ul") != std::string::npos)
			{
				return false;
			}
			// A negative zero prints as 0; with a sign, 5 gives -5 or 5.
			OutText = (Sign == "-" && Value != 0 ? "-" : "") + std::to_string(Value);
			return true;
		}
	}

	// Turns the tokens of a default argument into the text stored as CPP_Default_ metadata; false
	// for anything not recognised, such as arithmetic or other calls.
	bool ConvertDefaultValue(const std::vector<FToken>& InTokens, std::string& OutText)
	{
		const size_t Count = InTokens.size();
		auto Is = [&](size_t Index, const char* Text) { return Index < Count && InTokens[Index].Is(Text); };
		auto IsString = [&](size_t Index) { return Index < Count && InTokens[Index].Kind == ETokenKind::String; };

		// A string literal, bare or in TEXT(), as the whole value or as the one argument of a constructor.
		auto StringAt = [&](size_t Index, size_t& OutNext, std::string& OutValue) {
			if (IsString(Index))
			{
				OutValue = UnquoteString(InTokens[Index].Text);
				OutNext = Index + 1;
				return true;
			}
			// TEXT("x") must be exactly four tokens: TEXT, '(', the literal and ')'.
			if (Is(Index, "TEXT") && Is(Index + 1, "(") && IsString(Index + 2) && Is(Index + 3, ")"))
			{
				OutValue = UnquoteString(InTokens[Index + 2].Text);
				OutNext = Index + 4;
				return true;
			}
			return false;
		};

		if (Count == 0)
		{
			return false;
		}
		size_t NextIndex = 0;
		std::string Value;
		// A string alone, bare or in TEXT(), is the value itself: TEXT("Hi") gives Hi.
		if (StringAt(0, NextIndex, Value) && NextIndex == Count)
		{
			OutText = Value;
			return true;
		}
		const std::string First = InTokens[0].Text;
		if ((First == "FString" || First == "FText" || First == "FName") && Is(1, "("))
		{
			// An empty constructor gives an empty string, except FName(), which gives None.
			if (Is(2, ")") && Count == 3)
			{
				OutText = First == "FName" ? "None" : "";
				return true;
			}
			// FString(TEXT("Hi")) gives Hi, and extra tokens after the closing ')' make it fail.
			if (StringAt(2, NextIndex, Value) && Is(NextIndex, ")") && NextIndex + 1 == Count)
			{
				OutText = Value;
				return true;
			}
			return false;
		}
		// nullptr, NULL and NAME_None are all stored as None.
		if (Count == 1 && (First == "NAME_None" || First == "nullptr" || First == "NULL"))
		{
			OutText = "None";
			return true;
		}
		if (Count == 1 && (First == "true" || First == "false"))
		{
			OutText = First;
			return true;
		}
		// FText::GetEmpty() gives an empty string; it gets past the constructor case above because
		// its second token is '::', not '('.
		if (Count == 5 && First == "FText" && Is(1, "::") && Is(2, "GetEmpty") && Is(3, "(") && Is(4, ")"))
		{
			OutText = "";
			return true;
		}
		if (InTokens[0].Kind == ETokenKind::Number && Count == 1)
		{
			return ConvertNumber("", First, OutText);
		}
		// A sign arrives as its own token: -2 is '-' then 2.
		if ((First == "-" || First == "+") && Count == 2 && InTokens[1].Kind == ETokenKind::Number)
		{
			return ConvertNumber(First, InTokens[1].Text, OutText);
		}
		// An enumerator: EFoo::Bar or a bare name; the engine keeps the short name.
		if (InTokens[0].Kind == ETokenKind::Identifier)
		{
			size_t Index = 0;
			// Skips each Name:: pair while a token remains after it. EColor::Red gives Red,
			// A::B::C gives C and a lone Red gives Red; anything left over, such as Red + 1,
			// fails.
			while (Index + 2 < Count && InTokens[Index].Kind == ETokenKind::Identifier && Is(Index + 1, "::"))
			{
				Index += 2;
			}
			if (Index + 1 == Count && InTokens[Index].Kind == ETokenKind::Identifier)
			{
				OutText = InTokens[Index].Text;
				return true;
			}
		}
		return false;
	}

	// Splits the body at line ends, trims each line and strips its leading '*' marks, drops blank
	// lines at both ends and joins the rest with line ends; blank lines in the middle stay.
	// Example: a body with the lines " * First", " *" and " * Second" gives First, an empty line,
	// then Second.
	std::string DocCommentToToolTip(const std::string& InDocBody)
	{
		std::vector<std::string> Lines;
		size_t Start = 0;
		// The <= lets a final line with no line end still be read; End is then size(), and Start
		// moves past the end.
		while (Start <= InDocBody.size())
		{
			const size_t End = std::min(InDocBody.find('\n', Start), InDocBody.size());
			std::string Line = Trim(InDocBody.substr(Start, End - Start));
			while (!Line.empty() && Line[0] == '*')
			{
				Line.erase(0, 1);
			}
			Lines.push_back(Trim(Line));
			Start = End + 1;
		}
		while (!Lines.empty() && Lines.front().empty())
		{
			Lines.erase(Lines.begin());
		}
		while (!Lines.empty() && Lines.back().empty())
		{
			Lines.pop_back();
		}
		std::string ToolTip;
		for (size_t Index = 0; Index < Lines.size(); ++Index)
		{
			ToolTip += (Index ? "\n" : "") + Lines[Index];
		}
		return ToolTip;
	}

	bool ParseHeader(const std::string& InFileName, const std::vector<FToken>& InTokens, FFileDef& OutFile, FDiagnostic& OutError)
	{
		// An #if error is returned before any declaration is parsed.
		std::vector<FToken> Filtered;
		if (!FilterDirectives(InFileName, InTokens, Filtered, OutError))
		{
			return false;
		}
		return FHeaderParser(InFileName, std::move(Filtered)).Parse(OutFile, OutError);
	}

	bool ParseHeaderSource(const std::string& InFileName, const std::string& InSource, FFileDef& OutFile, FDiagnostic& OutError)
	{
		std::vector<FToken> Tokens;
		// Parsing runs only when tokenizing succeeded; either step's error comes back in OutError.
		return Tokenize(InFileName, InSource, Tokens, OutError) && ParseHeader(InFileName, Tokens, OutFile, OutError);
	}

	// Spells the type back as C++ for generated code, recursing into container arguments. Example:
	// an array of UFoo object properties with bObjectPtr gives TArray<TObjectPtr<UFoo>>, and a
	// byte property with ByteEnumName EFoo gives TEnumAsByte<EFoo>.
	std::string FTypeDesc::CppType() const
	{
		switch (Kind)
		{
		case EPropertyKind::Int8: return "int8";
		case EPropertyKind::Int16: return "int16";
		case EPropertyKind::Int: return "int32";
		case EPropertyKind::Int64: return "int64";
		case EPropertyKind::Byte: return ByteEnumName.empty() ? "uint8" : "TEnumAsByte<" + ByteEnumName + ">";
		case EPropertyKind::UInt16: return "uint16";
		case EPropertyKind::UInt32: return "uint32";
		case EPropertyKind::UInt64: return "uint64";
		case EPropertyKind::Float: return "float";
		case EPropertyKind::Double: return "double";
		case EPropertyKind::Bool: return "bool";
		case EPropertyKind::Str: return "FString";
		case EPropertyKind::Name: return "FName";
		case EPropertyKind::Text: return "FText";
		case EPropertyKind::Enum:
		case EPropertyKind::Struct: return TypeName;
		case EPropertyKind::Object: return bObjectPtr ? "TObjectPtr<" + TypeName + ">" : TypeName + "*";
		case EPropertyKind::Class:
			// TSubclassOf keeps its base in TypeName; a plain class property ignores TypeName and
			// spells UClass.
			if (bSubclassOf)
			{
				return "TSubclassOf<" + TypeName + ">";
			}
			return bObjectPtr ? "TObjectPtr<UClass>" : "UClass*";
		case EPropertyKind::Array: return "TArray<" + Args[0].CppType() + ">";
		case EPropertyKind::Map: return "TMap<" + Args[0].CppType() + ", " + Args[1].CppType() + ">";
		}
		return std::string();
	}
}
