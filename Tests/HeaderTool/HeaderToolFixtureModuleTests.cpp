// What the generated code does at run time, in HeaderToolFixtureModule: the package lists its
// types, property tables match the native layout, struct operations work, enums and classes carry
// their flags and metadata, and UFUNCTIONs called through ProcessEvent give the native results.
#include "FixtureClasses.h"
#include "FixtureContainers.h"
#include "FixtureFunctions.h"

#include "Containers/StringConv.h"
#include "Modules/ModuleManager.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>

// offsetof of the fixture structs, which hold non-trivial members.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
	// Package path of the module's compiled-in types; it is used to find the package and, joined
	// by a dot to a type name, to form object paths.
	const TCHAR* const FixturePackageName = TEXT("/Script/HeaderToolFixtureModule");

	// Converts to std::string so gtest can compare and print the text; the converter's buffer
	// lasts only until the end of the statement, so it is copied into the returned string here.
	std::string Utf8(const FString& Text)
	{
		return TCHAR_TO_UTF8(*Text);
	}

	/** A parameter block laid out by a function's properties, as a Blueprint call builds one. */
	class FParms
	{
	public:
		// Allocates ParmsSize bytes aligned to at least max_align_t, keeping one byte when there
		// are no parameters, then lets the function construct every parameter so strings and
		// arrays are valid before Get assigns to them; Memory's initialiser reads Alignment, which
		// works only because the fields are declared in that order.
		explicit FParms(UFunction* InFunction)
			: Function(InFunction)
			, Alignment(static_cast<size_t>(std::max<int32>(InFunction->GetMinAlignment(), alignof(std::max_align_t))))
			, Memory(::operator new(std::max<size_t>(InFunction->ParmsSize, 1), std::align_val_t(Alignment)))
		{
			Function->InitializeStruct(Memory);
		}

		// Destroys the parameters, including any return value, before freeing the block with the
		// same alignment it was allocated with.
		~FParms()
		{
			Function->DestroyStruct(Memory);
			::operator delete(Memory, std::align_val_t(Alignment));
		}

		// Finds a parameter or the return value by name and returns it typed as T; the check stops
		// the test if the name is wrong or if T's size differs from the property's, as with
		// Get<int32> on a bool.
		template <typename T>
		T& Get(const TCHAR* Name)
		{
			FProperty* Property = Function->FindPropertyByName(FName(Name));
			check(Property && Property->ElementSize == sizeof(T));
			return *Property->ContainerPtrToValuePtr<T>(Memory);
		}

		// The block handed to ProcessEvent.
		void* Data() { return Memory; }

	private:
		UFunction* Function;
		// Kept so the destructor frees with the alignment the block was allocated with.
		size_t Alignment;
		void* Memory;
	};

	/** Memory for one instance of a script struct, constructed and destroyed through its reflection. */
	class FStructInstance
	{
	public:
		// Same pattern as FParms, sized by GetStructureSize; InitializeStruct constructs the
		// instance so the tests can read the defaults set by member initialisers.
		explicit FStructInstance(UScriptStruct* InStruct)
			: Struct(InStruct)
			, Alignment(static_cast<size_t>(std::max<int32>(InStruct->GetMinAlignment(), alignof(std::max_align_t))))
			, Memory(::operator new(static_cast<size_t>(InStruct->GetStructureSize()), std::align_val_t(Alignment)))
		{
			Struct->InitializeStruct(Memory);
		}

		~FStructInstance()
		{
			Struct->DestroyStruct(Memory);
			::operator delete(Memory, std::align_val_t(Alignment));
		}

		void* Data() { return Memory; }
		// Reinterprets the memory as the native type, which is valid only when T is the struct the
		// instance was built from.
		template <typename T>
		T* As()
		{
			return static_cast<T*>(Memory);
		}

	private:
		// Kept so the destructor calls DestroyStruct on the same type that was initialised.
		UScriptStruct* Struct;
		size_t Alignment;
		void* Memory;
	};

	// Collects property names in field-iteration order; with IncludeSuper a derived struct's base
	// properties come first, and with ExcludeSuper only its own are listed.
	std::vector<std::string> PropertyNames(const UStruct* Struct, EFieldIteratorFlags::SuperClassFlags Super = EFieldIteratorFlags::IncludeSuper)
	{
		std::vector<std::string> Names;
		for (FProperty* Property : TFieldRange<FProperty>(Struct, Super))
		{
			Names.push_back(Utf8(Property->GetName()));
		}
		return Names;
	}

	TEST(HeaderToolFixtureModule, PackageListsEveryTypeOfTheModule)
	{
		// The module must load, giving a non-null result, before its package is looked up.
		EXPECT_NE(FModuleManager::Get().LoadModule(TEXT("HeaderToolFixtureModule")), nullptr);

		UPackage* Package = FindPackage(nullptr, FixturePackageName);
		ASSERT_NE(Package, nullptr);
		EXPECT_TRUE(Package->HasAnyPackageFlags(PKG_CompiledIn));

		TArray<UObject*> Objects;
		// Takes only the package's direct children, since false excludes nested objects such as
		// functions, and RF_ClassDefaultObject leaves out the Default__ object of each class.
		GetObjectsWithOuter(Package, Objects, false, RF_ClassDefaultObject);
		std::vector<std::string> Listed;
		for (UObject* Object : Objects)
		{
			Listed.push_back(Utf8(Object->GetClass()->GetName() + TEXT(" ") + Object->GetName()));
		}
		// Sorted so the expectation does not depend on registration order; each entry is the
		// type's class name and object name, where classes and structs lose their U or F prefix
		// but enums keep the E.
		std::sort(Listed.begin(), Listed.end());
		EXPECT_EQ(Listed, (std::vector<std::string>{ "Class FixtureAbstractBase", "Class FixtureCalculator", "Class FixtureDerived",
			"Class FixtureGrandChild", "Class FixtureLegacy", "Enum EFixtureLinkType", "Enum EFixturePlainEnum", "ScriptStruct FixtureAllTypes",
			"ScriptStruct FixtureDerivedValues", "ScriptStruct FixtureValues" }));
	}

	TEST(HeaderToolFixtureModule, AccessorsFindAndPathsAgree)
	{
		UClass* Class = UFixtureCalculator::StaticClass();
		// The member accessor, the template accessor, the path lookup and the name-only lookup
		// must all return the same object.
		EXPECT_EQ(Class, StaticClass<UFixtureCalculator>());
		EXPECT_EQ(Class, FindObject<UClass>(nullptr, TEXT("/Script/HeaderToolFixtureModule.FixtureCalculator")));
		EXPECT_EQ(Class, FindFirstObject<UClass>(TEXT("FixtureCalculator")));
		// The path is the package, a dot, then the prefix-free name; a function adds a colon and
		// its own name.
		EXPECT_EQ(Utf8(Class->GetPathName()), "/Script/HeaderToolFixtureModule.FixtureCalculator");
		EXPECT_EQ(Utf8(Class->FindFunctionByName(TEXT("Combine"))->GetPathName()), "/Script/HeaderToolFixtureModule.FixtureCalculator:Combine");

		UScriptStruct* Struct = FFixtureValues::StaticStruct();
		EXPECT_EQ(Struct, StaticStruct<FFixtureValues>());
		EXPECT_EQ(Struct, FindObject<UScriptStruct>(FindPackage(nullptr, FixturePackageName), TEXT("FixtureValues")));
		// The reflected name drops the F, but the C++ name keeps it.
		EXPECT_EQ(Utf8(Struct->GetStructCPPName()), "FFixtureValues");

		UEnum* Enum = StaticEnum<EFixtureLinkType>();
		EXPECT_EQ(Enum, FindObject<UEnum>(nullptr, TEXT("/Script/HeaderToolFixtureModule.EFixtureLinkType")));
		EXPECT_EQ(Utf8(Enum->CppType), "EFixtureLinkType");
	}

	TEST(HeaderToolFixtureModule, StructPropertiesMatchTheNativeLayout)
	{
		// One row per reflected property of FFixtureValues: the expected C++ type, offset, size,
		// exact flags and Category.
		struct FCase
		{
			const TCHAR* Name;
			const char* CppType;
			size_t Offset;
			size_t Size;
			EPropertyFlags Flags;
			const char* Category;
		};
		// Flags are compared for equality, so an extra flag fails the row; BlueprintReadOnly
		// yields both BlueprintVisible and BlueprintReadOnly, and VisibleAnywhere yields Edit with
		// EditConst.
		const FCase Cases[] = {
			{ TEXT("colorTemperature"), "int32", offsetof(FFixtureValues, colorTemperature), sizeof(int32),
				CPF_Edit | CPF_BlueprintVisible | CPF_NativeAccessSpecifierPublic, "Vantrel" },
			{ TEXT("shutterSpeed"), "float", offsetof(FFixtureValues, shutterSpeed), sizeof(float),
				CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_NativeAccessSpecifierPublic, "Vantrel" },
			{ TEXT("recordState"), "bool", offsetof(FFixtureValues, recordState), sizeof(bool), CPF_Edit | CPF_NativeAccessSpecifierPublic,
				"Vantrel|State" },
			{ TEXT("cameraName"), "FString", offsetof(FFixtureValues, cameraName), sizeof(FString),
				CPF_Edit | CPF_EditConst | CPF_NativeAccessSpecifierPublic, "Vantrel" },
			{ TEXT("SourceGuid"), "FGuid", offsetof(FFixtureValues, SourceGuid), sizeof(FGuid), CPF_Edit | CPF_NativeAccessSpecifierPublic, "Ids" },
		};
		UScriptStruct* Struct = FFixtureValues::StaticStruct();
		// NativeOnly has no UPROPERTY, so exactly five names are listed, in declaration order.
		EXPECT_EQ(PropertyNames(Struct), (std::vector<std::string>{ "colorTemperature", "shutterSpeed", "recordState", "cameraName", "SourceGuid" }));
		for (const FCase& Case : Cases)
		{
			FProperty* Property = Struct->FindPropertyByName(FName(Case.Name));
			// ASSERT ends the test on a missing property instead of dereferencing null, and the
			// streamed name identifies the failing row.
			ASSERT_NE(Property, nullptr) << Utf8(Case.Name);
			EXPECT_EQ(Utf8(Property->GetCPPType()), Case.CppType) << Utf8(Case.Name);
			// Expected offsets come from offsetof on the native type, which is why the offsetof
			// warning is silenced at the top of the file.
			EXPECT_EQ(static_cast<size_t>(Property->GetOffset_ForInternal()), Case.Offset) << Utf8(Case.Name);
			EXPECT_EQ(static_cast<size_t>(Property->ElementSize), Case.Size) << Utf8(Case.Name);
			EXPECT_EQ(Property->PropertyFlags, Case.Flags) << Utf8(Case.Name);
			EXPECT_EQ(Utf8(Property->GetMetaData(TEXT("Category"))), Case.Category) << Utf8(Case.Name);
		}
		FProperty* Temperature = Struct->FindPropertyByName(TEXT("colorTemperature"));
		// The doc comment becomes the ToolTip; shutterSpeed has none, so HasMetaData is false for
		// it below.
		EXPECT_EQ(Utf8(Temperature->GetMetaData(TEXT("ToolTip"))), "White balance in kelvin.");
		FProperty* Shutter = Struct->FindPropertyByName(TEXT("shutterSpeed"));
		// DisplayName metadata replaces the property name in the display text.
		EXPECT_EQ(Utf8(Shutter->GetDisplayNameText().ToString()), "Shutter Angle");
		EXPECT_EQ(Utf8(Shutter->GetMetaData(TEXT("ClampMin"))), "0");
		EXPECT_FALSE(Shutter->HasMetaData(TEXT("ToolTip")));
		EXPECT_EQ(Utf8(Struct->GetMetaData(TEXT("BlueprintType"))), "true");
		EXPECT_EQ(Utf8(Struct->GetToolTipText().ToString()), "A compact set of camera values.");

		// FGuid resolves to the core struct in CoreUObject, not to a type in this package.
		FStructProperty* Guid = CastField<FStructProperty>(Struct->FindPropertyByName(TEXT("SourceGuid")));
		ASSERT_NE(Guid, nullptr);
		EXPECT_EQ(Guid->Struct, TBaseStructure<FGuid>::Get());
		EXPECT_EQ(Utf8(Guid->Struct->GetPathName()), "/Script/CoreUObject.Guid");
	}

	TEST(HeaderToolFixtureModule, EveryPropertyKindHasItsClassTypeAndOffset)
	{
		// One row per property: its name, the field class name without the F prefix, the C++ type
		// and the offset.
		struct FCase
		{
			const TCHAR* Name;
			const char* FieldClass;
			const char* CppType;
			size_t Offset;
		};
		const FCase Cases[] = {
			{ TEXT("SmallSigned"), "Int8Property", "int8", offsetof(FFixtureAllTypes, SmallSigned) },
			{ TEXT("ShortSigned"), "Int16Property", "int16", offsetof(FFixtureAllTypes, ShortSigned) },
			{ TEXT("Wide"), "Int64Property", "int64", offsetof(FFixtureAllTypes, Wide) },
			{ TEXT("Byte"), "ByteProperty", "uint8", offsetof(FFixtureAllTypes, Byte) },
			{ TEXT("ShortUnsigned"), "UInt16Property", "uint16", offsetof(FFixtureAllTypes, ShortUnsigned) },
			{ TEXT("Unsigned"), "UInt32Property", "uint32", offsetof(FFixtureAllTypes, Unsigned) },
			{ TEXT("WideUnsigned"), "UInt64Property", "uint64", offsetof(FFixtureAllTypes, WideUnsigned) },
			{ TEXT("Precise"), "DoubleProperty", "double", offsetof(FFixtureAllTypes, Precise) },
			{ TEXT("Label"), "NameProperty", "FName", offsetof(FFixtureAllTypes, Label) },
			{ TEXT("Caption"), "TextProperty", "FText", offsetof(FFixtureAllTypes, Caption) },
			{ TEXT("LinkType"), "EnumProperty", "EFixtureLinkType", offsetof(FFixtureAllTypes, LinkType) },
			{ TEXT("PlainEnum"), "EnumProperty", "EFixturePlainEnum", offsetof(FFixtureAllTypes, PlainEnum) },
			{ TEXT("Resolution"), "StructProperty", "FVector2D", offsetof(FFixtureAllTypes, Resolution) },
			{ TEXT("Samples"), "ArrayProperty", "TArray<float>", offsetof(FFixtureAllTypes, Samples) },
			{ TEXT("Values"), "ArrayProperty", "TArray<FFixtureValues>", offsetof(FFixtureAllTypes, Values) },
			{ TEXT("Tags"), "MapProperty", "TMap<FName, FString>", offsetof(FFixtureAllTypes, Tags) },
			{ TEXT("Target"), "ObjectProperty", "TObjectPtr<UObject>", offsetof(FFixtureAllTypes, Target) },
			{ TEXT("RawTarget"), "ObjectProperty", "UObject*", offsetof(FFixtureAllTypes, RawTarget) },
			{ TEXT("TargetClass"), "ClassProperty", "TSubclassOf<UObject>", offsetof(FFixtureAllTypes, TargetClass) },
		};
		UScriptStruct* Struct = FFixtureAllTypes::StaticStruct();
		// The count check catches a reflected property that has no row, while the loop catches a
		// row that has no property.
		EXPECT_EQ(PropertyNames(Struct).size(), UE_ARRAY_COUNT(Cases));
		for (const FCase& Case : Cases)
		{
			FProperty* Property = Struct->FindPropertyByName(FName(Case.Name));
			ASSERT_NE(Property, nullptr) << Utf8(Case.Name);
			EXPECT_EQ(Utf8(Property->GetClass()->GetName()), Case.FieldClass) << Utf8(Case.Name);
			EXPECT_EQ(Utf8(Property->GetCPPType()), Case.CppType) << Utf8(Case.Name);
			EXPECT_EQ(static_cast<size_t>(Property->GetOffset_ForInternal()), Case.Offset) << Utf8(Case.Name);
		}

		// An enum class with a uint8 base gets a byte underlying property.
		FEnumProperty* LinkType = CastField<FEnumProperty>(Struct->FindPropertyByName(TEXT("LinkType")));
		ASSERT_NE(LinkType, nullptr);
		EXPECT_EQ(LinkType->GetEnum(), StaticEnum<EFixtureLinkType>());
		EXPECT_NE(CastField<FByteProperty>(LinkType->GetUnderlyingProperty()), nullptr);
		FEnumProperty* PlainEnum = CastField<FEnumProperty>(Struct->FindPropertyByName(TEXT("PlainEnum")));
		// The plain enum's underlying property must match the native enum's size, whatever size
		// the compiler picks.
		EXPECT_EQ(PlainEnum->GetUnderlyingProperty()->ElementSize, static_cast<int32>(sizeof(EFixturePlainEnum)));
		EXPECT_EQ(CastField<FStructProperty>(Struct->FindPropertyByName(TEXT("Resolution")))->Struct, TBaseStructure<FVector2D>::Get());
		FArrayProperty* Values = CastField<FArrayProperty>(Struct->FindPropertyByName(TEXT("Values")));
		// The array's inner property is a struct property pointing at the fixture struct.
		EXPECT_EQ(CastFieldChecked<FStructProperty>(Values->Inner)->Struct, FFixtureValues::StaticStruct());
		FMapProperty* Tags = CastField<FMapProperty>(Struct->FindPropertyByName(TEXT("Tags")));
		EXPECT_NE(CastField<FNameProperty>(Tags->GetKeyProperty()), nullptr);
		EXPECT_NE(CastField<FStrProperty>(Tags->GetValueProperty()), nullptr);
		EXPECT_EQ(CastField<FObjectProperty>(Struct->FindPropertyByName(TEXT("Target")))->PropertyClass, UObject::StaticClass());
		// TSubclassOf is a class property: PropertyClass is UClass, since the value is a class
		// pointer, and MetaClass is UObject, the class it is bounded by.
		FClassProperty* TargetClass = CastField<FClassProperty>(Struct->FindPropertyByName(TEXT("TargetClass")));
		EXPECT_EQ(TargetClass->PropertyClass, UClass::StaticClass());
		EXPECT_EQ(TargetClass->MetaClass, UObject::StaticClass());
		// A class property is an object property too, and neither is numeric.
		EXPECT_NE(CastField<FObjectPropertyBase>(TargetClass), nullptr);
		EXPECT_EQ(CastField<FNumericProperty>(TargetClass), nullptr);
	}

	TEST(HeaderToolFixtureModule, StructOpsConstructCopyAndDestroyInstances)
	{
		UScriptStruct* Struct = FFixtureAllTypes::StaticStruct();
		// Reflection's size and alignment must equal the compiler's, since FStructInstance
		// allocates from them.
		EXPECT_EQ(Struct->GetStructureSize(), static_cast<int32>(sizeof(FFixtureAllTypes)));
		EXPECT_EQ(Struct->GetMinAlignment(), static_cast<int32>(alignof(FFixtureAllTypes)));
		EXPECT_TRUE((Struct->StructFlags & STRUCT_Native) != 0);

		FStructInstance Source(Struct);
		// Values aliases Source's memory, so changes made through the property helpers are visible
		// through it.
		FFixtureAllTypes& Values = *Source.As<FFixtureAllTypes>();
		// Defaults from the native initialisers: -3, 1 << 40, "Fixture", Mirax and 3840.
		EXPECT_EQ(Values.SmallSigned, -3);
		EXPECT_EQ(Values.Wide, 1ll << 40);
		EXPECT_EQ(Utf8(Values.Label.ToString()), "Fixture");
		EXPECT_EQ(Values.LinkType, EFixtureLinkType::Mirax);
		EXPECT_EQ(Values.Resolution.X, 3840.0);

		// Grow the containers through their properties, as an editor would.
		FArrayProperty* ValuesProperty = CastField<FArrayProperty>(Struct->FindPropertyByName(TEXT("Values")));
		// The helper works on the array stored inside the instance; AddValue default-constructs
		// the new element, so its colorTemperature is 5600.
		FScriptArrayHelper ArrayHelper(ValuesProperty, ValuesProperty->ContainerPtrToValuePtr<void>(Source.Data()));
		ArrayHelper.AddValue();
		EXPECT_EQ(Values.Values.Num(), 1);
		EXPECT_EQ(Values.Values[0].colorTemperature, 5600);
		FMapProperty* TagsProperty = CastField<FMapProperty>(Struct->FindPropertyByName(TEXT("Tags")));
		FScriptMapHelper MapHelper(TagsProperty, TagsProperty->ContainerPtrToValuePtr<void>(Source.Data()));
		const FName Key(TEXT("Lens"));
		const FString Value(TEXT("35mm"));
		// AddPair copies the key and value from the given pointers, so locals are enough.
		MapHelper.AddPair(&Key, &Value);
		ASSERT_EQ(Values.Tags.Num(), 1);
		EXPECT_EQ(Utf8(*Values.Tags.Find(Key)), "35mm");

		FStructInstance Copy(Struct);
		// Copy is initialised first, then CopyScriptStruct assigns into it, so it holds its own
		// one-element array and map.
		Struct->CopyScriptStruct(Copy.Data(), Source.Data());
		EXPECT_EQ(Copy.As<FFixtureAllTypes>()->Values.Num(), 1);
		EXPECT_EQ(Copy.As<FFixtureAllTypes>()->Tags.Num(), 1);

		FString Tags;
		// Exports only the map from the copy, using element 0 because the property is not a static
		// array; the map is written as a parenthesised list of (key, value) pairs.
		TagsProperty->ExportText_InContainer(0, Tags, Copy.Data(), nullptr, nullptr, PPF_None);
		EXPECT_EQ(Utf8(Tags), "((\"Lens\", \"35mm\"))");
	}

	TEST(HeaderToolFixtureModule, DefaultsExportAsTheEditorCopiesThem)
	{
		FStructInstance Values(FFixtureValues::StaticStruct());
		FString Text;
		// Each reflected property is exported in declaration order as Name=Value: the float with
		// six decimals, the bool as False, the string quoted, and FGuid as its four zeroed parts,
		// while NativeOnly is left out.
		FFixtureValues::StaticStruct()->ExportText(Text, Values.Data(), nullptr, nullptr, PPF_None, nullptr);
		EXPECT_EQ(Utf8(Text), "(colorTemperature=5600,shutterSpeed=180.000000,recordState=False,cameraName=\"camera\",SourceGuid=(A=0,B=0,C=0,D=0))");
	}

	TEST(HeaderToolFixtureModule, DerivedStructListsBasePropertiesFirst)
	{
		UScriptStruct* Derived = FFixtureDerivedValues::StaticStruct();
		// The super struct link and IsChildOf both come from the declared base.
		EXPECT_EQ(Derived->GetSuperStruct(), FFixtureValues::StaticStruct());
		EXPECT_TRUE(Derived->IsChildOf(FFixtureValues::StaticStruct()));
		EXPECT_EQ(PropertyNames(Derived),
			(std::vector<std::string>{ "colorTemperature", "shutterSpeed", "recordState", "cameraName", "SourceGuid", "Extra" }));
		// ExcludeSuper leaves only the property the derived struct declares.
		EXPECT_EQ(PropertyNames(Derived, EFieldIteratorFlags::ExcludeSuper), (std::vector<std::string>{ "Extra" }));

		// Constructing the derived struct also runs the base's initialisers, so cameraName is
		// "camera" next to Extra's 9.
		FStructInstance Instance(Derived);
		EXPECT_EQ(Instance.As<FFixtureDerivedValues>()->Extra, 9);
		EXPECT_EQ(Utf8(Instance.As<FFixtureDerivedValues>()->cameraName), "camera");
	}

	TEST(HeaderToolFixtureModule, EnumsKeepNamesValuesDisplayNamesAndMax)
	{
		struct FCase
		{
			const char* FullName;
			const char* ShortName;
			int64 Value;
			const char* DisplayName;
		};
		// Rows in index order: Internal has no explicit value so it follows Mirax as 5, the
		// appended MAX entry is one past the largest value at 6, and Internal and MAX, which have
		// no DisplayName, fall back to their short names.
		const FCase LinkTypes[] = {
			{ "EFixtureLinkType::RedRcp", "RedRcp", 0, "RED RCP" },
			{ "EFixtureLinkType::Mirax", "Mirax", 4, "MIRAX 2" },
			{ "EFixtureLinkType::Internal", "Internal", 5, "Internal" },
			{ "EFixtureLinkType::EFixtureLinkType_MAX", "EFixtureLinkType_MAX", 6, "EFixtureLinkType_MAX" },
		};
		UEnum* Enum = StaticEnum<EFixtureLinkType>();
		EXPECT_EQ(Enum->GetCppForm(), UEnum::ECppForm::EnumClass);
		// ASSERT stops the loop from reading past LinkTypes if the entry count differs.
		ASSERT_EQ(Enum->NumEnums(), static_cast<int32>(UE_ARRAY_COUNT(LinkTypes)));
		for (int32 Index = 0; Index < Enum->NumEnums(); ++Index)
		{
			const FCase& Case = LinkTypes[Index];
			// The full name carries the enum prefix and the name string does not; GetIndexByValue
			// must map each value back to the same index.
			EXPECT_EQ(Utf8(Enum->GetNameByIndex(Index).ToString()), Case.FullName);
			EXPECT_EQ(Utf8(Enum->GetNameStringByIndex(Index)), Case.ShortName);
			EXPECT_EQ(Enum->GetValueByIndex(Index), Case.Value);
			EXPECT_EQ(Utf8(Enum->GetDisplayNameTextByIndex(Index).ToString()), Case.DisplayName);
			EXPECT_EQ(Enum->GetIndexByValue(Case.Value), Index);
		}
		EXPECT_TRUE(Enum->ContainsExistingMax());
		EXPECT_EQ(Enum->GetValueByNameString(TEXT("Mirax")), 4);
		EXPECT_EQ(Enum->GetValueByName(FName(TEXT("EFixtureLinkType::Internal"))), 5);
		EXPECT_EQ(Utf8(Enum->GetNameStringByValue(4)), "Mirax");
		// Metadata is stored per index: Hidden on index 2, Internal, and the ToolTip from the doc
		// comment on index 0.
		EXPECT_TRUE(Enum->HasMetaData(TEXT("Hidden"), 2));
		EXPECT_FALSE(Enum->HasMetaData(TEXT("Hidden"), 0));
		EXPECT_EQ(Utf8(Enum->GetMetaData(TEXT("ToolTip"), 0)), "RED's control protocol.");
		EXPECT_EQ(Utf8(Enum->GetMetaData(TEXT("BlueprintType"))), "true");
		EXPECT_EQ(Utf8(Enum->GetToolTipText().ToString()), "The kinds of camera link the fixture knows.");

		UEnum* Plain = StaticEnum<EFixturePlainEnum>();
		// A plain enum's names carry no prefix, and its MAX follows PlainSecond's 7 as 8.
		EXPECT_EQ(Plain->GetCppForm(), UEnum::ECppForm::Regular);
		ASSERT_EQ(Plain->NumEnums(), 3);
		EXPECT_EQ(Utf8(Plain->GetNameByIndex(1).ToString()), "PlainSecond");
		EXPECT_EQ(Plain->GetValueByIndex(1), 7);
		EXPECT_EQ(Utf8(Plain->GetNameByIndex(2).ToString()), "EFixturePlainEnum_MAX");
		EXPECT_EQ(Plain->GetValueByIndex(2), 8);
	}

	TEST(HeaderToolFixtureModule, ClassesCarrySuperFlagsConfigNameAndMetadata)
	{
		struct FCase
		{
			UClass* Class;
			UClass* Super;
			const char* ConfigName;
			EClassFlags Present;
			EClassFlags Absent;
		};
		// Classes without a config specifier report Engine here, and UFixtureGrandChild reports
		// the Game it inherits, with CLASS_Config; Abstract and MinimalAPI are expected on
		// UFixtureAbstractBase but not on the class derived from it.
		const FCase Cases[] = {
			{ UFixtureCalculator::StaticClass(), UObject::StaticClass(), "Engine", CLASS_Native | CLASS_Config | CLASS_RequiredAPI, CLASS_Abstract },
			{ UFixtureAbstractBase::StaticClass(), UObject::StaticClass(), "Engine", CLASS_Abstract | CLASS_MinimalAPI,
				CLASS_RequiredAPI | CLASS_Config },
			{ UFixtureDerived::StaticClass(), UFixtureAbstractBase::StaticClass(), "Game", CLASS_Config, CLASS_Abstract | CLASS_MinimalAPI },
			{ UFixtureGrandChild::StaticClass(), UFixtureDerived::StaticClass(), "Game", CLASS_Config, CLASS_Abstract },
			{ UFixtureLegacy::StaticClass(), UObject::StaticClass(), "Engine", CLASS_RequiredAPI, CLASS_Config },
		};
		for (const FCase& Case : Cases)
		{
			const std::string Name = Utf8(Case.Class->GetName());
			EXPECT_EQ(Case.Class->GetSuperClass(), Case.Super) << Name;
			EXPECT_EQ(Utf8(Case.Class->ClassConfigName.ToString()), Case.ConfigName) << Name;
			EXPECT_TRUE(Case.Class->HasAllClassFlags(Case.Present)) << Name;
			// Absent flags use HasAnyClassFlags, so any one of them being set fails the row.
			EXPECT_FALSE(Case.Class->HasAnyClassFlags(Case.Absent)) << Name;
			EXPECT_TRUE(Case.Class->IsChildOf(UObject::StaticClass())) << Name;
		}
		UClass* Calculator = UFixtureCalculator::StaticClass();
		EXPECT_EQ(Utf8(Calculator->GetMetaData(TEXT("BlueprintType"))), "true");
		// Blueprintable shows up as IsBlueprintBase metadata.
		EXPECT_EQ(Utf8(Calculator->GetMetaData(TEXT("IsBlueprintBase"))), "true");
		EXPECT_TRUE(Calculator->HasMetaData(TEXT("BlueprintSpawnableComponent")));
		// The ClassGroup names (Fixture, Tests) are stored joined by a space.
		EXPECT_EQ(Utf8(Calculator->GetMetaData(TEXT("ClassGroupNames"))), "Fixture Tests");
		EXPECT_EQ(Utf8(Calculator->GetToolTipText().ToString()), "Computes things for the fixture tests.");
		// The U prefix is recovered from the class, since the class name itself omits it.
		EXPECT_EQ(Utf8(Calculator->GetPrefixCPP()), "U");
	}

	TEST(HeaderToolFixtureModule, ObjectsAreBuiltByTheirOwnConstructors)
	{
		// NewObject on an abstract class gives null.
		EXPECT_EQ(NewObject<UFixtureAbstractBase>(), nullptr) << "an abstract class has no instances";

		UFixtureDerived* Derived = NewObject<UFixtureDerived>();
		ASSERT_NE(Derived, nullptr);
		EXPECT_EQ(Derived->GetClass(), UFixtureDerived::StaticClass());
		// With no outer given, the object is placed in the transient package.
		EXPECT_EQ(Derived->GetOuter(), GetTransientPackage());
		EXPECT_EQ(Utf8(Derived->DerivedName), "made by the default constructor");
		EXPECT_EQ(Derived->BaseValue, 1);
		// This line compiles only when WITH_EDITOR is true, because otherwise the class declares
		// NeverSeen instead of bEditorFlag.
		EXPECT_TRUE(Derived->bEditorFlag);

		UFixtureGrandChild* GrandChild = NewObject<UFixtureGrandChild>();
		// UFixtureGrandChild declares no constructor, yet DerivedName is set, so the generated
		// constructor calls up to UFixtureDerived's.
		EXPECT_EQ(Utf8(GrandChild->DerivedName), "made by the default constructor") << "the generated constructor reaches the user's";
		EXPECT_TRUE(GrandChild->IsA<UFixtureDerived>());
		// UFixtureLegacy sets Scale to 2.5 in the constructor that takes an FObjectInitializer.
		EXPECT_EQ(NewObject<UFixtureLegacy>()->Scale, 2.5f);

		UObject* Default = UFixtureDerived::StaticClass()->GetDefaultObject();
		// The class default object is named Default__ plus the class name and is built by the same
		// constructor.
		EXPECT_EQ(Utf8(Default->GetName()), "Default__FixtureDerived");
		EXPECT_TRUE(Default->HasAnyFlags(RF_ClassDefaultObject));
		EXPECT_EQ(Utf8(static_cast<UFixtureDerived*>(Default)->DerivedName), "made by the default constructor");
		EXPECT_NE(UFixtureAbstractBase::StaticClass()->GetDefaultObject(), nullptr) << "abstract classes still have a default object";

		// Private and protected members are reached through the generated offsets.
		UFixtureCalculator* Calculator = NewObject<UFixtureCalculator>();
		// The property's stored offset reaches a private field that the test cannot name in C++.
		FProperty* Hidden = UFixtureCalculator::StaticClass()->FindPropertyByName(TEXT("HiddenCounter"));
		ASSERT_NE(Hidden, nullptr);
		EXPECT_EQ(*Hidden->ContainerPtrToValuePtr<int32>(Calculator), 7);
		EXPECT_TRUE(Hidden->HasAnyPropertyFlags(CPF_NativeAccessSpecifierPrivate));
		FProperty* Scale = UFixtureCalculator::StaticClass()->FindPropertyByName(TEXT("ProtectedScale"));
		EXPECT_EQ(*Scale->ContainerPtrToValuePtr<float>(Calculator), 1.5f);
		// Protected members carry both CPF_Protected and the native access flag.
		EXPECT_TRUE(Scale->HasAllPropertyFlags(CPF_Protected | CPF_NativeAccessSpecifierProtected));
		// The Config specifier on CallCount becomes CPF_Config.
		EXPECT_TRUE(UFixtureCalculator::StaticClass()->FindPropertyByName(TEXT("CallCount"))->HasAnyPropertyFlags(CPF_Config));

		for (UObject* Object : { static_cast<UObject*>(Derived), static_cast<UObject*>(GrandChild), static_cast<UObject*>(Calculator) })
		{
			DestroyObject(Object);
		}
	}

	TEST(HeaderToolFixtureModule, FunctionsKeepDeclarationOrderFlagsAndMetadata)
	{
		struct FCase
		{
			const char* Name;
			EFunctionFlags Flags;
			int32 NumParms;
		};
		// Rows in declaration order; every function with a return value has FUNC_HasOutParms, only
		// Send has FUNC_HasDefaults, and NumParms includes the return value, so each five-argument
		// function has 6, GetCallCount has 1 and Reset has 0.
		const FCase Cases[] = {
			{ "Combine", FUNC_Final | FUNC_Native | FUNC_Static | FUNC_Public | FUNC_HasOutParms | FUNC_BlueprintCallable, 6 },
			{ "CombineAndCount", FUNC_Final | FUNC_Native | FUNC_Public | FUNC_HasOutParms | FUNC_BlueprintCallable, 6 },
			{ "Send", FUNC_Final | FUNC_Native | FUNC_Public | FUNC_HasOutParms | FUNC_HasDefaults | FUNC_BlueprintCallable, 6 },
			{ "GetCallCount", FUNC_Final | FUNC_Native | FUNC_Public | FUNC_HasOutParms | FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, 1 },
			{ "FillOutputs", FUNC_Final | FUNC_Native | FUNC_Static | FUNC_Public | FUNC_HasOutParms | FUNC_BlueprintCallable, 6 },
			{ "Reset", FUNC_Final | FUNC_Native | FUNC_Public | FUNC_BlueprintCallable, 0 },
		};
		UClass* Class = UFixtureCalculator::StaticClass();
		int32 Index = 0;
		// ExcludeSuper keeps UObject's functions out; the ASSERT stops an extra function from
		// indexing past Cases, and the count after the loop catches a missing one.
		for (TFieldIterator<UFunction> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It, ++Index)
		{
			ASSERT_LT(Index, static_cast<int32>(UE_ARRAY_COUNT(Cases)));
			EXPECT_EQ(Utf8(It->GetName()), Cases[Index].Name);
			EXPECT_EQ(It->FunctionFlags, Cases[Index].Flags) << Cases[Index].Name;
			EXPECT_EQ(It->NumParms, Cases[Index].NumParms) << Cases[Index].Name;
			EXPECT_EQ(It->GetOuterUClass(), Class);
		}
		EXPECT_EQ(Index, static_cast<int32>(UE_ARRAY_COUNT(Cases)));

		UFunction* Combine = Class->FindFunctionByName(TEXT("Combine"));
		EXPECT_EQ(Utf8(Combine->GetMetaData(TEXT("DisplayName"))), "Combine Values");
		EXPECT_EQ(Utf8(Combine->GetMetaData(TEXT("Category"))), "Fixture|Math");
		EXPECT_EQ(Utf8(Combine->GetToolTipText().ToString()), "Combines every kind of parameter into one value record.");

		UFunction* Send = Class->FindFunctionByName(TEXT("Send"));
		// C++ defaults are stored as metadata keyed CPP_Default_ plus the parameter name; the
		// empty default is kept as an empty string, which differs from having no key, and Values
		// has no default so it has no key.
		const TMap<FName, FString>& SendMeta = Send->GetMetaDataMap();
		EXPECT_EQ(Utf8(*SendMeta.Find(TEXT("CPP_Default_IP_Address"))), "236.12.12.12");
		EXPECT_EQ(Utf8(*SendMeta.Find(TEXT("CPP_Default_port"))), "60608");
		EXPECT_EQ(Utf8(*SendMeta.Find(TEXT("CPP_Default_isMulticast"))), "true");
		ASSERT_NE(SendMeta.Find(TEXT("CPP_Default_overrideCameraName")), nullptr);
		EXPECT_TRUE(SendMeta.Find(TEXT("CPP_Default_overrideCameraName"))->IsEmpty());
		EXPECT_FALSE(Send->HasMetaData(TEXT("CPP_Default_Values")));

		struct FParamCase
		{
			const TCHAR* Name;
			EPropertyFlags Flags;
			bool bNativeConst;
		};
		// A const reference is a plain parameter with NativeConst metadata, a non-const reference
		// is an out parameter, UPARAM(ref) adds ReferenceParm, and the return value is both out
		// and return.
		const FParamCase Params[] = {
			{ TEXT("LinkType"), CPF_Parm, false },
			{ TEXT("InGuid"), CPF_Parm, true },
			{ TEXT("OutGuid"), CPF_Parm | CPF_OutParm, false },
			{ TEXT("OutValues"), CPF_Parm | CPF_OutParm, false },
			{ TEXT("Counter"), CPF_Parm | CPF_OutParm | CPF_ReferenceParm, false },
			{ TEXT("ReturnValue"), CPF_Parm | CPF_OutParm | CPF_ReturnParm, false },
		};
		UFunction* FillOutputs = Class->FindFunctionByName(TEXT("FillOutputs"));
		for (const FParamCase& Param : Params)
		{
			FProperty* Property = FillOutputs->FindPropertyByName(FName(Param.Name));
			ASSERT_NE(Property, nullptr) << Utf8(Param.Name);
			EXPECT_EQ(Property->PropertyFlags, Param.Flags) << Utf8(Param.Name);
			EXPECT_EQ(Property->HasMetaData(TEXT("NativeConst")), Param.bNativeConst) << Utf8(Param.Name);
		}
		// ReturnValueOffset must agree with the return property's offset in the parameter block.
		EXPECT_EQ(FillOutputs->ReturnValueOffset, FillOutputs->GetReturnProperty()->GetOffset_ForUFunction());
		EXPECT_EQ(Class->FindFunctionByName(TEXT("Reset"))->ParmsSize, 0);
		// Reset has no return value, and the test expects ReturnValueOffset to be 0xFFFF in that
		// case.
		EXPECT_EQ(Class->FindFunctionByName(TEXT("Reset"))->ReturnValueOffset, 0xFFFF);
	}

	TEST(HeaderToolFixtureModule, StaticFunctionThroughProcessEventReturnsTheNativeResult)
	{
		UClass* Class = UFixtureCalculator::StaticClass();
		UFunction* Combine = Class->FindFunctionByName(TEXT("Combine"));
		ASSERT_NE(Combine, nullptr);

		FFixtureValues Base;
		// With Count 5 this gives 3205, and the samples sum to 3.75 as shutterSpeed.
		Base.colorTemperature = 3200;
		const TArray<float> Samples = { 1.5f, 2.25f };

		FParms Parms(Combine);
		// Parameters are written by name into the block, and the return slot keeps its initialised
		// value until the call.
		Parms.Get<FString>(TEXT("Name")) = TEXT("A-Cam");
		Parms.Get<int32>(TEXT("Count")) = 5;
		Parms.Get<bool>(TEXT("bFlag")) = true;
		Parms.Get<TArray<float>>(TEXT("Samples")) = Samples;
		Parms.Get<FFixtureValues>(TEXT("Base")) = Base;
		// Static functions are called on the class default object, as the engine does.
		Class->GetDefaultObject()->ProcessEvent(Combine, Parms.Data());

		// The direct native call with the same inputs is the reference that each field must match.
		const FFixtureValues Native = UFixtureCalculator::Combine(TEXT("A-Cam"), 5, true, Samples, Base);
		const FFixtureValues& Result = Parms.Get<FFixtureValues>(TEXT("ReturnValue"));
		EXPECT_EQ(Result.colorTemperature, Native.colorTemperature);
		EXPECT_EQ(Result.colorTemperature, 3205);
		EXPECT_EQ(Result.shutterSpeed, Native.shutterSpeed);
		EXPECT_EQ(Result.recordState, Native.recordState);
		EXPECT_EQ(Utf8(Result.cameraName), Utf8(Native.cameraName));
	}

	TEST(HeaderToolFixtureModule, MemberFunctionsSeeTheirObjectAndWriteOutputs)
	{
		UFixtureCalculator* Calculator = NewObject<UFixtureCalculator>();
		UClass* Class = Calculator->GetClass();

		UFunction* CombineAndCount = Calculator->FindFunction(TEXT("CombineAndCount"));
		// Two reflected calls that set only Name; the other parameters keep the values
		// InitializeStruct gave them.
		for (int32 Call = 0; Call < 2; ++Call)
		{
			FParms Parms(CombineAndCount);
			Parms.Get<FString>(TEXT("Name")) = TEXT("B-Cam");
			Calculator->ProcessEvent(CombineAndCount, Parms.Data());
			EXPECT_EQ(Utf8(Parms.Get<FFixtureValues>(TEXT("ReturnValue")).cameraName), "B-Cam");
		}
		FParms CountParms(Class->FindFunctionByName(TEXT("GetCallCount")));
		Calculator->ProcessEvent(Class->FindFunctionByName(TEXT("GetCallCount")), CountParms.Data());
		// CallCount rose once per CombineAndCount call, so it is 2.
		EXPECT_EQ(CountParms.Get<int32>(TEXT("ReturnValue")), 2);

		UFunction* Send = Class->FindFunctionByName(TEXT("Send"));
		FParms SendParms(Send);
		// The block starts from InitializeStruct rather than the C++ defaults, so the defaults are
		// set here; overrideCameraName stays empty, which makes Send return true.
		SendParms.Get<FString>(TEXT("IP_Address")) = TEXT("236.12.12.12");
		SendParms.Get<int32>(TEXT("port")) = 60608;
		SendParms.Get<bool>(TEXT("isMulticast")) = true;
		Calculator->ProcessEvent(Send, SendParms.Data());
		EXPECT_TRUE(SendParms.Get<bool>(TEXT("ReturnValue")));
		EXPECT_EQ(Utf8(Calculator->LastAddress), "236.12.12.12:60608");

		UFunction* FillOutputs = Class->FindFunctionByName(TEXT("FillOutputs"));
		FParms FillParms(FillOutputs);
		// Mirax, value 4, makes FillOutputs return true and size OutValues to 4, and Counter is
		// read and written in the block, so 5 becomes 15.
		FillParms.Get<EFixtureLinkType>(TEXT("LinkType")) = EFixtureLinkType::Mirax;
		FillParms.Get<FGuid>(TEXT("InGuid")) = FGuid(1, 2, 3, 4);
		FillParms.Get<int32>(TEXT("Counter")) = 5;
		Calculator->ProcessEvent(FillOutputs, FillParms.Data());
		EXPECT_TRUE(FillParms.Get<bool>(TEXT("ReturnValue")));
		EXPECT_EQ(FillParms.Get<FGuid>(TEXT("OutGuid")), FGuid(4, 3, 2, 1));
		EXPECT_EQ(FillParms.Get<TArray<FFixtureValues>>(TEXT("OutValues")).Num(), 4);
		EXPECT_EQ(FillParms.Get<int32>(TEXT("Counter")), 15);

		// A function of another class is refused rather than called on the wrong object.
		UFixtureDerived* Other = NewObject<UFixtureDerived>();
		// A fresh default block is used; whatever ProcessEvent does with it, the calculator's
		// count must stay at 2.
		FParms Wrong(CombineAndCount);
		Other->ProcessEvent(CombineAndCount, Wrong.Data());
		EXPECT_EQ(Calculator->CallCount, 2);

		// Both objects the test created are destroyed before it returns.
		DestroyObject(Other);
		DestroyObject(Calculator);
	}
}
