// The types listing, on the tests' own reflected types (Types/HostTestTypes.h) in /Script/HostTests.
#include "JsonSyntax.h"
#include "TypesCommand.h"

#include <gtest/gtest.h>

TEST(HostTypes, ListsEveryDeclarationWithItsSpecifiers)
{
	std::string Text;
	// The second argument selects JSON, and false gives the indented text listing compared below.
	ASSERT_TRUE(HostTypesCommand::Describe(TEXT("/Script/HostTests"), false, Text));
	// The expected text is compared whole. It opens with a heading of counts, then has one block
	// per class, struct and enum, with members indented four spaces and their details eight.
	// Implied specifiers show too: the class gains BlueprintType, and the pure IsThing gains
	// BlueprintCallable. Pin defaults appear as quoted strings even for numbers and booleans, and
	// Gain's doc comment appears as its ToolTip meta.
	EXPECT_EQ(Text,
		"/Script/HostTests: 1 class, 1 struct, 1 enum\n"
		"\n"
		"class UHostTestLibrary : UBlueprintFunctionLibrary\n"
		"    specifiers  BlueprintType, Blueprintable\n"
		"    flags       Native | Constructed\n"
		"    config      Engine\n"
		"    meta        BlueprintType=\"true\", DisplayName=\"Host Test Library\", IsBlueprintBase=\"true\"\n"
		"    function MakeThing\n"
		"        specifiers  static, BlueprintCallable\n"
		"        flags       Final | Native | Static | Public | HasOutParms | BlueprintCallable\n"
		"        category    Host|Test\n"
		"        display     Make Thing\n"
		"        param       Mode: EHostTestMode\n"
		"        param       Name: FString (const ref)\n"
		"        param       OutGuid: FGuid (out)\n"
		"        return      bool\n"
		"    function IsThing\n"
		"        specifiers  static, BlueprintCallable, BlueprintPure\n"
		"        flags       Final | Native | Static | Public | HasOutParms | BlueprintCallable | BlueprintPure\n"
		"        category    Host|Test\n"
		"        param       Guid: FGuid (const ref)\n"
		"        return      bool\n"
		"    function Send\n"
		"        specifiers  BlueprintCallable\n"
		"        flags       Final | Native | Public | HasOutParms | HasDefaults | BlueprintCallable\n"
		"        category    Host|Test\n"
		"        param       Address: FString = \"236.12.12.12\"\n"
		"        param       Port: int32 = \"60608\"\n"
		"        param       bMulticast: bool = \"true\"\n"
		"        return      bool\n"
		"\n"
		"struct FHostTestValues\n"
		"    specifiers  BlueprintType\n"
		"    flags       Native | CopyNative\n"
		"    meta        BlueprintType=\"true\"\n"
		"    property Gain: float\n"
		"        specifiers  EditAnywhere, BlueprintReadOnly\n"
		"        category    Test\n"
		"        meta        ToolTip=\"How loud\"\n"
		"    property Names: TArray<FName>\n"
		"        specifiers  VisibleAnywhere\n"
		"        category    Test\n"
		"\n"
		"enum EHostTestMode\n"
		"    specifiers  BlueprintType\n"
		"    meta        BlueprintType=\"true\", Loud.Name=\"EHostTestMode::Loud\", Quiet.DisplayName=\"Quiet mode\", Quiet.Name=\"EHostTestMode::Quiet\"\n"
		"    Quiet = 0  DisplayName=\"Quiet mode\"\n"
		"    Loud = 1\n");
}

TEST(HostTypes, JsonCarriesTheSameDeclarations)
{
	std::string Json;
	// True selects JSON. Only fragments are searched for, not the whole document, so ordering
	// outside each fragment is left free.
	ASSERT_TRUE(HostTypesCommand::Describe(TEXT("/Script/HostTests"), true, Json));
	EXPECT_TRUE(FJsonSyntax::IsValid(Json)) << Json;
	// Each fragment pins one encoding rule: out and const-reference flags as booleans, a missing
	// default as null, a present default as a string, and an enumerator with no display name as an
	// empty string.
	for (const char* Part : {
			 R"({"package":"/Script/HostTests","classes":[{"name":"UHostTestLibrary","super":"UBlueprintFunctionLibrary",)",
			 R"({"name":"OutGuid","type":"FGuid","const":false,"ref":false,"out":true,"return":false,"default":null})",
			 R"({"name":"Name","type":"FString","const":true,"ref":true,"out":false,"return":false,"default":null})",
			 R"({"name":"Port","type":"int32","const":false,"ref":false,"out":false,"return":false,"default":"60608"})",
			 R"("entries":[{"name":"Quiet","value":0,"displayName":"Quiet mode"},{"name":"Loud","value":1,"displayName":""}])",
		 })
	{
		// The whole document is printed on failure, so the missing fragment can be seen in
		// context.
		EXPECT_NE(Json.find(Part), std::string::npos) << "missing: " << Part << "\n" << Json;
	}
}

TEST(HostTypes, UnknownPackageIsReported)
{
	std::string Text;
	// An unknown package makes Describe return false. What it leaves in Text is not checked.
	EXPECT_FALSE(HostTypesCommand::Describe(TEXT("/Script/NoSuchModule"), false, Text));
}
