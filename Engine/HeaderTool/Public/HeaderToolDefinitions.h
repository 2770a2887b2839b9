// The plain data model the parser fills and the generator reads: one FFileDef per header.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace VantrelHeaderTool
{
	/** Metadata keys sorted by name, so the generated tables come out in a stable order. */
	using FMetaData = std::map<std::string, std::string>;

	/** C++ access of a member, kept because the native access shows up in property flags. */
	enum class EAccess { Public, Protected, Private };

	/** What kind of property a C++ type becomes; mirrors the property classes of CoreUObject. */
	enum class EPropertyKind
	{
		Int8, Int16, Int, Int64, Byte, UInt16, UInt32, UInt64,
		Float, Double, Bool,
		Str, Name, Text,
		Enum,    // an enum type (its own storage)
		Struct,  // a USTRUCT or a core struct
		Object,  // UFoo* or TObjectPtr<UFoo>
		Class,   // UClass* or TSubclassOf<UFoo>
		Array,   // TArray<Inner>
		Map,     // TMap<Key, Value>
	};

	/** A C++ type as the property system sees it. */
	struct FTypeDesc
	{
		EPropertyKind Kind = EPropertyKind::Int;
		/** Enum, struct or object class name as written (EFoo, FFoo, UFoo); the meta class for Class. */
		std::string TypeName;
		/** Byte properties that wrap an enum (TEnumAsByte<EFoo>) name the enum here. */
		std::string ByteEnumName;
		/** Inner type for arrays; key and value for maps. */
		std::vector<FTypeDesc> Args;
		/** Object and class properties: spelled TObjectPtr<> or TSubclassOf<> rather than a raw pointer. */
		bool bObjectPtr = false;
		bool bSubclassOf = false;

		/** The type as C++ spells it, for generated declarations. */
		std::string CppType() const;
	};

	struct FPropertyDef
	{
		std::string Name;
		FTypeDesc Type;
		int Line = 0;
		EAccess Access = EAccess::Public;
		/** CPF_* names in the order they were implied; the generator joins them with '|'. */
		std::vector<std::string> Flags;
		FMetaData MetaData;
		/** Initialiser text as written (`= 5`, `{ 1, 2 }`), empty when there is none. */
		std::string DefaultText;
	};

	struct FParamDef
	{
		std::string Name;
		FTypeDesc Type;
		int Line = 0;
		bool bConst = false;
		bool bReference = false;
		/** UPARAM(ref): a reference that Blueprints pass in and get back, rather than an output only. */
		bool bUParamRef = false;
		/** The C++ default in the engine's text form; absent when the parameter has none. */
		std::optional<std::string> DefaultValue;
		FMetaData MetaData;

		bool IsOutParam() const { return bReference && !bConst; }
	};

	struct FFunctionDef
	{
		std::string Name;
		int Line = 0;
		EAccess Access = EAccess::Public;
		bool bStatic = false;
		bool bConst = false;
		bool bVirtual = false;
		std::optional<FTypeDesc> ReturnType;
		std::vector<FParamDef> Params;
		/** FUNC_* names implied by the specifiers and the declaration. */
		std::vector<std::string> Flags;
		FMetaData MetaData;
	};

	struct FClassDef
	{
		std::string Name;
		std::string SuperName;
		int Line = 0;
		int GeneratedBodyLine = 0;
		/** GENERATED_UCLASS_BODY(): the class defines the FObjectInitializer constructor itself. */
		bool bLegacyBody = false;
		/** The export macro written on the class (`FOO_API`), empty when there is none. */
		std::string ApiMacro;
		std::vector<std::string> Flags;
		/** `config=Name`; empty means the class inherits its super class's config name. */
		std::string ConfigName;
		FMetaData MetaData;
		std::vector<FPropertyDef> Properties;
		std::vector<FFunctionDef> Functions;
		/** Constructors the class declares itself, which decide what the generated code adds. */
		bool bDeclaresDefaultConstructor = false;
		bool bDeclaresObjectInitializerConstructor = false;
		bool bDeclaresVTableHelperConstructor = false;
		bool bDeclaresDestructor = false;
	};

	struct FStructDef
	{
		std::string Name;
		std::string SuperName;
		int Line = 0;
		int GeneratedBodyLine = 0;
		std::string ApiMacro;
		/** USTRUCT(noexport): the native type lives elsewhere; only its reflection data is generated. */
		bool bNoExport = false;
		std::vector<std::string> Flags;
		FMetaData MetaData;
		std::vector<FPropertyDef> Properties;
	};

	struct FEnumeratorDef
	{
		std::string Name;
		int Line = 0;
		FMetaData MetaData;
	};

	struct FEnumDef
	{
		std::string Name;
		int Line = 0;
		/** `enum class` (names are qualified E::A) rather than a plain enum (names are bare). */
		bool bEnumClass = false;
		/** The underlying type as written, empty when none is given. */
		std::string UnderlyingType;
		bool bFlags = false;
		FMetaData MetaData;
		std::vector<FEnumeratorDef> Enumerators;
	};

	/** Everything reflected in one header, in declaration order per kind. */
	struct FFileDef
	{
		/** The header path as given to the tool. */
		std::string Path;
		std::vector<FEnumDef> Enums;
		std::vector<FStructDef> Structs;
		std::vector<FClassDef> Classes;

		bool HasReflectedTypes() const { return !Enums.empty() || !Structs.empty() || !Classes.empty(); }
	};

	/** One error in compiler form; the tool stops at the first one. */
	struct FDiagnostic
	{
		std::string File;
		int Line = 0;
		std::string Message;

		/** `file:line: error: message` */
		std::string ToString() const;
	};
}
