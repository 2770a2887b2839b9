// Copyright Vantrel. All Rights Reserved.

// The module as the editor sees it once loaded: its types under /Script/VantrelLiveLink with the
// specifiers, categories and metadata that the details view, Live Link and Blueprints rely on.

#include "Modules/ModuleManager.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectHash.h"
#include "UObject/UnrealType.h"
#include "TivarUtilities.h"
#include "VantrelDataTranslator.h"
#include "VantrelFunctionLibrary.h"
#include "VantrelSubjectSettings.h"
#include "Components/ActorComponent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// The script package that the module's reflected types are registered under once it is loaded.
	constexpr const TCHAR* PackageName = TEXT("/Script/VantrelLiveLink");

	std::string Narrow(const FString& Text) { return std::string(TCHAR_TO_UTF8(*Text)); }

	// Returns null when the package is missing or when no UStruct of that name is found; because
	// UClass and UScriptStruct both derive from UStruct, the same lookup serves classes and
	// structs alike.
	UStruct* FindReflectedStruct(const TCHAR* Name)
	{
		UPackage* Package = FindPackage(nullptr, PackageName);
		if (Package == nullptr)
		{
			return nullptr;
		}
		return Cast<UStruct>(StaticFindObject(UStruct::StaticClass(), Package, Name));
	}

	class ModuleReflection : public testing::Test
	{
	protected:
		// Runs once before the first test of the fixture, so every test sees the module already
		// loaded.
		static void SetUpTestSuite()
		{
			ASSERT_NE(FModuleManager::Get().LoadModule(TEXT("VantrelLiveLink")), nullptr);
		}
	};

	// One reflected property: its owner, its place, its C++ type, its flags and metadata.
	struct FPropertyRow
	{
		const TCHAR* Owner;
		const TCHAR* Name;
		const TCHAR* CppType;
		// Compared against CPF_BlueprintVisible, while BlueprintReadOnly is expected to be clear
		// on every row, so true means visible and writable from Blueprints.
		bool bBlueprintReadWrite;
		const TCHAR* Category;
		const TCHAR* ToolTip;  // null: the property carries none
	};

	// Every row must name an editable property; the Category and ToolTip strings must match the
	// metadata text exactly.
	const FPropertyRow PropertyRows[] = {
		{ TEXT("CameraData"), TEXT("cameraName"), TEXT("FString"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("timecode"), TEXT("FString"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("password"), TEXT("FString"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("focusDistance"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("focusNear"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("focusFar"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("fStop"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("iso"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("shutterSpeed"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("tint"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("zoom"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("recordStatus"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("genlockStatus"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("aperture"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraData"), TEXT("colorTemperature"), TEXT("float"), false, TEXT("Camera Data"), nullptr },
		{ TEXT("CameraIPPasswordConnectionSettings"), TEXT("IPAddress"), TEXT("FString"), false, TEXT("Connection Settings"), TEXT("IP address of the camera source") },
		{ TEXT("CameraIPPasswordConnectionSettings"), TEXT("password"), TEXT("FString"), false, TEXT("Connection Settings"), TEXT("Password") },
		{ TEXT("SensorData"), TEXT("CameraName"), TEXT("FString"), false, TEXT("Camera Name"), nullptr },
		{ TEXT("SensorData"), TEXT("Resolution"), TEXT("FVector2D"), false, TEXT("Image Resolution"), nullptr },
		{ TEXT("SensorData"), TEXT("SensorSize"), TEXT("FVector2D"), false, TEXT("Sensor Size"), nullptr },
		{ TEXT("VantrelSubjectSettings"), TEXT("SensorSize"), TEXT("FSensorData"), false, TEXT("Source"), nullptr },
		{ TEXT("VantrelValues"), TEXT("colorTemperature"), TEXT("int32"), true, TEXT("Vantrel"), nullptr },
		{ TEXT("VantrelValues"), TEXT("tint"), TEXT("int32"), true, TEXT("Vantrel"), nullptr },
		{ TEXT("VantrelValues"), TEXT("iso"), TEXT("int32"), true, TEXT("Vantrel"), nullptr },
		{ TEXT("VantrelValues"), TEXT("shutterSpeed"), TEXT("float"), true, TEXT("Vantrel"), nullptr },
		{ TEXT("VantrelValues"), TEXT("recordState"), TEXT("bool"), true, TEXT("Vantrel"), nullptr },
		{ TEXT("VantrelValues"), TEXT("syncState"), TEXT("bool"), true, TEXT("Vantrel"), nullptr },
		{ TEXT("VantrelValues"), TEXT("cameraName"), TEXT("FString"), true, TEXT("Vantrel"), nullptr },
		{ TEXT("BlueprintLiveLinkSubject"), TEXT("SubjectName"), TEXT("FName"), true, TEXT("LiveLink"), nullptr },
		{ TEXT("BlueprintLiveLinkSubject"), TEXT("bEnabled"), TEXT("bool"), true, TEXT("LiveLink"), nullptr },
		{ TEXT("BlueprintLiveLinkSubject"), TEXT("SourceGuid"), TEXT("FGuid"), true, TEXT("LiveLink"), nullptr },
		{ TEXT("BlueprintLiveLinkSource"), TEXT("SourceGuid"), TEXT("FGuid"), true, TEXT("LiveLink"), nullptr },
		{ TEXT("BlueprintLiveLinkSource"), TEXT("SourceType"), TEXT("ELiveLinkSourceType"), true, TEXT("LiveLink"), nullptr },
		{ TEXT("BlueprintLiveLinkSource"), TEXT("ConnectionString"), TEXT("FString"), true, TEXT("LiveLink"), nullptr },
		{ TEXT("BlueprintLiveLinkSource"), TEXT("ActiveSubjects"), TEXT("TArray<FBlueprintLiveLinkSubject>"), true, TEXT("LiveLink"), nullptr },
	};

	// One reflected function with its Blueprint face.
	struct FFunctionRow
	{
		const TCHAR* Owner;
		const TCHAR* Name;
		bool bStatic;
		bool bPure;
		const TCHAR* Category;
		// For example "values,ReturnValue" means one parameter named values followed by the return
		// value.
		const TCHAR* Parameters;  // names in order, the return value last, comma-separated
	};

	const FFunctionRow FunctionRows[] = {
		{ TEXT("VantrelDataTranslator"), TEXT("MakeVantrelValues"), true, false, TEXT("Vantrel"), TEXT("values,ReturnValue") },
		{ TEXT("VantrelDataTranslator"), TEXT("MakeVantrelValuesFromFrameData"), true, false, TEXT("Vantrel"), TEXT("frameData,ReturnValue") },
	};
}

TEST_F(ModuleReflection, ModuleLoadsUnderItsName)
{
	EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded(TEXT("VantrelLiveLink")));
	EXPECT_NE(FindPackage(nullptr, PackageName), nullptr);
}

TEST_F(ModuleReflection, EveryTypeIsRegisteredInThePackage)
{
	for (const TCHAR* Name : { TEXT("CameraData"), TEXT("CameraIPPasswordConnectionSettings"), TEXT("SensorData"), TEXT("VantrelValues"),
			 TEXT("BlueprintLiveLinkSubject"), TEXT("BlueprintLiveLinkSource"), TEXT("VantrelSubjectSettings"), TEXT("VantrelDataTranslator") })
	{
		UStruct* Struct = FindReflectedStruct(Name);
		ASSERT_NE(Struct, nullptr) << Narrow(Name);
		// Each type must sit directly in the package, at <package>.<name>.
		EXPECT_EQ(Narrow(Struct->GetPathName()), Narrow(FString(PackageName) + TEXT(".") + Name));
	}
	// The static accessors must return the very objects found by name, not separate copies.
	EXPECT_EQ(FCameraData::StaticStruct(), FindReflectedStruct(TEXT("CameraData")));
	EXPECT_EQ(UVantrelDataTranslator::StaticClass(), FindReflectedStruct(TEXT("VantrelDataTranslator")));
}

TEST_F(ModuleReflection, PropertiesCarryTheirTypesFlagsAndCategories)
{
	for (const FPropertyRow& Row : PropertyRows)
	{
		// Labels every failure in this iteration with Owner.Name, because the loop stops at a
		// failed ASSERT.
		SCOPED_TRACE(Narrow(FString(Row.Owner) + TEXT(".") + Row.Name));
		UStruct* Owner = FindReflectedStruct(Row.Owner);
		ASSERT_NE(Owner, nullptr);
		// FindPropertyByName also searches the owner's super structs, not only its own fields.
		FProperty* Property = Owner->FindPropertyByName(FName(Row.Name));
		ASSERT_NE(Property, nullptr);
		// GetCPPType spells template types in full, so an array property shows as TArray<element>.
		EXPECT_EQ(Narrow(Property->GetCPPType()), Narrow(Row.CppType));
		EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_Edit));
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_BlueprintVisible), Row.bBlueprintReadWrite);
		EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_BlueprintReadOnly));
		EXPECT_EQ(Narrow(Property->GetMetaData(TEXT("Category"))), Narrow(Row.Category));
		// The ToolTip key has to be present exactly when the row gives one; its text is compared
		// only in that case.
		EXPECT_EQ(Property->HasMetaData(TEXT("ToolTip")), Row.ToolTip != nullptr);
		if (Row.ToolTip != nullptr)
		{
			EXPECT_EQ(Narrow(Property->GetMetaData(TEXT("ToolTip"))), Narrow(Row.ToolTip));
		}
	}
}

TEST_F(ModuleReflection, PropertiesComeInDeclarationOrder)
{
	TArray<FString> Names;
	// The iterator yields properties in declaration order, which the joined string checks name by
	// name.
	for (TFieldIterator<FProperty> It(FCameraData::StaticStruct()); It; ++It)
	{
		Names.Add(It->GetName());
	}
	const FString Joined = FString::Join(Names, TEXT(","));
	EXPECT_EQ(Narrow(Joined), "cameraName,timecode,password,focusDistance,focusNear,focusFar,fStop,iso,shutterSpeed,tint,zoom,recordStatus,genlockStatus,aperture,colorTemperature");
}

TEST_F(ModuleReflection, StructDefaultsComeThroughTheStructOperations)
{
	UScriptStruct* Struct = FSensorData::StaticStruct();
	TArray<uint8> Memory;
	Memory.SetNumZeroed(Struct->GetStructureSize() + 16);
	void* Instance = Memory.GetData();
	// InitializeStruct writes the constructor's defaults over the zeroed bytes, so the checks see
	// initialised values and not leftover memory.
	Struct->InitializeStruct(Instance);
	// The reference is usable only until DestroyStruct below ends the object.
	const FSensorData& Data = *static_cast<const FSensorData*>(Instance);
	EXPECT_EQ(Narrow(Data.CameraName), "Camera A");
	EXPECT_EQ(Data.Resolution, FVector2D(3840.0, 2160.0));
	// FVector2D equality compares components exactly, so these literals must equal the struct's
	// initialisers bit for bit.
	EXPECT_EQ(Data.SensorSize, FVector2D(26.4, 14.85));
	Struct->DestroyStruct(Instance);
}

TEST_F(ModuleReflection, BlueprintTypesAreMarkedSo)
{
	for (const TCHAR* Name : { TEXT("VantrelValues"), TEXT("BlueprintLiveLinkSubject"), TEXT("BlueprintLiveLinkSource") })
	{
		// The BlueprintType specifier shows up as metadata whose value is the string "true".
		EXPECT_EQ(Narrow(FindReflectedStruct(Name)->GetMetaData(TEXT("BlueprintType"))), "true") << Narrow(Name);
	}
	for (const TCHAR* Name : { TEXT("CameraData"), TEXT("CameraIPPasswordConnectionSettings"), TEXT("SensorData") })
	{
		// These three types must not carry the BlueprintType key at all.
		EXPECT_FALSE(FindReflectedStruct(Name)->HasMetaData(TEXT("BlueprintType"))) << Narrow(Name);
	}
}

TEST_F(ModuleReflection, SourceTypeEnumOffersOneEntry)
{
	UEnum* Enum = StaticEnum<ELiveLinkSourceType>();
	ASSERT_NE(Enum, nullptr);
	EXPECT_EQ(Narrow(Enum->GetPathName()), "/Script/VantrelLiveLink.ELiveLinkSourceType");
	// The editor offers every entry but the hidden maximum the reflection adds.
	ASSERT_EQ(Enum->NumEnums() - 1, 1);
	// The single visible entry has the underlying value 0.
	EXPECT_EQ(Enum->GetValueByIndex(0), 0);
	// The display name comes from the entry's display-name metadata rather than from its C++
	// identifier.
	EXPECT_EQ(Narrow(Enum->GetDisplayNameTextByIndex(0).ToString()), "RED RCP");
	EXPECT_EQ(Narrow(Enum->GetMetaData(TEXT("BlueprintType"))), "true");
}

TEST_F(ModuleReflection, SettingsClassDerivesFromLiveLinkSettings)
{
	UClass* Class = UVantrelSubjectSettings::StaticClass();
	EXPECT_TRUE(Class->IsChildOf(ULiveLinkSourceSettings::StaticClass()));
	// The check is for the direct parent, not just any ancestor.
	EXPECT_EQ(Class->GetSuperClass(), ULiveLinkSourceSettings::StaticClass());
}

TEST_F(ModuleReflection, TranslatorIsASpawnableBlueprintComponent)
{
	UClass* Class = UVantrelDataTranslator::StaticClass();
	EXPECT_EQ(Class->GetSuperClass(), UActorComponent::StaticClass());
	EXPECT_TRUE(Class->HasMetaData(TEXT("BlueprintSpawnableComponent")));
	EXPECT_EQ(Narrow(Class->GetMetaData(TEXT("IsBlueprintBase"))), "true");
	EXPECT_EQ(Narrow(Class->GetMetaData(TEXT("BlueprintType"))), "true");
	// Expects the same config name as UObject's, shown in the core object tests.
	EXPECT_EQ(Narrow(Class->GetConfigName().ToString()), "Engine");
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract));
	// An ExcludeSuper iterator converts to true if the class declares at least one property of its
	// own; expecting 0 means it declares none.
	EXPECT_EQ(TFieldIterator<FProperty>(Class, EFieldIteratorFlags::ExcludeSuper) ? 1 : 0, 0);
}

TEST_F(ModuleReflection, FunctionsHaveTheirBlueprintFace)
{
	for (const FFunctionRow& Row : FunctionRows)
	{
		SCOPED_TRACE(Narrow(FString(Row.Owner) + TEXT("::") + Row.Name));
		// The cast gives null when the row names a struct and not a class, so the ASSERT catches
		// both a missing type and the wrong kind of type.
		UClass* Owner = Cast<UClass>(FindReflectedStruct(Row.Owner));
		ASSERT_NE(Owner, nullptr);
		UFunction* Function = Owner->FindFunctionByName(FName(Row.Name));
		ASSERT_NE(Function, nullptr);
		// HasAllFunctionFlags requires every listed flag, while the checks after it compare single
		// flags with the row.
		EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_BlueprintCallable | FUNC_Native | FUNC_Public));
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_Static), Row.bStatic);
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_BlueprintPure), Row.bPure);
		EXPECT_EQ(Narrow(Function->GetMetaData(TEXT("Category"))), Narrow(Row.Category));
		EXPECT_FALSE(Function->HasMetaData(TEXT("ToolTip")));
		EXPECT_FALSE(Function->HasMetaData(TEXT("DisplayName")));

		TArray<FString> Parameters;
		// Iterating a UFunction lists its parameter properties, with the return value last, which
		// is the order the row's string follows.
		for (TFieldIterator<FProperty> It(Function); It; ++It)
		{
			EXPECT_TRUE(It->HasAnyPropertyFlags(CPF_Parm));
			Parameters.Add(It->GetName());
		}
		EXPECT_EQ(Narrow(FString::Join(Parameters, TEXT(","))), Narrow(Row.Parameters));
		// The function must have a return property, and that property must be flagged as the
		// return parameter.
		EXPECT_TRUE(Function->GetReturnProperty() != nullptr && Function->GetReturnProperty()->HasAnyPropertyFlags(CPF_ReturnParm));
	}
}
