// The parser on header text: specifiers and metadata, property types, functions and their
// parameters, default values, enums, constructors and #if blocks.
#include "HeaderToolParser.h"

#include <gtest/gtest.h>

using namespace VantrelHeaderTool;

namespace
{
	// Every source is parsed under the name "T.h". A failure is non-fatal and returns the partial
	// File, so the callers' size ASSERTs are what stop the test.
	FFileDef ParseOrFail(const std::string& Source)
	{
		FFileDef File;
		FDiagnostic Error;
		EXPECT_TRUE(ParseHeaderSource("T.h", Source, File, Error)) << Error.ToString();
		return File;
	}

	/** A struct holding one property declaration, as the tool sees it. */
	FPropertyDef ParseProperty(const std::string& Declaration)
	{
		// Wraps the declaration in a minimal USTRUCT with a fixed EditAnywhere, so only the
		// declared type and its initializer vary between cases.
		const FFileDef File = ParseOrFail("USTRUCT() struct FS { GENERATED_BODY() UPROPERTY(EditAnywhere) " + Declaration + " };");
		EXPECT_EQ(File.Structs.size(), 1u);
		EXPECT_EQ(File.Structs[0].Properties.size(), 1u);
		// at(0) throws instead of reading past an empty vector, because the EXPECTs above do not
		// stop the test.
		return File.Structs[0].Properties.at(0);
	}

	TEST(HeaderToolParser, ClassSpecifiersBecomeFlagsMetadataAndConfig)
	{
		const FFileDef File = ParseOrFail(R"(
/** Sends camera values.
 *  Second line. */
UCLASS(BlueprintType, Blueprintable, ClassGroup = (LiveLink, Cameras), meta = (BlueprintSpawnableComponent, DisplayName = "Translator"),
	config = Engine, Abstract, MinimalAPI)
class VANTRELLIVELINK_API UTranslator final : public UActorComponent, public IOther
{
	GENERATED_BODY()
};)");
		// Besides the expected fields, the input tests a doc comment, nested meta and ClassGroup
		// lists, an API macro, final, and a second base.
		ASSERT_EQ(File.Classes.size(), 1u);
		const FClassDef& Class = File.Classes[0];
		EXPECT_EQ(Class.Name, "UTranslator");
		// Only the first base becomes the super class; IOther does not change it.
		EXPECT_EQ(Class.SuperName, "UActorComponent");
		EXPECT_EQ(Class.ApiMacro, "VANTRELLIVELINK_API");
		EXPECT_EQ(Class.ConfigName, "Engine");
		EXPECT_EQ(Class.GeneratedBodyLine, 8);
		// CLASS_RequiredAPI is expected even though no specifier of that name is written.
		EXPECT_EQ(Class.Flags, (std::vector<std::string>{ "CLASS_Abstract", "CLASS_Config", "CLASS_MinimalAPI", "CLASS_RequiredAPI" }));
		// Blueprintable becomes IsBlueprintBase=true and BlueprintType becomes "true". The
		// ClassGroup list is joined by spaces, a meta key with no value gets "", and the doc
		// comment becomes ToolTip with its "*" margins removed and lines joined by "\n".
		EXPECT_EQ(Class.MetaData, (FMetaData{ { "BlueprintSpawnableComponent", "" }, { "BlueprintType", "true" },
			{ "ClassGroupNames", "LiveLink Cameras" }, { "DisplayName", "Translator" }, { "IsBlueprintBase", "true" },
			{ "ToolTip", "Sends camera values.\nSecond line." } }));
	}

	// Declaration is one member declaration with an optional initializer; Kind and CppType are
	// what the parser must report for it.
	struct FPropertyTypeCase
	{
		const char* Declaration;
		EPropertyKind Kind;
		const char* CppType;
	};

	class HeaderToolParserPropertyTypes : public testing::TestWithParam<FPropertyTypeCase>
	{
	};

	// CppType() must give the type as written, minus the initializer and a leading "class", e.g.
	// "class UObject* A = nullptr;" gives "UObject*".
	TEST_P(HeaderToolParserPropertyTypes, MapsToPropertyKind)
	{
		const FPropertyDef Property = ParseProperty(GetParam().Declaration);
		EXPECT_EQ(Property.Type.Kind, GetParam().Kind);
		EXPECT_EQ(Property.Type.CppType(), GetParam().CppType);
	}

	// Both uint8 and TEnumAsByte<...> map to Byte, raw pointers and TObjectPtr map to Object, and
	// UClass* and TSubclassOf map to Class. Initializers in "=", "{ }", TEXT(...) and constructor
	// form are all accepted, and a nested ">>" still closes both templates.
	INSTANTIATE_TEST_SUITE_P(Cases, HeaderToolParserPropertyTypes,
		testing::Values(
			FPropertyTypeCase{ "int8 A;", EPropertyKind::Int8, "int8" },
			FPropertyTypeCase{ "int32 A = 5;", EPropertyKind::Int, "int32" },
			FPropertyTypeCase{ "uint8 A;", EPropertyKind::Byte, "uint8" },
			FPropertyTypeCase{ "uint64 A{ 1 };", EPropertyKind::UInt64, "uint64" },
			FPropertyTypeCase{ "float A = 180.0f;", EPropertyKind::Float, "float" },
			FPropertyTypeCase{ "double A;", EPropertyKind::Double, "double" },
			FPropertyTypeCase{ "bool bA = true;", EPropertyKind::Bool, "bool" },
			FPropertyTypeCase{ "FString A = TEXT(\"x\");", EPropertyKind::Str, "FString" },
			FPropertyTypeCase{ "FName A;", EPropertyKind::Name, "FName" },
			FPropertyTypeCase{ "FText A;", EPropertyKind::Text, "FText" },
			FPropertyTypeCase{ "ELiveLinkSourceType A = ELiveLinkSourceType::RedRcp;", EPropertyKind::Enum, "ELiveLinkSourceType" },
			FPropertyTypeCase{ "TEnumAsByte<EPlain> A;", EPropertyKind::Byte, "TEnumAsByte<EPlain>" },
			FPropertyTypeCase{ "FGuid A;", EPropertyKind::Struct, "FGuid" },
			FPropertyTypeCase{ "FVector2D A = FVector2D(1, 2);", EPropertyKind::Struct, "FVector2D" },
			FPropertyTypeCase{ "class UObject* A = nullptr;", EPropertyKind::Object, "UObject*" },
			FPropertyTypeCase{ "TObjectPtr<UThing> A;", EPropertyKind::Object, "TObjectPtr<UThing>" },
			FPropertyTypeCase{ "UClass* A;", EPropertyKind::Class, "UClass*" },
			FPropertyTypeCase{ "TSubclassOf<ULiveLinkSourceFactory> A;", EPropertyKind::Class, "TSubclassOf<ULiveLinkSourceFactory>" },
			FPropertyTypeCase{ "TArray<float> A;", EPropertyKind::Array, "TArray<float>" },
			FPropertyTypeCase{ "TArray<TObjectPtr<UThing>> A;", EPropertyKind::Array, "TArray<TObjectPtr<UThing>>" },
			FPropertyTypeCase{ "TMap<FName, FString> A;", EPropertyKind::Map, "TMap<FName, FString>" }));

	TEST(HeaderToolParser, PropertySpecifiersAccessAndDefaults)
	{
		// In a class, members before any access specifier are private, and the access in force is
		// recorded on each property.
		const FFileDef File = ParseOrFail(R"(
UCLASS() class UThing : public UObject
{
	GENERATED_BODY()
	UPROPERTY(VisibleDefaultsOnly, Category = Hidden)
	int32 PrivateByDefault = 1;
public:
	/** Seen by Blueprints. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Config, Category = "LiveLink|Camera", meta = (ClampMin = -1, DisplayName = "The Value"))
	float Value = 2.5f;
protected:
	UPROPERTY(Transient)
	FString Name = TEXT("a, b");
};)");
		ASSERT_EQ(File.Classes.size(), 1u);
		const std::vector<FPropertyDef>& Properties = File.Classes[0].Properties;
		ASSERT_EQ(Properties.size(), 3u);
		// VisibleDefaultsOnly adds CPF_Edit, CPF_DisableEditOnInstance and CPF_EditConst, and the
		// native access flag comes last.
		EXPECT_EQ(Properties[0].Flags, (std::vector<std::string>{ "CPF_Edit", "CPF_DisableEditOnInstance", "CPF_EditConst",
			"CPF_NativeAccessSpecifierPrivate" }));
		EXPECT_EQ(Properties[0].MetaData, (FMetaData{ { "Category", "Hidden" } }));
		EXPECT_EQ(Properties[1].Flags, (std::vector<std::string>{ "CPF_Edit", "CPF_BlueprintVisible", "CPF_BlueprintReadOnly", "CPF_Config",
			"CPF_NativeAccessSpecifierPublic" }));
		// Unquoted meta values such as "-1" and quoted ones with "|" are stored as plain text, and
		// the doc comment above becomes ToolTip.
		EXPECT_EQ(Properties[1].MetaData, (FMetaData{ { "Category", "LiveLink|Camera" }, { "ClampMin", "-1" }, { "DisplayName", "The Value" },
			{ "ToolTip", "Seen by Blueprints." } }));
		EXPECT_EQ(Properties[1].DefaultText, "2.5f");
		// Line is that of the declaration "float Value = 2.5f;", not of its UPROPERTY line.
		EXPECT_EQ(Properties[1].Line, 10);
		// Protected access adds CPF_Protected as well as the native access flag.
		EXPECT_EQ(Properties[2].Flags, (std::vector<std::string>{ "CPF_Transient", "CPF_Protected", "CPF_NativeAccessSpecifierProtected" }));
		// DefaultText keeps the initializer's source text, and the comma inside the string literal
		// does not split it.
		EXPECT_EQ(Properties[2].DefaultText, "TEXT(\"a, b\")");
	}

	TEST(HeaderToolParser, FunctionsKeepParameterKindsDefaultsAndFlags)
	{
		const FFileDef File = ParseOrFail(R"(
UCLASS() class ULibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()
public:
	UFUNCTION(BlueprintCallable, Category = "LiveLink|Manager", meta = (DisplayName = "Create LiveLink Source"))
	static bool Create(ELiveLinkSourceType SourceType, const FString& ConnectionString, FGuid& OutSourceGuid);

	UFUNCTION(BlueprintCallable, BlueprintPure, Category = "LiveLink|Manager")
	static bool IsValid(const FGuid& SourceGuid, UPARAM(ref) TArray<FGuid>& InOut, UObject* const Context) { return true; }

	UFUNCTION(BlueprintCallable)
	bool Send(FLiveLinkCameraBlueprintData cameraData, FString IP_Address = "236.12.12.12", int32 port = 60608, bool isMulticast = true,
		FString overrideCameraName = "") const;

	UFUNCTION()
	virtual void Tick(float DeltaTime) override;
};)");
		// The four functions cover a static function with an out reference, UPARAM(ref) with an
		// inline body, a const member with defaults, and a bare virtual override.
		ASSERT_EQ(File.Classes.size(), 1u);
		const std::vector<FFunctionDef>& Functions = File.Classes[0].Functions;
		ASSERT_EQ(Functions.size(), 4u);

		const FFunctionDef& Create = Functions[0];
		EXPECT_TRUE(Create.bStatic);
		ASSERT_TRUE(Create.ReturnType.has_value());
		EXPECT_EQ(Create.ReturnType->CppType(), "bool");
		ASSERT_EQ(Create.Params.size(), 3u);
		EXPECT_FALSE(Create.Params[0].bReference);
		// A const reference is an input, not an out parameter; the non-const FGuid& below is an
		// out parameter.
		EXPECT_TRUE(Create.Params[1].bConst && Create.Params[1].bReference && !Create.Params[1].IsOutParam());
		EXPECT_TRUE(Create.Params[2].IsOutParam());
		// FUNC_Final appears for the non-virtual Create and Send but not for the virtual Tick.
		EXPECT_EQ(Create.Flags, (std::vector<std::string>{ "FUNC_Final", "FUNC_Native", "FUNC_Static", "FUNC_Public", "FUNC_HasOutParms",
			"FUNC_BlueprintCallable" }));
		EXPECT_EQ(Create.MetaData, (FMetaData{ { "Category", "LiveLink|Manager" }, { "DisplayName", "Create LiveLink Source" } }));

		const FFunctionDef& IsValid = Functions[1];
		ASSERT_EQ(IsValid.Params.size(), 3u);
		// UPARAM(ref) sets bUParamRef, and the parameter still counts as out. CppType drops both
		// UPARAM and the "&".
		EXPECT_TRUE(IsValid.Params[1].bUParamRef && IsValid.Params[1].IsOutParam());
		EXPECT_EQ(IsValid.Params[1].Type.CppType(), "TArray<FGuid>");
		// A const after the "*" is dropped from the reported type.
		EXPECT_EQ(IsValid.Params[2].Type.CppType(), "UObject*");
		EXPECT_EQ(IsValid.Flags.back(), "FUNC_BlueprintPure");

		const FFunctionDef& Send = Functions[2];
		EXPECT_TRUE(Send.bConst);
		EXPECT_FALSE(Send.bStatic);
		// Each default becomes a CPP_Default_<param> entry in engine text form, so quotes are
		// removed and "" becomes an empty value. cameraData has no default and gets no entry.
		EXPECT_EQ(Send.MetaData, (FMetaData{ { "CPP_Default_IP_Address", "236.12.12.12" }, { "CPP_Default_isMulticast", "true" },
			{ "CPP_Default_overrideCameraName", "" }, { "CPP_Default_port", "60608" } }));
		// Send takes every parameter by value yet has FUNC_HasOutParms, as Create does. The void
		// Tick does not, so in these cases the bool return counts toward that flag.
		EXPECT_EQ(Send.Flags, (std::vector<std::string>{ "FUNC_Final", "FUNC_Native", "FUNC_Public", "FUNC_HasOutParms", "FUNC_HasDefaults",
			"FUNC_BlueprintCallable", "FUNC_Const" }));

		const FFunctionDef& Tick = Functions[3];
		EXPECT_FALSE(Tick.ReturnType.has_value());
		// A bare UFUNCTION() on a virtual function gives only FUNC_Native and FUNC_Public.
		EXPECT_EQ(Tick.Flags, (std::vector<std::string>{ "FUNC_Native", "FUNC_Public" }));
	}

	TEST(HeaderToolParser, DefaultValuesInTheEnginesTextForm)
	{
		struct FCase
		{
			const char* Cpp;
			const char* Text; // nullptr: not convertible
		};
		// Hex becomes decimal (0x10 gives 16), and floats print with six decimals (1.5f gives
		// 1.500000). A scoped enumerator keeps only its name, and NAME_None and nullptr both give
		// None. Other constructors and expressions are rejected.
		const FCase Cases[] = {
			{ "\"236.12.12.12\"", "236.12.12.12" },
			{ "TEXT(\"Camera A\")", "Camera A" },
			{ "TEXT(\"\")", "" },
			{ "\"\"", "" },
			{ "FString()", "" },
			{ "FString(TEXT(\"x\"))", "x" },
			{ "true", "true" },
			{ "false", "false" },
			{ "60608", "60608" },
			{ "-1", "-1" },
			{ "0x10", "16" },
			{ "1.5f", "1.500000" },
			{ "-0.25", "-0.250000" },
			{ "ELiveLinkSourceType::RedRcp", "RedRcp" },
			{ "NAME_None", "None" },
			{ "nullptr", "None" },
			{ "FVector2D(1, 2)", nullptr },
			{ "A + B", nullptr },
		};
		for (const FCase& Case : Cases)
		{
			std::vector<FToken> Tokens;
			FDiagnostic Error;
			ASSERT_TRUE(Tokenize("T.h", Case.Cpp, Tokens, Error));
			// Tokenize appends an End token, and it is removed so ConvertDefaultValue sees only
			// the value's tokens.
			Tokens.pop_back(); // End
			std::string Text;
			const bool bConverted = ConvertDefaultValue(Tokens, Text);
			EXPECT_EQ(bConverted, Case.Text != nullptr) << Case.Cpp;
			// Text is compared only on success; a wrong success or failure is already reported by
			// the check above.
			if (bConverted && Case.Text)
			{
				EXPECT_EQ(Text, Case.Text) << Case.Cpp;
			}
		}
	}

	TEST(HeaderToolParser, EnumsKeepFormValuesAndEnumeratorMetadata)
	{
		const FFileDef File = ParseOrFail(R"(
UENUM(BlueprintType)
enum class ELiveLinkSourceType : uint8
{
	/** The RCP2 source. */
	RedRcp UMETA(DisplayName = "RED RCP"),
	Other = 1 << 2 UMETA(Hidden)
};
UENUM()
enum EPlain { A, B = 3, };)");
		ASSERT_EQ(File.Enums.size(), 2u);
		const FEnumDef& Class = File.Enums[0];
		EXPECT_TRUE(Class.bEnumClass);
		EXPECT_EQ(Class.UnderlyingType, "uint8");
		EXPECT_EQ(Class.MetaData, (FMetaData{ { "BlueprintType", "true" } }));
		// The initializer "1 << 2" does not stop UMETA(Hidden) from attaching to Other.
		ASSERT_EQ(Class.Enumerators.size(), 2u);
		EXPECT_EQ(Class.Enumerators[0].Name, "RedRcp");
		// A doc comment above an enumerator becomes its ToolTip, next to its UMETA entries.
		EXPECT_EQ(Class.Enumerators[0].MetaData, (FMetaData{ { "DisplayName", "RED RCP" }, { "ToolTip", "The RCP2 source." } }));
		EXPECT_EQ(Class.Enumerators[1].MetaData, (FMetaData{ { "Hidden", "" } }));
		const FEnumDef& Plain = File.Enums[1];
		EXPECT_FALSE(Plain.bEnumClass);
		// A plain enum without ": type" has an empty UnderlyingType, and the trailing comma after
		// B adds no enumerator.
		EXPECT_TRUE(Plain.UnderlyingType.empty());
		ASSERT_EQ(Plain.Enumerators.size(), 2u);
		EXPECT_EQ(Plain.Enumerators[1].Name, "B");
	}

	TEST(HeaderToolParser, ConstructorsTheClassDeclaresDecideTheGeneratedOnes)
	{
		struct FCase
		{
			const char* Members;
			bool bDefault;
			bool bObjectInitializer;
			bool bVTableHelper;
			bool bDestructor;
		};
		// "(void)" counts as a default constructor. The FObjectInitializer constructor counts only
		// as that kind, even with a default argument. A static factory and a member returning
		// UThing* are not constructors.
		const FCase Cases[] = {
			{ "", false, false, false, false },
			{ "UThing();", true, false, false, false },
			{ "UThing(void) {}", true, false, false, false },
			{ "UThing(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());", false, true, false, false },
			{ "UThing(FVTableHelper& Helper); virtual ~UThing();", false, false, true, true },
			{ "static UThing* Make(); UThing* Next();", false, false, false, false },
		};
		for (const FCase& Case : Cases)
		{
			// Each case is parsed as its own class, with the members under public:.
			const FFileDef File = ParseOrFail(std::string("UCLASS() class UThing : public UObject { GENERATED_BODY() public: ") + Case.Members + " };");
			ASSERT_EQ(File.Classes.size(), 1u);
			const FClassDef& Class = File.Classes[0];
			EXPECT_EQ(Class.bDeclaresDefaultConstructor, Case.bDefault) << Case.Members;
			EXPECT_EQ(Class.bDeclaresObjectInitializerConstructor, Case.bObjectInitializer) << Case.Members;
			EXPECT_EQ(Class.bDeclaresVTableHelperConstructor, Case.bVTableHelper) << Case.Members;
			EXPECT_EQ(Class.bDeclaresDestructor, Case.bDestructor) << Case.Members;
		}
	}

	TEST(HeaderToolParser, EditorBlocksAreTakenOtherBranchesAreNot)
	{
		// WITH_EDITOR and WITH_EDITORONLY_DATA are taken as true, and "0" and CPP as false. "!"
		// inverts, #else and #elif follow the chosen branch, and the include guard's block is
		// entered.
		const FFileDef File = ParseOrFail(R"(
#ifndef GUARD
#define GUARD
USTRUCT() struct FS
{
	GENERATED_BODY()
#if WITH_EDITOR
	UPROPERTY() int32 Editor = 0;
#else
	UPROPERTY() int32 NotEditor = 0;
#endif
#if 0
	UPROPERTY() int32 Disabled = 0;
#elif WITH_EDITORONLY_DATA
	UPROPERTY() int32 EditorData = 0;
#endif
#if CPP
	UPROPERTY() int32 CompilerOnly = 0;
#endif
#if !CPP
	UPROPERTY() int32 ToolOnly = 0;
#endif
#if !WITH_EDITOR
	UPROPERTY() int32 RuntimeOnly = 0;
#endif
};
#endif)");
		ASSERT_EQ(File.Structs.size(), 1u);
		std::vector<std::string> Names;
		for (const FPropertyDef& Property : File.Structs[0].Properties)
		{
			Names.push_back(Property.Name);
		}
		// Names keep source order, so only the three taken branches appear.
		EXPECT_EQ(Names, (std::vector<std::string>{ "Editor", "EditorData", "ToolOnly" }));
	}

	TEST(HeaderToolParser, NonReflectedCodeAroundTypesIsSkipped)
	{
		// Namespaces, plain classes with nested braces, a free function and an inline method body
		// inside the struct must all be passed over.
		const FFileDef File = ParseOrFail(R"(
namespace Helpers { inline int Twice(int X) { return X * 2; } }
class FPlain { public: void Method() { if (true) { } } };
/** Not a tooltip of anything reflected. */
void Free();
USTRUCT() struct FS { GENERATED_BODY() void Inline() { int A = 0; (void)A; } UPROPERTY() int32 Kept = 1; };)");
		ASSERT_EQ(File.Structs.size(), 1u);
		// An empty MetaData shows that the doc comment before Free is not carried to the next
		// USTRUCT.
		EXPECT_TRUE(File.Structs[0].MetaData.empty());
		ASSERT_EQ(File.Structs[0].Properties.size(), 1u);
		EXPECT_EQ(File.Structs[0].Properties[0].Name, "Kept");
	}
}
