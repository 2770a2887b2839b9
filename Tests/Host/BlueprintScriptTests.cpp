// The host's Blueprint script runner, in process, against a test library of its own (/Script/HostScriptTests):
// arguments of every kind through the thunks, outputs passed on with "${NAME}", pin defaults, waits, and one
// clear error for each line it cannot run, with nothing called.
#include "BlueprintScript.h"

#include "Types/ScriptTestTypes.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Converts engine text to a UTF-8 std::string, so that gtest messages and std::string
	// comparisons can show it.
	std::string Narrow(const FString& Text) { return std::string(TCHAR_TO_UTF8(*Text)); }

	// The fixture holds one FBlueprintScript for each test, because gtest builds a fresh fixture
	// per test. Outputs named by "${NAME}" therefore carry over between the lines of one test but
	// never into another.
	class BlueprintScript : public testing::Test
	{
	protected:
		// Runs once before the suite. It registers the UObject classes built into this binary, so
		// that the test library and its functions can be found by name.
		static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }

		// The wait callback only records each duration instead of sleeping. Wait lines finish at
		// once, and a test can check the seconds it was handed, in order. Script is constructed
		// before Waits, so the callback must not run during construction.
		BlueprintScript()
			: Script([this](double Seconds) { Waits.push_back(Seconds); })
		{
		}

		/** Runs a line that must succeed; its answer line. */
		std::string Run(const std::string& Line)
		{
			std::string Result;
			FString Error;
			// On failure the runner's error joins the gtest message. The answer is still returned,
			// so the caller's own comparison reports too.
			EXPECT_TRUE(Script.RunLine(FString(UTF8_TO_TCHAR(Line.c_str())), Result, Error)) << Line << "\n" << Narrow(Error);
			return Result;
		}

		/** Runs a line that must fail; its error. */
		std::string Refuse(const std::string& Line)
		{
			std::string Result;
			FString Error;
			EXPECT_FALSE(Script.RunLine(FString(UTF8_TO_TCHAR(Line.c_str())), Result, Error)) << Line;
			// Besides the error, a refused line must leave no answer behind.
			EXPECT_TRUE(Result.empty()) << Line;
			return Narrow(Error);
		}

		// Keeps the outputs of earlier calls for later "${NAME}" references, so the lines of one
		// test depend on their order.
		FBlueprintScript Script;
		// Seconds from each wait line that ran, in order.
		std::vector<double> Waits;
	};

	// The start of a call to Record. Each case appends its args object and then the closing brace
	// of the line.
	const std::string RecordCall = R"({"call":"ScriptTestLibrary.Record","args":)";
	// Guid text expected in an answer when no guid argument was given.
	const std::string NoGuid = "00000000000000000000000000000000";
}

// Each case pairs an args object with the OutRecord the answer must show. The cases are an empty
// object, with every field at its default; every field set; the enumerator by its qualified name;
// and lowercase member names with an exponent number.
TEST_F(BlueprintScript, ArgumentsOfEveryKindReachTheFunction)
{
	struct FCase
	{
		const char* Args;
		const char* Out;
	};
	// In the second case the lowercase hex digits of Guid come back uppercase, and the empty point
	// {} comes back as X 0 and Label "". Count -2147483648 is int32's lowest value. In the last
	// case 3e2 is taken because it is a whole number, 300.
	const FCase Cases[] = {
		{ R"({})",
			R"({"Mode":"Quiet","Text":"","Name":"None","Count":0,"Small":0,"Gain":0,"bFlag":false,"Guid":"00000000000000000000000000000000","Points":[]})" },
		{ R"({"Mode":"Loud","Text":"a \"b\" é","Name":"RED@1","Count":-2147483648,"Small":255,"Gain":2.5,"bFlag":true,"Guid":"0123456789abcdefABCDEF0123456789","Points":[{"X":1,"Label":"p"},{}]})",
			R"({"Mode":"Loud","Text":"a \"b\" é","Name":"RED@1","Count":-2147483648,"Small":255,"Gain":2.5,"bFlag":true,"Guid":"0123456789ABCDEFABCDEF0123456789","Points":[{"X":1,"Label":"p"},{"X":0,"Label":""}]})" },
		// Enumerators by their full name too, and names that differ only in case, as the engine matches them.
		{ R"({"Mode":"EScriptTestMode::Loud","Count":2147483647})",
			R"({"Mode":"Loud","Text":"","Name":"None","Count":2147483647,"Small":0,"Gain":0,"bFlag":false,"Guid":"00000000000000000000000000000000","Points":[]})" },
		{ R"({"mode":"loud","count":3e2})",
			R"({"Mode":"Loud","Text":"","Name":"None","Count":300,"Small":0,"Gain":0,"bFlag":false,"Guid":"00000000000000000000000000000000","Points":[]})" },
	};
	for (const FCase& Case : Cases)
	{
		// For args {} the line is {"call":"ScriptTestLibrary.Record","args":{}}. The expected
		// answer is "return":true with Out as the value of OutRecord.
		EXPECT_EQ(Run(RecordCall + Case.Args + "}"),
			std::string(R"({"call":"ScriptTestLibrary.Record","return":true,"out":{"OutRecord":)") + Case.Out + "}}")
			<< Case.Args;
	}
}

TEST_F(BlueprintScript, StructsGoInAsObjectsOfTheirFields)
{
	// Source gives only Count and one point's Label. Every other field, the point's X included,
	// comes back at its default in OutRecord.
	EXPECT_EQ(Run(R"({"call":"ScriptTestLibrary.Copy","args":{"Source":{"Count":7,"Points":[{"Label":"x"}]}}})"),
		R"({"call":"ScriptTestLibrary.Copy","return":null,"out":{"OutRecord":{"Mode":"Quiet","Text":"","Name":"None","Count":7,"Small":0,"Gain":0,"bFlag":false,"Guid":")"
			+ NoGuid + R"(","Points":[{"X":0,"Label":"x"}]}}})");
}

TEST_F(BlueprintScript, OutputsPassOnByName)
{
	// Seed 1 answers with both a return value and OutGuid. Only OutGuid is kept under its name for
	// later lines.
	EXPECT_EQ(Run(R"({"call":"ScriptTestLibrary.MakeGuid","args":{"Seed":1}})"),
		R"({"call":"ScriptTestLibrary.MakeGuid","return":"0000000F0000000E0000000D00000001","out":{"OutGuid":"000000010000000A0000000B0000000C"}})");
	// "${OutGuid}" becomes the stored text, so Guid receives 000000010000000A0000000B0000000C.
	EXPECT_NE(Run(RecordCall + R"({"Guid":"${OutGuid}"}})").find(R"("Guid":"000000010000000A0000000B0000000C")"), std::string::npos);

	// The latest call with that output counts; a call without it changes nothing.
	Run(R"({"call":"ScriptTestLibrary.MakeGuid","args":{"Seed":2}})");
	// Increment answers only with Counter, so OutGuid still holds seed 2's value when the next
	// line uses it.
	Run(R"({"call":"ScriptTestLibrary.Increment","args":{"Counter":1}})");
	EXPECT_NE(Run(RecordCall + R"({"Guid":"${OutGuid}"}})").find(R"("Guid":"000000020000000A0000000B0000000C")"), std::string::npos);

	// An output of another kind reaches the parameter as that kind would be written, and is checked as such.
	EXPECT_NE(Refuse(RecordCall + R"({"Count":"${OutGuid}"}})").find("argument Count takes a whole number"), std::string::npos);
	// Return values are not outputs that a later line can name.
	EXPECT_NE(Refuse(RecordCall + R"({"Guid":"${ReturnValue}"}})").find(R"(no earlier call had an output "ReturnValue")"), std::string::npos);
}

TEST_F(BlueprintScript, InOutParametersTakeAnArgumentAndAnswer)
{
	// Counter is both input and output: 41 goes in and the answer's out gives 42 under the same
	// name.
	EXPECT_EQ(Run(R"({"call":"ScriptTestLibrary.Increment","args":{"Counter":41}})"),
		R"({"call":"ScriptTestLibrary.Increment","return":null,"out":{"Counter":42}})");
}

TEST_F(BlueprintScript, InputsLeftOutTakeTheirPinDefaults)
{
	EXPECT_EQ(Run(R"({"call":"ScriptTestLibrary.Defaults"})"),
		R"({"call":"ScriptTestLibrary.Defaults","return":"236.12.12.12:60608 multicast camera","out":{}})");
	// Only the inputs given change. The address and the trailing "camera" keep their defaults.
	EXPECT_EQ(Run(R"({"call":"ScriptTestLibrary.Defaults","args":{"Port":1,"bMulticast":false}})"),
		R"({"call":"ScriptTestLibrary.Defaults","return":"236.12.12.12:1 unicast camera","out":{}})");
}

TEST_F(BlueprintScript, WaitsAndBlankLinesCallNothing)
{
	// A wait line answers with an empty string and hands its seconds to the callback.
	EXPECT_EQ(Run(R"({"wait":0.25})"), "");
	// Spaces around the object are allowed, and zero seconds is a valid wait.
	EXPECT_EQ(Run(R"(  {"wait":0}  )"), "");
	// Blank lines, and lines of only spaces or tabs, answer empty and never reach the callback.
	EXPECT_EQ(Run(""), "");
	EXPECT_EQ(Run(" \t "), "");
	// Only the two wait lines reached the callback.
	EXPECT_EQ(Waits, (std::vector<double>{ 0.25, 0.0 }));
}

TEST_F(BlueprintScript, LinesItCannotRunSayWhyAndCallNothing)
{
	struct FCase
	{
		std::string Line;
		const char* Error;
	};
	// Longer than the 1023 characters a name may hold. The cases that use it check only the start
	// of the error, not its length.
	const std::string LongName(1100, 'n');
	// Each case's text need only appear somewhere in the error. An empty text matches any message,
	// so those cases check only that the line is refused.
	const FCase Cases[] = {
		// Not a line of either form.
		{ R"({"call":"ScriptTestLibrary.Record")", "not a JSON object" },
		{ R"([{"call":"ScriptTestLibrary.Record"}])", "not a JSON object" },
		{ R"("call")", "not a JSON object" },
		{ R"({"call":"ScriptTestLibrary.Record"} x)", "not a JSON object" },
		{ R"({})", R"(neither "call" nor "wait")" },
		{ R"({"call":"ScriptTestLibrary.Record","wait":1})", R"(both "call" and "wait")" },
		{ R"({"call":"ScriptTestLibrary.Record","arg":{}})", R"(unexpected member "arg")" },
		{ R"({"wait":1,"args":{}})", R"(unexpected member "args")" },
		{ R"({"call":1})", R"("call" takes the string "Class.Function")" },
		{ R"({"wait":-1})", R"("wait" takes a number of seconds, 0 or more, not the number -1)" },
		{ R"({"wait":"1"})", R"("wait" takes a number of seconds, 0 or more, not the string "1")" },
		// The engine's reader takes NaN and reads 1e400 as infinity; refused either way.
		{ R"({"wait":NaN})", "" },
		// No such function, or none a Blueprint may call.
		{ R"({"call":"Record"})", R"("Record" names no function)" },
		{ R"({"call":"ScriptTestLibrary."})", R"("ScriptTestLibrary." names no function)" },
		{ R"({"call":"NoSuchLibrary.Record"})", R"(no class "NoSuchLibrary" is loaded)" },
		{ R"({"call":")" + LongName + R"(.Record"})", "no class \"nnnnn" },
		{ R"({"call":"ScriptTestLibrary.Nothing"})", R"(ScriptTestLibrary has no function "Nothing")" },
		{ R"({"call":"ScriptTestLibrary.)" + LongName + R"("})", "ScriptTestLibrary has no function \"nnnnn" },
		{ R"({"call":"ScriptTestLibrary.Hidden"})", "ScriptTestLibrary.Hidden is not callable from Blueprints" },
		{ R"({"call":"ScriptTestLibrary.Member"})", "ScriptTestLibrary.Member is not static" },
		// Arguments the parameters cannot take.
		{ R"({"call":"ScriptTestLibrary.Record","args":[]})", R"("args" takes an object of parameter names, not an array)" },
		{ RecordCall + R"({"Colour":1}})", R"(ScriptTestLibrary.Record has no parameter "Colour")" },
		{ RecordCall + R"({"ReturnValue":true}})", R"(ScriptTestLibrary.Record has no parameter "ReturnValue")" },
		{ RecordCall + R"({"OutRecord":{}}})", "ScriptTestLibrary.Record's OutRecord is an output; it takes no argument" },
		{ RecordCall + R"({"bFlag":1}})", "argument bFlag takes true or false, not the number 1" },
		{ RecordCall + R"({"bFlag":"true"}})", R"(argument bFlag takes true or false, not the string "true")" },
		{ RecordCall + R"({"Count":1.5}})", "argument Count takes a whole number in the range of int32, not the number 1.5" },
		{ RecordCall + R"({"Count":2147483648}})", "argument Count takes a whole number in the range of int32" },
		{ RecordCall + R"({"Count":"3"}})", R"(argument Count takes a whole number in the range of int32, not the string "3")" },
		{ RecordCall + R"({"Count":1e400}})", "" },
		{ RecordCall + R"({"Count":1e300}})", "argument Count takes a whole number in the range of int32" },
		{ RecordCall + R"({"Small":256}})", "argument Small takes a whole number in the range of uint8, not the number 256" },
		{ RecordCall + R"({"Small":-1}})", "argument Small takes a whole number in the range of uint8, not the number -1" },
		{ RecordCall + R"({"Gain":1e39}})", "argument Gain takes a number (float)" },
		{ RecordCall + R"({"Gain":null}})", "argument Gain takes a number (float), not null" },
		{ RecordCall + R"({"Mode":"Loudest"}})", R"(argument Mode takes a name of EScriptTestMode (Quiet, Loud), not the string "Loudest")" },
		{ RecordCall + R"({"Mode":1}})", "argument Mode takes a name of EScriptTestMode (Quiet, Loud), not the number 1" },
		{ RecordCall + R"({"Mode":"EScriptTestMode_MAX"}})", "argument Mode takes a name of EScriptTestMode" },
		{ RecordCall + R"({"Text":7}})", "argument Text takes a string, not the number 7" },
		{ RecordCall + R"({"Name":")" + LongName + R"("}})", "argument Name takes a name of at most 1023 characters" },
		{ RecordCall + R"({"Guid":"0123456789abcdef0123456789abcde"}})", "argument Guid takes a guid of 32 hex digits" },
		{ RecordCall + R"({"Guid":"0123456789abcdef0123456789abcdeg"}})", "argument Guid takes a guid of 32 hex digits" },
		{ RecordCall + R"({"Guid":"01234567-89ab-cdef-0123-456789abcdef"}})", "argument Guid takes a guid of 32 hex digits" },
		{ RecordCall + R"({"Guid":{}}})", "argument Guid takes a guid of 32 hex digits, not an object" },
		{ RecordCall + R"({"Points":{}}})", "argument Points takes an array (TArray<FScriptTestPoint>), not an object" },
		{ RecordCall + R"({"Points":[{},7]}})", "argument Points[1] takes an object of the fields of FScriptTestPoint, not the number 7" },
		{ RecordCall + R"({"Points":[{"Y":1}]}})", R"(argument Points[0] has no field "Y")" },
		{ RecordCall + R"({"Points":[{"X":"1"}]}})", R"(argument Points[0].X takes a whole number in the range of int32, not the string "1")" },
		{ RecordCall + R"({"Guid":"${Nothing}"}})", R"(argument Guid: no earlier call had an output "Nothing")" },
		{ R"({"call":"ScriptTestLibrary.TakeMap","args":{"Values":{}}})", "argument Values is a TMap<FString, int32>, which a script cannot give" },
	};

	// Reset before the loop. Zero after it means that no refused line ran a test library function.
	UScriptTestLibrary::CallCount = 0;
	for (const FCase& Case : Cases)
	{
		const std::string Error = Refuse(Case.Line);
		// find of an empty Case.Error returns 0, so the cases with "" pass on any error.
		EXPECT_NE(Error.find(Case.Error), std::string::npos) << Case.Line << "\n  gave: " << Error;
		// Each error fits on one line.
		EXPECT_EQ(Error.find('\n'), std::string::npos) << Error;
	}
	EXPECT_EQ(UScriptTestLibrary::CallCount, 0);
	// Refused wait lines never reached the callback either.
	EXPECT_TRUE(Waits.empty());
}

TEST_F(BlueprintScript, ErrorLinesStayShortAndOnOneLine)
{
	// In the raw string, \n is a JSON escape, so the parameter name holds a real line break
	// followed by 500 characters. The error that names it must leave out the break and stay under
	// 200 characters.
	const std::string Error = Refuse(RecordCall + R"({"Colour\n)" + std::string(500, 'c') + R"(":1}})");
	EXPECT_EQ(Error.find('\n'), std::string::npos) << Error;
	EXPECT_LT(Error.size(), 200u) << Error;
}
