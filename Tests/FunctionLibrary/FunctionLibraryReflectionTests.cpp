// Copyright Vantrel. All Rights Reserved.

// The source manager as the Blueprint editor sees it: one function library under /Script/VantrelLiveLink with
// six static nodes in "LiveLink|Manager", their titles, pins and purity.

#include "VantrelFunctionLibrary.h"

#include "Kismet/BlueprintFunctionLibrary.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	std::string Narrow(const FString& Text) { return std::string(TCHAR_TO_UTF8(*Text)); }

	// How a parameter shows as a pin.
	enum class EPin
	{
		In,        // by value: an input pin
		ConstRef,  // by const reference: an input pin
		Out,       // by reference: an output pin
		Return,    // the result: the "Return Value" output pin
	};

	struct FPinRow
	{
		const char* Name;
		const char* CppType;
		EPin Kind;
	};

	struct FNodeRow
	{
		const char* Function;
		const char* DisplayName;
		bool bPure;
		std::vector<FPinRow> Pins;
	};

	const FNodeRow NodeRows[] = {
		{ "CreateAndRegisterLiveLinkSource", "Create LiveLink Source", false,
			{ { "SourceType", "ELiveLinkSourceType", EPin::In }, { "ConnectionString", "FString", EPin::ConstRef },
				{ "OutSourceGuid", "FGuid", EPin::Out }, { "ReturnValue", "bool", EPin::Return } } },
		{ "GetActiveSources", "Get Active Sources", false,
			{ { "OutSources", "TArray<FBlueprintLiveLinkSource>", EPin::Out }, { "ReturnValue", "bool", EPin::Return } } },
		{ "GetAllSubjects", "Get All Subjects", false,
			{ { "bIncludeDisabled", "bool", EPin::In }, { "bIncludeVirtual", "bool", EPin::In },
				{ "OutSubjects", "TArray<FBlueprintLiveLinkSubject>", EPin::Out }, { "ReturnValue", "bool", EPin::Return } } },
		{ "GetSourceSubjects", "Get Source Subjects", false,
			{ { "SourceGuid", "FGuid", EPin::ConstRef }, { "OutSubjects", "TArray<FBlueprintLiveLinkSubject>", EPin::Out },
				{ "ReturnValue", "bool", EPin::Return } } },
		{ "IsSourceValid", "Is Source Valid", true,
			{ { "SourceGuid", "FGuid", EPin::ConstRef }, { "ReturnValue", "bool", EPin::Return } } },
		{ "RemoveLiveLinkSource", "Remove LiveLink Source", false,
			{ { "SourceGuid", "FGuid", EPin::ConstRef }, { "ReturnValue", "bool", EPin::Return } } },
	};

	class FunctionLibraryReflection : public testing::Test
	{
	protected:
		static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }
	};
}

TEST_F(FunctionLibraryReflection, LibraryIsAPlainFunctionLibraryInThePackage)
{
	UClass* Class = UVantrelFunctionLibrary::StaticClass();
	ASSERT_NE(Class, nullptr);
	EXPECT_EQ(Narrow(Class->GetPathName()), "/Script/VantrelLiveLink.VantrelFunctionLibrary");
	EXPECT_EQ(FindObject<UClass>(FindPackage(nullptr, TEXT("/Script/VantrelLiveLink")), TEXT("VantrelFunctionLibrary")), Class);
	EXPECT_EQ(Class->GetSuperClass(), UBlueprintFunctionLibrary::StaticClass());
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract));
	// No specifier or metadata beyond the defaults, and no reflected property.
	EXPECT_FALSE(Class->HasMetaData(TEXT("ToolTip")));
	EXPECT_FALSE(Class->HasMetaData(TEXT("BlueprintType")));
	EXPECT_FALSE(TFieldIterator<FProperty>(Class, EFieldIteratorFlags::ExcludeSuper));
}

TEST_F(FunctionLibraryReflection, SixStaticNodesInTheManagerCategory)
{
	std::vector<std::string> Names;
	for (TFieldIterator<UFunction> It(UVantrelFunctionLibrary::StaticClass(), EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		Names.push_back(Narrow(It->GetName()));
	}
	std::vector<std::string> Expected;
	for (const FNodeRow& Row : NodeRows)
	{
		Expected.push_back(Row.Function);
	}
	EXPECT_EQ(Names, Expected);
}

TEST_F(FunctionLibraryReflection, EachNodeHasItsTitlePinsAndPurity)
{
	for (const FNodeRow& Row : NodeRows)
	{
		SCOPED_TRACE(Row.Function);
		UFunction* Function = UVantrelFunctionLibrary::StaticClass()->FindFunctionByName(FName(UTF8_TO_TCHAR(Row.Function)));
		ASSERT_NE(Function, nullptr);
		EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_Static | FUNC_BlueprintCallable | FUNC_Native | FUNC_Public));
		// A pure node has no execution pins; the others have.
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_BlueprintPure), Row.bPure);
		EXPECT_EQ(Narrow(Function->GetMetaData(TEXT("Category"))), "LiveLink|Manager");
		EXPECT_EQ(Narrow(Function->GetMetaData(TEXT("DisplayName"))), Row.DisplayName);
		EXPECT_EQ(Narrow(Function->GetDisplayNameText().ToString()), Row.DisplayName);
		EXPECT_FALSE(Function->HasMetaData(TEXT("ToolTip")));

		size_t Index = 0;
		for (TFieldIterator<FProperty> It(Function); It; ++It, ++Index)
		{
			ASSERT_LT(Index, Row.Pins.size()) << "extra parameter " << Narrow(It->GetName());
			const FPinRow& Pin = Row.Pins[Index];
			SCOPED_TRACE(Pin.Name);
			EXPECT_EQ(Narrow(It->GetName()), Pin.Name);
			EXPECT_EQ(Narrow(It->GetCPPType()), Pin.CppType);
			EXPECT_TRUE(It->HasAnyPropertyFlags(CPF_Parm));
			EXPECT_EQ(It->HasAnyPropertyFlags(CPF_OutParm), Pin.Kind == EPin::Out || Pin.Kind == EPin::Return);
			EXPECT_EQ(It->HasAnyPropertyFlags(CPF_ReturnParm), Pin.Kind == EPin::Return);
			// Outputs are plain references: no UPARAM(ref) makes them in-out pins.
			EXPECT_FALSE(It->HasAnyPropertyFlags(CPF_ReferenceParm));
			EXPECT_EQ(It->HasMetaData(TEXT("NativeConst")), Pin.Kind == EPin::ConstRef);
			// No pin has a default value.
			EXPECT_FALSE(Function->HasMetaData(*(FString(TEXT("CPP_Default_")) + It->GetName())));
		}
		EXPECT_EQ(Index, Row.Pins.size());
	}
}
