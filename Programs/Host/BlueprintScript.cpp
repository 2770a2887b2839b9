/*
 * Runs a script one JSON line at a time. A "wait" line hands its seconds to the Wait callback. A
 * "call" line finds a static, Blueprint-callable UFunction by reflection. FArgumentReader writes
 * each JSON argument into an FParameterBlock for that function. Inputs left out take their pin
 * defaults from the function's CPP_Default_ metadata. ProcessEvent then runs the function on the
 * class default object, and the return value and outputs come back as one condensed JSON line.
 * Output values stay in LatestOutputs across lines, so a later argument written "${NAME}" reuses
 * the latest output called NAME.
 */
#include "BlueprintScript.h"

#include "Dom/JsonObject.h"
#include "HostJson.h"
#include "ParameterBlock.h"
#include "ReflectionJson.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <new>

namespace
{
	/** What an error about a line's shape ends with. */
	const TCHAR* const LineForms = TEXT("a line is {\"call\":\"Class.Function\",\"args\":{...}} or {\"wait\":SECONDS}");

	/** The longest piece of script text an error line repeats. */
	constexpr int32 QuotedTextLimit = 60;

	/** Script text for an error line: quoted, shortened, and kept to one line. */
	FString Quote(const FString& Text)
	{
		// A 100-character text is cut to its first 57 characters plus "...", 60 characters in all.
		FString Shown = Text.Len() > QuotedTextLimit ? Text.Left(QuotedTextLimit - 3) + TEXT("...") : Text;
		for (int32 Index = 0; Index < Shown.Len(); ++Index)
		{
			// Any character below a space, such as a newline or tab, becomes a space, so the error
			// stays on one line.
			if (Shown[Index] < TEXT(' '))
			{
				Shown[Index] = TEXT(' ');
			}
		}
		return TEXT("\"") + Shown + TEXT("\"");
	}

	FString Describe(const FJsonValue& Value)
	{
		switch (Value.Type)
		{
		case EJson::String:
		{
			FString Text;
			Value.TryGetString(Text);
			return TEXT("the string ") + Quote(Text);
		}
		case EJson::Number:
		{
			double Number = 0.0;
			Value.TryGetNumber(Number);
			// %g keeps numbers short: 1.5 shows as "1.5" and 1e20 as "1e+20".
			return FString::Printf(TEXT("the number %g"), Number);
		}
		case EJson::Boolean:
			return Value.AsBool() ? TEXT("true") : TEXT("false");
		case EJson::Array:
			return TEXT("an array");
		case EJson::Object:
			return TEXT("an object");
		default:
			// Covers JSON null and any other type not listed above.
			return TEXT("null");
		}
	}

	/** "${NAME}" gives NAME; anything else gives an empty string. */
	FString ReferencedOutput(const FJsonValue& Value)
	{
		FString Text;
		// Len() > 3 requires a name between the braces, so "${}" is not a reference. "${ab}" has
		// length 5, so Mid(2, 2) yields "ab".
		if (Value.Type == EJson::String && Value.TryGetString(Text) && Text.Len() > 3 && Text.StartsWith(TEXT("${"), ESearchCase::CaseSensitive)
			&& Text.EndsWith(TEXT("}"), ESearchCase::CaseSensitive))
		{
			return Text.Mid(2, Text.Len() - 3);
		}
		return FString();
	}

	bool IsInputParameter(const FProperty& Property)
	{
		// A by-reference parameter carries CPF_OutParm but also takes a value in. It therefore
		// counts as an input here and as an output below.
		return Property.HasAnyPropertyFlags(CPF_Parm) && !Property.HasAnyPropertyFlags(CPF_ReturnParm)
			&& (!Property.HasAnyPropertyFlags(CPF_OutParm) || Property.HasAnyPropertyFlags(CPF_ReferenceParm));
	}

	bool IsOutputParameter(const FProperty& Property)
	{
		// Includes reference parameters, so their values after the call are reported and
		// remembered as well.
		return Property.HasAnyPropertyFlags(CPF_OutParm) && !Property.HasAnyPropertyFlags(CPF_ReturnParm);
	}

	/**
	 * Writes a JSON value into one value of Property at Dest. False, with OutExpected saying what the property
	 * takes, when the value is not of its kind; Dest then holds a valid value still.
	 */
	class FArgumentReader
	{
	public:
		bool Read(const FProperty& Property, const FJsonValue& Value, void* Dest, const FString& Path)
		{
			if (const FBoolProperty* Bool = CastField<FBoolProperty>(&Property))
			{
				bool bValue = false;
				if (Value.Type != EJson::Boolean || !Value.TryGetBool(bValue))
				{
					return Fail(Path, TEXT("true or false"), Value);
				}
				Bool->SetPropertyValue(Dest, bValue);
				return true;
			}
			if (const FEnumProperty* Enum = CastField<FEnumProperty>(&Property))
			{
				return ReadEnumerator(*Enum->GetEnum(), *Enum->GetUnderlyingProperty(), Value, Dest, Path);
			}
			if (const FNumericProperty* Numeric = CastField<FNumericProperty>(&Property))
			{
				// A byte property tied to an enum is read by enumerator name, like an enum
				// property.
				if (UEnum* ByteEnum = Numeric->GetIntPropertyEnum())
				{
					return ReadEnumerator(*ByteEnum, *Numeric, Value, Dest, Path);
				}
				return ReadNumber(*Numeric, Value, Dest, Path);
			}
			if (CastField<FStrProperty>(&Property) || CastField<FNameProperty>(&Property) || CastField<FTextProperty>(&Property))
			{
				return ReadText(Property, Value, Dest, Path);
			}
			if (const FStructProperty* Struct = CastField<FStructProperty>(&Property))
			{
				return ReadStruct(*Struct->Struct, Value, Dest, Path);
			}
			if (const FArrayProperty* Array = CastField<FArrayProperty>(&Property))
			{
				return ReadArray(*Array, Value, Dest, Path);
			}
			// Any other kind of property, such as an object, map or set, falls through to this
			// error, which names its C++ type.
			Error = FString::Printf(TEXT("%s is a %s, which a script cannot give"), *Path, *Property.GetCPPType());
			return false;
		}

		/** The argument error of the last failed Read. */
		FString Error;

	private:
		bool Fail(const FString& Path, const FString& Expected, const FJsonValue& Value)
		{
			Error = FString::Printf(TEXT("%s takes %s, not %s"), *Path, *Expected, *Describe(Value));
			return false;
		}

		bool ReadEnumerator(const UEnum& Enum, const FNumericProperty& Underlying, const FJsonValue& Value, void* Dest, const FString& Path)
		{
			// The last entry is the "_MAX" the reflection adds, which no Blueprint pin offers.
			const int32 Count = Enum.NumEnums() - 1;
			FString Name;
			if (Value.Type == EJson::String && Value.TryGetString(Name))
			{
				for (int32 Index = 0; Index < Count; ++Index)
				{
					// Either the short name ("Fast") or the full name ("EMode::Fast" for a scoped
					// enum) selects the entry.
					if (Name == Enum.GetNameStringByIndex(Index) || Name == Enum.GetNameByIndex(Index).ToString())
					{
						Underlying.SetIntPropertyValue(Dest, Enum.GetValueByIndex(Index));
						return true;
					}
				}
			}
			// Reached both for a string that matched no entry and for a value that is not a
			// string. The error lists the short names only.
			TArray<FString> Names;
			for (int32 Index = 0; Index < Count; ++Index)
			{
				Names.Add(Enum.GetNameStringByIndex(Index));
			}
			return Fail(Path, FString::Printf(TEXT("a name of %s (%s)"), *Enum.CppType, *FString::Join(Names, TEXT(", "))), Value);
		}

		bool ReadNumber(const FNumericProperty& Numeric, const FJsonValue& Value, void* Dest, const FString& Path)
		{
			double Number = 0.0;
			// NaN and the infinities are refused along with non-numbers.
			const bool bNumber = Value.Type == EJson::Number && Value.TryGetNumber(Number) && std::isfinite(Number);
			const FString Type = Numeric.GetCPPType();
			if (Numeric.IsFloatingPoint())
			{
				const bool bFloat = Numeric.ElementSize == sizeof(float);
				// Doubles take any finite number; floats must also fit FLT_MAX, so 1e39 fails for
				// a float but is fine for a double.
				if (!bNumber || (bFloat && std::fabs(Number) > FLT_MAX))
				{
					return Fail(Path, FString::Printf(TEXT("a number (%s)"), *Type), Value);
				}
				Numeric.SetFloatingPointPropertyValue(Dest, Number);
				return true;
			}
			// The integer types' ranges, as doubles: 2^(bits - 1) for the signed types, 2^bits for the unsigned.
			const bool bUnsigned = CastField<FByteProperty>(&Numeric) || CastField<FUInt16Property>(&Numeric)
				|| CastField<FUInt32Property>(&Numeric) || CastField<FUInt64Property>(&Numeric);
			const int32 Bits = Numeric.ElementSize * 8;
			const double Lowest = bUnsigned ? 0.0 : -std::ldexp(1.0, Bits - 1);
			// For int8, Bits is 8, so the range is -128 up to but not including 128: 127 is
			// accepted and 128 is not. For uint8 the range is 0 to 255. For int64,
			// 9223372036854775807 rounds to 2^63 as a double and is refused.
			const double Beyond = std::ldexp(1.0, bUnsigned ? Bits : Bits - 1);
			// The trunc test refuses fractions such as 2.5.
			if (!bNumber || std::trunc(Number) != Number || Number < Lowest || Number >= Beyond)
			{
				return Fail(Path, FString::Printf(TEXT("a whole number in the range of %s"), *Type), Value);
			}
			if (bUnsigned)
			{
				// Values from 2^63 up, which only a uint64 takes, go through uint64, because
				// converting such a double directly to int64 is undefined.
				Numeric.SetIntPropertyValue(Dest, static_cast<int64>(static_cast<uint64>(Number)));
			}
			else
			{
				Numeric.SetIntPropertyValue(Dest, static_cast<int64>(Number));
			}
			return true;
		}

		bool ReadText(const FProperty& Property, const FJsonValue& Value, void* Dest, const FString& Path)
		{
			FString Text;
			if (Value.Type != EJson::String || !Value.TryGetString(Text))
			{
				return Fail(Path, TEXT("a string"), Value);
			}
			if (CastField<FNameProperty>(&Property))
			{
				// The engine refuses longer names with a failed check.
				if (Text.Len() >= NAME_SIZE)
				{
					// NAME_SIZE counts the terminator, so the longest name accepted has NAME_SIZE
					// - 1 characters.
					return Fail(Path, FString::Printf(TEXT("a name of at most %d characters"), NAME_SIZE - 1), Value);
				}
				*static_cast<FName*>(Dest) = FName(*Text);
			}
			else if (CastField<FTextProperty>(&Property))
			{
				*static_cast<FText*>(Dest) = FText::FromString(Text);
			}
			else
			{
				*static_cast<FString*>(Dest) = MoveTemp(Text);
			}
			return true;
		}

		bool ReadStruct(const UScriptStruct& Struct, const FJsonValue& Value, void* Dest, const FString& Path)
		{
			// A guid is taken only as exactly 32 hex digits. The digit check runs before
			// ParseExact, so forms with dashes or braces fail.
			if (&Struct == TBaseStructure<FGuid>::Get())
			{
				FString Text;
				bool bDigits = Value.Type == EJson::String && Value.TryGetString(Text) && Text.Len() == 32;
				for (int32 Index = 0; bDigits && Index < Text.Len(); ++Index)
				{
					bDigits = FChar::IsHexDigit(Text[Index]);
				}
				if (!bDigits || !FGuid::ParseExact(Text, EGuidFormats::Digits, *static_cast<FGuid*>(Dest)))
				{
					return Fail(Path, TEXT("a guid of 32 hex digits"), Value);
				}
				return true;
			}
			const TSharedPtr<FJsonObject>* Object = nullptr;
			if (Value.Type != EJson::Object || !Value.TryGetObject(Object))
			{
				return Fail(Path, FString::Printf(TEXT("an object of the fields of %s"), *Struct.GetStructCPPName()), Value);
			}
			// Only the fields named in the object are written; the others keep the values they
			// already hold.
			for (const TPair<FString, TSharedPtr<FJsonValue>>& Member : (*Object)->Values)
			{
				const FProperty* Field = nullptr;
				for (TFieldIterator<FProperty> It(&Struct); It && !Field; ++It)
				{
					// FString's == ignores case, so "x" matches a field named "X".
					Field = It->GetName() == Member.Key ? *It : nullptr;
				}
				if (Field == nullptr)
				{
					Error = FString::Printf(TEXT("%s has no field %s"), *Path, *Quote(Member.Key));
					return false;
				}
				// The path grows with each level, for example "argument Pose.Location", so an
				// error points at the exact field.
				if (!Read(*Field, *Member.Value, Field->ContainerPtrToValuePtr<void>(Dest), Path + TEXT(".") + Field->GetName()))
				{
					return false;
				}
			}
			return true;
		}

		bool ReadArray(const FArrayProperty& Array, const FJsonValue& Value, void* Dest, const FString& Path)
		{
			const TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
			if (Value.Type != EJson::Array || !Value.TryGetArray(Elements))
			{
				return Fail(Path, FString::Printf(TEXT("an array (%s)"), *Array.GetCPPType()), Value);
			}
			FScriptArrayHelper Helper(&Array, Dest);
			Helper.Resize(Elements->Num());
			for (int32 Index = 0; Index < Elements->Num(); ++Index)
			{
				// Element paths read as "argument Points[3]", and nested arrays add further
				// indexes.
				if (!Read(*Array.Inner, *(*Elements)[Index], Helper.GetRawPtr(Index), FString::Printf(TEXT("%s[%d]"), *Path, Index)))
				{
					return false;
				}
			}
			return true;
		}
	};

	/** The pin default a Blueprint node shows for an input left unconnected, as a JSON value; null when there is none. */
	TSharedPtr<FJsonValue> PinDefault(const UFunction& Function, const FProperty& Parameter)
	{
		// The default is looked up in the function's metadata under "CPP_Default_" followed by the
		// parameter name.
		const FString* Text = Function.FindMetaData(*(FString(TEXT("CPP_Default_")) + Parameter.GetName()));
		if (Text == nullptr)
		{
			return nullptr;
		}
		if (CastField<FBoolProperty>(&Parameter))
		{
			return MakeShared<FJsonValueBoolean>(Text->ToBool());
		}
		const FNumericProperty* Numeric = CastField<FNumericProperty>(&Parameter);
		// Only plain numbers whose text is numeric become JSON numbers, for example "1.5" becomes
		// 1.5. Enum-backed bytes and other text stay strings, for ReadEnumerator or ReadText.
		if (Numeric != nullptr && !Numeric->IsEnum() && Text->IsNumeric())
		{
			return MakeShared<FJsonValueNumber>(FCString::Atod(**Text));
		}
		// Strings, names, texts and enumerators are written as they read.
		return MakeShared<FJsonValueString>(*Text);
	}
}

FBlueprintScript::FBlueprintScript(FWait InWait)
	: Wait(MoveTemp(InWait))
{
}

bool FBlueprintScript::RunLine(const FString& Line, std::string& OutResult, FString& OutError)
{
	// The result is cleared first, so a blank line, a wait or an error leaves nothing for the
	// caller to print.
	OutResult.clear();
	FString Trimmed = Line;
	Trimmed.TrimStartAndEndInline();
	if (Trimmed.IsEmpty())
	{
		return true;
	}

	TSharedPtr<FJsonObject> Object;
	const TSharedRef<TJsonReader<TCHAR>> Reader = TJsonReaderFactory<TCHAR>::Create(Trimmed);
	// A top-level array, a scalar or malformed text all fail here. The reader's message is added
	// when it has one.
	if (!FJsonSerializer::Deserialize(Reader, Object) || !Object.IsValid())
	{
		const FString& Why = Reader->GetErrorMessage();
		OutError = TEXT("not a JSON object") + (Why.IsEmpty() ? FString() : TEXT(" (") + Why + TEXT(")")) + TEXT("; ") + LineForms;
		return false;
	}

	const TSharedPtr<FJsonValue>* CallValue = Object->Values.Find(TEXT("call"));
	const TSharedPtr<FJsonValue>* WaitValue = Object->Values.Find(TEXT("wait"));
	if (CallValue == nullptr && WaitValue == nullptr)
	{
		OutError = FString(TEXT("neither \"call\" nor \"wait\"; ")) + LineForms;
		return false;
	}
	if (CallValue && WaitValue)
	{
		OutError = FString(TEXT("both \"call\" and \"wait\"; ")) + LineForms;
		return false;
	}
	for (const TPair<FString, TSharedPtr<FJsonValue>>& Member : Object->Values)
	{
		// A call line may hold only "call" and "args", and a wait line only "wait". Any other key
		// fails.
		const bool bKnown = CallValue ? (Member.Key == TEXT("call") || Member.Key == TEXT("args")) : Member.Key == TEXT("wait");
		if (!bKnown)
		{
			OutError = FString::Printf(TEXT("unexpected member %s; %s"), *Quote(Member.Key), LineForms);
			return false;
		}
	}

	if (WaitValue)
	{
		double Seconds = 0.0;
		// A wait must be a finite number of seconds, 0 or more; 0 is allowed.
		if ((*WaitValue)->Type != EJson::Number || !(*WaitValue)->TryGetNumber(Seconds) || !std::isfinite(Seconds) || Seconds < 0.0)
		{
			OutError = TEXT("\"wait\" takes a number of seconds, 0 or more, not ") + Describe(**WaitValue);
			return false;
		}
		Wait(Seconds);
		return true;
	}

	FString Call;
	if (CallValue == nullptr || (*CallValue)->Type != EJson::String || !(*CallValue)->TryGetString(Call))
	{
		OutError = TEXT("\"call\" takes the string \"Class.Function\"");
		return false;
	}
	const TSharedPtr<FJsonValue>* Args = Object->Values.Find(TEXT("args"));
	// A missing "args" passes a null pointer, which RunCall treats as no arguments.
	return RunCall(Call, Args ? *Args : TSharedPtr<FJsonValue>(), OutResult, OutError);
}

bool FBlueprintScript::RunCall(const FString& Call, const TSharedPtr<FJsonValue>& Args, std::string& OutResult, FString& OutError)
{
	// Class and function: the class by its name ("VantrelFunctionLibrary") or path, the function after the last dot.
	int32 Dot = INDEX_NONE;
	// The split is at the last dot, so "A.B.F" gives the class "A.B" and the function "F". Dot > 0
	// refuses both ".F" and a name with no dot.
	Call.FindLastChar(TEXT('.'), Dot);
	const FString ClassName = Dot > 0 ? Call.Left(Dot) : FString();
	const FString FunctionName = Dot > 0 ? Call.Mid(Dot + 1) : FString();
	// "Lib." fails here, because its function name is empty.
	if (ClassName.IsEmpty() || FunctionName.IsEmpty())
	{
		OutError = FString::Printf(TEXT("%s names no function; \"call\" takes \"Class.Function\""), *Quote(Call));
		return false;
	}
	// Names past the engine's length limit would fail a check; no class or function has one.
	UClass* Class = ClassName.Len() < NAME_SIZE ? FindFirstObject<UClass>(*ClassName) : nullptr;
	if (Class == nullptr)
	{
		OutError = FString::Printf(TEXT("no class %s is loaded"), *Quote(ClassName));
		return false;
	}
	UFunction* Function = FunctionName.Len() < NAME_SIZE ? Class->FindFunctionByName(FName(*FunctionName)) : nullptr;
	if (Function == nullptr)
	{
		OutError = FString::Printf(TEXT("%s has no function %s"), *Class->GetName(), *Quote(FunctionName));
		return false;
	}
	const FString Callee = Class->GetName() + TEXT(".") + Function->GetName();
	if (!Function->HasAnyFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure))
	{
		OutError = Callee + TEXT(" is not callable from Blueprints");
		return false;
	}
	// A static function needs no object of its class, which is why the class default object can
	// run it below.
	if (!Function->HasAnyFunctionFlags(FUNC_Static))
	{
		OutError = Callee + TEXT(" is not static; a script calls static functions only");
		return false;
	}

	const TSharedPtr<FJsonObject>* ArgObject = nullptr;
	// A missing "args" is allowed, but "args": null reaches this test as a null JSON value and is
	// refused.
	if (Args.IsValid() && (Args->Type != EJson::Object || !Args->TryGetObject(ArgObject)))
	{
		OutError = TEXT("\"args\" takes an object of parameter names, not ") + Describe(*Args);
		return false;
	}

	// Parameters.Get() is the memory that ContainerPtrToValuePtr finds each parameter's value in,
	// and it is what ProcessEvent receives.
	FParameterBlock Parameters(*Function);
	FArgumentReader Reader;
	TArray<const FProperty*> Given;
	if (ArgObject)
	{
		for (const TPair<FString, TSharedPtr<FJsonValue>>& Arg : (*ArgObject)->Values)
		{
			const FProperty* Parameter = nullptr;
			for (TFieldIterator<FProperty> It(Function); It && !Parameter; ++It)
			{
				// The return value is never matched, so an argument named after it fails as "no
				// parameter". Names compare with FString's ==, which ignores case.
				Parameter = It->GetName() == Arg.Key && !It->HasAnyPropertyFlags(CPF_ReturnParm) ? *It : nullptr;
			}
			if (Parameter == nullptr)
			{
				OutError = FString::Printf(TEXT("%s has no parameter %s"), *Callee, *Quote(Arg.Key));
				return false;
			}
			if (!IsInputParameter(*Parameter))
			{
				OutError = FString::Printf(TEXT("%s's %s is an output; it takes no argument"), *Callee, *Parameter->GetName());
				return false;
			}

			TSharedPtr<FJsonValue> Value = Arg.Value;
			// After a call with an output named "Id", an argument "${Id}" passes that JSON value.
			// It is then read like a literal, so it must suit this parameter's kind.
			const FString Referenced = ReferencedOutput(*Value);
			if (!Referenced.IsEmpty())
			{
				const TSharedPtr<FJsonValue>* Latest = LatestOutputs.Find(Referenced);
				if (Latest == nullptr)
				{
					OutError = FString::Printf(TEXT("argument %s: no earlier call had an output %s"), *Parameter->GetName(), *Quote(Referenced));
					return false;
				}
				Value = *Latest;
			}
			if (!Reader.Read(*Parameter, *Value, Parameter->ContainerPtrToValuePtr<void>(Parameters.Get()), TEXT("argument ") + Parameter->GetName()))
			{
				OutError = Reader.Error;
				return false;
			}
			// Given records the parameters set here, so that the default pass below leaves them
			// alone.
			Given.Add(Parameter);
		}
	}
	for (TFieldIterator<FProperty> It(Function); It; ++It)
	{
		const bool bGiven = Given.Contains(*It);
		// Only inputs that were not given take a pin default. Inputs with no default, and all
		// outputs, keep what the block already holds.
		const TSharedPtr<FJsonValue> Default = !bGiven && IsInputParameter(**It) ? PinDefault(*Function, **It) : nullptr;
		if (Default.IsValid() && !Reader.Read(**It, *Default, It->ContainerPtrToValuePtr<void>(Parameters.Get()), TEXT("default of ") + It->GetName()))
		{
			OutError = Reader.Error;
			return false;
		}
	}

	Class->GetDefaultObject()->ProcessEvent(Function, Parameters.Get());

	const TSharedRef<FJsonObject> Answer = MakeShared<FJsonObject>();
	const TSharedRef<FJsonObject> Outputs = MakeShared<FJsonObject>();
	Answer->SetStringField(TEXT("call"), Call);
	// Set to null first, so a function without a return value still answers with "return": null.
	Answer->SetField(TEXT("return"), MakeShared<FJsonValueNull>());
	for (TFieldIterator<FProperty> It(Function); It; ++It)
	{
		const TSharedRef<FJsonValue> Value = HostReflectionJson::ValueToJson(*It, It->ContainerPtrToValuePtr<void>(Parameters.Get()));
		if (It->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			Answer->SetField(TEXT("return"), Value);
		}
		else if (IsOutputParameter(**It))
		{
			Outputs->SetField(It->GetName(), Value);
			// Add replaces an earlier value with the same name, so "${NAME}" always refers to the
			// most recent call that had that output.
			LatestOutputs.Add(It->GetName(), Value);
		}
	}
	Answer->SetObjectField(TEXT("out"), Outputs);
	// Written condensed, so each call's answer fits on one output line.
	OutResult = HostJson::ToCondensedUtf8(Answer);
	return true;
}
